// The gathering hall's monthly auction: one item, open on day 15, one bid. A bid above twice the
// item's base price wins on an odd draw; a winning bid is paid. Either way the month's auction ends.
#pragma once

#include <cstdint>
#include <string>

#include "commerce/gathering_hall_state.h"
#include "player/player_state.h"
#include "ui/kit.h"
#include "workshop/item_table.h"

constexpr uint32_t kAuctionDay = 15;

// Whether the question "take part?" is asked: it is day 15 and the month's item is still offered.
bool AuctionOpen(const PlayerState& player);
// Keys in the auction question and in the bid entry; both stay in the hall.
void AuctionQuestionInput(int32_t key, GatheringHallState& state, const PlayerState& player);
void BidInput(int32_t key, GatheringHallState& state, ItemTable& items, PlayerState& player);
// Decides the bid with one draw of the game's generator, pays a winning bid, records the outcome and
// ends the month's auction.
void ResolveAuction(PlayerState& player, GatheringHallState& state, ItemTable& items);

// The scene message of the auction question or the bid entry.
std::u16string AuctionMessage(const GatheringHallState& state, const ItemTable& items,
                              const PlayerState& player);
// The line the hall menu shows after a bid, empty when there was none.
std::u16string AuctionOutcomeLine(AuctionOutcome outcome);
// What the auction modes draw before the message: the yes/no of the question, the bid amount.
void DrawAuction(Canvas& canvas, const GatheringHallState& state, const PlayerState& player);

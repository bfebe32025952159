/*
 * Builds, at compile time, a constant table that lets callers read and write the player state by
 * row instead of by member name. Scalar and List each turn a pointer to member into a row with its
 * limits and a getter and setter, and PlayerFields hands out a view of the rows. Values pass
 * through as int64_t, and the setters narrow them without looking at min or max, so a caller has
 * to check the range before it sets.
 */
#include "game/player_fields.h"

#include <array>
#include <limits>
#include <tuple>
#include <type_traits>

#include "parties/party_tables.h"
#include "workshop/item_table.h"

namespace {

// Held as int64_t so that the full unsigned range and a negative input both compare correctly with
// the limits.
constexpr int64_t kU32Max = std::numeric_limits<uint32_t>::max();
constexpr int64_t kLastItemRow = kItemRowCount - 1;
constexpr int64_t kLastParty = kPartyCount - 1;
constexpr int64_t kLastDestination = kDestinationCount - 1;

// The member is a template argument, so the lambdas capture nothing and can convert to the plain
// function pointers of PlayerField.
template <auto Member>
constexpr PlayerField Scalar(std::string_view name, int64_t min, int64_t max) {
  return {name,
          1,
          false,
          min,
          max,
          [](const PlayerState& p, size_t) -> int64_t { return p.*Member; },
          [](PlayerState& p, size_t, int64_t v) {
            // The cast takes the member's own type, so one template serves members of different
            // number types.
            p.*Member = static_cast<std::remove_reference_t<decltype(p.*Member)>>(v);
          }};
}

template <auto Member>
constexpr PlayerField List(std::string_view name, int64_t min, int64_t max) {
  // The length comes from the member's type, so resizing the array changes count with it; the
  // index is not checked against it.
  return {name,
          std::tuple_size_v<std::remove_reference_t<decltype(PlayerState{}.*Member)>>,
          true,
          min,
          max,
          [](const PlayerState& p, size_t i) -> int64_t { return (p.*Member)[i]; },
          [](PlayerState& p, size_t i, int64_t v) { (p.*Member)[i] = static_cast<int32_t>(v); }};
}

// Keep the order of PlayerState when adding a row: the size check below counts numbers and does
// not notice two rows swapped.
constexpr std::array kFields = {
    Scalar<&PlayerState::month>("month", 1, 12),
    Scalar<&PlayerState::day>("day", 1, 30),
    Scalar<&PlayerState::daysLeft>("daysLeft", 0, kU32Max),
    Scalar<&PlayerState::money>("money", 0, kU32Max),
    Scalar<&PlayerState::partyContracted>("partyContracted", 0, 1),
    Scalar<&PlayerState::contractedParty>("contractedParty", 0, kLastParty),
    Scalar<&PlayerState::shortDispatched>("shortDispatched", 0, 1),
    Scalar<&PlayerState::longDispatched>("longDispatched", 0, 1),
    Scalar<&PlayerState::dispatchDestination>("dispatchDestination", 0, kLastDestination),
    Scalar<&PlayerState::monthChanged>("monthChanged", 0, 1),
    Scalar<&PlayerState::salesThisMonth>("salesThisMonth", 0, kU32Max),
    Scalar<&PlayerState::gambledThisMonth>("gambledThisMonth", 0, 1),
    List<&PlayerState::gamblePrizes>("gamblePrizes", 0, kLastItemRow),
    Scalar<&PlayerState::hallStockCount>("hallStockCount", 0, kHallStockSize - 1),
    List<&PlayerState::hallStock>("hallStock", 0, kLastItemRow),
    Scalar<&PlayerState::auctionItem>("auctionItem", 0, kLastItemRow),
};

// A scalar adds 1 and a list its length: the 14 scalars here give 14, plus the lengths of
// gamblePrizes and hallStock.
constexpr size_t NumbersIn(const auto& fields) {
  size_t numbers = 0;
  for (const PlayerField& field : fields) numbers += field.count;
  return numbers;
}
// Every field of PlayerState is a 32-bit number or a list of them: a field added there and missing
// here fails this.
static_assert(NumbersIn(kFields) * 4 == sizeof(PlayerState),
              "a field of PlayerState is missing from the table");

}  // namespace

// The span points at a constant with static lifetime, so it stays valid for the whole run.
std::span<const PlayerField> PlayerFields() {
  return kFields;
}

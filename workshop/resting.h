// Resting in the workshop: the day entry (page 3) with its preview of the end date, and the rest.
#pragma once

#include "player/player_state.h"
#include "workshop/workshop_state.h"

// Makes page 3 a number entry of 0 to 30 days with the preview for 0 days.
void StartRestEntry(WorkshopState& state, const PlayerState& player);
// Writes the preview line for the days on page 3: the date the rest would end on.
void UpdateRestPreview(WorkshopState& state, const PlayerState& player);
// Lets the days on page 3 pass; 0 days does nothing.
void CompleteRest(const WorkshopState& state, PlayerState& player);

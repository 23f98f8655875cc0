// Where the cards lie on the table: the hand slots of each seat, the cards
// put on the field, what the human's clicks hit, and how cards fly.
#pragma once

#include <cstdint>
#include <map>
#include <span>

#include "game_screen/round_context.h"

namespace kirari {

// Centre of slot k of a seat's hand under that seat's spreadFactor.
CanvasPoint slotCentre(const RulesState& table, int seat, int slot);

// Targets of the cards just put on the field: every card wholly on the
// field's felt (its centre 254 to 384 across), at most 48 apart, the group
// placed at random across the room it leaves. Draws the offset first, then
// one height per card.
void placeField(std::span<CardSprite> field, SharedRandom& random);

// The human's hit areas for the counted slots of seat 0, then playButton and
// (when passing is allowed) passButton; enables the buttons to match.
void buildHitAreas(RulesState& state, bool passAllowed);
void releaseHitAreas(RulesState& state);
// The id of the first area holding the point (edges included), or noHit.
int hitTest(const TableControls& controls, CanvasPoint point);
// The centre of what shows of each hit area (areas earlier in the list lie
// on top), by id: the mean of its visible points, or the visible point
// nearest that mean when the visible part is not convex. A click there hits
// that area.
std::map<int, CanvasPoint> visibleCentres(const TableControls& controls);

void startOutlineEffect(TableControls& controls, CanvasPoint centre, std::uint32_t frameCounter);

// One frame of a card's flight, 16 pixels on each axis, never past the
// target. True when it now lies on its target.
bool moveSpriteOneStep(CardSprite& sprite);

}  // namespace kirari

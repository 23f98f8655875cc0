/*
 * Turns seats, slots and card counts into canvas positions, and clicks back into slots. Cards are
 * 64 by 96 and placed by their centre, while hit areas hold top left corners, so slotCentre and
 * buildHitAreas must agree on seat 0's layout. The order in which buildHitAreas fills the list
 * carries the stacking: hitTest takes the first match, and visibleCentres asks hitTest which
 * pixels show. Flight is separate: placeField only sets targets, and moveSpriteOneStep brings the
 * sprites there.
 */
#include "game_screen/table_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kirari {

// Rows hold five cards, so slot 7 is column 2 of row 1: for seat 0 at factor 1, x is 48 + 64 = 112
// and y is 414 - 36 = 378. A factor of 0 gathers the whole hand on slot 0's centre.
CanvasPoint slotCentre(const RulesState& table, int seat, int slot) {
    const float f = table.spreadFactor[seat];
    const auto col = static_cast<float>(slot % 5);
    const auto row = static_cast<float>(slot / 5);
    switch (seat) {
        case 0:
            return {48 + 32 * col * f, 414 - 36 * row * f};
        case 1:
            return {196 + 16 * col * f, 42 + 24 * row * f};
        case 2:
            return {444 - 16 * col * f, 42 + 24 * row * f};
        default:
            return {444 - 16 * col * f, 438 - 24 * row * f};
    }
}

void placeField(std::span<CardSprite> field, SharedRandom& random) {
    const int n = static_cast<int>(field.size());
    if (n == 0) return;
    // The felt inside the field's gold frame runs from x 222 to 416; a card
    // is 64 wide about its centre.
    constexpr float leftmost = 254, room = 130;
    // Two cards keep the full gap of 48 and leave 82 of slack; five get 130 / 4 = 32.5 and leave
    // none. The test for one card avoids a division by zero.
    const float gap = n > 1 ? std::min(48.0f, room / static_cast<float>(n - 1)) : 0.0f;
    const float slack = room - gap * static_cast<float>(n - 1);
    const float offset = static_cast<float>(random.random(static_cast<int>(slack * 10))) / 10;
    for (int j = 0; j < n; ++j) {
        field[j].targetX = leftmost + offset + gap * static_cast<float>(j);
        field[j].targetY = 215 + static_cast<float>(random.random(50));
    }
}

void buildHitAreas(RulesState& state, bool passAllowed) {
    state.hitAreas.clear();
    const int n = state.handCount[0];
    const float f = state.spreadFactor[0];
    // Row 0 and the right-hand cards are drawn on top, so they are hit first.
    for (int row = 0; row * 5 < n; ++row) {
        // With 7 cards the second row ends at column 1, so the ids go in as 4, 3, 2, 1, 0, 6, 5.
        const int lastCol = std::min(n - row * 5, 5) - 1;
        for (int col = lastCol; col >= 0; --col) {
            // The corner is slotCentre's point for seat 0 less half a card: 32 across, 48 down.
            const auto x = 16 + 32 * static_cast<float>(col) * f;
            const auto y = 366 - 36 * static_cast<float>(row) * f;
            state.hitAreas.push_back(
                {static_cast<int>(x), static_cast<int>(y), 64, 96, row * 5 + col});
        }
    }
    state.hitAreas.push_back({217, 410, 80, 25, playButtonId});
    if (passAllowed) state.hitAreas.push_back({217, 439, 80, 25, passButtonId});
    state.playButtonEnabled = true;
    state.passButtonEnabled = passAllowed;
}

void releaseHitAreas(RulesState& state) {
    state.hitAreas.clear();
    state.playButtonEnabled = false;
    state.passButtonEnabled = false;
}

int hitTest(const TableControls& controls, CanvasPoint point) {
    const int px = static_cast<int>(point.x);
    const int py = static_cast<int>(point.y);
    for (const HitArea& area : controls.hitAreas) {
        if (area.x <= px && px <= area.x + area.width && area.y <= py && py <= area.y + area.height)
            return area.id;
    }
    return noHit;
}

std::map<int, CanvasPoint> visibleCentres(const TableControls& controls) {
    std::map<int, std::vector<CanvasPoint>> seen;
    for (const HitArea& area : controls.hitAreas) {
        for (int y = area.y; y <= area.y + area.height; ++y) {
            for (int x = area.x; x <= area.x + area.width; ++x) {
                const CanvasPoint point{static_cast<float>(x), static_cast<float>(y)};
                // An area covered completely gets no point here, and so no entry in the result.
                if (hitTest(controls, point) == area.id) seen[area.id].push_back(point);
            }
        }
    }
    std::map<int, CanvasPoint> centres;
    for (const auto& [id, points] : seen) {
        float sumX = 0, sumY = 0;
        for (const CanvasPoint& point : points) {
            sumX += point.x;
            sumY += point.y;
        }
        const auto count = static_cast<float>(points.size());
        const CanvasPoint mean{std::floor(sumX / count), std::floor(sumY / count)};
        CanvasPoint nearest = mean;
        // What shows of a card can be L-shaped, with its mean on a card lying over it. Squared
        // distances are enough to compare, and on a tie the point scanned first stays.
        if (hitTest(controls, mean) != id) {
            float best = -1;
            for (const CanvasPoint& point : points) {
                const float dx = point.x - mean.x, dy = point.y - mean.y;
                if (best < 0 || dx * dx + dy * dy < best) {
                    best = dx * dx + dy * dy;
                    nearest = point;
                }
            }
        }
        centres[id] = nearest;
    }
    return centres;
}

void startOutlineEffect(TableControls& controls, CanvasPoint centre, std::uint32_t frameCounter) {
    controls.outlineEffects.push_back({centre.x, centre.y, 32, 48, frameCounter});
}

namespace {

void stepToward(float& value, float target) {
    if (value < target) {
        // The clamp makes the value land exactly: from 100 towards 110 it gives min(116, 110) =
        // 110 instead of swinging about the target.
        value = std::min(value + 16, target);
    } else if (value > target) {
        value = std::max(value - 16, target);
    }
}

}  // namespace

bool moveSpriteOneStep(CardSprite& sprite) {
    stepToward(sprite.x, sprite.targetX);
    stepToward(sprite.y, sprite.targetY);
    return sprite.atRest();
}

}  // namespace kirari

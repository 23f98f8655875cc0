#include "game_screen/table_geometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "state/game_state.h"

namespace kirari {
namespace {

TEST(SlotCentre, SpreadsEachSeatFromItsCorner) {
    RulesState table;
    table.spreadFactor = {1.0f, 1.0f, 0.5f, 0.875f};
    struct Case {
        int seat, slot;
        float x, y;
    };
    // Slot 7 is column 2 of row 1.
    const Case cases[] = {
        {0, 0, 48, 414}, {0, 7, 112, 378}, {0, 12, 112, 342}, {1, 7, 228, 66},
        {2, 7, 428, 54}, {3, 0, 444, 438}, {3, 7, 416, 417},  {3, 12, 416, 396},
    };
    for (const Case& c : cases) {
        const CanvasPoint centre = slotCentre(table, c.seat, c.slot);
        EXPECT_FLOAT_EQ(centre.x, c.x) << c.seat << "/" << c.slot;
        EXPECT_FLOAT_EQ(centre.y, c.y) << c.seat << "/" << c.slot;
    }
}

TEST(SlotCentre, ASeatClosedUpStacksEverySlotOnSlotZero) {
    RulesState table;
    table.spreadFactor.fill(0);
    for (int seat = 0; seat < seatCount; ++seat) {
        const CanvasPoint first = slotCentre(table, seat, 0);
        for (int slot = 1; slot < handSlots; ++slot) {
            EXPECT_EQ(slotCentre(table, seat, slot).x, first.x);
            EXPECT_EQ(slotCentre(table, seat, slot).y, first.y);
        }
    }
}

// The field's targets, with the draws replayed on a generator of our own:
// first the offset (tenths of the slack), then one height per card.
TEST(PlaceField, SpacesTheCardsAndDrawsOffsetThenHeights) {
    struct Case {
        int cards;
        int slackTenths;  // the offset's largest draw
        float gap;
    };
    const Case cases[] = {
        {1, 1300, 0},  // a lone card floats over the whole 130 pixels
        {2, 820, 48},  // 48 apart, 82 pixels of slack
        {3, 340, 48},  // 65 would be too wide: 48 apart, 34 of slack
        {4, 0, 130.0f / 3}, {7, 0, 130.0f / 6},
    };
    for (const Case& c : cases) {
        for (std::uint32_t seed : {1u, 77u, 4357u}) {
            SharedRandom random;
            random.seed(seed);
            SharedRandom reference;
            reference.seed(seed);
            std::vector<CardSprite> field(c.cards);
            placeField(field, random);
            const float offset = static_cast<float>(reference.random(c.slackTenths)) / 10;
            for (int j = 0; j < c.cards; ++j) {
                EXPECT_FLOAT_EQ(field[j].targetX, 254 + offset + c.gap * j) << c.cards;
                EXPECT_EQ(field[j].targetY, 215 + reference.random(50)) << c.cards;
            }
            // Every card, 64 wide about its centre, lies wholly on the felt
            // inside the field's gold frame: x 222 to 416.
            EXPECT_GE(field.front().targetX - 32, 222);
            EXPECT_LE(field.back().targetX + 32, 416.0001f);
        }
    }
}

class HitTest : public ::testing::Test {
protected:
    RulesState state;
    void build(int cards, bool passAllowed) {
        state.handCount[0] = cards;
        state.spreadFactor[0] = 0.875f;
        buildHitAreas(state, passAllowed);
    }
    int at(float x, float y) const { return hitTest(state, {x, y}); }
};

TEST_F(HitTest, AreasRunFromTheTopCardDownAndEnableTheButtons) {
    build(7, /*passAllowed=*/true);
    std::vector<int> ids;
    for (const HitArea& area : state.hitAreas) ids.push_back(area.id);
    EXPECT_EQ(ids, (std::vector<int>{4, 3, 2, 1, 0, 6, 5, playButtonId, passButtonId}));
    // Slot 6: column 1 of row 1, 28 and 31.5 pixels from slot 0's corner.
    EXPECT_EQ(state.hitAreas[5].x, 44);
    EXPECT_EQ(state.hitAreas[5].y, 334);
    EXPECT_TRUE(state.playButtonEnabled);
    EXPECT_TRUE(state.passButtonEnabled);

    releaseHitAreas(state);
    EXPECT_TRUE(state.hitAreas.empty());
    EXPECT_FALSE(state.playButtonEnabled);
    EXPECT_FALSE(state.passButtonEnabled);
    EXPECT_EQ(at(20, 400), noHit);
}

TEST_F(HitTest, EdgesAndOverlapsGoToTheCardOnTop) {
    build(13, /*passAllowed=*/true);
    struct Case {
        float x, y;
        int id;
    };
    const Case cases[] = {
        {16, 366, 0},       // slot 0's top-left corner
        {43.9f, 400, 0},    // truncated to 43: still only slot 0
        {44, 400, 1},       // the shared edge: slot 1 lies on top
        {80, 400, 2},       // slot 1's right edge, under slot 2 (x 72)
        {192, 462, 4},      // slot 4's bottom-right corner is inside it
        {193, 462, noHit},  // one pixel right of it
        {16, 303, 10},      // row 2's top edge, 63 pixels up
        {16, 302, noHit},
        {217, 410, playButtonId},
        {297, 435, playButtonId},
        {297, 439, passButtonId},
        {298, 440, noHit},
        {400, 100, noHit},
    };
    for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), c.id) << c.x << "," << c.y;
}

TEST_F(HitTest, WithoutPassingThePassButtonIsNotThere) {
    build(13, /*passAllowed=*/false);
    EXPECT_EQ(at(250, 450), noHit);
    EXPECT_EQ(at(250, 420), playButtonId);
    EXPECT_FALSE(state.passButtonEnabled);
}

TEST(CardFlight, StepsSixteenPixelsAnAxisAndStopsOnTheTarget) {
    CardSprite sprite{100, 100, 140, 60, 5};
    std::vector<std::pair<float, float>> path;
    bool arrived = false;
    while (!arrived) {
        arrived = moveSpriteOneStep(sprite);
        path.emplace_back(sprite.x, sprite.y);
    }
    EXPECT_EQ(path, (std::vector<std::pair<float, float>>{{116, 84}, {132, 68}, {140, 60}}));
    EXPECT_TRUE(moveSpriteOneStep(sprite));  // already there
}

}  // namespace
}  // namespace kirari

#include "game_screen/table_drawing.h"

#include <gtest/gtest.h>

#include <vector>

#include "game_screen/game_resources.h"
#include "game_screen/round_flow.h"
#include "table_fixture.h"

namespace kirari {
namespace {

class TableDrawingTest : public TableFixture {
protected:
    void SetUp() override { loadGameResources(app); }
    std::vector<DrawCall> drawnSince(std::size_t before) const {
        return {recorder.draws().begin() + static_cast<long>(before), recorder.draws().end()};
    }
    std::vector<DrawCall> drawOnce(void (*draw)(App&)) {
        const std::size_t before = recorder.draws().size();
        draw(app);
        return drawnSince(before);
    }
    // A drawing that takes the table: the game's own.
    std::vector<DrawCall> drawOnce(void (*draw)(const TableCanvas&, const RulesState&)) {
        const std::size_t before = recorder.draws().size();
        draw(tableCanvas(app), state);
        return drawnSince(before);
    }
    std::vector<DrawCall> drawSprites() { return drawOnce(drawCardSprites); }
};

TEST_F(TableDrawingTest, RuleIconsStandLeftToRightInTheirOrder) {
    state.revolution = true;
    state.jackBack = true;
    auto draws = drawOnce(drawRuleIcons);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].cellX, 35 * 1);  // revolution first
    EXPECT_EQ(draws[0].x, 226.5f);
    EXPECT_EQ(draws[1].cellX, 35 * 5);
    EXPECT_EQ(draws[1].x, 264.5f);
    EXPECT_EQ(draws[1].y, 141);

    state.revolution = state.jackBack = false;
    state.cutMode = 2;
    state.discardCount = 1;
    state.permanentRevolution = true;
    draws = drawOnce(drawRuleIcons);
    std::vector<int> cells;
    for (const DrawCall& draw : draws) cells.push_back(draw.cellX / 35);
    EXPECT_EQ(cells, (std::vector<int>{10, 4, 7}));
}

TEST_F(TableDrawingTest, HandRowsLieWithRowZeroOnTopAndTintsOnlyOnTheHumansTurn) {
    std::vector<Card> cards;
    for (int i = 0; i < 13; ++i) cards.push_back(i * 4);
    setHand(0, cards);
    state.currentSeat = 0;
    state.slotMark.fill(markOpen);
    state.slotMark[12] = markChosen;
    state.slotMark[5] = 3;  // not a mark: left undrawn
    auto draws = drawOnce(drawPlayerHand);
    ASSERT_EQ(draws.size(), 12u + 2u);  // cards, then the two buttons
    // Row 2 (three cards, highest on screen) first, row 0 last and on top.
    EXPECT_EQ(draws[0].y, 366 - 72);
    EXPECT_EQ(draws[0].x, 16);
    EXPECT_EQ(draws[2].x, 16 + 64);
    EXPECT_EQ(draws[2].brightness, (Colour{255, 150, 150}));  // slot 12, chosen
    EXPECT_EQ(draws[7].y, 366);
    EXPECT_EQ(draws[7].brightness, (Colour{150, 150, 255}));
    EXPECT_EQ(draws[12].cellY, 25);  // playButton disabled
    EXPECT_EQ(draws[13].cellY, 75);  // passButton disabled

    state.currentSeat = 1;
    draws = drawOnce(drawPlayerHand);
    ASSERT_EQ(draws.size(), 13u + 2u);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(draws[i].brightness, (Colour{255, 255, 255}));
}

TEST_F(TableDrawingTest, AnEmptyHandDrawsOnlyTheButtons) {
    EXPECT_EQ(drawOnce(drawPlayerHand).size(), 2u);
}

TEST_F(TableDrawingTest, NoFrameWithoutAFieldOwnerAndNoHighlightOffTheTable) {
    state.currentSeat = -1;
    state.fieldOwner = -1;
    auto draws = drawOnce(drawTableBackground);
    // back.jpg, fifteen pattern tiles, the table.
    EXPECT_EQ(draws.size(), 17u);
    state.currentSeat = 2;
    state.fieldOwner = 3;
    state.frameCounter = 4;  // bit 2 set: yellow
    draws = drawOnce(drawTableBackground);
    ASSERT_EQ(draws.size(), 17u + 1u + 4u);
    EXPECT_EQ(draws[1].path, "data/res/game/tback2.jpg");
    EXPECT_EQ(draws[1].x, 320);
    EXPECT_EQ(draws[2].kind, DrawKind::Box);
    EXPECT_EQ(draws[2].x, 433);
    EXPECT_EQ(draws[2].y, 240);
    EXPECT_EQ(draws[2].colour, (Colour{255, 255, 0}));
    EXPECT_EQ(draws[2].alpha, 200);
}

// The play effect is a glow: each of its two rings a band of five warm
// outlines brightest in the middle, never a lone white line; it grows
// around the card, fades steadily and is gone after 60 frames.
TEST_F(TableDrawingTest, PlayEffectGlowsGrowsAndFadesOverSixtyFrames) {
    state.outlineEffects.push_back(OutlineEffect{100, 100, 32, 48, 0});
    std::vector<int> middles;  // the outer ring's middle alpha, age by age
    int lastReach = -1;
    for (std::uint32_t age = 0; age <= 62; ++age) {
        SCOPED_TRACE(age);
        state.frameCounter = age;
        expireOutlineEffects(state);
        const auto draws = drawOnce(drawOutlineEffects);
        if (draws.empty()) continue;
        ASSERT_EQ(draws.size() % 2, 0u);  // two rings alike
        const std::size_t perRing = draws.size() / 2;
        ASSERT_LE(perRing, 5u);
        for (const DrawCall& draw : draws) EXPECT_NE(draw.colour, (Colour{255, 255, 255}));
        if (perRing == 5) {
            // Brightest in the middle of the band, fainter either side.
            EXPECT_GT(draws[2].alpha, draws[1].alpha);
            EXPECT_GT(draws[1].alpha, draws[0].alpha);
            EXPECT_EQ(draws[1].alpha, draws[3].alpha);
        }
        const int middle = draws[perRing / 2].alpha;
        if (!middles.empty()) {
            EXPECT_LE(middle, middles.back());
        }
        middles.push_back(middle);
        // The outer ring grows away from the card's edge, never back.
        const int reach = (100 - 32) - draws[perRing / 2].x;
        EXPECT_GE(reach, lastReach);
        lastReach = reach;
    }
    EXPECT_GE(middles.size(), 50u);
    EXPECT_LE(middles.size(), 60u);
    EXPECT_GE(middles.front(), 180);
    EXPECT_LE(lastReach, 40);  // stays around the card
    EXPECT_TRUE(state.outlineEffects.empty());
}

TEST_F(TableDrawingTest, CardsAreDrawnWhereTheyLieAndMoveOnlyInTheStep) {
    state.gamePhase = TurnStart;
    state.movingCards.push_back(CardSprite{320, 500, 320, 600, cardOf(5, 1)});
    state.field.push_back(cardOf(9, 2));
    state.fieldSprites.push_back(CardSprite{100, 215, 300, 215, cardOf(9, 2)});
    drawSprites();
    auto draws = drawSprites();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].brightness, (Colour{150, 150, 150}));  // covered or swept: darkened
    EXPECT_EQ(draws[0].y, 500 - 48);
    EXPECT_EQ(draws[1].x, 100 - 32);
    EXPECT_EQ(draws[1].brightness, (Colour{255, 255, 255}));
    moveTableCards(game.roundContext());
    EXPECT_FLOAT_EQ(state.fieldSprites[0].x, 116);
    EXPECT_FLOAT_EQ(drawSprites()[1].x, 116 - 32);
    // The swept card reaches 532 on its second step and is gone.
    moveTableCards(game.roundContext());
    EXPECT_TRUE(state.movingCards.empty());
}

TEST_F(TableDrawingTest, TheDeckIsDrawnOpaqueFromTheSheetAsItStands) {
    state.gamePhase = DeckShown;
    state.phaseFrame = 3;
    recorder.setBlendAlpha(40);
    auto draws = drawOnce(drawDeck);
    ASSERT_EQ(draws.size(), 54u);
    const DrawCall& top = draws.back();
    EXPECT_EQ(top.path, "data/res/game/card.png");
    EXPECT_EQ(top.cellX, 65 * 13 + 1);  // the back
    EXPECT_EQ(top.x, 288);
    EXPECT_FLOAT_EQ(top.y, 192 - 53.0f / 3);
    EXPECT_EQ(top.alpha, 255);
    EXPECT_EQ(top.brightness, (Colour{255, 255, 255}));
    state.gamePhase = TurnStart;
    EXPECT_TRUE(drawOnce(drawDeck).empty());
}

TEST_F(TableDrawingTest, TheExchangeFlightShowsBacks) {
    state.gamePhase = ExchangeFlight;
    state.movingCards.push_back(CardSprite{320, 240, 48, 414, cardOf(2, 0)});
    const auto draws = drawSprites();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].cellX, 65 * 13 + 1);
    EXPECT_EQ(draws[0].cellY, 97 * 2 + 1);
}

}  // namespace
}  // namespace kirari

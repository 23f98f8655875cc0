// Which picture each card face comes from, on the recording platform: the
// two-colour sheet or the four-colour one, as the player's settings say.
#include <gtest/gtest.h>

#include "game_screen/game_resources.h"
#include "platform/recording_platform.h"
#include "table_fixture.h"

namespace kirari {
namespace {

// The order of the members matters: the app is built from the recorder's platform, and `state`
// refers into the app, so each has to come after the one it needs.
class CardFacesTest : public testing::Test {
protected:
    RecordingPlatform recorder;
    App app{recorder.platform(), {}};
    GameState& state = app.state;

    // The picture and cell an image handle stands for, as a draw of it shows.
    DrawCall drawn(ImageHandle image) {
        // The handle itself tells nothing, so it is drawn once and the call just recorded is read
        // back. The position does not matter.
        recorder.drawImage(image, 0, 0);
        return recorder.draws().back();
    }
};

// The cell follows from the card: a seven is column 6 and suit 1 is row 1, so heart_seven_four
// expects x = 1 + 6 × 65 = 391 and y = 1 + 97 = 98. The jokers and the back share column 13, at x
// = 846.
struct FaceCase {
    const char* name;
    Card card;
    bool fourColourSuits;
    const char* path;
    int cellX, cellY;  // column = number, row = suit, 65 x 97 apart from (1, 1)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FaceCase.
void PrintTo(const FaceCase& c, std::ostream* out) {
    *out << c.name;
}

// Takes the parameter through WithParamInterface because CardFacesTest is already a testing::Test;
// TestWithParam would bring in a second one.
class CardFaceTest : public CardFacesTest, public testing::WithParamInterface<FaceCase> {};

TEST_P(CardFaceTest, ComesFromTheSheetTheSettingChooses) {
    const FaceCase& c = GetParam();
    loadGameResources(app);
    // Set after loading on purpose: the sheet must be chosen when a face is asked for, so a change
    // of the setting takes effect without loading again.
    state.options.fourColourSuits = c.fourColourSuits;
    const ImageHandle face = cardFaceImage(state, c.card);
    // Ends the case here, before an invalid handle is drawn.
    ASSERT_NE(face, invalidHandle);
    const DrawCall draw = drawn(face);
    EXPECT_EQ(draw.path, c.path);
    EXPECT_EQ(draw.cellX, c.cellX);
    EXPECT_EQ(draw.cellY, c.cellY);
    // One pixel less than the step between cells each way, which leaves the line between
    // neighbouring cards out of the picture.
    EXPECT_EQ(draw.cellWidth, 64);
    EXPECT_EQ(draw.cellHeight, 96);
}

constexpr const char* twoColours = "data/res/game/card.png";
constexpr const char* fourColours = "data/res/game/card4.png";

INSTANTIATE_TEST_SUITE_P(
    Faces, CardFaceTest,
    testing::Values(FaceCase{"spade_ace_two", cardOf(1, 0), false, twoColours, 1, 1},
                    FaceCase{"spade_ace_four", cardOf(1, 0), true, fourColours, 1, 1},
                    FaceCase{"diamond_ace_two", cardOf(1, 2), false, twoColours, 1, 195},
                    FaceCase{"diamond_ace_four", cardOf(1, 2), true, fourColours, 1, 195},
                    FaceCase{"heart_seven_four", cardOf(7, 1), true, fourColours, 391, 98},
                    FaceCase{"club_ten_two", cardOf(10, 3), false, twoColours, 586, 292},
                    FaceCase{"club_king_four", cardOf(13, 3), true, fourColours, 781, 292},
                    FaceCase{"second_joker_two", joker2, false, twoColours, 846, 98},
                    FaceCase{"second_joker_four", joker2, true, fourColours, 846, 98},
                    // The back has no suit: one picture whatever the setting.
                    FaceCase{"back_two", cardBackCell, false, twoColours, 846, 195},
                    FaceCase{"back_four", cardBackCell, true, twoColours, 846, 195}),
    caseName<FaceCase>);

TEST_F(CardFacesTest, NothingOutsideTheCardsNorBeforeLoadingNorAfterUnloading) {
    for (bool four : {false, true}) {
        state.options.fourColourSuits = four;
        EXPECT_EQ(cardFaceImage(state, 0), invalidHandle);
    }
    // Taken before loading, so the count after unloading shows whether every image was given back.
    const std::size_t imagesBefore = recorder.liveImages();
    loadGameResources(app);
    for (bool four : {false, true}) {
        state.options.fourColourSuits = four;
        // Just below the first cell, just past the last, and far outside.
        for (Card outside : {-1, cardCells, 255}) {
            SCOPED_TRACE(outside);
            EXPECT_EQ(cardFaceImage(state, outside), invalidHandle);
        }
    }
    unloadGameResources(app);
    EXPECT_EQ(recorder.liveImages(), imagesBefore);
    // The handles must be forgotten as well as released, or a lookup would return one whose image
    // is gone.
    for (bool four : {false, true}) {
        state.options.fourColourSuits = four;
        EXPECT_EQ(cardFaceImage(state, 0), invalidHandle);
        EXPECT_EQ(cardFaceImage(state, cardBackCell), invalidHandle);
    }
}

}  // namespace
}  // namespace kirari

/*
 * Checks the text of the standings and the run of the records pages, from the achievements through
 * the standings to the closing fade. formatStandings is asked directly, with the state filled from
 * a table of cases. showRecordsScreen runs to its end within one call, so clicks are scripted by
 * frame number beforehand, and the recorded draws then tell which page was up on which frame.
 */
#include "game_screen/records_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_screen/game_resources.h"
#include "services/frame_services.h"
#include "table_fixture.h"

namespace kirari {
namespace {

struct StandingsCase {
    const char* name;
    std::array<int, 4> totals;
    std::array<int, 4> gains;
    // Finishing places count from 0, the winner, to 3; -1 stands for no place yet and is shown as
    // 平民.
    std::array<int, 4> places;
    int gamesPlayed;
    int winStreak;
    Standings expected;
};

void PrintTo(const StandingsCase& c, std::ostream* out) {
    *out << c.name;
}

// The header names the game about to be played, so 7 games played gives 8回戦目. The star goes to
// each seat that shares the highest total, here both seats at 1500, but not when that total is 0.
// A gain of 0 is left out of the line.
const StandingsCase standingsCases[] = {
    {"a fresh series",
     {0, 0, 0, 0},
     {0, 0, 0, 0},
     {-1, -1, -1, -1},
     0,
     0,
     {{{{"ＹＯＵ", "：0", "[平民]"},
        {"ゆらのえ", "：0", "[平民]"},
        {"セタ", "：0", "[平民]"},
        {"カズネ", "：0", "[平民]"}}},
      "- 1回戦目 -",
      "(現在、0連勝)"}},
    {"after a game, two tied for the lead",
     {1500, 1500, -200, 300},
     {1200, 0, -50, 300},
     {0, 2, 3, 1},
     7,
     3,
     {{{{"ＹＯＵ(★)", "：1500 (+1200)", "[大富豪]"},
        {"ゆらのえ(★)", "：1500", "[貧民]"},
        {"セタ", "：-200 (+-50)", "[大貧民]"},
        {"カズネ", "：300 (+300)", "[富豪]"}}},
      "- 8回戦目 -",
      "(現在、3連勝)"}},
    {"no star while every total is below one",
     {0, -10, -5, 0},
     {0, 0, 0, 0},
     {-1, -1, -1, -1},
     2,
     0,
     {{{{"ＹＯＵ", "：0", "[平民]"},
        {"ゆらのえ", "：-10", "[平民]"},
        {"セタ", "：-5", "[平民]"},
        {"カズネ", "：0", "[平民]"}}},
      "- 3回戦目 -",
      "(現在、0連勝)"}},
};

class StandingsTest : public TableFixture, public testing::WithParamInterface<StandingsCase> {};

TEST_P(StandingsTest, FormatsEachSeatAndTheHeaders) {
    const StandingsCase& c = GetParam();
    for (int seat = 0; seat < 4; ++seat) {
        state.setTotalPoints(seat, c.totals[seat]);
        state.setGamePoints(seat, c.gains[seat]);
        state.finishPlace[seat] = c.places[seat];
    }
    state.setGamesPlayed(c.gamesPlayed);
    state.setWinStreak(c.winStreak);
    const Standings standings = formatStandings(state);
    EXPECT_EQ(standings.seatLines, c.expected.seatLines);
    EXPECT_EQ(standings.gameHeader, c.expected.gameHeader);
    EXPECT_EQ(standings.streakHeader, c.expected.streakHeader);
}

INSTANTIATE_TEST_SUITE_P(Records, StandingsTest, testing::ValuesIn(standingsCases),
                         caseName<StandingsCase>);

// The rules' achievements (８切り to 永久革命) are written wholly in
// full-width characters, as ８切り and ５飛び are.
TEST(AchievementTexts, RuleNamesHaveNoHalfWidthCharacters) {
    for (int i = 10; i <= 25; ++i) {
        // In UTF-8 a byte below 0x80 is a one-byte ASCII character, and the bytes of longer
        // characters are all 0x80 or above, so checking single bytes is enough. The cast matters
        // where char is signed.
        for (const char c : achievementTexts[i])
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x80) << achievementTexts[i];
    }
}

class RecordsScreenTest : public TableFixture {
protected:
    void SetUp() override {
        loadGameResources(app);
        loadSystemResources(app);
        fillSineTable(state);
    }
    void click(int frame, int buttons = mouseLeftMask) {
        recorder.inputFrom(frame, ScriptedInput{{}, 0, 100, 100, buttons});
        // Scripted input holds until the next entry, so the button has to be let go one frame
        // later; otherwise the following click would not be a fresh press.
        recorder.inputFrom(frame + 1, ScriptedInput{});
    }
    // Frames on which a page drew its title.
    std::vector<int> framesShowing(const std::string& title) const {
        std::vector<int> frames;
        for (const DrawCall& draw : recorder.draws()) {
            if (draw.kind == DrawKind::Text && draw.text == title) frames.push_back(draw.frame);
        }
        return frames;
    }
};

TEST_F(RecordsScreenTest, PagesWaitForTheFadeInAndAFreshClick) {
    click(5);                   // during the fade-in: ignored
    click(20, mouseRightMask);  // a right click only pulses the cursor
    click(40);                  // leaves the achievements page
    click(45);                  // leaves the standings page at once
    // Flags count from 0, so flag 4 is the fifth achievement, the last in the first block of five.
    state.setAchievementFlag(4);
    showRecordsScreen(app);

    const auto achievements = framesShowing("- スペシャル -");
    ASSERT_FALSE(achievements.empty());
    EXPECT_EQ(achievements.back(), 40);  // drawn in the frame of the click too
    const auto standings = framesShowing("- 1回戦目 -");
    ASSERT_FALSE(standings.empty());
    // The click on frame 40 still belongs to the achievements page, and the next page starts on
    // the frame after it.
    EXPECT_EQ(standings.front(), 41);
    EXPECT_EQ(standings.back(), 45);
    // The earned achievement in white at its place; the others hidden.
    int hidden = 0;
    for (const DrawCall& draw : recorder.draws()) {
        // One frame is enough: the pages are redrawn frame after frame, and counting over the
        // whole run would multiply the hidden entries.
        if (draw.frame != 10 || draw.kind != DrawKind::Text) continue;
        if (draw.text == "５連勝") {
            EXPECT_EQ(draw.x, 30);
            EXPECT_EQ(draw.y, 180);  // the last of the first block of five
            EXPECT_EQ(draw.colour, (Colour{255, 255, 255}));
        }
        if (draw.text == "？？？？？？？") ++hidden;
    }
    EXPECT_EQ(hidden, achievementCount - 1);
    // The closing fade runs its 32 frames, and the scoreback is let go.
    EXPECT_GE(recorder.frame(), 45 + 32);
    // The fade accounts for 32 frames after the click on frame 45; the bounds of 77 and 79 leave
    // two frames of room around it.
    EXPECT_LE(recorder.frame(), 45 + 34);
}

TEST_F(RecordsScreenTest, BackToTitleEndsThePagesAtOnceWithoutTheFade) {
    recorder.inputFrom(3, ScriptedInput{});
    state.returnToTitle = true;
    // Taken after SetUp has loaded its resources, so the comparison shows just what the screen
    // itself left behind.
    const std::size_t imagesBefore = recorder.liveImages();
    showRecordsScreen(app);
    // Frame 0 means that not one flip took place: the flag was seen before a page was shown.
    EXPECT_EQ(recorder.frame(), 0);
    EXPECT_EQ(recorder.liveImages(), imagesBefore);
}

}  // namespace
}  // namespace kirari

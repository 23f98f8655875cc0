#include "opponents/speech.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rules/local_rules.h"
#include "table_fixture.h"

namespace kirari {
namespace {

// Characters in UTF-8 text (bytes that do not continue a character).
int characters(std::string_view text) {
    int count = 0;
    for (unsigned char byte : text) count += (byte & 0xC0) != 0x80;
    return count;
}

std::vector<std::string> rowsOf(SpeechLine line) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find('/', start);
        rows.emplace_back(
            line.substr(start, end == SpeechLine::npos ? SpeechLine::npos : end - start));
        if (end == SpeechLine::npos) return rows;
        start = end + 1;
    }
}

TEST(SpeechLines, EveryRowFitsTheBubble) {
    std::vector<std::span<const SpeechLine>> tables = {dealReplyLines, reactionLines,
                                                       gameNumberSuffixes, exchangeLines};
    for (const CharacterLines* lines : {&wentOutLines, &passedLines, &greetingLines, &titleLines,
                                        &followedLines, &ledLines, &idleLines}) {
        tables.insert(tables.end(), lines->begin(), lines->end());
    }
    int count = 0;
    for (auto table : tables) {
        for (SpeechLine line : table) {
            const std::vector<std::string> rows = rowsOf(line);
            EXPECT_LE(rows.size(), 3u) << line;
            for (const std::string& row : rows) EXPECT_LE(characters(row), 6) << line;
            ++count;
        }
    }
    // 3 × (4 + 7 + 6 + 4 + 6 + 6 + 6) + 15 + 9 + 6 + 3
    EXPECT_EQ(count, 150);
}

class SpeechTest : public TableFixture {
protected:
    void SetUp() override {
        state.gameSounds[static_cast<int>(GameSound::Message)] =
            recorder.loadSound("se_message.ogg", 3, false);
        state.random.seed(31);
        reference.seed(31);
        state.handCount = {5, 5, 5, 5};
        state.gamePhase = 4;
    }
    std::vector<std::string> rows(int bubble) const {
        const auto& r = state.speechBubbles[bubble].rows;
        return {r.begin(), r.end()};
    }
    static std::vector<std::string> expectedRows(SpeechLine line) {
        std::vector<std::string> expected = rowsOf(line);
        expected.resize(3);
        return expected;
    }
    // Which bubbles show something.
    std::vector<int> speaking() const {
        std::vector<int> bubbles;
        for (int b = 0; b < 3; ++b) {
            if (state.speechBubbles[b].timer > 0) bubbles.push_back(b);
        }
        return bubbles;
    }
    SharedRandom reference;  // the draws sayLine should make
};

// Each character situation draws over its own table and speaks in its own bubble.
TEST_F(SpeechTest, CharacterSituationsSpeakFromTheirTable) {
    struct Case {
        SpeechSituation situation;
        const CharacterLines& lines;
    };
    const Case cases[] = {{SpeechSituation::WentOut, wentOutLines},
                          {SpeechSituation::Passed, passedLines},
                          {SpeechSituation::DealGreeting, greetingLines},
                          {SpeechSituation::Followed, followedLines},
                          {SpeechSituation::Led, ledLines}};
    for (const Case& c : cases) {
        for (int seat = 1; seat <= 3; ++seat) {
            const auto situation =
                static_cast<SpeechSituation>(static_cast<int>(c.situation) + seat - 1);
            SCOPED_TRACE(static_cast<int>(situation));
            state.speechBubbles = {};
            sayLine(ctx, situation);
            const auto& table = c.lines[seat - 1];
            const int k = reference.random(static_cast<int>(table.size()) - 1);
            EXPECT_EQ(speaking(), std::vector<int>{seat - 1});
            EXPECT_EQ(rows(seat - 1), expectedRows(table[k]));
            EXPECT_EQ(state.speechBubbles[seat - 1].timer, 64);
        }
    }
    EXPECT_EQ(recorder.soundsPlayed().size(), 15u);
}

SpeechSituation of(SpeechSituation first, int seat) {
    return static_cast<SpeechSituation>(static_cast<int>(first) + seat - 1);
}

TEST_F(SpeechTest, TheLastGamesWinnerGreetsWithItsTitle) {
    state.finishPlace = {1, 2, 0, 3};
    sayLine(ctx, of(SpeechSituation::DealGreeting, 2));
    EXPECT_EQ(rows(1), expectedRows(titleLines[1][reference.random(3)]));
    sayLine(ctx, of(SpeechSituation::DealGreeting, 1));
    EXPECT_EQ(rows(0), expectedRows(greetingLines[0][reference.random(5)]));
}

TEST_F(SpeechTest, SharedLinesAreSpokenByBubbleKModThree) {
    for (SpeechSituation situation : {SpeechSituation::DealReply, SpeechSituation::Reaction}) {
        for (int i = 0; i < 6; ++i) {
            state.speechBubbles = {};
            state.currentSeat = 0;
            sayLine(ctx, situation);
            const std::span<const SpeechLine> lines =
                situation == SpeechSituation::DealReply
                    ? std::span<const SpeechLine>(dealReplyLines)
                    : std::span<const SpeechLine>(reactionLines);
            const int k = reference.random(static_cast<int>(lines.size()) - 1);
            EXPECT_EQ(speaking(), std::vector<int>{k % 3});
            EXPECT_EQ(rows(k % 3), expectedRows(lines[k]));
        }
    }
}

TEST_F(SpeechTest, GameNumberShowsTheCountOfGames) {
    state.setGamesPlayed(1);
    sayLine(ctx, SpeechSituation::GameNumber);
    const int k = reference.random(5);
    EXPECT_EQ(rows(k % 3),
              (std::vector<std::string>{"[1]", std::string(gameNumberSuffixes[k]), ""}));
}

TEST_F(SpeechTest, ExchangeCallComesFromTheUsersPartner) {
    struct Case {
        std::array<int, seatCount> places;
        int speaker;  // bubble, -1 none
    };
    const Case cases[] = {
        {{2, 0, 1, 3}, 1},  // 貧民 hears the 富豪
        {{0, 3, 2, 1}, 0},  // 大富豪 hears the 大貧民
        {{-1, -1, -1, -1}, -1},
    };
    for (const Case& c : cases) {
        state.speechBubbles = {};
        state.finishPlace = c.places;
        sayLine(ctx, SpeechSituation::ExchangeCall);
        if (c.speaker < 0) {
            EXPECT_TRUE(speaking().empty());
        } else {
            EXPECT_EQ(speaking(), std::vector<int>{c.speaker});
            EXPECT_EQ(rows(c.speaker), expectedRows(exchangeLines[c.speaker]));
        }
    }
    EXPECT_EQ(state.random.next(), reference.next());  // no draw
}

TEST_F(SpeechTest, ReactionOnlyForTheUser) {
    state.currentSeat = 2;
    sayLine(ctx, SpeechSituation::Reaction);
    EXPECT_TRUE(speaking().empty());
    EXPECT_EQ(state.random.next(), reference.next());

    // Raised by the rules: the user's 革命 draws a line, a character's none.
    for (int seat : {1, 0}) {
        state.currentSeat = seat;
        const std::vector<Card> eights = {cardOf(8, 0), cardOf(8, 1), cardOf(8, 2), cardOf(8, 3)};
        setHand(seat, eights);
        setField({});
        choose(eights);
        state.revolution = false;
        ASSERT_TRUE(checkPlay(ctx, true));
        EXPECT_EQ(speaking().size(), seat == 0 ? 1u : 0u);
    }
}

TEST_F(SpeechTest, SilentOnceTheUserIsOut) {
    state.handCount[0] = 0;
    state.finishPlace = {2, 0, 1, 3};
    for (int code = 0; code < 20; ++code) sayLine(ctx, static_cast<SpeechSituation>(code));
    EXPECT_TRUE(speaking().empty());
    EXPECT_TRUE(recorder.soundsPlayed().empty());

    state.gamePhase = 0;  // before the deal every hand is empty
    sayLine(ctx, SpeechSituation::GameNumber);
    EXPECT_EQ(speaking().size(), 1u);
}

TEST_F(SpeechTest, IdleChatterComesFromSeatsStillHoldingCards) {
    state.handCount = {5, 5, 0, 5};
    std::set<int> speakers;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        state.random.seed(seed);
        state.speechBubbles = {};
        sayLine(ctx, SpeechSituation::IdleChatter);
        for (int bubble : speaking()) speakers.insert(bubble);
    }
    EXPECT_EQ(speakers, (std::set<int>{0, 2}));

    state.handCount = {5, 0, 0, 0};
    state.speechBubbles = {};
    sayLine(ctx, SpeechSituation::IdleChatter);
    EXPECT_TRUE(speaking().empty());
}

TEST_F(SpeechTest, IdleChatterEvery224FramesAfterTheDeal) {
    struct Case {
        int phase;
        std::uint32_t frame;
        bool speaks;
    };
    const Case cases[] = {{3, 448, true}, {3, 449, false}, {7, 0, true}, {2, 448, false}};
    for (const Case& c : cases) {
        state.speechBubbles = {};
        state.gamePhase = c.phase;
        state.frameCounter = c.frame;
        tickIdleChatter(ctx, state.frameCounter);
        EXPECT_EQ(speaking().size(), c.speaks ? 1u : 0u) << c.phase << " " << c.frame;
    }
}

TEST_F(SpeechTest, AShortLineClearsTheRowsBelow) {
    postSpeech(ctx, 2, "お手柔らかに/お願いします/ね");
    state.speechBubbles[2].timer = 10;
    postSpeech(ctx, 2, "はいっ");
    EXPECT_EQ(rows(2), (std::vector<std::string>{"はいっ", "", ""}));
    EXPECT_EQ(state.speechBubbles[2].timer, 64);
    EXPECT_EQ(recorder.soundsPlayed().size(), 2u);
    EXPECT_EQ(recorder.soundsPlayed()[1].path, "se_message.ogg");
}

}  // namespace
}  // namespace kirari

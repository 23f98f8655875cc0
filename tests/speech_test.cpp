/*
 * Checks the speech bubbles at two levels: how wrapSpeech splits a line into rows, and which line
 * sayLine puts into which bubble. The wrapping tests run over the whole collection of lines plus a
 * hand-worked table of breaks. The fixture tests keep a second random generator, seeded like the
 * table's own, and repeat on it the draw sayLine should have made, which predicts the line and the
 * bubble exactly. That works only while both generators have taken the same number of draws, so a
 * test where sayLine draws must draw from the reference too before comparing.
 */
#include "opponents/speech.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rules/local_rules.h"
#include "table_fixture.h"

namespace kirari {
namespace {

// Columns a row takes in the bubble: two for a full-width character, one
// for a half-width (ASCII) one.
int columns(std::string_view text) {
    int count = 0;
    // Counts from the UTF-8 lead bytes: continuation bytes (10xxxxxx) add nothing, so a three-byte
    // character counts once, as two columns. For "あ1" the bytes E3 81 82 31 give 2 + 0 + 0 + 1 =
    // 3.
    for (unsigned char byte : text) {
        if (byte < 0x80) {
            count += 1;
        } else if ((byte & 0xC0) != 0x80) {
            count += 2;
        }
    }
    return count;
}

// The first and last characters of a row, as UTF-8.
std::string firstCharacter(const std::string& row) {
    // Starts past the lead byte and takes in the continuation bytes that follow. An empty row
    // gives an empty string.
    std::size_t end = 1;
    while (end < row.size() && (static_cast<unsigned char>(row[end]) & 0xC0) == 0x80) ++end;
    return row.substr(0, end);
}
std::string lastCharacter(const std::string& row) {
    // The row must not be empty, as size() - 1 would wrap round. The search walks back over
    // continuation bytes to the character's lead byte.
    std::size_t start = row.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(row[start]) & 0xC0) == 0x80) --start;
    return row.substr(start);
}

std::string joined(const std::array<std::string, speechRows>& rows) {
    return rows[0] + rows[1] + rows[2];
}

// Only the one-byte digits count; a full-width digit is several bytes long and fails the size
// test.
bool isDigit(const std::string& character) {
    return character.size() == 1 && character[0] >= '0' && character[0] <= '9';
}

// Every line a character can say, the game numbers with one to three digits
// among them.
std::vector<std::string> everyLine() {
    // Spans let tables of different lengths sit in one list. Each CharacterLines adds one table
    // per character.
    std::vector<std::span<const SpeechLine>> tables = {dealReplyLines, reactionLines,
                                                       exchangeLines};
    for (const CharacterLines* lines : {&wentOutLines, &passedLines, &greetingLines, &titleLines,
                                        &followedLines, &ledLines, &idleLines}) {
        tables.insert(tables.end(), lines->begin(), lines->end());
    }
    std::vector<std::string> lines;
    for (auto table : tables) lines.insert(lines.end(), table.begin(), table.end());
    for (SpeechLine suffix : gameNumberSuffixes) {
        // The numbers sit on both sides of each change in length, so every suffix is tried after
        // three, four and five columns of prefix.
        for (const char* number : {"[1]", "[9]", "[10]", "[99]", "[100]"})
            lines.push_back(number + std::string(suffix));
    }
    return lines;
}

// Every line wraps within the bubble, whole, with no row starting on a mark
// Japanese keeps off a row's start and no number cut in two.
TEST(SpeechWrapping, EveryLineWrapsWithinTheBubble) {
    const std::vector<std::string> lines = everyLine();
    // 3 × (4 + 7 + 6 + 4 + 6 + 6 + 6) + 15 + 9 + 3, and 6 suffixes × 5 numbers
    EXPECT_EQ(lines.size(), 174u);
    const std::set<std::string> neverFirst = {"。", "、", "」", "ー", "？", "！", "…",  "っ", "ゃ",
                                              "ゅ", "ょ", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "ッ", "ャ",
                                              "ュ", "ョ", "ァ", "ィ", "ゥ", "ェ", "ォ", "]"};
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const std::array<std::string, speechRows> rows = wrapSpeech(line);
        // The rows put together must give the line back, so a line too long for the bubble fails
        // here by losing its end.
        EXPECT_EQ(joined(rows), line);
        // Set at the first empty row; text in a later row would then mean a gap in the middle of
        // the bubble.
        bool ended = false;
        for (int r = 0; r < speechRows; ++r) {
            const std::string& row = rows[r];
            EXPECT_LE(columns(row), speechColumns) << row;
            if (row.empty()) {
                ended = true;
                continue;
            }
            EXPECT_FALSE(ended) << "a row after an empty one";
            // The first row has no row before it, and the rules on marks and digits concern only a
            // break between two rows.
            if (r == 0) continue;
            EXPECT_EQ(neverFirst.count(firstCharacter(row)), 0u) << row;
            EXPECT_FALSE(isDigit(lastCharacter(rows[r - 1])) && isDigit(firstCharacter(row)))
                << row;
        }
    }
}

// Where the rows break, worked out by hand for a 16-column row.
TEST(SpeechWrapping, BreaksWherePhrasesEnd) {
    struct Case {
        std::string_view line;
        std::array<std::string, speechRows> rows;
    };
    // Widths decide these. "[100]回戦目です" takes 5 + 10 = 15 columns and fits, while one more
    // character makes 17 and moves everything after the bracket down. "ああああああ12345" is 12 + 5 =
    // 17, so the digits go down together. With "あいうえおかきくー" a full first row would leave ー at the
    // start of the second, so く goes down with it.
    const Case cases[] = {
        // Eight full-width characters fill a row.
        {"準備はＯＫですー", {"準備はＯＫですー", "", ""}},
        {"調子に乗らないことね", {"調子に", "乗らないことね", ""}},
        {"お手柔らかにお願いしますね", {"お手柔らかに", "お願いしますね", ""}},
        {"終わっちゃいました", {"終わっちゃい", "ました", ""}},
        {"さて、次もいかせてもらう", {"さて、次も", "いかせてもらう", ""}},
        // Half-width digits take one column each.
        {"[100]回戦目です", {"[100]回戦目です", "", ""}},
        {"[100]回戦目ですね", {"[100]", "回戦目ですね", ""}},
        {"ああああああ12345", {"ああああああ", "12345", ""}},
        // No phrase end anywhere: the first row as full as the marks let it.
        {"あいうえおかきくー", {"あいうえおかき", "くー", ""}},
        {"あいうえおかきくっ", {"あいうえおかき", "くっ", ""}},
        {"あいうえおかきく」", {"あいうえおかき", "く」", ""}},
        // Too long for the bubble: three full rows, the rest cut.
        {"あいうえおかきくけこさしすせそたちつてとなにぬねの",
         {"あいうえおかきく", "けこさしすせそた", "ちつてとなにぬね"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapSpeech(c.line), c.rows) << c.line;
}

// Sets up a table where speech is possible: everyone holds cards and the game is under way. Bubble
// b belongs to seat b + 1, since the user at seat 0 has none.
class SpeechTest : public TableFixture {
protected:
    void SetUp() override {
        // Registers the message sound with the recorder, so that each spoken line can be counted
        // in soundsPlayed().
        state.gameSounds[static_cast<int>(GameSound::Message)] =
            recorder.loadSound("se_message.ogg", 3, false);
        // The same seed for both generators keeps the reference in step with the table's.
        state.random.seed(31);
        reference.seed(31);
        state.handCount = {5, 5, 5, 5};
        state.gamePhase = 4;
    }
    std::vector<std::string> rows(int bubble) const {
        const auto& r = state.speechBubbles[bubble].rows;
        return {r.begin(), r.end()};
    }
    // The bubble's rows put together: what it says, however it wraps.
    std::string said(int bubble) const { return joined(state.speechBubbles[bubble].rows); }
    // Which bubbles show something.
    std::vector<int> speaking() const {
        // A running timer is what marks a bubble as showing. The list comes out in ascending
        // order, so it can be compared directly with an expected vector.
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
            // The situations of the three characters follow each other in the enum, so seat 1 is
            // the listed value itself and seat 3 is that value plus 2.
            const auto situation =
                static_cast<SpeechSituation>(static_cast<int>(c.situation) + seat - 1);
            SCOPED_TRACE(static_cast<int>(situation));
            // Emptied each time, or the bubble of the previous seat would still count as speaking.
            state.speechBubbles = {};
            sayLine(ctx, situation);
            const auto& table = c.lines[seat - 1];
            // The bound of random() is inclusive, hence size - 1: a table of six lines draws 0 to
            // 5.
            const int k = reference.random(static_cast<int>(table.size()) - 1);
            EXPECT_EQ(speaking(), std::vector<int>{seat - 1});
            EXPECT_EQ(said(seat - 1), table[k]);
            EXPECT_EQ(state.speechBubbles[seat - 1].timer, 64);
        }
    }
    // One sound for each line spoken: five situations times three seats.
    EXPECT_EQ(recorder.soundsPlayed().size(), 15u);
}

SpeechSituation of(SpeechSituation first, int seat) {
    return static_cast<SpeechSituation>(static_cast<int>(first) + seat - 1);
}

TEST_F(SpeechTest, TheLastGamesWinnerGreetsWithItsTitle) {
    // Indexed by seat, holding places from 0. Seat 2 came first and so draws from its four title
    // lines; seat 1 came third and draws from its six ordinary greetings.
    state.finishPlace = {1, 2, 0, 3};
    sayLine(ctx, of(SpeechSituation::DealGreeting, 2));
    EXPECT_EQ(said(1), titleLines[1][reference.random(3)]);
    sayLine(ctx, of(SpeechSituation::DealGreeting, 1));
    EXPECT_EQ(said(0), greetingLines[0][reference.random(5)]);
}

TEST_F(SpeechTest, SharedLinesAreSpokenByBubbleKModThree) {
    for (SpeechSituation situation : {SpeechSituation::DealReply, SpeechSituation::Reaction}) {
        for (int i = 0; i < 6; ++i) {
            state.speechBubbles = {};
            // A reaction is spoken only while the user, seat 0, has the turn.
            state.currentSeat = 0;
            sayLine(ctx, situation);
            // The two tables differ in length and so in type; the explicit spans give both arms of
            // the conditional one type.
            const std::span<const SpeechLine> lines =
                situation == SpeechSituation::DealReply
                    ? std::span<const SpeechLine>(dealReplyLines)
                    : std::span<const SpeechLine>(reactionLines);
            const int k = reference.random(static_cast<int>(lines.size()) - 1);
            EXPECT_EQ(speaking(), std::vector<int>{k % 3});
            EXPECT_EQ(said(k % 3), lines[k]);
        }
    }
}

TEST_F(SpeechTest, GameNumberShowsTheCountOfGames) {
    state.setGamesPlayed(1);
    sayLine(ctx, SpeechSituation::GameNumber);
    const int k = reference.random(5);
    EXPECT_EQ(said(k % 3), "[1]" + std::string(gameNumberSuffixes[k]));
}

// Partners are the places that add up to 3. With {2, 0, 1, 3} the user has place 2, and place 1
// belongs to seat 2, which speaks in bubble 1. Places of -1 mean no earlier result, so nobody
// calls.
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
            EXPECT_EQ(said(c.speaker), exchangeLines[c.speaker]);
        }
    }
    // Equal next values show that none of the calls above moved the table's generator.
    EXPECT_EQ(state.random.next(), reference.next());  // no draw
}

TEST_F(SpeechTest, ReactionOnlyForTheUser) {
    state.currentSeat = 2;
    sayLine(ctx, SpeechSituation::Reaction);
    EXPECT_TRUE(speaking().empty());
    // Both generators advance by one here, so the comparison itself leaves them in step.
    EXPECT_EQ(state.random.next(), reference.next());

    // Raised by the rules: the user's 革命 draws a line, a character's none.
    for (int seat : {1, 0}) {
        // The character plays before the user because the bubbles are not emptied between turns; a
        // line drawn by the user would otherwise still show during the character's check.
        state.currentSeat = seat;
        const std::vector<Card> eights = {cardOf(8, 0), cardOf(8, 1), cardOf(8, 2), cardOf(8, 3)};
        setHand(seat, eights);
        setField({});
        choose(eights);
        // Cleared before each play so that the second four of a kind starts from the same state as
        // the first.
        state.revolution = false;
        ASSERT_TRUE(playChosen());
        EXPECT_EQ(speaking().size(), seat == 0 ? 1u : 0u);
    }
}

TEST_F(SpeechTest, SilentOnceTheUserIsOut) {
    state.handCount[0] = 0;
    // Places are filled in so that the exchange call has a partner to speak; its silence then
    // comes from the user's empty hand.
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
    // Many seeds give both remaining characters a chance to be picked. Seat 2 holds no cards, so
    // bubble 1 must never appear in the set.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        state.random.seed(seed);
        state.speechBubbles = {};
        sayLine(ctx, SpeechSituation::IdleChatter);
        for (int bubble : speaking()) speakers.insert(bubble);
    }
    EXPECT_EQ(speakers, (std::set<int>{0, 2}));

    // Only the user still holds cards, which leaves no character to chatter.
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
    // 448 is 2 × 224 and speaks, 449 is one frame late, and frame 0 counts as a multiple. The last
    // case has the right frame but a phase that is too early.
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
    postSpeech(ctx, 2, "お手柔らかにお願いしますね");
    // Lowered from its starting value, so that the 64 checked below can only come from the second
    // post.
    state.speechBubbles[2].timer = 10;
    postSpeech(ctx, 2, "はいっ");
    EXPECT_EQ(rows(2), (std::vector<std::string>{"はいっ", "", ""}));
    EXPECT_EQ(state.speechBubbles[2].timer, 64);
    EXPECT_EQ(recorder.soundsPlayed().size(), 2u);
    EXPECT_EQ(recorder.soundsPlayed()[1].path, "se_message.ogg");
}

}  // namespace
}  // namespace kirari

// The trick log at the table and the end-of-game recap: what they list,
// where they stand, and that neither changes the game.
#include "game_screen/trick_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "game_screen/autoplayer.h"
#include "game_screen/game_recap.h"
#include "game_screen/game_screen.h"
#include "game_screen/round_flow.h"
#include "services/frame_services.h"
#include "shell/replay.h"
#include "table_fixture.h"
#include "temp_folder.h"

namespace kirari {
namespace {

// Fills only the fields the log and page tests compare. The card and rule lists are taken by value
// and moved in, so a braced list at the call is enough, and a pass simply omits both.
ChronicleMove moveOf(ChronicleMove::Kind kind, int seat, int trick, std::vector<Card> cards = {},
                     std::vector<MessageCode> rules = {}) {
    ChronicleMove move;
    move.kind = kind;
    move.seat = seat;
    move.trick = trick;
    move.cards = std::move(cards);
    move.rules = std::move(rules);
    return move;
}

// Reduces a page's moves to their seats, in the order listed. The three tricks below give
// different lists (3 0, then 0 1 2, then 2), so the seats alone tell which trick a page picked.
std::vector<int> seatsOf(const std::vector<const ChronicleMove*>& moves) {
    std::vector<int> seats;
    for (const ChronicleMove* move : moves) seats.push_back(move->seat);
    return seats;
}

// Three tricks: seats 3 and 0 in the first, 0, 1 and 2 in the second, 2 in
// the third.
GameChronicle threeTricks() {
    // The chronicle's own trick number is not set here. A test that needs a particular trick on
    // the table sets it afterwards, independently of the tricks the moves carry.
    GameChronicle chronicle;
    chronicle.moves = {moveOf(ChronicleMove::Play, 3, 0, {cardOf(3, 0)}),
                       moveOf(ChronicleMove::Play, 0, 0, {cardOf(8, 1)}, {MessageCode::EightCut}),
                       moveOf(ChronicleMove::Play, 0, 1, {cardOf(4, 2)}),
                       moveOf(ChronicleMove::Pass, 1, 1),
                       moveOf(ChronicleMove::Play, 2, 1, {cardOf(6, 3)}),
                       moveOf(ChronicleMove::Play, 2, 2, {cardOf(9, 0), cardOf(9, 1)})};
    return chronicle;
}

// The number of the trick on the table, and the seats expected in the trick before it and in it,
// in order of play.
struct PageCase {
    const char* name;
    int trick;
    std::vector<int> before, current;
};

class TrickLogPageTest : public testing::TestWithParam<PageCase> {};

TEST_P(TrickLogPageTest, ListsTheTrickOnTheTableAndTheOneBefore) {
    const PageCase& c = GetParam();
    GameChronicle chronicle = threeTricks();
    // This number chooses the page, not the last move's trick. With 3 here and moves only in
    // tricks 0 to 2, the current list is empty and the one before holds seat 2's play.
    chronicle.trick = c.trick;
    const TrickLogPage page = trickLogPage(chronicle);
    EXPECT_EQ(seatsOf(page.before), c.before);
    EXPECT_EQ(seatsOf(page.current), c.current);
}

INSTANTIATE_TEST_SUITE_P(Tricks, TrickLogPageTest,
                         testing::Values(PageCase{"first_trick", 0, {}, {3, 0}},
                                         PageCase{"second_trick", 1, {3, 0}, {0, 1, 2}},
                                         PageCase{"third_trick", 2, {0, 1, 2}, {2}},
                                         PageCase{"just_swept", 3, {2}, {}}),
                         caseName<PageCase>);

class TrickLogTest : public TableFixture {
protected:
    void SetUp() override { loadGameResources(app); }

    // The recorder gathers draws for the whole test, so the count taken beforehand marks where
    // this call's draws begin. A count is kept rather than an iterator because the list grows
    // during the drawing. The result is a copy, which later frames leave alone.
    std::vector<DrawCall> drawn() {
        const std::size_t before = recorder.draws().size();
        drawTrickLog(app);
        return {recorder.draws().begin() + static_cast<long>(before), recorder.draws().end()};
    }
    static std::vector<std::string> texts(const std::vector<DrawCall>& draws) {
        std::vector<std::string> found;
        for (const DrawCall& draw : draws)
            if (draw.kind == DrawKind::Text) found.push_back(draw.text);
        return found;
    }
    // Matches a whole drawn text, not a part of one.
    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // One game frame with this input.
    void frameWith(ScriptedInput input) {
        // The input has to be in place before the frame's services run, and those before the table
        // steps. A press is told from a hold by comparing frames, so a test that wants a second
        // press must first play a frame with the key or button up.
        recorder.replaceInput(std::move(input));
        frameServices(app);
        stepTable(game);
    }
};

TEST_F(TrickLogTest, ClosedOnlyTheButtonShows) {
    state.chronicle = threeTricks();
    const auto draws = drawn();
    ASSERT_FALSE(draws.empty());
    for (const DrawCall& draw : draws) {
        EXPECT_GE(draw.x, trickLogButton.x);
        EXPECT_LE(draw.x, trickLogButton.x + trickLogButton.width);
        EXPECT_LE(draw.y, trickLogButton.y + trickLogButton.height);
    }
    EXPECT_TRUE(has(texts(draws), "ログ"));
}

TEST_F(TrickLogTest, OpenItListsSeatsCardsPassesAndRulesClearOfTheHand) {
    state.chronicle = threeTricks();
    // With trick 1 on the table the page covers tricks 0 and 1, which between them hold all four
    // seats, one pass and the eight. Seat 2's pair of nines in trick 2 must stay out, or the faces
    // counted below would be six.
    state.chronicle.trick = 1;
    state.trickLogOpen = true;
    const auto draws = drawn();
    const auto lines = texts(draws);
    for (const char* line :
         {"前の場", "今の場", "ＹＯＵ", "カズネ", "ゆらのえ", "セタ", "パス", "８切り", "閉じる"})
        EXPECT_TRUE(has(lines, line)) << line;
    // One small face for each card of the two tricks: 2 + 2.
    const auto faces = std::count_if(draws.begin(), draws.end(), [](const DrawCall& draw) {
        // Card faces are the only draws of this kind expected from the log, so counting the kind
        // counts the cards. The pass adds none.
        return draw.kind == DrawKind::Stretched;
    });
    EXPECT_EQ(faces, 4);
    // Nothing reaches the player's hand (from y 286 down) or the message area.
    for (const DrawCall& draw : draws) {
        // The larger of the two coordinates is tested, so a draw with a second corner is measured
        // at its far edge and not just where it starts.
        EXPECT_LE(std::max(draw.y, draw.y2), 282.0f) << draw.text;
        EXPECT_GE(draw.x, 8.0f);
        EXPECT_LE(std::max(draw.x, draw.x2), 632.0f);
    }
}

TEST_F(TrickLogTest, ALongTrickShowsItsLatestMovesAndCountsTheRest) {
    // Twelve passes: eight rows of 24 fit under the line that counts the
    // other four (216 pixels of rows, 20 for the line).
    for (int i = 0; i < 12; ++i)
        state.chronicle.moves.push_back(moveOf(ChronicleMove::Pass, i % 4, 0));
    // Without the counting line nine rows would fit (216 / 24), still too few for twelve moves.
    // With it 196 pixels remain, which hold eight whole rows, and 12 - 8 leaves the four it
    // reports.
    state.trickLogOpen = true;
    const auto lines = texts(drawn());
    EXPECT_TRUE(has(lines, "…ほか4手"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "パス"), 8);
}

TEST_F(TrickLogTest, TabAndTheButtonOpenAndCloseItAndTheButtonsClickIsNotTheTables) {
    // A waiting message makes the table's clicks visible: a click that reaches the table takes it
    // off the queue, while one kept by the log leaves it there. It appears as code 0 in the checks
    // below.
    state.messageQueue.push_back(MessageCode::EightCut);
    const ScriptedInput none{};
    const ScriptedInput tab{{keyTab}, 0, 0, 0, 0};
    const ScriptedInput onButton{{}, 0, trickLogButton.x + 10, trickLogButton.y + 10, 0};
    ScriptedInput clickOnButton = onButton;
    clickOnButton.mouseButtons = mouseLeftMask;

    frameWith(tab);
    EXPECT_TRUE(state.trickLogOpen);
    frameWith(tab);  // held: one press
    EXPECT_TRUE(state.trickLogOpen);
    // The key must be seen up for a frame, or the next Tab would count as the same hold and the
    // log would stay open.
    frameWith(none);
    frameWith(tab);
    EXPECT_FALSE(state.trickLogOpen);

    // The pointer rests on the button with nothing pressed first, so the following frame is a
    // fresh click.
    frameWith(onButton);
    frameWith(clickOnButton);
    EXPECT_TRUE(state.trickLogOpen);
    // The message the table waits on is still there: the click was the log's.
    EXPECT_EQ(messages(), (std::vector<int>{0}));
    // Holding the button neither closes the log again nor passes the click on to the table in a
    // later frame.
    frameWith(clickOnButton);  // held
    frameWith(onButton);
    EXPECT_TRUE(state.trickLogOpen);
    EXPECT_EQ(messages(), (std::vector<int>{0}));

    // A click elsewhere is the table's.
    frameWith(ScriptedInput{{}, 0, 320, 240, 0});
    // Well outside the button, the same kind of press dismisses the message and leaves the log
    // open.
    frameWith(ScriptedInput{{}, 0, 320, 240, mouseLeftMask});
    EXPECT_TRUE(state.trickLogOpen);
    EXPECT_TRUE(messages().empty());
}

// The game's end goes on at any click but one on the log's button.
TEST_F(TrickLogTest, AClickOnTheButtonAtTheGamesEndIsNotTheClickThatGoesOn) {
    startGame(game);
    // Messages left from the start of the game would come before the phase and could take the
    // click meant for it.
    state.messageQueue.clear();
    enterPhase(state, GameOver);
    const ScriptedInput onButton{{}, 0, trickLogButton.x + 10, trickLogButton.y + 10, 0};
    ScriptedInput clickOnButton = onButton;
    clickOnButton.mouseButtons = mouseLeftMask;
    frameWith(onButton);
    // Held over three frames, because a click the log took in the first could still reach the
    // game's end in the second or third.
    for (int held = 0; held < 3; ++held) frameWith(clickOnButton);
    frameWith(onButton);
    EXPECT_TRUE(state.trickLogOpen);
    EXPECT_EQ(state.gamePhase, GameOver);
    frameWith(ScriptedInput{{}, 0, 320, 240, mouseLeftMask});
    EXPECT_EQ(state.gamePhase, FadeOut);
}

// A whole game played by the autoplayer, twice as it is and once with Tab
// pressed now and then (held for a few frames each time) and the log drawn
// open: the same game, frame for frame.
TEST(TrickLogGameTest, OpeningAndClosingTheLogLeavesTheGameAsItWas) {
    std::vector<std::uint64_t> hashes;
    std::vector<std::size_t> moves;
    // The two plain runs show that the game repeats itself at all. Only then does a difference in
    // the third run point to the log.
    for (const bool withLog : {false, false, true}) {
        // Each run gets its own folder, so nothing saved by one game can affect the next.
        TempFolder folder;
        RecordingPlatform recorder;
        recorder.keepRecords = false;
        App app{recorder.platform(), {}};
        app.state.savedFolder = folder / "sd";
        GameTable table{app};
        loadGameResources(app);
        app.state.random.seed(11);
        startGame(table);
        Autoplayer autoplayer(app.state, 1);
        int presses = 0;
        // The limit keeps a stuck game from running on; the phase check after the loop then fails.
        for (int frame = 0; frame < 30000 && app.state.gamePhase != GameOver; ++frame) {
            const MouseInput mouse = autoplayer.nextMouse(true);
            ScriptedInput input{{}, 0, mouse.x, mouse.y, mouse.buttons};
            // Tab is down on frames 0 to 2, 97 to 99, 194 to 196 and so on. Each group is one
            // press, counted at its first frame: a game ending at frame 200 has had three, which
            // leaves the log open.
            if (withLog && frame % 97 < 3) input.keys.insert(keyTab);
            if (withLog && frame % 97 == 0) ++presses;
            recorder.replaceInput(input);
            frameServices(app);
            runTableFrame(table);
        }
        ASSERT_EQ(app.state.gamePhase, GameOver);
        EXPECT_EQ(app.state.trickLogOpen, presses % 2 == 1);
        hashes.push_back(stateHash(app.state));
        moves.push_back(app.state.chronicle.moves.size());
    }
    // Stops here if the plain runs differ, since comparing the third would then mean nothing.
    ASSERT_EQ(hashes[1], hashes[0]);
    EXPECT_EQ(hashes[2], hashes[0]);
    EXPECT_EQ(moves[2], moves[0]);
    // Keeps the comparison from passing on games that ended almost at once.
    EXPECT_GT(moves[0], 20u);
}

// --- The recap ---

class GameRecapTest : public TableFixture {
protected:
    void SetUp() override { loadGameResources(app); }
    // Seat 1 first, then 3, 0 and 2; seat 0 began as 大富豪, seat 1 as
    // 大貧民.
    void finished() {
        // Indexed by seat, with the place as value: the 0 at index 1 puts seat 1 first. The
        // starting titles use the same scale, 0 for 大富豪 down to 3 for 大貧民.
        state.finishPlace = {2, 0, 3, 1};
        state.chronicle.startTitles = {0, 3, 1, 2};
        for (int seat = 0; seat < seatCount; ++seat) {
            // Points differ for every seat, so a row that picked up another seat's points would
            // show.
            state.setGamePoints(seat, 100 * (seat + 1));
            state.setTotalPoints(seat, 1000 * (seat + 1));
        }
        state.chronicle.rulesFired[0][0] = 2;   // ８切り twice
        state.chronicle.rulesFired[0][14] = 1;  // 革命
        state.chronicle.rulesFired[2][4] = 1;   // 縛り
        state.gamePhase = GameOver;
    }
    std::vector<std::string> windowTexts() {
        const std::size_t before = recorder.draws().size();
        drawMessageWindow(app);
        std::vector<std::string> found;
        for (auto it = recorder.draws().begin() + static_cast<long>(before);
             it != recorder.draws().end(); ++it)
            if (it->kind == DrawKind::Text) found.push_back(it->text);
        return found;
    }
};

TEST_F(GameRecapTest, OrdersTheSeatsByPlaceWithTheirTitlesPointsRulesAndTheExchangeToCome) {
    finished();
    const GameRecap recap = gameRecap(state, state.chronicle);
    // Each row holds seat, place, starting title, the game's points, the total, and the rules
    // fired as code and count. Seat 0 came third after starting at the top, with 100 and 1000
    // points, rule 0 twice and rule 14 once.
    const std::vector<RecapRow> rows{
        {1, 0, 3, 200, 2000, {}},
        {3, 1, 2, 400, 4000, {}},
        {0, 2, 0, 100, 1000, {{0, 2}, {14, 1}}},
        {2, 3, 1, 300, 3000, {{4, 1}}},
    };
    EXPECT_EQ(recap.rows, rows);
    // 大富豪 (seat 1) with 大貧民 (seat 2) two cards, 富豪 (3) with 貧民 (0) one.
    EXPECT_EQ(recap.exchange, (std::vector<RecapTrade>{{1, 2, 2}, {3, 0, 1}}));

    // The window puts the same facts in words. A count is written only for a rule fired more than
    // once, the arrows show a rise from or fall from the old title, and the last line tells seat
    // 0, now 貧民, what it will trade.
    const auto lines = windowTexts();
    for (const char* line : {"ゲーム結果", "クリックかＺで次へ", "↑ 大貧民から", "↓ 大富豪から",
                             "ＹＯＵ：８切り×2・革命", "セタ：縛り", "+100点", "1000点",
                             "あなたは最強の１枚をカズネに渡し、１枚をもらいます。"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

// A game where every seat fired rule after rule: the lines wrap, and what
// will not fit ends in "…"; every word stays inside the panel.
TEST_F(GameRecapTest, ManyRulesStayInsideThePanel) {
    finished();
    // Every rule at every seat, with a count of two so that each name also carries its ×2, makes
    // the lines as crowded as the rule list allows.
    for (auto& fired : state.chronicle.rulesFired) fired.fill(2);
    const std::size_t before = recorder.draws().size();
    drawMessageWindow(app);
    // Text is recorded with its size, but measuring needs the font, so sizes lead back to fonts
    // here. A text in any other size makes the lookup throw and fails the test.
    const std::map<int, FontHandle> fonts{{18, state.resources.bubbleFont},
                                          {24, state.resources.lineFont},
                                          {32, state.resources.labelFont}};
    bool cut = false;
    for (auto it = recorder.draws().begin() + static_cast<long>(before);
         it != recorder.draws().end(); ++it) {
        if (it->kind != DrawKind::Text) continue;
        const int width = app.platform.screen.textWidth(it->text, fonts.at(it->fontSize));
        EXPECT_LE(it->x + static_cast<float>(width), 624.0f) << it->text;
        EXPECT_LE(it->y + static_cast<float>(it->fontSize), 470.0f) << it->text;
        cut = cut || it->text.ends_with("…");
    }
    // Without a shortened line the limits above would have been met without the overflow being
    // tried.
    EXPECT_TRUE(cut);
}

struct ShownCase {
    const char* name;
    int speed;
    bool atNormalSpeedOnly;
    bool autoplayed;
    bool shown;
};

class RecapShownTest : public testing::TestWithParam<ShownCase> {};

TEST_P(RecapShownTest, SkippedForTheAutoplayerAndAboveNormalSpeedWhenChosen) {
    const ShownCase& c = GetParam();
    GameOptions options;
    // Two separate conditions hide the recap: autoplay, even at normal speed, and any higher speed
    // when the option limits it to normal speed. With the option off, speed makes no difference.
    options.speed = c.speed;
    options.recapAtNormalSpeedOnly = c.atNormalSpeedOnly;
    EXPECT_EQ(recapShown(options, c.autoplayed), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RecapShownTest,
    testing::Values(ShownCase{"always_at_x1", normalSpeed, false, false, true},
                    ShownCase{"always_at_x4", fastestSpeed, false, false, true},
                    ShownCase{"x1_only_at_x1", normalSpeed, true, false, true},
                    ShownCase{"x1_only_at_x2", fastSpeed, true, false, false},
                    ShownCase{"x1_only_at_x4", fastestSpeed, true, false, false},
                    ShownCase{"autoplayed", normalSpeed, false, true, false}),
    caseName<ShownCase>);

TEST_F(GameRecapTest, TheAutoplayerAndAFastTableGetThePlainWindow) {
    finished();
    auto has = [](const std::vector<std::string>& lines, const char* line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has(windowTexts(), "ゲーム結果"));
    state.options.speed = fastSpeed;
    state.options.recapAtNormalSpeedOnly = true;
    EXPECT_TRUE(has(windowTexts(), "ゲーム終了"));
    // Back at normal speed the option no longer hides the recap, so the plain window that follows
    // is due to the hook alone.
    state.options.speed = normalSpeed;
    // An empty hook is enough: its presence marks the table as autoplayed, whatever it does.
    app.frameHook = [](App&) {};
    auto lines = windowTexts();
    EXPECT_TRUE(has(lines, "ゲーム終了"));
    EXPECT_FALSE(has(lines, "ゲーム結果"));
}

}  // namespace
}  // namespace kirari

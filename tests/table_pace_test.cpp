// The table's pace: game frames stepped without being drawn, the speed and
// fast-forward, automatic messages and auto-pass.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game_screen/game_screen.h"
#include "game_screen/round_flow.h"
#include "services/frame_services.h"
#include "table_fixture.h"

namespace kirari {
namespace {

// What a game frame can move, drawn or not.
struct TableSnapshot {
    std::array<Hand, seatCount> hands;
    // Both sprite lists flattened, three floats a card. They are compared exactly, so a position
    // off by the smallest rounding counts as a difference.
    std::vector<float> cards;  // field and moving cards: x, y, card
    std::array<int, 3> bubbleTimers{};
    int messageFlash = 0;
    std::vector<MessageCode> messages;
    int phase = 0, phaseFrame = 0;
    std::uint32_t frameCounter = 0;
    std::size_t outlines = 0;
    std::uint32_t nextRandom = 0;
    int fadeStep = 0;
    bool operator==(const TableSnapshot&) const = default;
};

TableSnapshot snapshot(const GameState& state) {
    TableSnapshot shot;
    shot.hands = state.hands;
    for (const auto* sprites : {&state.fieldSprites, &state.movingCards}) {
        for (const CardSprite& sprite : *sprites)
            shot.cards.insert(shot.cards.end(),
                              {sprite.x, sprite.y, static_cast<float>(sprite.card)});
    }
    for (int b = 0; b < 3; ++b) shot.bubbleTimers[b] = state.speechBubbles[b].timer;
    shot.messageFlash = state.messageFlash;
    shot.messages = {state.messageQueue.begin(), state.messageQueue.end()};
    shot.phase = state.gamePhase;
    shot.phaseFrame = state.phaseFrame;
    shot.frameCounter = state.frameCounter;
    shot.outlines = state.outlineEffects.size();
    // A copy is drawn from, so that taking the snapshot does not move the game's own generator on.
    // The next value gives away two tables that used a different number of random values, even
    // where nothing on the table differs yet.
    SharedRandom random = state.random;
    shot.nextRandom = random.next();
    shot.fadeStep = state.fade.fadeStep;
    return shot;
}

// A whole table on the recording platform, from the deal on, with the
// messages going by themselves so that it moves without a player.
struct RunningTable {
    RecordingPlatform recorder;
    // Members are built in the order declared, and that order is needed here: the app takes the
    // recorder's platform, and the table takes the app.
    App app{recorder.platform(), {}};
    GameTable table{app};

    RunningTable() {
        app.state.options.automaticMessages = true;
        // A fixed seed, set before the game starts, gives each RunningTable the same deal. That is
        // what lets two of them be compared.
        app.state.random.seed(5);
        startGame(table);
    }
};

// Both tables take 800 steps, 200 groups of four. One is drawn after each step, the other after
// the fourth of a group, so state changed by drawing would pull them apart.
TEST(TablePaceTest, StepsDrawnOnceAtTheEndLeaveTheStateOfStepsEachDrawn) {
    RunningTable eachDrawn, drawnOnce;
    for (int shown = 0; shown < 200; ++shown) {
        for (int step = 0; step < 4; ++step) {
            ++eachDrawn.app.state.frameCounter;
            stepTable(eachDrawn.table);
            drawTable(eachDrawn.app);
            ++drawnOnce.app.state.frameCounter;
            stepTable(drawnOnce.table);
        }
        drawTable(drawnOnce.app);
        ASSERT_EQ(snapshot(eachDrawn.app.state), snapshot(drawnOnce.app.state))
            << "frame " << 4 * shown;
    }
    // The deal and the sort are over, the turns are under way.
    EXPECT_GE(eachDrawn.app.state.gamePhase, TurnStart);
}

// How many game frames a frame shown runs, by what the table is doing.
struct SpeedCase {
    const char* name;
    int speed;
    int currentSeat;
    int phase;
    std::vector<MessageCode> messages;
    bool automaticMessages;
    std::set<int> keys;
    std::uint32_t pad;
    int frames;
};

// GoogleTest picks this up when it prints a parameter; without it a failing case would be shown as
// raw bytes.
void PrintTo(const SpeedCase& c, std::ostream* out) {
    *out << c.name;
}

class TableSpeedTest : public TableFixture, public testing::WithParamInterface<SpeedCase> {};

TEST_P(TableSpeedTest, RunsTheSpeedButOnceWhereThePlayerIsWanted) {
    const SpeedCase& c = GetParam();
    state.options.speed = c.speed;
    state.options.automaticMessages = c.automaticMessages;
    state.handCount = {5, 5, 5, 5};
    state.currentSeat = c.currentSeat;
    state.gamePhase = c.phase;
    state.messageQueue.assign(c.messages.begin(), c.messages.end());
    recorder.inputFrom(0, ScriptedInput{c.keys, c.pad, 0, 0, 0});
    EXPECT_EQ(tableSpeed(app), c.frames);
    // Ties the two functions together: fast-forward is on exactly where the expected count is the
    // fast-forward speed. This works while no ordinary speed in the cases has that same value.
    EXPECT_EQ(fastForwarding(app), c.frames == fastForwardSpeed);
}

const std::uint32_t padButton6 = 1u << 6;  // neither Decide (4) nor Cancel (5)

// Seat 0 in the Deal phase still runs at 4, so it is the seat together with a choosing phase that
// brings the pace down to 1; seat 2 in the same exchange runs at 4. A held button replaces the
// speed rather than multiplying it: speed 2 with the pad button gives 8, not 16. Neither the speed
// nor space gets past seat 0's turn, and a refusal stays at 1 even with automatic messages on.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableSpeedTest,
    testing::Values(
        SpeedCase{"original_pace", 1, 1, TurnStart, {}, false, {}, 0, 1},
        SpeedCase{"fast_on_a_characters_turn", 2, 1, Resolve, {}, false, {}, 0, 2},
        SpeedCase{"fastest_while_dealing", 4, 0, Deal, {}, false, {}, 0, 4},
        SpeedCase{"seat_0_turn_at_once", 4, 0, TurnStart, {}, false, {}, 0, 1},
        SpeedCase{"seat_0_ten_discard_at_once", 4, 0, ChooseDiscards, {}, false, {}, 0, 1},
        SpeedCase{"seat_0_gives_at_once", 4, 0, ChooseExchange, {}, false, {}, 0, 1},
        SpeedCase{"another_seat_gives_fast", 4, 2, ChooseExchange, {}, false, {}, 0, 4},
        SpeedCase{"a_message_waiting_for_its_click",
                  4,
                  1,
                  Resolve,
                  {MessageCode::EightCut},
                  false,
                  {},
                  0,
                  1},
        SpeedCase{"an_automatic_message_runs_fast",
                  4,
                  1,
                  Resolve,
                  {MessageCode::EightCut},
                  true,
                  {},
                  0,
                  4},
        SpeedCase{
            "a_refusal_always_waits", 4, 0, Resolve, {MessageCode::NotStronger}, true, {}, 0, 1},
        SpeedCase{"the_end_waits_for_its_click", 4, 1, GameOver, {}, false, {}, 0, 1},
        SpeedCase{"space_held", 1, 1, Resolve, {}, false, {keySpace}, 0, 8},
        SpeedCase{"pad_button_held", 2, 3, PauseAfterPass, {}, false, {}, padButton6, 8},
        SpeedCase{"decide_held_is_no_fast_forward", 1, 1, Resolve, {}, false, {}, 1u << 4, 1},
        SpeedCase{"space_held_at_seat_0_turn", 1, 0, TurnStart, {}, false, {keySpace}, 0, 1}),
    caseName<SpeedCase>);

// Frames shown by the scene's own loop until `done`, or -1 past a limit.
template <class Done>
int framesShownUntil(App& app, GameTable& table, Done done, int limit = 3000) {
    // The condition is tested before a frame is run, so the result is the number of frames shown
    // until it held, 0 if it held at the start. Services come first in each round because they
    // take in the input that the table frame then acts on.
    for (int shown = 0; shown < limit; ++shown) {
        if (done()) return shown;
        frameServices(app);
        runTableFrame(table);
    }
    return -1;
}

TEST(TablePaceTest, FasterSpeedsPlayTheSameFramesInFewerShown) {
    std::vector<int> shownAtSpeed;
    std::vector<TableSnapshot> reached;
    for (const int speed : {normalSpeed, fastSpeed, fastestSpeed}) {
        RunningTable running;
        running.app.state.options.speed = speed;
        // Until seat 0's first turn: the deal, the sort and the characters'
        // turns run fast, and the table stops for the player at once.
        const int shown = framesShownUntil(running.app, running.table,
                                           [&] { return seat0Choosing(running.app.state); });
        ASSERT_GT(shown, 0) << speed;
        shownAtSpeed.push_back(shown);
        reached.push_back(snapshot(running.app.state));
    }
    // The snapshot includes frameCounter, so the faster tables must stop on the very same game
    // frame as the normal one, not a few frames past it in the group they were running.
    EXPECT_EQ(reached[1], reached[0]);
    EXPECT_EQ(reached[2], reached[0]);
    // Multiplied before divided, since 6 / 10 alone would be 0 in integers. With 500 frames at
    // normal speed, the next speed must show fewer than 300 and the fastest fewer than 175.
    EXPECT_LT(shownAtSpeed[1], shownAtSpeed[0] * 6 / 10);
    EXPECT_LT(shownAtSpeed[2], shownAtSpeed[0] * 35 / 100);
}

// A click or Z during the deal finishes it in the frame shown; the frames it
// runs unshown leave the table as the deal played out would have.
struct DealSkipCase {
    const char* name;
    ScriptedInput press;
    int atFrame;
};

void PrintTo(const DealSkipCase& c, std::ostream* out) {
    *out << c.name;
}

class DealSkipTest : public testing::TestWithParam<DealSkipCase> {};

// The game's announcement goes by itself 48 frames in; the deck builds up
// for 32 frames and stands for 16 before the deal's 238.

bool stillDealing(const GameState& state) {
    // The game already starts in one of these phases, while the announcement is up; otherwise the
    // loops that wait for the deal to end would stop at 0 frames.
    return state.gamePhase == DeckBuildsUp || state.gamePhase == DeckShown ||
           state.gamePhase == Deal;
}

TEST_P(DealSkipTest, FinishesTheDealAsItWouldHavePlayedOut) {
    const DealSkipCase& c = GetParam();
    RunningTable played, skipped;
    const int playedShown =
        framesShownUntil(played.app, played.table, [&] { return !stillDealing(played.app.state); });
    // More than 200 also rules out the -1 of a loop that hit its limit.
    ASSERT_GT(playedShown, 200);
    skipped.recorder.inputFrom(c.atFrame, c.press);
    const int skippedShown = framesShownUntil(skipped.app, skipped.table,
                                              [&] { return !stillDealing(skipped.app.state); });
    // Done in the frame shown that saw the press.
    EXPECT_EQ(skippedShown, c.atFrame);
    // The frame counter and the next random value are part of the comparison, so the frames run
    // unshown must be counted and must use up random numbers just as shown ones do.
    EXPECT_EQ(snapshot(skipped.app.state), snapshot(played.app.state));
    EXPECT_EQ(skipped.app.state.gamePhase, SortAllHands);
    // Every card is in a hand: thirteen each, the two left over out of the game.
    EXPECT_EQ(skipped.app.state.handCount, (std::array<int, seatCount>{13, 13, 13, 13}));
}

// Up to the end of the deal there are 48 + 32 + 16 + 238 = 334 frames, 0 to 333. Frame 60 falls in
// the build-up, 48 to 79; frames 150 and 200 fall in the deal, which starts at 96; 333 is its last
// frame, where there is next to nothing left to skip.
INSTANTIATE_TEST_SUITE_P(
    Presses, DealSkipTest,
    testing::Values(DealSkipCase{"click_while_the_deck_builds_up", {{}, 0, 300, 300, 1}, 60},
                    DealSkipCase{"click_halfway_through_the_deal", {{}, 0, 300, 300, 1}, 200},
                    DealSkipCase{"z_while_cards_fly", {{keyZ}, 0, 0, 0, 0}, 150},
                    DealSkipCase{"click_on_the_last_frame_of_the_deal", {{}, 0, 300, 300, 1}, 333}),
    caseName<DealSkipCase>);

TEST(TablePaceTest, AClickThatTakesTheAnnouncementLeavesTheDealShown) {
    RunningTable running;
    running.app.state.options.automaticMessages = false;
    running.recorder.inputFrom(10, ScriptedInput{{}, 0, 300, 300, 1});
    // A scripted input holds until the next one, so this lets the button go again after one frame.
    running.recorder.inputFrom(11, ScriptedInput{});
    framesShownUntil(running.app, running.table, [&] { return running.recorder.frame() == 12; });
    EXPECT_TRUE(running.app.state.messageQueue.empty());
    EXPECT_EQ(running.app.state.gamePhase, DeckBuildsUp);
}

TEST(TablePaceTest, EscapeHeldWithTheClickLeavesTheDealToGoOnShown) {
    RunningTable running;
    // By frame 60 the announcement has gone by itself, so the click alone would finish the deal.
    // With Escape down it must not, and two frames later the deal is still running.
    running.recorder.inputFrom(60, ScriptedInput{{keyEscape}, 0, 0, 0, 1});
    framesShownUntil(running.app, running.table, [&] { return running.recorder.frame() == 62; });
    EXPECT_TRUE(stillDealing(running.app.state));
}

TEST(TablePaceTest, AKeyPressCountsOnceWhateverTheSpeed) {
    RunningTable running;
    running.app.state.options.speed = fastestSpeed;
    running.recorder.inputFrom(0, ScriptedInput{{keyLeft}, 0, 0, 0, 0});
    frameServices(running.app);
    EXPECT_TRUE(pressed(running.app.state, PadInput::Left));
    // This is a further game frame behind the same shown frame. The key's counter goes on to 2
    // while the key is held, and pressed no longer answers true, so the extra frames do not take
    // the one press again.
    runUnshownFrame(running.app);
    EXPECT_FALSE(pressed(running.app.state, PadInput::Left));
    EXPECT_EQ(inputCounter(running.app.state, PadInput::Left), 2);
}

TEST(TablePaceTest, EscapeEndsTheFrameShownSoThePauseOpensOnTheNextGameFrame) {
    RunningTable running;
    running.app.state.options.speed = fastestSpeed;
    running.recorder.inputFrom(0, ScriptedInput{{keyEscape}, 0, 0, 0, 0});
    const std::uint32_t before = running.app.state.frameCounter;
    // At the fastest speed more game frames would follow the first. The counter moves with those,
    // so finding it unchanged shows that none were run.
    runTableFrame(running.table);
    EXPECT_EQ(running.app.state.frameCounter, before);  // one step, no frame behind it
}

// Automatic messages: each rule window or announcement stays its time, in
// order; a refusal waits for its click; a click takes any at once.
class AutomaticMessagesTest : public TableFixture {
protected:
    void SetUp() override {
        state.options.automaticMessages = true;
        state.handCount = {5, 5, 5, 5};
        state.gamePhase = TurnStart;
        state.frameCounter = 1;
    }
    // Frames each message stayed, in the order they went.
    std::vector<std::pair<MessageCode, int>> watch(int frames) {
        // A message that is still up when the frames run out is not in the result, so a waiting
        // refusal shows by its absence.
        std::vector<std::pair<MessageCode, int>> stays;
        int stayed = 0;
        for (int frame = 0; frame < frames && !state.messageQueue.empty(); ++frame) {
            const MessageCode shown = state.messageQueue.front();
            dismissMessage(game);
            ++stayed;
            // A message has gone when the queue is empty, the front differs or the length does.
            // The length is needed for two equal messages in a row, where the front looks the same
            // after the first has left.
            if (state.messageQueue.empty() || state.messageQueue.front() != shown ||
                state.messageQueue.size() != queued) {
                stays.push_back({shown, stayed});
                stayed = 0;
                queued = state.messageQueue.size();
            }
        }
        return stays;
    }
    // Must be set to the queue's length before watch is called. Left at 0 with two messages
    // waiting, it would differ from the real length after the first frame, and a stay of 1 would
    // be recorded for a message that is still up.
    std::size_t queued = 0;
};

TEST_F(AutomaticMessagesTest, RuleWindowsAndAnnouncementsGoByThemselvesInOrder) {
    state.messageQueue = {MessageCode::Revolution, MessageCode::EightCut, MessageCode::GameStarts,
                          MessageCode::NotStronger};
    queued = state.messageQueue.size();
    const auto stays = watch(1000);
    using Stay = std::pair<MessageCode, int>;
    // Three stays of 48 take 144 of the 1000 frames, so the refusal has been up for the other 856
    // when it is checked.
    EXPECT_EQ(stays, (std::vector<Stay>{{MessageCode::Revolution, 48},
                                        {MessageCode::EightCut, 48},
                                        {MessageCode::GameStarts, 48}}));
    // The refusal is still up, waiting for its click.
    EXPECT_EQ(messages(), std::vector<int>{107});
    state.mouseLeftCounter = 1;
    dismissMessage(game);
    EXPECT_TRUE(state.messageQueue.empty());
}

TEST_F(AutomaticMessagesTest, AClickTakesAMessageAtOnceAndTheNextStaysItsWholeTime) {
    state.messageQueue = {MessageCode::Stairs, MessageCode::JackBack};
    queued = 2;
    for (int frame = 0; frame < 10; ++frame) dismissMessage(game);
    state.mouseLeftCounter = 1;
    dismissMessage(game);
    // The button is now held, not newly pressed, so the frames that follow must not take the
    // second message as well.
    state.mouseLeftCounter = 2;
    EXPECT_EQ(messages(), std::vector<int>{8});
    queued = 1;
    const auto stays = watch(100);
    ASSERT_EQ(stays.size(), 1u);
    // If the ten frames and the click had counted for JackBack too, it would have stayed 37
    // frames, 48 less 11.
    EXPECT_EQ(stays[0].second, 48);
}

TEST_F(AutomaticMessagesTest, OffTheyWaitForTheClickAsEver) {
    state.options.automaticMessages = false;
    state.messageQueue = {MessageCode::Revolution};
    for (int frame = 0; frame < 500; ++frame) dismissMessage(game);
    EXPECT_EQ(messages(), std::vector<int>{14});
}

// Auto-pass: seat 0's turn on a field it cannot answer passes once, half a
// second in, as a click on パス; any legal play and it never does.
struct AutoPassCase {
    const char* name;
    std::vector<Card> hand;
    std::vector<Card> field;
    RuleState rules;
    bool passes;
};

void PrintTo(const AutoPassCase& c, std::ostream* out) {
    *out << c.name;
}

// Lets a case set the one rule it changes inside the list of values. A lambda that captures
// nothing turns into the function pointer, and the other rules keep their defaults.
RuleState ruling(void (*set)(RuleState&)) {
    RuleState rules;
    set(rules);
    return rules;
}

class AutoPassTest : public TableFixture, public testing::WithParamInterface<AutoPassCase> {
protected:
    void SetUp() override {
        loadGameResources(app);
        state.options.autoPass = true;
        state.frameCounter = 1;
    }
    void seatTurn(const AutoPassCase& c) {
        setHand(0, c.hand);
        setHand(1, {cardOf(13, 0), cardOf(13, 1)});
        setHand(2, {cardOf(13, 2)});
        setHand(3, {cardOf(12, 2)});
        // Overwrites just the RuleState part of the game state; the hands set above are kept.
        static_cast<RuleState&>(state) = c.rules;
        for (Card card : c.field) {
            state.field.push_back(card);
            state.fieldSprites.push_back(CardSprite{320, 240, 320, 240, card});
        }
        // The field belongs to seat 2, so seat 0 has to answer it; with -1, nobody's field, it
        // would be leading.
        state.fieldOwner = 2;
        state.currentSeat = 0;
        enterPhase(state, TurnStart);
    }
};

TEST_P(AutoPassTest, PassesHalfASecondInOnlyWithNoLegalPlay) {
    const AutoPassCase& c = GetParam();
    seatTurn(c);
    int passedAt = -1;
    for (int frame = 0; frame < 60 && passedAt < 0; ++frame) {
        ++state.frameCounter;
        stepTable(game);
        if (state.gamePhase != TurnStart) passedAt = frame;
    }
    // The loop ran 60 frames, well past frame 16, so a turn still open here is one that auto-pass
    // leaves to the player.
    if (!c.passes) {
        EXPECT_EQ(passedAt, -1);
        EXPECT_EQ(state.currentSeat, 0);
        return;
    }
    // Frame 0 opens the choice; frame 16 is half a second into it.
    EXPECT_EQ(passedAt, 16);
    // As a click on パス: every mark open again, and the pass resolves.
    EXPECT_EQ(std::count(state.slotMark.begin(), state.slotMark.end(), markChosen), 0);
    for (int frame = 0; frame < 80 && state.currentSeat == 0; ++frame) {
        ++state.frameCounter;
        stepTable(game);
    }
    EXPECT_NE(state.currentSeat, 0);
    // A hand of the same size shows that the turn went by as a pass and no card was played.
    EXPECT_EQ(state.handCount[0], static_cast<int>(c.hand.size()));
}

const Card joker = joker1;

// Several cases differ by one card, so that the result hangs on one rule. Under the lock a king of
// another suit is no answer, but a jack of suit 1 is. Under revolution king and queen lose to a 9,
// while a 5 beats it. The joker makes a pair with the 10. The cut of the 8 holds against a 2 and a
// joker, yet two 4s get through. Stairs of 6, 7 and 8 fail once the 7 is of another suit. Three 3s
// go on even three 2s.
INSTANTIATE_TEST_SUITE_P(
    Positions, AutoPassTest,
    testing::Values(
        AutoPassCase{
            "nothing_beats_the_field", {cardOf(3, 1), cardOf(4, 2)}, {cardOf(9, 0)}, {}, true},
        AutoPassCase{"one_card_beats_it", {cardOf(3, 1), cardOf(10, 2)}, {cardOf(9, 0)}, {}, false},
        AutoPassCase{"a_pair_on_a_pair",
                     {cardOf(10, 1), cardOf(10, 2), cardOf(4, 0)},
                     {cardOf(9, 0), cardOf(9, 3)},
                     {},
                     false},
        AutoPassCase{"singles_on_a_pair",
                     {cardOf(10, 1), cardOf(11, 2), cardOf(4, 0)},
                     {cardOf(9, 0), cardOf(9, 3)},
                     {},
                     true},
        AutoPassCase{"the_joker_answers_a_pair_with_a_card",
                     {cardOf(10, 1), joker, cardOf(4, 0)},
                     {cardOf(9, 0), cardOf(9, 3)},
                     {},
                     false},
        AutoPassCase{"the_joker_beats_a_two", {cardOf(3, 1), joker}, {cardOf(2, 0)}, {}, false},
        AutoPassCase{
            "spade_three_returns_the_joker", {cardOf(3, 0), cardOf(4, 1)}, {joker}, {}, false},
        AutoPassCase{"another_three_does_not", {cardOf(3, 1), cardOf(2, 1)}, {joker}, {}, true},
        AutoPassCase{"under_play_one_below_in_suit",
                     {cardOf(8, 2), cardOf(4, 1)},
                     {cardOf(9, 2)},
                     {},
                     false},
        AutoPassCase{"lock_leaves_only_the_suit",
                     {cardOf(13, 0), cardOf(4, 1)},
                     {cardOf(9, 1)},
                     ruling([](RuleState& r) { r.suitLock = true; }),
                     true},
        AutoPassCase{"lock_with_one_card_of_the_suit",
                     {cardOf(13, 0), cardOf(11, 1)},
                     {cardOf(9, 1)},
                     ruling([](RuleState& r) { r.suitLock = true; }),
                     false},
        AutoPassCase{"revolution_turns_the_order",
                     {cardOf(13, 0), cardOf(12, 1)},
                     {cardOf(9, 2)},
                     ruling([](RuleState& r) { r.revolution = true; }),
                     true},
        AutoPassCase{"revolution_lets_the_low_card_in",
                     {cardOf(13, 0), cardOf(5, 1)},
                     {cardOf(9, 2)},
                     ruling([](RuleState& r) { r.revolution = true; }),
                     false},
        AutoPassCase{"jack_back_turns_it_too",
                     {cardOf(13, 0), cardOf(12, 1)},
                     {cardOf(11, 2)},
                     ruling([](RuleState& r) { r.jackBack = true; }),
                     true},
        AutoPassCase{"eight_cut_holds",
                     {cardOf(2, 0), joker},
                     {cardOf(8, 2)},
                     ruling([](RuleState& r) { r.cutMode = 1; }),
                     true},
        AutoPassCase{"four_cut_answers_the_eight_cut",
                     {cardOf(4, 0), cardOf(4, 1), cardOf(5, 0)},
                     {cardOf(8, 2)},
                     ruling([](RuleState& r) { r.cutMode = 1; }),
                     false},
        AutoPassCase{"five_skip_holds",
                     {cardOf(2, 0), joker},
                     {cardOf(5, 2)},
                     ruling([](RuleState& r) { r.skipCount = 1; }),
                     true},
        AutoPassCase{"stairs_on_stairs",
                     {cardOf(6, 1), cardOf(7, 1), cardOf(8, 1), cardOf(2, 0)},
                     {cardOf(3, 0), cardOf(4, 0), cardOf(5, 0)},
                     ruling([](RuleState& r) { r.stairsOnField = true; }),
                     false},
        AutoPassCase{"no_stairs_to_answer_stairs",
                     {cardOf(6, 1), cardOf(7, 2), cardOf(8, 1), cardOf(2, 0)},
                     {cardOf(3, 0), cardOf(4, 0), cardOf(5, 0)},
                     ruling([](RuleState& r) { r.stairsOnField = true; }),
                     true},
        AutoPassCase{"sandstorm_goes_on_anything",
                     {cardOf(3, 0), cardOf(3, 1), cardOf(3, 2)},
                     {cardOf(2, 0), cardOf(2, 1), cardOf(2, 2)},
                     {},
                     false}),
    caseName<AutoPassCase>);

TEST_F(AutoPassTest, OffItNeverPasses) {
    state.options.autoPass = false;
    // A TEST_F has no parameter to ask for, so the case is built here and handed to seatTurn,
    // which reads neither its name nor its passes value. A 3 has no answer to a 9, so with the
    // option on this turn would pass at frame 16.
    seatTurn({"", {cardOf(3, 1)}, {cardOf(9, 0)}, {}, true});
    for (int frame = 0; frame < 100; ++frame) {
        ++state.frameCounter;
        stepTable(game);
    }
    EXPECT_EQ(state.gamePhase, TurnStart);
}

}  // namespace
}  // namespace kirari

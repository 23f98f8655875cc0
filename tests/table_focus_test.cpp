// Keyboard and pad play at the table: the focus's order over the hit areas,
// what hides and shows it, its clicks, and whole games played with the
// keyboard alone and with the pad alone on the real game scene.
#include "game_screen/table_focus.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "build_settings.h"
#include "game_screen/autoplayer.h"
#include "game_screen/game_screen.h"
#include "game_screen/round_flow.h"
#include "game_screen/table_geometry.h"
#include "rules/series.h"
#include "scene_driver.h"
#include "services/frame_services.h"
#include "services/shut_down.h"
#include "shell/replay.h"
#include "shell/shell.h"
#include "table_fixture.h"
#include "table_invariants.h"
#include "temp_folder.h"

namespace kirari {
namespace {

// ---------------------------------------------------------------- the order

struct OrderCase {
    std::string name;
    int cards;  // in the human's hand
    bool pass;  // the pass button shown
    int from;
    std::optional<PadInput> press;  // none: where the focus settles
    int expected;
};

class FocusOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(FocusOrder, GoesWhereTheCaseSays) {
    const OrderCase& c = GetParam();
    RulesState table;
    table.handCount[0] = c.cards;
    table.spreadFactor[0] = 0.875f;
    buildHitAreas(table, c.pass);
    const int reached = c.press ? movedFocus(table, c.from, *c.press) : settledFocus(table, c.from);
    EXPECT_EQ(reached, c.expected);
}

constexpr int play = playButtonId;
constexpr int pass = passButtonId;

INSTANTIATE_TEST_SUITE_P(
    Cases, FocusOrder,
    ::testing::Values(
        // Left and Right: the cards by slot, row by row, then the buttons, round.
        OrderCase{"right along the front row", 13, true, 2, PadInput::Right, 3},
        OrderCase{"right from a row's end to the next row", 13, true, 4, PadInput::Right, 5},
        OrderCase{"right from the last card to play", 13, true, 12, PadInput::Right, play},
        OrderCase{"right from play to pass", 13, true, play, PadInput::Right, pass},
        OrderCase{"right from pass wraps to the first card", 13, true, pass, PadInput::Right, 0},
        OrderCase{"right from play wraps without pass", 13, false, play, PadInput::Right, 0},
        OrderCase{"left from the first card wraps to pass", 13, true, 0, PadInput::Left, pass},
        OrderCase{"left from the first card wraps to play without pass", 13, false, 0,
                  PadInput::Left, play},
        OrderCase{"left from a row's start to the row before", 13, true, 5, PadInput::Left, 4},
        OrderCase{"left from play to the last card", 7, true, play, PadInput::Left, 6},
        // Up and Down: between the rows (row 0 in front, at the bottom) and the buttons.
        OrderCase{"up from the front row", 13, true, 3, PadInput::Up, 8},
        OrderCase{"up into a shorter row", 13, true, 9, PadInput::Up, 12},
        OrderCase{"up from the top row stays", 13, true, 11, PadInput::Up, 11},
        OrderCase{"up with one row stays", 4, true, 2, PadInput::Up, 2},
        OrderCase{"down to the front row", 13, true, 8, PadInput::Down, 3},
        OrderCase{"down from the front row to play", 13, true, 2, PadInput::Down, play},
        OrderCase{"down from a short hand to play", 3, false, 1, PadInput::Down, play},
        OrderCase{"down from play to pass", 13, true, play, PadInput::Down, pass},
        OrderCase{"down from play stays without pass", 13, false, play, PadInput::Down, play},
        OrderCase{"up from pass to play", 13, true, pass, PadInput::Up, play},
        OrderCase{"up from play stays", 13, true, play, PadInput::Up, play},
        // Where the focus settles when the areas change.
        OrderCase{"a card still there keeps it", 13, true, 7, std::nullopt, 7},
        OrderCase{"the hand shrank past it: the last card", 6, true, 11, std::nullopt, 5},
        OrderCase{"the pass button gone: play", 10, false, pass, std::nullopt, play},
        OrderCase{"no cards left: play", 0, true, 4, std::nullopt, play},
        OrderCase{"never focused: the first card", 13, true, noHit, std::nullopt, 0},
        OrderCase{"a move from a card gone starts from its neighbour", 6, true, 11, PadInput::Right,
                  play}),
    caseName<OrderCase>);

TEST(FocusOrderList, CardsBySlotThenPlayThenPass) {
    RulesState table;
    table.handCount[0] = 7;
    buildHitAreas(table, true);
    EXPECT_EQ(focusOrder(table), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, play, pass}));
    releaseHitAreas(table);
    EXPECT_EQ(focusOrder(table), std::vector<int>{});
    EXPECT_EQ(settledFocus(table, 3), noHit);
}

TEST(FocusClickPoint, HitsTheFocusedAreaEvenWhereCardsOverlap) {
    RulesState table;
    table.handCount[0] = 13;
    table.spreadFactor[0] = 0.875f;
    buildHitAreas(table, true);
    for (int id : focusOrder(table)) {
        EXPECT_EQ(hitTest(table, focusClickPoint(table, id)), id) << id;
    }
}

// ---------------------------------------------------------------- at the table

// The human's turn on a fixture table, one frame at a time through the
// same steps as the scene: input, the mouse's counters, the focus, the
// round flow.
class FocusAtTheTable : public TableFixture {
protected:
    RoundContext& round = game.roundContext();

    void SetUp() override {
        setHand(0, {cardOf(3, 0), cardOf(4, 1), cardOf(5, 2), cardOf(6, 3), cardOf(7, 0),
                    cardOf(8, 1), cardOf(9, 2)});
        setHand(1, {cardOf(13, 0)});
        state.spreadFactor[0] = 0.875f;
        state.currentSeat = 0;
        enterPhase(state, TurnStart);
        frame();  // the turn builds its hit areas
    }

    void frame(const ScriptedInput& input = {}) {
        recorder.inputFrom(recorder.frame(), input);
        updateInput(app);
        updateMouseCounters(app);
        updateTableFocus(app);
        if (messageWaiting(app)) {
            dismissMessage(game);
        } else {
            runGameStep(round);
        }
        recorder.flip();
    }
    // A key held for one frame, then let go.
    void tap(int key, int mouseX = 0, int mouseY = 0) {
        ScriptedInput input{{key}, 0, mouseX, mouseY, 0};
        frame(input);
        input.keys.clear();
        frame(input);
    }
    std::vector<int> marks() const { return {state.slotMark.begin(), state.slotMark.begin() + 7}; }
    static std::vector<int> allOpen() { return std::vector<int>(7, markOpen); }
};

TEST_F(FocusAtTheTable, TheFirstArrowOnlyShowsTheFocusAndZActsOnlyOnceItShows) {
    ASSERT_EQ(state.hitAreas.size(), 9u);
    tap(keyZ);
    EXPECT_FALSE(state.tableFocus.shown);
    EXPECT_EQ(marks(), allOpen());
    tap(keyRight);
    EXPECT_TRUE(state.tableFocus.shown);
    EXPECT_EQ(state.tableFocus.id, 0);
    tap(keyRight);
    tap(keyRight);
    EXPECT_EQ(state.tableFocus.id, 2);
    tap(keyZ);
    std::vector<int> expected = allOpen();
    expected[2] = markChosen;
    EXPECT_EQ(marks(), expected);
    // Again: the mark comes off, as a second click does.
    tap(keyZ);
    EXPECT_EQ(marks(), allOpen());
    EXPECT_EQ(state.gamePhase, TurnStart);
}

TEST_F(FocusAtTheTable, AHeldArrowMovesOnceAndAHeldZClicksOnce) {
    tap(keyRight);
    const ScriptedInput right{{keyRight}, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) frame(right);
    EXPECT_EQ(state.tableFocus.id, 1);
    frame();
    const ScriptedInput z{{keyZ}, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) frame(z);
    EXPECT_EQ(chosenCount(state), 1);
}

TEST_F(FocusAtTheTable, TheMouseMovingHidesTheFocusAndTheNextArrowShowsItWhereItWas) {
    tap(keyRight);
    tap(keyRight);
    tap(keyUp);
    ASSERT_EQ(state.tableFocus.id, 6);
    frame({{}, 0, 0, 0, 0});
    EXPECT_TRUE(state.tableFocus.shown);
    frame({{}, 0, 200, 100, 0});
    EXPECT_FALSE(state.tableFocus.shown);
    // Hidden, the keys leave the table alone.
    tap(keyZ, 200, 100);
    EXPECT_EQ(marks(), allOpen());
    tap(keyLeft, 200, 100);
    EXPECT_TRUE(state.tableFocus.shown);
    EXPECT_EQ(state.tableFocus.id, 6);
    // A mouse press where the pointer rests hides it as well.
    frame({{}, 0, 200, 100, mouseLeftMask});
    EXPECT_FALSE(state.tableFocus.shown);
}

TEST_F(FocusAtTheTable, XClearsTheMarksWhereARightClickDoes) {
    tap(keyRight);
    tap(keyZ);
    tap(keyRight);
    tap(keyZ);
    EXPECT_EQ(chosenCount(state), 2);
    tap(keyX);
    EXPECT_EQ(marks(), allOpen());
    EXPECT_EQ(state.gamePhase, TurnStart);
}

TEST_F(FocusAtTheTable, ZOnPlayPlaysTheMarkedCardsAndOnPassPasses) {
    tap(keyRight);
    tap(keyZ);  // slot 0, the 3
    tap(keyLeft);
    tap(keyLeft);
    ASSERT_EQ(state.tableFocus.id, play);
    tap(keyZ);
    EXPECT_EQ(state.field.size(), 1u);
    ASSERT_FALSE(state.field.empty());
    EXPECT_EQ(state.field[0], cardOf(3, 0));
    EXPECT_EQ(state.hitAreas.size(), 0u);
}

// Enter and P need no focus: they play the marked cards and pass at once.
TEST_F(FocusAtTheTable, EnterPlaysTheMarkedCardsWithoutTheFocus) {
    tap(keyRight);
    tap(keyRight);
    tap(keyZ);  // slot 1, the 4
    frame({{}, 0, 50, 50, 0});
    ASSERT_FALSE(state.tableFocus.shown);
    const ScriptedInput enter{{keyEnter}, 0, 50, 50, 0};
    for (int i = 0; i < 5; ++i) frame(enter);
    ASSERT_EQ(state.field.size(), 1u);
    EXPECT_EQ(state.field[0], cardOf(4, 1));
    EXPECT_EQ(state.hitAreas.size(), 0u);
}

TEST_F(FocusAtTheTable, PPassesAndAMessageUpTakesNeither) {
    setField({cardOf(13, 2)});
    state.fieldOwner = 1;
    state.messageQueue = {MessageCode::EightCut};
    tap(keyP);
    tap(keyEnter);
    EXPECT_EQ(state.handCount[0], 7);
    EXPECT_EQ(state.gamePhase, TurnStart);
    state.messageQueue.clear();
    tap(keyP);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_NE(state.gamePhase, TurnStart);
    EXPECT_EQ(state.handCount[0], 7);
    EXPECT_EQ(state.field.size(), 1u);
}

TEST_F(FocusAtTheTable, ZOnPassWithNothingOnTheFieldIsRefusedAsAClickIs) {
    tap(keyLeft);
    ASSERT_EQ(state.tableFocus.id, 0);
    tap(keyLeft);
    ASSERT_EQ(state.tableFocus.id, pass);
    tap(keyZ);
    EXPECT_EQ(messages(), (std::vector<int>{static_cast<int>(MessageCode::PassOnEmptyField)}));
    // The message's window lies over the hand: the arrows wait.
    tap(keyRight);
    EXPECT_EQ(state.tableFocus.id, pass);
    // Z takes the message away, wherever the focus is, shown or not.
    frame({{}, 0, 50, 50, 0});
    ASSERT_FALSE(state.tableFocus.shown);
    tap(keyZ, 50, 50);
    EXPECT_TRUE(state.messageQueue.empty());
}

TEST_F(FocusAtTheTable, TheFocusStaysOnANeighbourWhenTheHandShrinks) {
    for (int i = 0; i < 7; ++i) tap(keyRight);
    ASSERT_EQ(state.tableFocus.id, 6);
    // Three cards fewer at the next turn: the last card left.
    setHand(0, {cardOf(3, 0), cardOf(4, 1), cardOf(5, 2), cardOf(6, 3)});
    buildHitAreas(state, /*passAllowed=*/false);
    frame();
    EXPECT_EQ(state.tableFocus.id, 3);
    EXPECT_TRUE(state.tableFocus.shown);
}

// The highlight: nothing while hidden; shown, the focused card drawn again
// lifted, in a frame.
TEST_F(FocusAtTheTable, TheHighlightDrawsOnlyWhileTheFocusShows) {
    const auto drawsOf = [&] {
        const std::size_t before = recorder.draws().size();
        drawTableFocus(app);
        return std::vector<DrawCall>(recorder.draws().begin() + static_cast<long>(before),
                                     recorder.draws().end());
    };
    loadGameResources(app);
    EXPECT_TRUE(drawsOf().empty());
    tap(keyRight);
    tap(keyRight);
    const auto draws = drawsOf();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0].kind, DrawKind::Image);
    EXPECT_EQ(draws[0].image, state.resources.cards[state.hands[0][1]]);
    EXPECT_FLOAT_EQ(draws[0].y, 366 - 8);
    for (std::size_t i = 1; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].kind, DrawKind::Box);
        EXPECT_FALSE(draws[i].filled);
    }
    // On the play button: a frame round it only.
    tap(keyLeft);
    tap(keyLeft);
    tap(keyLeft);
    for (const DrawCall& draw : drawsOf()) EXPECT_EQ(draw.kind, DrawKind::Box);
}

// ---------------------------------------------------------------- whole games

// Plays seat 0 with keys or pad alone: the mouse autoplayer (character 1)
// says what it would click; the driver walks the focus there with the
// arrows and presses Decide, or Cancel for a right click. Every key is held
// one frame and let go the next. The mouse never moves nor presses.
class KeyPlayer {
public:
    KeyPlayer(const GameState& state, bool pad) : state_(state), pad_(pad), autoplayer_(state, 1) {}

    ScriptedInput next() {
        if (holding_) {
            holding_ = false;
            return {};
        }
        if (!target_) {
            const MouseInput mouse = autoplayer_.nextMouse(state_.tableShowing);
            if (mouse.buttons == 0) return {};
            if (mouse.buttons & mouseRightMask) {
                target_ = cancel;
            } else {
                const int id = state_.tableShowing && state_.messageQueue.empty()
                                   ? hitTest(state_, {static_cast<float>(mouse.x),
                                                      static_cast<float>(mouse.y)})
                                   : noHit;
                target_ = id;
            }
        }
        holding_ = true;
        const int target = *target_;
        if (target == cancel) return done(PadInput::Cancel);
        if (target == noHit) return done(PadInput::Decide);
        const TableFocus& focus = state_.tableFocus;
        if (!focus.shown) return key(PadInput::Right);
        if (focus.id == target) return done(PadInput::Decide);
        ++arrows;
        return key(towards(focus.id, target));
    }
    bool stuck() const { return autoplayer_.stuck(); }
    int arrows = 0;

private:
    static constexpr int cancel = -2;

    PadInput towards(int from, int to) const {
        const bool cards = from < handSlots && to < handSlots;
        if (cards && from / 5 != to / 5) return from / 5 < to / 5 ? PadInput::Up : PadInput::Down;
        // Along the order, the shorter way round.
        const std::vector<int> order = focusOrder(state_);
        const auto at = [&](int id) {
            return static_cast<int>(std::find(order.begin(), order.end(), id) - order.begin());
        };
        const int size = static_cast<int>(order.size());
        const int ahead = (at(to) - at(from) + size) % size;
        return ahead <= size - ahead ? PadInput::Right : PadInput::Left;
    }
    ScriptedInput done(PadInput input) {
        target_.reset();
        return key(input);
    }
    ScriptedInput key(PadInput input) const {
        ScriptedInput scripted;
        const int index = static_cast<int>(input);
        if (pad_) {
            const int bit = input == PadInput::Decide   ? state_.padButtons.decideBit
                            : input == PadInput::Cancel ? state_.padButtons.cancelBit
                                                        : index;  // Down, Left, Right, Up: bits 0-3
            scripted.pad = 1u << bit;
        } else {
            constexpr int keys[padInputCount] = {keyDown, keyLeft, keyRight, keyUp, keyZ, keyX};
            scripted.keys.insert(keys[index]);
        }
        return scripted;
    }

    const GameState& state_;
    bool pad_;
    Autoplayer autoplayer_;
    std::optional<int> target_;
    bool holding_ = false;
};

// Watches the games for the moments the test is after.
class Watcher final : public RoundObserver {
public:
    explicit Watcher(const GameState& state) : state_(state) {}
    void discarded(int seat, std::span<const Card> cards) override {
        if (seat == 0 && !cards.empty()) ++humanDiscards;
    }
    void exchanged(std::span<const ExchangeMove> moves) override {
        for (const ExchangeMove& move : moves) {
            if (move.from == 0 && state_.finishPlace[0] <= 1) ++humanGifts;
        }
    }
    int humanDiscards = 0;
    int humanGifts = 0;

private:
    const GameState& state_;
};

struct KeyGameOutcome {
    int games = 0;
    int humanDiscards = 0;
    int humanGifts = 0;
    int exchangeChoices = 0;
    int discardChoices = 0;
    int arrows = 0;
    std::string failure;
};

// The real game scene, from the records pages on, played by a KeyPlayer
// until it has made a 10捨て and an exchange choice and a game has ended
// since (at most `maxGames` games).
KeyGameOutcome playWithKeys(std::uint32_t seed, bool pad, int maxGames) {
    TempFolder folder;
    RecordingPlatform recorder;
    recorder.keepRecords = false;
    auto app = std::make_unique<App>(App{recorder.platform(), {}});
    GameState& state = app->state;
    state.savedFolder = folder / "sd";
    app->fixedSeed = seed;
    // Buttons of the pad other than the defaults, as the configuration leaves them.
    state.padButtons = {9, 6};
    KeyPlayer player(state, pad);
    Watcher watcher(state);
    TableInvariants invariants;
    KeyGameOutcome outcome;
    bool inGame = false;
    bool choosingExchange = false, choosingDiscards = false;
    long frames = 0;
    recorder.onFlip = [&] {
        ++frames;
        if (state.tableShowing && !inGame) {
            inGame = true;
            invariants.newGame();
        }
        if (inGame && outcome.failure.empty()) outcome.failure = invariants.check(state);
        const bool ownChoice = state.currentSeat == 0 && !state.hitAreas.empty();
        const bool exchange = ownChoice && state.gamePhase == ChooseExchange;
        const bool discards = ownChoice && state.gamePhase == ChooseDiscards;
        outcome.exchangeChoices += exchange && !choosingExchange ? 1 : 0;
        outcome.discardChoices += discards && !choosingDiscards ? 1 : 0;
        choosingExchange = exchange;
        choosingDiscards = discards;
        if (inGame && state.gameOver) {
            inGame = false;
            ++outcome.games;
            const bool seenAll = watcher.humanDiscards > 0 && watcher.humanGifts > 0;
            if (seenAll || outcome.games >= maxGames) state.returnToTitle = true;
        }
        if (player.stuck() && outcome.failure.empty()) outcome.failure = "the player is stuck";
        if (frames > 40000L * maxGames && outcome.failure.empty())
            outcome.failure = "too many frames";
        if (!outcome.failure.empty()) state.returnToTitle = true;
        const ScriptedInput input = player.next();
        EXPECT_EQ(input.mouseButtons, 0);
        recorder.replaceInput(input);
    };
    runGameScene(*app, &watcher);
    recorder.onFlip = nullptr;
    outcome.humanDiscards = watcher.humanDiscards;
    outcome.humanGifts = watcher.humanGifts;
    outcome.arrows = player.arrows;
    return outcome;
}

// Seed 6 brings both within its first two games: a 10捨て of the human's,
// and a game the human ends 富豪, so that the next opens on its exchange
// choice.
class WholeGamesWithKeys : public ::testing::TestWithParam<bool> {};

TEST_P(WholeGamesWithKeys, ReachTheEndsOfGamesThroughA10DiscardAndAnExchangeChoice) {
    const bool pad = GetParam();
    const KeyGameOutcome outcome = playWithKeys(6, pad, 6);
    EXPECT_EQ(outcome.failure, "");
    EXPECT_GE(outcome.games, 2);
    EXPECT_GE(outcome.discardChoices, 1);
    EXPECT_GE(outcome.humanDiscards, 1);
    EXPECT_GE(outcome.exchangeChoices, 1);
    EXPECT_GE(outcome.humanGifts, 1);
    EXPECT_GT(outcome.arrows, 20);
}

INSTANTIATE_TEST_SUITE_P(KeyboardAndPad, WholeGamesWithKeys, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Pad" : "Keyboard"; });

// A session played with the keyboard from the title on is recorded at the
// pump like any other and replays to the same state.
TEST(KeyReplay, AKeyboardSessionReplaysToTheSameState) {
    MemoryFileAccess files;
    passResourceCheck(files);

    RecordingPlatform recorder(&files);
    recorder.keepRecords = false;
    recorder.closeAtFrame = 6000;
    ReplayHeader header;
    header.buildId = settings::buildId;
    header.fixedSeed = 6;
    header.calendarStart = 1'700'000'000;
    std::vector<std::uint8_t> bytes;
    SessionInput session = SessionInput::recording(
        recorder.platform(), header, [&](std::span<const std::uint8_t> out) {
            bytes.insert(bytes.end(), out.begin(), out.end());
            return true;
        });
    auto app = std::make_unique<App>(App{session.platform(), {}});
    app->fixedSeed = 6;
    // A folder of its own, empty: the replay starts from no saved files too.
    TempFolder folder;
    app->state.savedFolder = folder.path().string();
    KeyPlayer player(app->state, /*pad=*/false);
    tapZUntilTheTable(recorder, app->state);
    auto throughTheMenus = recorder.onFlip;
    bool atTheTable = false;
    recorder.onFlip = [&] {
        throughTheMenus();
        atTheTable = atTheTable || app->state.tableShowing;
        if (atTheTable) recorder.inputFrom(recorder.frame(), player.next());
    };
    try {
        runSceneLoop(*app);
    } catch (const ProgramEnd&) {
    }
    session.finish();
    const std::uint64_t recorded = stateHash(app->state);
    EXPECT_GE(app->state.gamesPlayed(), 2);
    EXPECT_GT(player.arrows, 20);

    std::string failure;
    const auto decoded = decodeReplay(bytes, settings::buildId, failure);
    ASSERT_TRUE(decoded) << failure;
    RecordingPlatform replayer(&files);
    replayer.keepRecords = false;
    const ReplayOutcome played = playReplay(replayer.platform(), *decoded);
    EXPECT_EQ(played.status, 0) << played.failure;
    EXPECT_EQ(hashText(played.hash), hashText(recorded));
}

}  // namespace
}  // namespace kirari

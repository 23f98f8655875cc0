// The strong agent at the table: hints marked in the player's hand, the
// player's choices held up to the agent's, the characters at 本気.
#include "game_screen/strong_choices.h"

#include <gtest/gtest.h>

#include "game_screen/autoplayer.h"
#include "game_screen/game_resources.h"
#include "game_screen/game_screen.h"
#include "game_screen/round_flow.h"
#include "services/frame_services.h"
#include "shell/replay.h"
#include "table_fixture.h"
#include "temp_folder.h"

namespace kirari {
namespace {

constexpr int keyH = 35;

class StrongChoicesTest : public TableFixture {
protected:
    void SetUp() override { loadGameResources(app); }

    // `chooser` to play `mine`. Seat 1 (or 0, when seat 1 chooses) has
    // just played `field`; the other seats hold five unseen cards each.
    void toPlay(int chooser, const std::vector<Card>& mine, const std::vector<Card>& field) {
        std::vector<Card> unseen;
        for (Card card = 0; card < deckSize; ++card) {
            if (std::find(mine.begin(), mine.end(), card) == mine.end() &&
                std::find(field.begin(), field.end(), card) == field.end())
                unseen.push_back(card);
        }
        auto next = unseen.begin();
        for (int seat = 0; seat < seatCount; ++seat) {
            if (seat == chooser) {
                setHand(seat, mine);
            } else {
                setHand(seat, std::vector<Card>(next, next + 5));
                next += 5;
            }
        }
        setField(field);
        state.chronicle.moves.clear();
        if (!field.empty()) {
            ChronicleMove move;
            move.kind = ChronicleMove::Play;
            move.seat = chooser == 1 ? 0 : 1;
            move.cards = field;
            state.chronicle.moves.push_back(move);
            state.fieldOwner = move.seat;
        }
        state.currentSeat = chooser;
        setAllMarks(state, markOpen);
    }
    void seat0ToPlay(const std::vector<Card>& mine, const std::vector<Card>& field) {
        toPlay(0, mine, field);
        enterPhase(state, TurnStart);
        frameWith({});  // the turn begins: the buttons come up
        ASSERT_FALSE(state.hitAreas.empty());
    }
    void frameWith(ScriptedInput input) {
        recorder.replaceInput(std::move(input));
        frameServices(app);
        stepTable(game);
    }
    // A click at (x, y): the pointer there, pressed, let go.
    void clickAt(int x, int y) {
        frameWith({{}, 0, x, y, 0});
        frameWith({{}, 0, x, y, mouseLeftMask});
        frameWith({{}, 0, x, y, 0});
    }
    void clickPlay() { clickAt(250, 420); }
};

// Two threes, and nothing on the field: the pair goes out at once, which
// beats any single. A hint, asked by H or by the button, marks the pair
// and counts itself; the turn is still the player's.
TEST_F(StrongChoicesTest, AHintMarksTheAgentsPlayAndLeavesTheTurnToThePlayer) {
    for (const bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "the button" : "H");
        seat0ToPlay({cardOf(3, 0), cardOf(3, 2)}, {});
        state.hintsThisGame = 0;
        if (byButton) {
            clickAt(hintButton.x + 10, hintButton.y + 10);
        } else {
            frameWith({{keyH}, 0, 0, 0, 0});
            frameWith({{keyH}, 0, 0, 0, 0});  // held: one hint
            frameWith({});
        }
        EXPECT_EQ(chosenCards(), (std::vector<Card>{cardOf(3, 0), cardOf(3, 2)}));
        EXPECT_EQ(state.hintsThisGame, 1);
        EXPECT_EQ(state.gamePhase, TurnStart);
        EXPECT_EQ(state.currentSeat, 0);
        EXPECT_EQ(state.hintPassFrames, 0);
    }
}

// A pair of 2s on the field and only singles in hand: the one choice is to
// pass. The hint marks nothing and shows パス.
TEST_F(StrongChoicesTest, AHintToPassMarksNothingAndSaysSo) {
    seat0ToPlay({cardOf(3, 0), cardOf(7, 1), cardOf(9, 2)}, {cardOf(2, 0), cardOf(2, 1)});
    choose({cardOf(7, 1)});
    frameWith({{keyH}, 0, 0, 0, 0});
    EXPECT_TRUE(chosenCards().empty());
    EXPECT_GT(state.hintPassFrames, 0);
    EXPECT_EQ(state.hintsThisGame, 1);
    std::vector<std::string> texts;
    const std::size_t before = recorder.draws().size();
    drawTable(app);
    for (auto it = recorder.draws().begin() + static_cast<long>(before);
         it != recorder.draws().end(); ++it)
        if (it->kind == DrawKind::Text) texts.push_back(it->text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ヒント：パス"), texts.end());
}

// No hint while a character plays, or while a message waits.
TEST_F(StrongChoicesTest, NoHintOutsideTheirOwnChoice) {
    seat0ToPlay({cardOf(3, 0), cardOf(3, 2)}, {});
    EXPECT_TRUE(hintOffered(state));
    state.messageQueue.push_back(MessageCode::EightCut);
    EXPECT_FALSE(hintOffered(state));
    state.messageQueue.clear();
    state.currentSeat = 1;
    EXPECT_FALSE(hintOffered(state));
}

// The player's choice as it goes out is held up to the agent's: the pair
// that goes out agrees, a single does not; a pass forced by a hand that
// cannot answer is no choice, and an autoplayed seat 0 is not judged at
// all.
TEST_F(StrongChoicesTest, ThePlayersChoiceIsHeldUpToTheAgents) {
    const std::vector<Card> threes{cardOf(3, 0), cardOf(3, 2)};
    const std::vector<Card> singles{cardOf(3, 0), cardOf(7, 1), cardOf(9, 2)};
    const std::vector<Card> twos{cardOf(2, 0), cardOf(2, 1)};
    struct Case {
        const char* name;
        std::vector<Card> mine, field, played;  // none played: パス
        bool autoplayed;
        int judged, agreed;
    };
    const Case cases[] = {
        {"the pair", threes, {}, threes, false, 1, 1},
        {"a single", threes, {}, {cardOf(3, 2)}, false, 1, 0},
        {"a forced pass", singles, twos, {}, false, 0, 0},
        {"autoplayed", threes, {}, threes, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.frameHook = c.autoplayed ? [](App&) {} : std::function<void(App&)>{};
        seat0ToPlay(c.mine, c.field);
        state.choicesJudged = state.choicesAgreed = 0;
        choose(c.played);
        if (c.played.empty()) {
            clickAt(250, 450);
        } else {
            clickPlay();
        }
        EXPECT_NE(state.gamePhase, TurnStart);
        EXPECT_EQ(state.choicesJudged, c.judged);
        EXPECT_EQ(state.choicesAgreed, c.agreed);
    }
}

// At the 10捨て and at the exchange as 大富豪 or 富豪 a hint marks exactly
// as many cards as are to be thrown or given.
TEST_F(StrongChoicesTest, AHintMarksAsManyCardsAsTheChoiceTakes) {
    struct Case {
        const char* name;
        int phase;
        int discardCount;
        std::array<int, seatCount> places;
        std::size_t marked;
    };
    const Case cases[] = {
        {"10捨て of one", ChooseDiscards, 1, {-1, -1, -1, -1}, 1},
        {"10捨て of three", ChooseDiscards, 3, {-1, -1, -1, -1}, 3},
        {"大富豪 gives two", ChooseExchange, 0, {0, 2, 1, 3}, 2},
        {"富豪 gives one", ChooseExchange, 0, {1, 0, 3, 2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toPlay(0, {cardOf(4, 0), cardOf(6, 1), cardOf(8, 2), cardOf(11, 3), cardOf(13, 0)}, {});
        state.finishPlace = c.places;
        state.discardCount = c.discardCount;
        state.messageQueue.clear();
        enterPhase(state, c.phase);
        frameWith({});  // the choice begins: the buttons come up
        ASSERT_TRUE(hintOffered(state));
        frameWith({{keyH}, 0, 0, 0, 0});
        EXPECT_EQ(chosenCards().size(), c.marked);
        EXPECT_EQ(state.gamePhase, c.phase);
    }
}

// A character at 本気 with the pair that takes it out plays it, and says
// the line its own procedure says on going out.
TEST_F(StrongChoicesTest, ACharacterAtFullStrengthPlaysTheAgentsChoiceAndSaysItsLine) {
    state.options.strongOpponents = true;
    toPlay(2, {cardOf(6, 0), cardOf(6, 3)}, {});
    game.takeComputerTurn();
    EXPECT_EQ(chosenCards(), (std::vector<Card>{cardOf(6, 0), cardOf(6, 3)}));
    EXPECT_GT(state.speechBubbles[1].timer, 0);
}

// Works out the agent's choice whenever a character chooses, on the table
// as the choice sees it, and counts the moves that were something else.
class AgentWatcher final : public RoundObserver {
public:
    explicit AgentWatcher(const GameState& state) : state_(state) {}
    void choosing() override {
        if (state_.currentSeat == 0) return;
        expected_ = strongChoiceAt(state_, *choiceStage(state_), state_.chronicle);
    }
    void moveResolved(int seat, std::span<const Card> cards,
                      std::span<const MessageCode>) override {
        check(seat, cards);
    }
    void discarded(int seat, std::span<const Card> cards) override { check(seat, cards); }
    int checked = 0, differed = 0;

private:
    void check(int seat, std::span<const Card> cards) {
        if (seat == 0) return;
        ++checked;
        const std::vector<Card> expected(expected_.chosen().begin(), expected_.chosen().end());
        if (std::vector<Card>(cards.begin(), cards.end()) != expected) ++differed;
    }
    const GameState& state_;
    ModelChoice expected_;
};

// Two games in a row at 本気, seat 0 autoplayed: every play, pass and
// 10捨て of the characters is the agent's, and the session played again
// ends in the same state, as a replay must.
TEST(StrongOpponentsGameTest, TheCharactersPlayTheAgentsChoicesTheSameWayEachTime) {
    std::vector<std::uint64_t> hashes;
    for (int run = 0; run < 2; ++run) {
        TempFolder folder;
        RecordingPlatform recorder;
        recorder.keepRecords = false;
        App app{recorder.platform(), {}};
        app.state.savedFolder = folder / "sd";
        app.state.options.strongOpponents = true;
        GameTable table{app};
        AgentWatcher watcher(app.state);
        table.watchWith(&watcher);
        loadGameResources(app);
        app.state.random.seed(23);
        Autoplayer autoplayer(app.state, 3);
        for (int game = 0; game < 2; ++game) {
            startGame(table);
            for (int frame = 0; frame < 40000 && !app.state.gameOver; ++frame) {
                const MouseInput mouse = autoplayer.nextMouse(true);
                recorder.replaceInput({{}, 0, mouse.x, mouse.y, mouse.buttons});
                frameServices(app);
                runTableFrame(table);
            }
            ASSERT_TRUE(app.state.gameOver) << "game " << game;
        }
        EXPECT_GT(watcher.checked, 20);
        EXPECT_EQ(watcher.differed, 0);
        hashes.push_back(stateHash(app.state));
    }
    EXPECT_EQ(hashes[1], hashes[0]);
}

TEST(AgreementText, CountsTheChoicesAndTheHints) {
    EXPECT_EQ(agreementText(0, 0, 0), "");
    EXPECT_EQ(agreementText(12, 20, 0), "強さの目安　12/20手一致");
    EXPECT_EQ(agreementText(3, 4, 2), "強さの目安　3/4手一致　ヒント2回");
}

}  // namespace
}  // namespace kirari

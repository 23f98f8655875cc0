// Whole games on the scene's own table (real characters, real saved file),
// the human leading its weakest card and passing otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game_screen/round_flow.h"
#include "rules/series.h"
#include "services/frame_services.h"
#include "services/history_file.h"
#include "services/review_store.h"
#include "services/saved_files.h"
#include "state/game_history.h"
#include "table_fixture.h"
#include "temp_folder.h"

namespace kirari {
namespace {

class WholeGameFixture : public TableFixture {
protected:
    TempFolder folder;
    std::filesystem::path previous;
    RoundContext& round = game.roundContext();

    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::create_directories(folder.path() / "data/sd");
        std::filesystem::current_path(folder.path());
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    void pointAt(int x, int y) {
        ScriptedInput input;
        input.mouseX = x;
        input.mouseY = y;
        recorder.inputFrom(0, input);
        state.mouseLeftCounter = 1;
    }
    void pointAtSlot(int slot) {
        for (const HitArea& area : state.hitAreas) {
            if (area.id == slot) return pointAt(area.x + 2, area.y + 2);
        }
    }
    // The human's click for this frame, if any.
    void humanMove() {
        state.mouseLeftCounter = 0;
        if (state.gamePhase == GameOver) return pointAt(320, 240);
        if (state.currentSeat != 0 || state.phaseFrame < 0) return;
        if (state.gamePhase == TurnStart) {
            if (!state.field.empty()) return pointAt(250, 450);  // pass
            return chosenCount(state) == 0 ? pointAtSlot(0) : pointAt(250, 420);
        }
        if (state.gamePhase == ChooseDiscards) {
            const int chosen = chosenCount(state);
            return chosen < state.discardCount ? pointAtSlot(chosen) : pointAt(250, 420);
        }
        if (state.gamePhase == ChooseExchange) {
            // The weakest cards go: two from the 大富豪, one from the 富豪.
            const int chosen = chosenCount(state);
            const int count = state.finishPlace[0] == 0 ? 2 : 1;
            return chosen < count ? pointAtSlot(chosen) : pointAt(250, 420);
        }
    }

    // One frame of the table: the cards move, the human clicks, a message
    // goes by or the round flow steps.
    void playFrame() {
        ++state.frameCounter;
        stepFade(state);
        moveTableCards(round);
        humanMove();
        if (!state.messageQueue.empty()) {
            state.messageQueue.pop_front();
        } else {
            runGameStep(round);
        }
    }

    // Where each card is: in a hand, on the field, moving (swept or not),
    // in the deck.
    enum class Place { Hand, Field, Moving, Swept, Deck };
    std::map<Card, Place> placesOfCards() {
        std::map<Card, Place> places;
        const auto put = [&](Card card, Place place) {
            EXPECT_TRUE(places.emplace(card, place).second) << "card " << card << " twice";
        };
        for (const Hand& hand : state.hands) {
            for (Card card : hand) {
                if (card != emptySlot) put(card, Place::Hand);
            }
        }
        for (Card card : state.field) put(card, Place::Field);
        for (const CardSprite& sprite : state.movingCards)
            put(sprite.card, sprite.targetY == 600 ? Place::Swept : Place::Moving);
        for (Card card : state.deck) put(card, Place::Deck);
        return places;
    }

    // Plays frames until the game is over.
    void playWholeGame() {
        startTableGame(round);
        for (int frames = 0; frames < 20000 && !state.gameOver; ++frames) playFrame();
        ASSERT_TRUE(state.gameOver);
    }
    HistoryRead readHistoryFile() {
        std::ifstream in(folder.path() / "data/sd/history.jsonl", std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        return readHistory(bytes);
    }
};

class WholeGameTest : public WholeGameFixture,
                      public ::testing::WithParamInterface<std::uint32_t> {};

// Three games in a row: the first opens on the human, the later ones with
// the exchange the last game's places call for.
TEST_P(WholeGameTest, GamesRunToGameOverWithEveryCardAccountedForAtEveryFrame) {
    state.random.seed(GetParam());
    for (int gameNumber = 1; gameNumber <= 3; ++gameNumber) {
        SCOPED_TRACE(gameNumber);
        const std::array<int, seatCount> lastPlaces = state.finishPlace;
        startTableGame(round);
        EXPECT_EQ(state.exchangePending, gameNumber > 1);
        std::set<Card> leftPlay;
        std::map<Card, Place> before = placesOfCards();
        ASSERT_EQ(before.size(), 54u);
        bool exchanged = false;
        int firstMover = -1;
        int frames = 0;
        for (; frames < 20000 && !state.gameOver; ++frames) {
            playFrame();
            exchanged = exchanged || state.gamePhase == ExchangeFlight;
            if (firstMover < 0 && state.gamePhase == Resolve) firstMover = state.currentSeat;
            const std::map<Card, Place> now = placesOfCards();
            for (const auto& [card, place] : before) {
                if (now.count(card)) continue;
                // Cards leave the game only as the deal ends or swept off the table.
                const bool dealEnded = place == Place::Deck && state.gamePhase == SortAllHands;
                EXPECT_TRUE(dealEnded || place == Place::Swept) << "card " << card << " lost";
                leftPlay.insert(card);
            }
            ASSERT_EQ(now.size() + leftPlay.size(), 54u) << "frame " << frames;
            before = now;
        }
        ASSERT_TRUE(state.gameOver) << "no game over after " << frames << " frames";
        EXPECT_EQ(state.gamePhase, FadeOut);
        EXPECT_EQ(exchanged, gameNumber > 1);
        // The human opens the series; after that the last 大貧民 leads.
        const auto poorest = std::find(lastPlaces.begin(), lastPlaces.end(), 3);
        EXPECT_EQ(firstMover, gameNumber == 1 ? 0 : poorest - lastPlaces.begin());

        std::array<int, seatCount> places = state.finishPlace;
        std::sort(places.begin(), places.end());
        EXPECT_EQ(places, (std::array<int, seatCount>{0, 1, 2, 3}));
        // The last seat keeps its cards; everyone else is out.
        for (int seat = 0; seat < seatCount; ++seat)
            EXPECT_EQ(state.handCount[seat] > 0, state.finishPlace[seat] == 3) << seat;
        EXPECT_EQ(readProgressRecord(app), progressRecordOf(state));
        EXPECT_EQ(progressRecordOf(state).gamesPlayed, gameNumber);
    }
}

// Notes what the round flow tells it, checking each moment against the table.
class NotingObserver final : public RoundObserver {
public:
    explicit NotingObserver(const GameState& state) : state_(state) {}
    int deals = 0;
    int moves = 0;
    int discards = 0;
    std::vector<int> places;  // by the order seats finish
    std::vector<std::string> faults;

    void dealt() override {
        ++deals;
        for (int seat = 0; seat < seatCount; ++seat) {
            if (state_.handCount[seat] != handSlots) fault("a hand short after the deal");
        }
        if (!state_.deck.empty()) fault("cards left in the deck after the deal");
    }
    void choosing() override { choosingSeat_ = state_.currentSeat; }
    void moveResolved(int seat, std::span<const Card> cards,
                      std::span<const MessageCode> messages) override {
        ++moves;
        checkChoice(seat, cards);
        // The play's windows wait for its cards to land.
        if (messages.size() > state_.messageQueue.size() + state_.heldMessages.size())
            fault("more messages than posted");
    }
    void discarded(int seat, std::span<const Card> cards) override {
        ++discards;
        if (cards.empty()) fault("a discard of no cards");
        checkChoice(seat, cards);
    }
    void finished(int seat, int place) override {
        if (state_.finishPlace[seat] != place) fault("a place other than the table's");
        places.push_back(place);
    }

private:
    void fault(const std::string& what) { faults.push_back(what); }
    // The choice was announced by its own seat and its cards are still in hand.
    void checkChoice(int seat, std::span<const Card> cards) {
        if (choosingSeat_ != seat) fault("no choice announced for seat " + std::to_string(seat));
        choosingSeat_ = -1;
        const Hand& hand = state_.hands[seat];
        for (Card card : cards) {
            if (std::find(hand.begin(), hand.end(), card) == hand.end())
                fault("card " + std::to_string(card) + " not in the hand");
        }
    }
    const GameState& state_;
    int choosingSeat_ = -1;
};

// The same seed played bare and watched: the watcher hears every moment in
// order and the game goes exactly as it does unwatched.
TEST_P(WholeGameTest, AnObserverHearsEveryMomentAndChangesNothing) {
    struct Outcome {
        std::array<int, seatCount> places{};
        std::array<int, seatCount> points{};
        int frames = 0;
        std::uint32_t nextRandom = 0;
    };
    const auto play = [&](RoundObserver* observer) {
        state.random.seed(GetParam());
        state.finishPlace.fill(-1);
        game.watchWith(observer);
        startTableGame(round);
        Outcome outcome;
        for (; outcome.frames < 20000 && !state.gameOver; ++outcome.frames) {
            playFrame();
        }
        game.watchWith(nullptr);
        outcome.places = state.finishPlace;
        for (int seat = 0; seat < seatCount; ++seat) outcome.points[seat] = state.gamePoints(seat);
        outcome.nextRandom = state.random.next();
        return outcome;
    };
    const Outcome bare = play(nullptr);
    NotingObserver observer(state);
    const Outcome watched = play(&observer);
    EXPECT_EQ(watched.places, bare.places);
    EXPECT_EQ(watched.points, bare.points);
    EXPECT_EQ(watched.frames, bare.frames);
    EXPECT_EQ(watched.nextRandom, bare.nextRandom);

    EXPECT_EQ(observer.faults, std::vector<std::string>{});
    EXPECT_EQ(observer.deals, 1);
    EXPECT_GT(observer.moves, 4);
    EXPECT_EQ(observer.places, (std::vector<int>{0, 1, 2, 3}));
    // The table's own chronicle was kept beside the watcher.
    EXPECT_EQ(state.chronicle.moves.size(),
              static_cast<std::size_t>(observer.moves + observer.discards));
}

// Where the table holds each card at the end of a frame: a hand, the field
// (the last play, not the cards it covered) or out of play.
CardPlaces tablePlaces(const GameState& state) {
    CardPlaces places;
    places.fill(outOfPlay);
    for (int seat = 0; seat < seatCount; ++seat) {
        for (Card card : state.hands[seat]) {
            if (card != emptySlot) places[card] = static_cast<std::int8_t>(seat);
        }
    }
    for (Card card : state.field) places[card] = onField;
    return places;
}

std::vector<std::array<int, 3>> exchangeWords(const std::vector<ExchangeMove>& moves) {
    std::vector<std::array<int, 3>> words;
    for (const ExchangeMove& move : moves) words.push_back({move.from, move.to, move.card});
    return words;
}

// Three games on the scene's table: after the frame of every move the
// chronicle's places are the table's, a trick begins with the first play on
// a cleared field, and each seat finishes on its own last move. At each end
// the history gains the game's line, with the rules counted as their
// windows came up and the frames counted to the game over.
TEST_P(WholeGameTest, TheChronicleAndTheHistoryLineFollowEachGame) {
    state.random.seed(GetParam());
    std::array<int, seatCount> lastPlaces{-1, -1, -1, -1};
    const GameChronicle& chronicle = state.chronicle;
    for (int gameNumber = 1; gameNumber <= 3; ++gameNumber) {
        SCOPED_TRACE(gameNumber);
        const std::uint32_t seed = state.random.lastSeed();
        const std::uint32_t draws = state.random.drawsSinceSeed();
        startTableGame(round);
        EXPECT_EQ(chronicle.seed, seed);
        EXPECT_EQ(chronicle.drawsBefore, draws);
        EXPECT_EQ(chronicle.startTitles, lastPlaces);
        std::array<std::array<int, localRuleCount>, seatCount> windows{};
        int framesToGameOver = 0;
        for (int frames = 0; frames < 20000 && !state.gameOver; ++frames) {
            const bool fieldWasEmpty = state.field.empty();
            const std::size_t movesBefore = chronicle.moves.size();
            const int trickBefore = movesBefore > 0 ? chronicle.moves.back().trick : 0;
            if (!state.messageQueue.empty()) {
                const int code = static_cast<int>(state.messageQueue.front());
                if (code < localRuleCount) ++windows[state.ruleFiredBy[code]][code];
            }
            playFrame();
            if (state.gamePhase == GameOver && framesToGameOver == 0) framesToGameOver = frames + 1;
            if (chronicle.moves.size() == movesBefore) continue;
            ASSERT_EQ(chronicle.moves.size(), movesBefore + 1);
            const ChronicleMove& move = chronicle.moves.back();
            EXPECT_EQ(move.places, tablePlaces(state)) << "move " << movesBefore;
            const bool opensTrick =
                move.kind == ChronicleMove::Play && fieldWasEmpty && movesBefore > 0;
            EXPECT_EQ(move.trick, trickBefore + (opensTrick ? 1 : 0)) << "move " << movesBefore;
        }
        ASSERT_TRUE(state.gameOver);

        // The deal: thirteen cards a seat, where the places say, two left over.
        int leftOver = 0;
        for (std::int8_t place : chronicle.dealtPlaces) leftOver += place == outOfPlay ? 1 : 0;
        EXPECT_EQ(leftOver, 2);
        for (int seat = 0; seat < seatCount; ++seat) {
            ASSERT_EQ(chronicle.dealt[seat].size(), 13u);
            for (Card card : chronicle.dealt[seat]) EXPECT_EQ(chronicle.dealtPlaces[card], seat);
        }
        EXPECT_EQ(chronicle.exchange.size(), gameNumber == 1 ? 0u : 6u);
        for (const ExchangeMove& move : chronicle.exchange) {
            EXPECT_EQ(chronicle.dealtPlaces[move.card], move.from);
            EXPECT_EQ(chronicle.exchangedPlaces[move.card], move.to);
        }

        // Every seat but the last finishes on the move that emptied its hand.
        ASSERT_FALSE(chronicle.moves.empty());
        EXPECT_EQ(chronicle.moves.back().placesAfter, state.finishPlace);
        for (int seat = 0; seat < seatCount; ++seat) {
            if (state.finishPlace[seat] == 3) continue;
            const auto first = std::find_if(
                chronicle.moves.begin(), chronicle.moves.end(),
                [&](const ChronicleMove& move) { return move.placesAfter[seat] != -1; });
            ASSERT_NE(first, chronicle.moves.end());
            EXPECT_EQ(first->seat, seat);
            for (std::int8_t place : first->places) EXPECT_NE(place, seat);
        }

        const HistoryRead history = readHistoryFile();
        ASSERT_EQ(history.records.size(), static_cast<std::size_t>(gameNumber));
        EXPECT_EQ(history.damagedLines, 0);
        const GameRecord& line = history.records.back();
        EXPECT_EQ(line.game, gameNumber);
        EXPECT_EQ(line.places, state.finishPlace);
        EXPECT_EQ(line.startTitles, lastPlaces);
        for (int seat = 0; seat < seatCount; ++seat) {
            EXPECT_EQ(line.gamePoints[seat], state.gamePoints(seat));
            EXPECT_EQ(line.totalPoints[seat], state.totalPoints(seat));
        }
        EXPECT_EQ(exchangeWords(line.exchange),
                  exchangeWords({state.exchangeMoves.begin(), state.exchangeMoves.end()}));
        EXPECT_EQ(line.rulesFired, windows);
        EXPECT_EQ(line.frames, framesToGameOver);
        EXPECT_EQ(line.seed, seed);
        EXPECT_EQ(line.drawsBefore, draws);
        lastPlaces = state.finishPlace;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeGameTest, ::testing::Values(1u, 20261215u, 4242u));

// What a kill at a game's end left beside the history: the line waiting
// there, and the count the progress record holds.
struct LeftLine {
    const char* name;
    int lineGame;            // of the waiting line
    int counted;             // the record's count of games, the waiting game or the one before
    std::vector<int> games;  // the history's after the next game
    bool waitingLineKept;
    friend void PrintTo(const LeftLine& left, std::ostream* out) { *out << left.name; }
};

class LeftLineTest : public WholeGameFixture, public ::testing::WithParamInterface<LeftLine> {};

// One game played and written; then a kill's leftovers are laid down and
// one more game is played to its end.
TEST_P(LeftLineTest, TheNextGamesEndAddsAWaitingLineTheRecordCountedAndNoOther) {
    const LeftLine& left = GetParam();
    state.random.seed(5);
    playWholeGame();
    ASSERT_EQ(readHistoryFile().records.size(), 1u);

    GameRecord waiting = readHistoryFile().records.back();
    waiting.game = left.lineGame;
    waiting.seed = 777;  // no game's seed here: marks the waiting line
    const std::string text = encodeHistoryLine(waiting);
    std::ofstream(folder.path() / "data/sd" / pendingHistoryFile) << text;
    state.setGamesPlayed(left.counted);
    playWholeGame();

    const HistoryRead history = readHistoryFile();
    std::vector<int> games;
    bool kept = false;
    for (const GameRecord& record : history.records) {
        games.push_back(record.game);
        kept = kept || record.seed == 777;
    }
    EXPECT_EQ(games, left.games);
    EXPECT_EQ(kept, left.waitingLineKept);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "data/sd" / pendingHistoryFile));
}

INSTANTIATE_TEST_SUITE_P(
    Kills, LeftLineTest,
    ::testing::Values(
        // The record counted game 2, the history never got it: game 3 adds it first.
        LeftLine{"BetweenTheRecordAndTheHistory", 2, 2, {1, 2, 3}, true},
        // The record never counted it: game 2 is played again and only it is kept.
        LeftLine{"BeforeTheRecord", 2, 1, {1, 2}, false},
        // The history holds it already.
        LeftLine{"AfterTheHistory", 1, 1, {1, 2}, false}),
    caseName<LeftLine>);

// A saved file that cannot be written while some games end (a full disk, a
// file made unchangeable): here a folder stands where it goes, which stops
// root as well.
struct FailedWrite {
    const char* name;
    const char* file;
    std::set<int> blockedAt;   // the games whose end meets it
    int games;                 // played in all, one after another
    std::vector<int> history;  // the history's games afterwards
    int counted;               // the record's count afterwards
    bool lineWaits;            // history.pending is left for a game's end to come
    int keptForReview;         // past games that can be watched again
    friend void PrintTo(const FailedWrite& write, std::ostream* out) { *out << write.name; }
};

class BlockedFileFixture : public WholeGameFixture {
protected:
    std::filesystem::path pathOf(const char* file) const {
        return folder.path() / "data/sd" / file;
    }
    // The file moved aside and a folder in its place (a plain file in
    // place of the review folder).
    void block(const char* file) {
        const std::filesystem::path path = pathOf(file);
        if (std::filesystem::exists(path)) std::filesystem::rename(path, path.string() + ".aside");
        if (std::string(file) == reviewFolderName) {
            writeBytes(path, bytesOf("x"));
        } else {
            std::filesystem::create_directories(path / "x");
        }
    }
    void unblock(const char* file) {
        const std::filesystem::path path = pathOf(file);
        std::filesystem::remove_all(path);
        if (std::filesystem::exists(path.string() + ".aside"))
            std::filesystem::rename(path.string() + ".aside", path);
    }
};

class FailedWriteTest : public BlockedFileFixture,
                        public ::testing::WithParamInterface<FailedWrite> {};

// A kill after game 2's record left its line waiting; game 3's record then
// fails. Game 2's line still enters the history, before the record is
// tried: a kill at any moment leaves the history one game behind the
// record at most.
TEST_F(BlockedFileFixture, AWaitingLineEntersTheHistoryBeforeTheNextRecord) {
    state.random.seed(5);
    playWholeGame();
    GameRecord waiting = readHistoryFile().records.back();
    waiting.game = 2;
    std::ofstream(pathOf(pendingHistoryFile)) << encodeHistoryLine(waiting);
    state.setGamesPlayed(2);

    testing::internal::CaptureStderr();
    block(progressRecordFile);
    playWholeGame();
    unblock(progressRecordFile);
    const std::string said = testing::internal::GetCapturedStderr();

    std::vector<int> games;
    for (const GameRecord& record : readHistoryFile().records) games.push_back(record.game);
    EXPECT_EQ(games, (std::vector<int>{1, 2}));
    EXPECT_NE(said.find(progressRecordFile), std::string::npos) << said;
}

// Whatever fails, the history holds no game the record did not count and
// loses none it did: a line it could not take waits, and the next game's
// end that can write it adds it before its own. One line on standard error
// names the file, however many game ends in a row meet it.
TEST_P(FailedWriteTest, TheHistoryKeepsInStepWithTheRecord) {
    const FailedWrite& write = GetParam();
    state.random.seed(9);
    testing::internal::CaptureStderr();
    for (int number = 1; number <= write.games; ++number) {
        if (write.blockedAt.count(number)) block(write.file);
        playWholeGame();
        if (write.blockedAt.count(number)) unblock(write.file);
    }
    const std::string said = testing::internal::GetCapturedStderr();

    std::vector<int> games;
    for (const GameRecord& record : readHistoryFile().records) games.push_back(record.game);
    EXPECT_EQ(games, write.history);
    std::string failure;
    const auto record = readProgressRecordAside(app, failure);
    ASSERT_TRUE(record) << failure;
    EXPECT_EQ(record->gamesPlayed, write.counted);
    EXPECT_EQ(std::filesystem::exists(pathOf(pendingHistoryFile)), write.lineWaits);
    EXPECT_EQ(loadPastGames(folder.path() / "data/sd").games.size(),
              static_cast<std::size_t>(write.keptForReview));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(write.file), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailedWriteTest,
    ::testing::Values(
        FailedWrite{"TheHistoryOnce", historyFile, {2}, 3, {1, 2, 3}, 3, false, 3},
        FailedWrite{"TheHistoryTwiceInARow", historyFile, {2, 3}, 4, {1, 2, 3, 4}, 4, false, 4},
        FailedWrite{"TheHistoryAtTheLastGame", historyFile, {2}, 2, {1}, 2, true, 2},
        // The game the record could not count is in neither the history
        // nor the past games; its line waits for a record that counts it.
        FailedWrite{"TheRecordAtTheLastGame", progressRecordFile, {2}, 2, {1}, 1, true, 1},
        FailedWrite{
            "TheRecordThenOneThatCounts", progressRecordFile, {2}, 3, {1, 2, 3}, 3, false, 2},
        FailedWrite{"TheReviewStore", reviewFolderName, {2}, 2, {1, 2}, 2, false, 1}),
    caseName<FailedWrite>);

}  // namespace
}  // namespace kirari

/*
 * Plays a run of games without a person at the table and logs what happens in them. runSeries()
 * prepares the folder, the platform and the app, then hands control to the game scene. From there
 * the platform's flip hook calls the driver's frame(), which checks the table, closes a finished
 * game and supplies the next mouse input. The scene also reports moments of play to the same
 * driver as its observer, and these become JSON lines. A failure and the wanted number of games
 * both lead to stop(), which raises returnToTitle for the scene to act on.
 */
#include "series_run.h"

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "game_screen/autoplayer.h"
#include "game_screen/round_flow.h"
#include "game_screen/table_geometry.h"
#include "platform/recording_platform.h"
#include "platform/scratch_folder.h"
#include "platform/single_copy_lock.h"
#include "position.h"
#include "services/frame_services.h"
#include "services/saved_files.h"
#include "services/shut_down.h"
#include "shell/replay.h"
#include "shell/shell.h"
#include "table_invariants.h"

namespace kirari {

namespace {

using nlohmann::ordered_json;

ordered_json cardList(std::span<const Card> cards) {
    ordered_json list = ordered_json::array();
    for (Card card : cards) list.push_back(card);
    return list;
}

// Serves as both the scene's observer and the target of the flip hook, so what one path sets, such
// as inGame_, steers the other. It keeps references to the app, the platform and the options,
// which must outlive it.
class SeriesDriver final : public MomentLog {
public:
    SeriesDriver(App& app, RecordingPlatform& platform, const SeriesOptions& options,
                 std::ostream* gameLines, std::ostream* log)
        : MomentLog(log),
          app_(app),
          state_(app.state),
          platform_(platform),
          options_(options),
          gameLines_(gameLines),
          log_(log),
          calendarStart_(platform.calendarSeconds()),
          clockStartMs_(platform.nowMs()),
          autoplayer_(app.state, options.seat0Character) {
        autoplayer_.offersNothingFirst = options.seat0OffersNothingFirst;
    }

    SeriesResult& result() { return result_; }

    // At every flip: the last frame is over, this one has not begun.
    void frame() {
        // Flips that still come after stop() must not count, supply input or touch the result.
        if (stopping_) return;
        // Writing the progress record seeds the shared generator from the
        // calendar, so the calendar must move on as a real one would: a
        // frame period for each game frame, shown or not (as a replay's),
        // so that a faster table plays the same series.
        const auto elapsedMs =
            clockStartMs_ + static_cast<std::int64_t>(state_.frameCounter) * framePeriodMs;
        // Working from the fixed start each time keeps rounding from adding up. With a clock start
        // of 700 ms and 1600 ms of game frames, the calendar stands 2300 / 1000 = 2 whole seconds
        // past its start.
        platform_.setCalendarSeconds(calendarStart_ + elapsedMs / 1000);
        // Flips before the first game count as well, so a scene that never begins a game also runs
        // into the limit.
        ++framesThisGame_;
        // Before the first game the table holds no cards yet.
        if (game_ > 0) checkInvariants();
        if (!stopping_ && framesThisGame_ > options_.frameLimit)
            fail("no game over after " + std::to_string(options_.frameLimit) + " frames");
        // A fault found above ends the work here, so a game with a broken table is not tallied as
        // finished.
        if (stopping_) return;
        // endOfGame() clears inGame_, so a gameOver that stays set over later flips does not tally
        // the same game twice.
        if (inGame_ && state_.gameOver) endOfGame();
        if (stopping_) return;
        const MouseInput mouse = autoplayer_.nextMouse(inGame_);
        // Copied before the test for being stuck, so that a run failing there still reports its
        // last refusals.
        result_.seat0Refusals = autoplayer_.refusals();
        if (autoplayer_.stuck()) return fail("seat 0's fallback choice was refused");
        platform_.replaceInput(ScriptedInput{{}, 0, mouse.x, mouse.y, mouse.buttons});
    }

    void gameBegun() override {
        if (stopping_) return;
        inGame_ = true;
        ++game_;
        // The count as the record had it, before this game.
        if (game_ == 1) result_.gamesPlayed = state_.gamesPlayed() - 1;
        framesThisGame_ = 0;
        // Cards that left play in the last game are in play again, so their history has to go.
        invariants_.newGame();
        write({{"event", "start"},
               {"game", game_},
               {"currentSeat", state_.currentSeat},
               {"finishPlace", state_.finishPlace},
               {"totalPoints", totals()},
               {"gamesPlayed", state_.gamesPlayed()},
               {"winStreak", state_.winStreak()}});
    }

    void dealt() override {
        ordered_json hands = ordered_json::array();
        for (const Hand& hand : state_.hands) {
            std::vector<Card> cards;
            for (Card card : hand) {
                if (card != emptySlot) cards.push_back(card);
            }
            hands.push_back(cardList(cards));
        }
        write({{"event", "dealt"}, {"game", game_}, {"hands", std::move(hands)}});
    }

    void choosing() override {
        // A full copy, because the table changes before the move is reported. It stays until the
        // next choice replaces it, and none is taken when it would not be logged.
        if (log_ && options_.logPositions) choicePosition_ = positionOf(state_);
    }

private:
    std::array<int, seatCount> totals() const {
        std::array<int, seatCount> points{};
        for (int seat = 0; seat < seatCount; ++seat) points[seat] = state_.totalPoints(seat);
        return points;
    }

    void fail(const std::string& what) {
        // Keeps the first failure; one that follows from it must not replace it.
        if (stopping_) return;
        std::ostringstream text;
        text << "seed " << options_.seed << ", game " << game_ << ", frame " << framesThisGame_
             << ": " << what;
        result_.failure = text.str();
        stop();
    }

    // Only sets flags and returns, so callers must still leave their own function or test
    // stopping_.
    void stop() {
        stopping_ = true;
        state_.returnToTitle = true;
    }

    void checkInvariants() {
        const std::string fault = invariants_.check(state_);
        if (!fault.empty()) fail(fault);
    }

    void endOfGame() {
        inGame_ = false;
        // What the record holds, read back: a game it did not count ends
        // the run, so that no later game takes its number as well.
        std::string failure;
        const auto kept = readProgressRecordAside(app_, failure);
        if (!kept) return fail("the progress record does not read back: " + failure);
        // Stored before the comparison, so a run that fails on it still reports what the file
        // holds.
        result_.gamesPlayed = kept->gamesPlayed;
        if (kept->gamesPlayed != state_.gamesPlayed()) {
            return fail("the progress record was not written: it counts " +
                        std::to_string(kept->gamesPlayed) + " games");
        }
        // The tallies start only once the record is confirmed, so a game it did not count adds
        // nothing to them.
        ++result_.games;
        result_.frames += framesThisGame_;
        std::array<int, seatCount> points{};
        for (int seat = 0; seat < seatCount; ++seat) {
            // Places run from 0 in the state and from 1 in the sums and the printed lines. Places
            // 2, 0, 3, 1 add 3, 1, 4, 2 to the sums and give seat 1 a first place.
            const int place = state_.finishPlace[seat];
            points[seat] = state_.gamePoints(seat);
            result_.placeSums[seat] += place + 1;
            result_.firstPlaces[seat] += place == 0 ? 1 : 0;
            result_.gamePoints[seat] += points[seat];
        }
        ordered_json achievements = ordered_json::array();
        for (int index = 0; index < achievementCount; ++index) {
            if (state_.achievementFlag(index)) achievements.push_back(index);
        }
        write({{"event", "end"},
               {"game", game_},
               {"finishPlace", state_.finishPlace},
               {"gamePoints", points},
               {"totalPoints", totals()},
               {"winStreak", state_.winStreak()},
               {"gamesPlayed", state_.gamesPlayed()},
               {"achievements", std::move(achievements)},
               {"frames", framesThisGame_}});
        if (gameLines_) {
            *gameLines_ << "game " << game_ << ": places";
            for (int place : state_.finishPlace) *gameLines_ << ' ' << place + 1;
            *gameLines_ << ", points";
            for (int point : points) *gameLines_ << ' ' << point;
            *gameLines_ << '\n';
        }
        // Comes last, so that the final game's lines are written before the run stops.
        if (result_.games >= options_.games) stop();
    }

    App& app_;
    GameState& state_;
    RecordingPlatform& platform_;
    const SeriesOptions& options_;
    std::ostream* gameLines_;
    // The base keeps its own stream private; this copy serves only to tell whether snapshots are
    // worth taking.
    std::ostream* log_;
    const std::int64_t calendarStart_;
    const std::int64_t clockStartMs_;
    SeriesResult result_;

    bool stopping_ = false;
    bool inGame_ = false;
    // Restarted by gameBegun(), so it runs on between the end of one game and the start of the
    // next.
    long long framesThisGame_ = 0;
    TableInvariants invariants_;

    Autoplayer autoplayer_;
};

}  // namespace

// ordered_json keeps the order of insertion, so the position, if there is one, has to be added
// between the seat and the cards to appear there. Message codes are written as their numbers.
void MomentLog::moveResolved(int seat, std::span<const Card> cards,
                             std::span<const MessageCode> messages) {
    ordered_json codes = ordered_json::array();
    for (MessageCode code : messages) codes.push_back(static_cast<int>(code));
    ordered_json line{{"event", "move"}, {"game", game_}, {"seat", seat}};
    if (choicePosition_) line["position"] = *choicePosition_;
    line["cards"] = cardList(cards);
    line["messages"] = std::move(codes);
    write(line);
}

// Carries the snapshot of the latest choice, which a move logged earlier may have carried too,
// since logging does not clear it.
void MomentLog::discarded(int seat, std::span<const Card> cards) {
    ordered_json line{{"event", "discard"}, {"game", game_}, {"seat", seat}};
    if (choicePosition_) line["position"] = *choicePosition_;
    line["cards"] = cardList(cards);
    write(line);
}

void MomentLog::exchanged(std::span<const ExchangeMove> moves) {
    ordered_json list = ordered_json::array();
    for (const ExchangeMove& move : moves)
        list.push_back({{"from", move.from}, {"to", move.to}, {"card", move.card}});
    write({{"event", "exchange"}, {"game", game_}, {"moves", std::move(list)}});
}

void MomentLog::finished(int seat, int place) {
    write({{"event", "finish"}, {"game", game_}, {"seat", seat}, {"place", place}});
}

SeriesResult runSeries(const SeriesOptions& options, std::ostream* gameLines, std::ostream* log) {
    // Declared first so that it is destroyed last: the app and the platform are gone before the
    // temporary folder is removed.
    std::optional<ScratchFolder> scratch;
    // A kept folder may be a game's: held as the game holds it (and made
    // when missing), it is written by one of them at a time.
    SingleCopyLock lock;
    // The three branches below depend on their order. The lock is taken before the directory is
    // tested because taking it makes a missing folder, and the test uses an error_code so that a
    // failed lookup does not throw.
    std::string folder = options.progressFolder;
    if (folder.empty()) {
        // A folder of its own for the progress record, never the player's.
        folder = scratch.emplace(options.scratchParent, "kirari-series").path();
    } else if (std::string failure; !lock.take(folder, failure)) {
        SeriesResult result;
        result.failure = failure;
        return result;
    } else if (std::error_code error; !std::filesystem::is_directory(folder, error)) {
        SeriesResult result;
        result.failure = "cannot make the progress folder " + folder;
        return result;
    }
    // A given folder cannot be empty at this point, so an empty path means that no scratch folder
    // could be made.
    if (folder.empty()) {
        SeriesResult result;
        result.failure = "no temporary folder for the progress record";
        return result;
    }
    auto platform = std::make_unique<RecordingPlatform>();
    platform->keepRecords = false;
    std::unique_ptr<App> app(new App{platform->platform(), {}});
    app->state.savedFolder = folder;
    app->fixedSeed = options.seed;
    app->state.options.speed = options.speed;
    SeriesDriver driver(*app, *platform, options, gameLines, log);
    // The hook refers to the local driver, which is destroyed before the platform, so both ways
    // out below clear it.
    platform->onFlip = [&driver] { driver.frame(); };
    try {
        runGameScene(*app, &driver);
    } catch (const ProgramEnd& end) {
        // A kept record the game refuses to read ends the scene as it would
        // end the game.
        platform->onFlip = nullptr;
        // The driver's tallies so far are kept, but its failure text is replaced and stateHash
        // stays 0.
        SeriesResult result = driver.result();
        result.failure = end.failure.empty() ? "the game ended itself" : end.failure;
        return result;
    }
    platform->onFlip = nullptr;
    SeriesResult result = driver.result();
    // Taken also when the driver stopped the run on a failure, as long as the scene returned
    // normally.
    result.stateHash = stateHash(app->state);
    return result;
}

}  // namespace kirari

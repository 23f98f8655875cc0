// A headless series: the real game scene on a silent platform, seat 0
// played through the mouse by one of the characters' own procedures.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "game_screen/round_context.h"
#include "state/rules_state.h"

namespace kirari {

// The series log's lines for what happens in a game: moves (with the
// messages their carrying out posted), 10捨て throws, the exchange and the
// finishes, one JSON object each. The series writes its log through it, and
// whatever else plays a game (the game model) can tell it in the same words.
class MomentLog : public RoundObserver {
public:
    explicit MomentLog(std::ostream* out) : out_(out) {}

    void moveResolved(int seat, std::span<const Card> cards,
                      std::span<const MessageCode> messages) override;
    void discarded(int seat, std::span<const Card> cards) override;
    void exchanged(std::span<const ExchangeMove> moves) override;
    void finished(int seat, int place) override;

protected:
    virtual void write(const nlohmann::ordered_json& line) {
        if (out_) *out_ << line.dump() << '\n';
    }

    // The game the lines belong to, counted from 1.
    int game_ = 0;
    // Moves and throws carry the table as the choice saw it, when set.
    std::optional<nlohmann::ordered_json> choicePosition_;

private:
    std::ostream* out_;
};

struct SeriesOptions {
    std::uint32_t seed = 1;
    int games = 1;
    // The character (1 to 3) whose procedure chooses for seat 0.
    int seat0Character = 1;
    // Where the temporary folder for the progress record goes; empty: the
    // system's (TMPDIR). The game syncs that record to disk after every
    // game, so a folder in memory (/dev/shm) runs many times faster.
    std::string scratchParent;
    // When set, the progress record is kept in this folder (made if
    // missing) instead: the series goes on from the record found there and
    // leaves its own behind for the next run.
    std::string progressFolder;
    // Seat 0 first offers nothing at every choice (a pass, or Play with no
    // card marked), which the rules refuse wherever nothing is not allowed:
    // a way to walk the autoplayer's way out of a refusal.
    bool seat0OffersNothingFirst = false;
    // The log's moves carry the table as the choice saw it; without, the
    // log tells only what happened (much shorter, for long series).
    bool logPositions = true;
    // A game that runs longer stops the run.
    long long frameLimit = 50000;
    // Game frames run per frame shown at the table (1, 2 or 4): the same
    // game, fewer frames drawn.
    int speed = 1;
};

struct SeriesResult {
    // Empty when every game ran to its end; else what stopped the run,
    // naming the seed, the game and the frame.
    std::string failure;
    int games = 0;                                 // games finished
    long long frames = 0;                          // frames of the finished games
    std::array<long long, seatCount> placeSums{};  // places counted from 1
    std::array<int, seatCount> firstPlaces{};
    std::array<long long, seatCount> gamePoints{};
    // Seat 0's choices the rules refused (the autoplayer then fell back).
    int seat0Refusals = 0;
    // The record's count of games as its file holds it after the last game
    // (before the first when none ended), those of earlier runs included.
    int gamesPlayed = 0;
    // What the series came to, as a replay's end prints it.
    std::uint64_t stateHash = 0;
};

// Runs until `games` games have ended or a game breaks the table's
// invariants. `gameLines` gets a line per game, `log` one JSON object per
// line per moment of the games (either may be null). The progress record
// lives in a temporary folder, removed at the end, unless progressFolder
// names one to keep it in.
SeriesResult runSeries(const SeriesOptions& options, std::ostream* gameLines, std::ostream* log);

}  // namespace kirari

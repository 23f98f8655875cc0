// The history of finished games: one JSON object per line in
// data/sd/history.jsonl, and the figures the statistics pages show.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/rules_state.h"

namespace kirari {

// One finished game, as its history line holds it.
struct GameRecord {
    int game = 0;              // the count of games as the progress record has it
    std::int64_t endedAt = 0;  // calendar seconds when the game ended
    std::array<int, seatCount> startTitles{-1, -1, -1, -1};  // places of the game before, -1 none
    std::vector<ExchangeMove> exchange;
    std::array<int, seatCount> places{};       // 0 大富豪 .. 3 大貧民
    std::array<int, seatCount> gamePoints{};   // this game's points
    std::array<int, seatCount> totalPoints{};  // the totals after it
    std::array<std::array<int, localRuleCount>, seatCount> rulesFired{};
    int frames = 0;  // the game's length in frames
    // The settings that change how a game plays.
    bool automaticMessages = false;
    bool autoPass = false;
    bool strongOpponents = false;
    // How often seat 0 asked for a hint; a game with any is not the
    // player's own alone, and the statistics can leave it out.
    int hints = 0;
    std::uint32_t seed = 0;         // the generator's seed as the game began
    std::uint32_t drawsBefore = 0;  // numbers drawn from it since, before the game
    friend bool operator==(const GameRecord&, const GameRecord&) = default;
};

// One line, without its newline.
std::string encodeHistoryLine(const GameRecord& record);
// Nothing for a line that is not a whole, sane record.
std::optional<GameRecord> decodeHistoryLine(std::string_view line);

struct HistoryRead {
    std::vector<GameRecord> records;
    int damagedLines = 0;  // complete lines that did not read
    // The file's bytes up to the end of its last complete line: a line a
    // kill cut short (no newline) lies beyond and is cut away before the
    // next append.
    std::size_t wholeLength = 0;
};
HistoryRead readHistory(std::span<const std::uint8_t> bytes);

// Seat 0's figures over a run of games; add() takes one game at a time, so
// the figures of all games can be kept up to date beside the log instead
// of read from it. Places are counted 0..3 here; the pages show 1..4. Every
// count is 64 bits wide: a history outlives any 32-bit count of its games.
struct HistoryTotals {
    long long games = 0;
    std::array<long long, seatCount> placeCounts{};  // seat 0's firsts .. fourths
    long long placeSum = 0;                          // of places 1..4
    long long placeSquareSum = 0;
    long long gamePoints = 0;  // seat 0's, summed
    // Games that ended with seat 0's total level with the highest, in a row
    // up to the last game, and the longest such run.
    long long currentStreak = 0;
    long long bestStreak = 0;
    // By opponent seat 1..3 (index 0 unused): games where seat 0 finished
    // above them, and the sums of their places and seat 0's (1..4).
    std::array<long long, seatCount> finishedAbove{};
    std::array<long long, seatCount> opponentPlaceSum{};
    // Seat 0's place by the title it started with: rows 0..3 the title,
    // row 4 none (the first game).
    std::array<std::array<long long, seatCount>, seatCount + 1> placeByStartTitle{};
    // Games begun as 大富豪, and of those the ones not finished first.
    long long gamesAsTop = 0;
    long long fallsFromTop = 0;
    // How often seat 0 fired each local rule, and the points it brought.
    std::array<long long, localRuleCount> ruleCounts{};
    std::array<long long, localRuleCount> rulePoints{};

    void add(const GameRecord& record);
    double meanPlace() const;  // 1..4; 0 without games
    // Half-width of the 95% interval of the mean place: 1.96 × standard
    // deviation / √games; 0 under two games.
    double meanPlaceHalfWidth() const;
    friend bool operator==(const HistoryTotals&, const HistoryTotals&) = default;
};

// The running totals of all games, kept beside the log: they cover its
// first `coveredLength` bytes, which end with the line whose hash is
// `lastLineHash` (so a log replaced by another is not taken for it).
inline constexpr std::int64_t noGameEnded = std::numeric_limits<std::int64_t>::max();
struct HistoryTotalsRecord {
    std::uint64_t coveredLength = 0;
    std::uint64_t lastLineHash = 0;
    long long damagedLines = 0;  // of the lines covered
    // The earliest end of a game covered: when it lies within the last 30
    // days, so do all the games, and their figures are these.
    std::int64_t earliestEnd = noGameEnded;
    HistoryTotals totals;
    // The same figures over the games played without a hint alone.
    HistoryTotals withoutHints;
    friend bool operator==(const HistoryTotalsRecord&, const HistoryTotalsRecord&) = default;
};
std::string encodeHistoryTotals(const HistoryTotalsRecord& record);
// Nothing for text that is not a whole record whose figures agree, or whose
// counts and sums lie so far out that adding games to them could overflow
// (no history grows near them): the totals are then counted again from the
// log.
std::optional<HistoryTotalsRecord> decodeHistoryTotals(std::string_view text);
// A line's hash, without its newline (FNV-1a); 0 for no line.
std::uint64_t historyLineHash(std::string_view line);

// Which games the statistics pages count.
enum class HistorySpan { All, Last100, Last30Days };

struct RecentGame {
    int game = 0;
    int place = 0;             // seat 0's, 0..3
    long long cumulative = 0;  // seat 0's game points summed over the games shown
    friend bool operator==(const RecentGame&, const RecentGame&) = default;
};

struct HistoryStats {
    HistorySpan span = HistorySpan::All;
    HistoryTotals totals;
    std::vector<RecentGame> last30;  // oldest first
    long long damagedLines = 0;
    // The games with hints are left out of the figures.
    bool withoutHints = false;
    // The span's games in which seat 0 asked for a hint, counted or not.
    long long gamesWithHints = 0;
    friend bool operator==(const HistoryStats&, const HistoryStats&) = default;
};

// The games of `records` (oldest first) a span counts: all, the last 100,
// or those back from the last game to the first that ended more than 30
// days before `now` (calendar seconds).
inline constexpr std::int64_t historyMonthSeconds = 30LL * 24 * 60 * 60;
std::span<const GameRecord> spanOf(std::span<const GameRecord> records, HistorySpan span,
                                   std::int64_t now);
// Seat 0's last 30 games of `records`, oldest first, the points summed from
// the first shown.
std::vector<RecentGame> recentGamesOf(std::span<const GameRecord> records);

// The figures of the records given (oldest first), for the span asked;
// `now` in calendar seconds for the last 30 days. Without hints, the
// span's games with a hint are left out (their count is kept).
HistoryStats statsOf(std::span<const GameRecord> records, HistorySpan span, std::int64_t now,
                     bool withoutHints = false);

}  // namespace kirari

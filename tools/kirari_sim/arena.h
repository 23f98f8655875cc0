// The arena: an agent at seat 0 against a field on duplicate deals, played
// on the pure game model. Deal d is a block of games whose cards come from
// a generator seeded by (seed, d, game) alone; the block is played four
// times, seat 0 holding each of the four hands of every deal once, so luck
// of the cards evens out and agents compare on the very same deals.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "opponents/strong_agent.h"
#include "rules/game_model.h"

namespace kirari {

enum class ArenaAgent : std::uint8_t {
    Random,      // uniform over the legal choices, the pass among them
    Weakest,     // its weakest single or group; passes only when it must
    Character1,  // the characters' procedures, in any seat
    Character2,
    Character3,
    Strong,
};

std::optional<ArenaAgent> agentNamed(std::string_view name);
std::string_view agentName(ArenaAgent agent);

// The baselines' choices for the model's chooser.
ModelChoice weakestChoice(const GameModel& model);
ModelChoice randomChoice(const GameModel& model, std::uint64_t& random);

struct ArenaSettings {
    ArenaAgent agent = ArenaAgent::Strong;
    // Seats 1, 2 and 3.
    std::array<ArenaAgent, 3> field{ArenaAgent::Character1, ArenaAgent::Character2,
                                    ArenaAgent::Character3};
    int deals = 1;
    std::uint32_t seed = 1;
    int gamesPerDeal = 5;
    // The strong agent's search (its seed is drawn for every decision).
    StrongAgentSettings strong;
    // This run plays the deals d with d mod shards == shard.
    int shard = 0;
    int shards = 1;
    // 0: one per core.
    int threads = 0;
    // A line on standard error every few percent.
    bool progress = false;
    // For tests: a decision is timed as 0.01 ms per choice open to it, the
    // same on every run, instead of by the clock.
    bool countedTime = false;
};

// Decision times in bins of 0.01 ms, the last bin taking everything from
// 1 s on: bins add up exactly, so shards merge to the figures of one run.
struct DecisionTimes {
    static constexpr int binCount = 100'001;
    static constexpr double binMs = 0.01;
    std::vector<std::uint64_t> bins = std::vector<std::uint64_t>(binCount, 0);

    void add(double ms);
    void add(const DecisionTimes& other);
    std::uint64_t count() const;
    // The upper edge of the bin holding the q-quantile; 0 with no samples.
    double quantileMs(double q) const;
};

// What seat 0 came to on one deal: 4 × gamesPerDeal games.
struct DealResult {
    int deal = 0;
    int games = 0;
    int placeSum = 0;  // places counted from 1
    int firsts = 0;
    int lasts = 0;
    long long points = 0;
    int refused = 0;
    friend bool operator==(const DealResult&, const DealResult&) = default;
};

// The deal's block, four times over. Its times go into `times`.
DealResult playDeal(const ArenaSettings& settings, int deal, DecisionTimes& times);

struct ArenaRun {
    std::vector<DealResult> deals;  // in deal order
    DecisionTimes times;
};

// Every deal of the settings' shard, on the settings' threads.
ArenaRun runArena(const ArenaSettings& settings);

struct ArenaFigures {
    std::string agent;
    int deals = 0;
    long long games = 0;
    double meanPlace = 0;
    double ci95 = 0;  // 1.96 sd of the per-deal mean places / sqrt(deals)
    double firstRate = 0;
    double lastRate = 0;
    double pointsPerGame = 0;
    long long refused = 0;
    double msMedian = 0;
    double msP99 = 0;
};

ArenaFigures figuresOf(std::string_view agent, const ArenaRun& run);
std::string figuresText(const ArenaFigures& figures);
// The object with the keys agent, deals, games, meanPlace, ci95, firstRate,
// lastRate, pointsPerGame, refused, msMedian, msP99.
nlohmann::json figuresJson(const ArenaFigures& figures);

// A shard's figures with what a merge needs: the settings, every deal's
// result and the decision times.
nlohmann::json shardJson(const ArenaSettings& settings, const ArenaRun& run);

// A shard as read back: its file comes from another machine, so it is held
// to the shape shardJson writes (every key, of its type) and each deal's row
// to what four times gamesPerDeal games can give.
struct ArenaShard {
    std::string source;  // where it came from, for messages: a file's name
    std::string agent;
    int shard = 0;
    int shards = 1;
    std::string settings;  // the settings object as text, keys sorted: alike in one run
    int deals = 0;         // of the whole run
    std::string field;
    std::vector<DealResult> rows;
    std::vector<std::pair<int, std::uint64_t>> timeBins;  // (bin, count), bins rising
};
// Empty when `json` is a shard as the arena writes it; else the field at
// fault and why ("perDeal[2][1]: 7 games, where a deal plays 20").
std::string readShard(const nlohmann::json& json, ArenaShard& shard);
// The shards together, as one run over all their deals. Empty on success,
// else why they do not fit together (other settings, a deal twice or
// missing, more than can be counted), naming the shard's source.
std::string mergeShards(const std::vector<ArenaShard>& shards, std::string& agent,
                        ArenaRun& merged);
// The same from the shards' JSON, each read first (sources "shard 1", ...).
std::string mergeShards(const std::vector<nlohmann::json>& shards, std::string& agent,
                        ArenaRun& merged);

// The commands: kirari-sim arena ... and kirari-sim arena-merge FILE...
// (args[0] is the command's name). Exit status 0, 1 when a shard is not one
// the arena wrote or the shards do not make one run, or 2 on bad input.
int arenaCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int arenaMergeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kirari

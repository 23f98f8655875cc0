/*
 * Plays repeated card games between one agent in seat 0 and a field of three others, and turns the
 * results into figures. runArena spreads the deals of one shard over threads. playDeal plays each
 * deal once per seat rotation, and figuresOf reduces the per-deal sums and time histogram to
 * means, rates and quantiles. A run can be split: shardJson writes the raw rows and bins,
 * readShard checks them, and mergeShards joins them into an ArenaRun that goes through the same
 * figuresOf. Randomness is derived from the seed and the position in the run, so the thread that
 * plays a deal does not affect its cards.
 */
#include "arena.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <numeric>
#include <set>
#include <sstream>
#include <thread>

#include "opponents/character_choice.h"
#include "opponents/strong_agent.h"
#include "platform/whole_file.h"
#include "rules/cards.h"
#include "rules/series.h"

namespace kirari {

namespace {

// The index of a name is the numeric value of its ArenaAgent: agentNamed casts one way and
// agentName the other. A change in the order here must be matched in the enum.
constexpr std::array<std::string_view, 6> agentNames{"random", "weakest", "1", "2", "3", "strong"};

// splitmix64: the arena's own generator for deals and for the random agent.
std::uint64_t nextRandom(std::uint64_t& state) {
    // The state moves on by a fixed step and the output is mixed from it. The arithmetic relies on
    // unsigned wrap-around at 64 bits.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Folds the parts in one by one, each mixed before the next is added, so their order matters: {1,
// 2} and {2, 1} lead to different states. Callers therefore have to keep the order and number of
// parts to get the same games again.
std::uint64_t seedOf(std::initializer_list<std::uint64_t> parts) {
    std::uint64_t state = 0x6B697261ull;
    for (std::uint64_t part : parts) {
        state ^= part;
        state = nextRandom(state);
    }
    return state;
}

// The 54 cards shuffled: hand h is cards 13h .. 13h + 12, the last two are
// left over. Seeded by the deal and the game alone.
std::array<Card, deckSize> shuffledDeck(std::uint32_t seed, int deal, int game) {
    // Starts from cards numbered 0 to 53 and shuffles from the back: position i swaps with one of
    // positions 0 to i, itself included. Since the rotation is not part of the seed, the four
    // rotations of a deal see the same deck.
    std::array<Card, deckSize> cards{};
    std::iota(cards.begin(), cards.end(), 0);
    std::uint64_t random =
        seedOf({seed, static_cast<std::uint64_t>(deal), static_cast<std::uint64_t>(game)});
    for (int i = deckSize - 1; i > 0; --i)
        std::swap(cards[i], cards[nextRandom(random) % static_cast<std::uint64_t>(i + 1)]);
    return cards;
}

// Passes a decision to the agent's own function. The random state moves on for the Random agent
// alone; the strong agent gets its seed inside its settings.
ModelChoice choiceOf(ArenaAgent agent, const GameModel& model, std::uint64_t& random,
                     StrongAgentSettings strong) {
    switch (agent) {
        case ArenaAgent::Random:
            return randomChoice(model, random);
        case ArenaAgent::Weakest:
            return weakestChoice(model);
        case ArenaAgent::Character1:
        case ArenaAgent::Character2:
        case ArenaAgent::Character3:
            // Turns the enumerator into a character number from 1 to 3: Character1 gives 0 + 1,
            // Character3 gives 2 + 1. This needs the three enumerators to be consecutive.
            return characterChoice(
                model, static_cast<int>(agent) - static_cast<int>(ArenaAgent::Character1) + 1);
        case ArenaAgent::Strong:
            return strongChoice(model, strong);
    }
    return ModelChoice{};
}

// The next game of the block on the table: reset as the series resets it
// (places, titles and points carry on), hands from the deal's generator,
// seat s holding hand (s + rotation) mod 4.
void dealGame(TableRecord& table, const ArenaSettings& settings, int deal, int game, int rotation) {
    // The game's events are of no use to the arena, so they go to a sink.
    IgnoredEvents ignored;
    beginGame(table, ignored);
    const auto cards = shuffledDeck(settings.seed, deal, game);
    for (int seat = 0; seat < seatCount; ++seat) {
        // With rotation 1, seat 0 takes hand 1 (cards 13 to 25) and seat 3 wraps round to hand 0.
        // Over the four rotations each seat holds each hand once, which evens out the luck of the
        // cards.
        const int dealt = (seat + rotation) % seatCount;
        table.hands[seat] = emptyHand();
        std::copy_n(cards.begin() + dealt * handSlots, handSlots, table.hands[seat].begin());
        table.handCount[seat] = handSlots;
    }
    table.deck.clear();
}

// Uses the steady clock, so a change to the system time during a decision cannot distort the
// measurement.
double elapsedMs(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Formats with a set number of decimals: 2.5 with 3 decimals gives "2.500". Output longer than the
// buffer is cut by snprintf rather than written past its end.
std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Joins the names with commas and no spaces, as in "1,2,3". readShard splits the text at the same
// commas, so the two have to agree on the separator.
std::string fieldText(const std::array<ArenaAgent, 3>& field) {
    std::string text;
    for (ArenaAgent agent : field) {
        if (!text.empty()) text += ',';
        text += agentName(agent);
    }
    return text;
}

// Carries a message about a bad command line from the parsing helpers to arenaCommand, which
// prints it and returns 2.
struct BadArenaInput {
    std::string message;
};

// Reads a whole number from low to high, both included, or throws BadArenaInput.
int parseCount(const std::string& option, const std::string& text, int low, int high) {
    int number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // Requiring the parse to stop at the end refuses trailing text such as "12x". Numbers too
    // large for an int come back as an error, so they are refused before the range is looked at.
    if (error != std::errc() || stop != end || number < low || number > high) {
        throw BadArenaInput{option + ": \"" + text + "\" is not a number from " +
                            std::to_string(low) + " to " + std::to_string(high)};
    }
    return number;
}

// Turns an unknown name into a message that names the option it came from, so --agent and --field
// can share this.
ArenaAgent parseAgent(const std::string& option, const std::string& text) {
    const auto agent = agentNamed(text);
    if (!agent) {
        throw BadArenaInput{option + ": \"" + text +
                            "\" is not an agent (random, weakest, 1, 2, 3, strong)"};
    }
    return *agent;
}

}  // namespace

// Handles two kinds of decision: outside a turn it picks single cards from the hand to discard or
// give, and in a turn it picks the lowest-ranked legal play.
ModelChoice weakestChoice(const GameModel& model) {
    const Hand& hand = model.table().hands[model.chooser()];
    if (model.stage() != ModelStage::Turn) {
        // The hand is kept weakest first.
        ModelChoice choice;
        choice.kind =
            model.stage() == ModelStage::Discards ? ModelChoice::Discard : ModelChoice::Give;
        // Empty slots can lie between cards, so they are skipped. The walk ends once enough cards
        // are taken, or with fewer if the hand runs out.
        for (int slot = 0; slot < handSlots && choice.count < model.cardsToChoose(); ++slot) {
            if (hand[slot] != emptySlot) choice.cards[choice.count++] = hand[slot];
        }
        return choice;
    }
    const std::vector<ModelChoice> legal = model.legalChoices();
    // Singles and groups before runs, then the weakest, then the fewest
    // jokers, then the most cards.
    const auto key = [&](const ModelChoice& choice) {
        // Only the first count entries of the choice's cards belong to it, so the joker count
        // stops there.
        const PlayClass play = classifyPlay(model.table(), choice.chosen());
        const auto jokers = std::count_if(choice.cards.begin(), choice.cards.begin() + choice.count,
                                          [](Card card) { return isJoker(card); });
        // Tuples compare from left to right, and false sorts before true, so groups come first.
        // The count is negated so that more cards sort lower. A single of strength 4 thus beats a
        // pair of strength 5, while at equal strength and jokers the pair wins, as -2 is below -1.
        return std::tuple{play.kind != PlayKind::Group, play.strength, jokers, -choice.count};
    };
    const ModelChoice* best = nullptr;
    for (const ModelChoice& choice : legal) {
        if (choice.kind != ModelChoice::Play) continue;
        // The strict comparison keeps the earliest of equal plays, so the result follows the order
        // of legalChoices and is repeatable.
        if (!best || key(choice) < key(*best)) best = &choice;
    }
    // With no play among the legal choices, the default ModelChoice is returned.
    return best ? *best : ModelChoice{};
}

// Each call with at least one legal choice uses one draw from the caller's state. The empty case
// returns first, since the remainder by a size of 0 is undefined.
ModelChoice randomChoice(const GameModel& model, std::uint64_t& random) {
    const std::vector<ModelChoice> legal = model.legalChoices();
    if (legal.empty()) return ModelChoice{};
    return legal[nextRandom(random) % legal.size()];
}

// Matches the full name exactly, case included. Command-line parsing and shard reading both use
// it, so they accept the same names.
std::optional<ArenaAgent> agentNamed(std::string_view name) {
    for (std::size_t i = 0; i < agentNames.size(); ++i) {
        if (agentNames[i] == name) return static_cast<ArenaAgent>(i);
    }
    return std::nullopt;
}

std::string_view agentName(ArenaAgent agent) {
    return agentNames[static_cast<std::size_t>(agent)];
}

// Counts a time in a histogram of fixed-width bins: a time of 2.5 widths goes to bin 2. The last
// bin takes everything at or beyond its start, and negative times go to bin 0.
void DecisionTimes::add(double ms) {
    const double bin = std::floor(ms / binMs);
    // The comparison with the last bin is done in floating point before the cast, because
    // converting a double too large for the integer type is undefined.
    bins[bin >= binCount - 1 ? binCount - 1 : static_cast<std::size_t>(std::max(bin, 0.0))] += 1;
}

// Adds bin by bin, so histograms from several workers combine without loss and in any order.
void DecisionTimes::add(const DecisionTimes& other) {
    for (int i = 0; i < binCount; ++i) bins[i] += other.bins[i];
}

std::uint64_t DecisionTimes::count() const {
    return std::accumulate(bins.begin(), bins.end(), std::uint64_t{0});
}

// Walks the bins until the share q of all decisions has been seen and returns the upper edge of
// that bin. With 6 decisions in bin 0 and 4 in bin 2, the median needs 5 and gives 1 width; p99
// needs ceil(9.9) = 10 and gives 3 widths. An empty histogram gives 0.
double DecisionTimes::quantileMs(double q) const {
    const std::uint64_t total = count();
    if (total == 0) return 0;
    const auto needed = static_cast<std::uint64_t>(std::ceil(q * static_cast<double>(total)));
    std::uint64_t seen = 0;
    for (int i = 0; i < binCount; ++i) {
        seen += bins[i];
        // At least one decision is needed even for q = 0; otherwise the first bin would be
        // returned even if it were empty.
        if (seen >= std::max<std::uint64_t>(needed, 1)) return (i + 1) * binMs;
    }
    return binCount * binMs;
}

// Plays gamesPerDeal games in each of four rotations, so 5 games per deal give 20 games, and sums
// the results of seat 0. Decision times go to the caller's histogram, which the calling worker
// owns, so no lock is needed here.
DealResult playDeal(const ArenaSettings& settings, int deal, DecisionTimes& times) {
    DealResult result;
    result.deal = deal;
    for (int rotation = 0; rotation < seatCount; ++rotation) {
        // All Random seats of one rotation share this state, and it runs on through the rotation's
        // games. Seeding it here makes the draws independent of other deals and rotations.
        std::uint64_t random = seedOf({settings.seed, static_cast<std::uint64_t>(deal),
                                       static_cast<std::uint64_t>(rotation), 0x72616E64ull});
        // A fresh table for each rotation: places, titles and points carry over between the games
        // of one rotation but not into the next.
        TableRecord table;
        for (int game = 0; game < settings.gamesPerDeal; ++game) {
            dealGame(table, settings, deal, game, rotation);
            GameModel model = GameModel::afterDeal(table);
            int step = 0;
            while (model.stage() != ModelStage::Over) {
                const int seat = model.chooser();
                // Seat 0 is the agent being measured; seats 1 to 3 take field entries 0 to 2.
                const ArenaAgent agent = seat == 0 ? settings.agent : settings.field[seat - 1];
                StrongAgentSettings strong = settings.strong;
                // The step counter gives each decision of a game its own seed, whichever seat
                // decides. It starts at 0 again in the next game, where the game number keeps the
                // seeds apart.
                strong.seed = static_cast<std::uint32_t>(
                    seedOf({settings.seed, static_cast<std::uint64_t>(deal),
                            static_cast<std::uint64_t>(rotation), static_cast<std::uint64_t>(game),
                            static_cast<std::uint64_t>(step++)}));
                const auto start = std::chrono::steady_clock::now();
                const ModelChoice choice = choiceOf(agent, model, random, strong);
                if (seat == 0) {
                    // With countedTime, a decision with n legal choices is recorded as n bin
                    // widths instead of clock time, so the time figures can be repeated. This must
                    // come before apply, which moves the model on to another decision.
                    times.add(settings.countedTime
                                  ? static_cast<double>(model.legalChoices().size()) *
                                        DecisionTimes::binMs
                                  : elapsedMs(start));
                }
                // A refused choice is replaced by the first legal one so that the game can go on.
                // Refusals count for seat 0 alone; a field agent's refusal is replaced without
                // being recorded.
                if (model.apply(choice)) continue;
                if (seat == 0) ++result.refused;
                const std::vector<ModelChoice> legal = model.legalChoices();
                if (legal.empty() || !model.apply(legal.front())) {
                    // Nothing the rules take: the model is broken; no figures.
                    throw std::logic_error("arena: no choice taken in deal " +
                                           std::to_string(deal));
                }
            }
            // The model played on its own state, so the finished table is taken back here. Without
            // this the next game would not see the places and points of this one.
            table = model.table();
            const int place = table.finishPlace[0];
            ++result.games;
            // finishPlace counts from 0, while the sum uses places 1 to 4. A last place adds 4 to
            // placeSum and 1 to lasts.
            result.placeSum += place + 1;
            result.firsts += place == 0;
            result.lasts += place == seatCount - 1;
            result.points += table.gamePoints(0);
        }
    }
    return result;
}

// Plays the deals of one shard and returns them in deal order, whatever order the workers finish
// in.
ArenaRun runArena(const ArenaSettings& settings) {
    std::vector<int> deals;
    // Shards take deals in turn: shard 1 of 4 with 10 deals plays 1, 5 and 9. readRow checks the
    // same rule through the remainder.
    for (int d = settings.shard; d < settings.deals; d += settings.shards) deals.push_back(d);
    ArenaRun run;
    // Sized before the threads start, so the vector does not move and each worker writes to its
    // own element without a lock.
    run.deals.resize(deals.size());
    // hardware_concurrency may return 0 when the count is unknown, so 1 is the least.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // No more workers than deals, and at least one even if the shard has no deals, since the
    // calling thread also works.
    const int workers = std::max(1, std::min(settings.threads > 0 ? settings.threads : cores,
                                             static_cast<int>(deals.size())));
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex merging;
    std::exception_ptr failure;
    const auto work = [&] {
        // Each worker keeps its own histogram and merges it once at the end, which avoids a lock
        // per decision.
        DecisionTimes times;
        try {
            // The atomic increment hands each index to one worker. Slow deals do not hold up the
            // others, as workers take the next index when they are free.
            for (std::size_t i = next++; i < deals.size(); i = next++) {
                run.deals[i] = playDeal(settings, deals[i], times);
                const std::size_t finished = ++done;
                // Reports about every twentieth of the work: 200 deals give a line per 10. With
                // fewer than 20 deals the step would be 0, so it is raised to 1 to keep the
                // remainder defined.
                const std::size_t step = std::max<std::size_t>(1, deals.size() / 20);
                if (settings.progress && finished % step == 0) {
                    const std::lock_guard lock(merging);
                    std::cerr << "arena: " << finished << "/" << deals.size() << " deals\n";
                }
            }
        } catch (...) {
            // An exception that left a thread's function would end the program, so it is stored
            // for the calling thread. Moving next to the end stops new deals, while deals already
            // begun run to their end. This lock is released with the block, before the same mutex
            // is taken below.
            const std::lock_guard lock(merging);
            failure = std::current_exception();
            next = deals.size();
        }
        const std::lock_guard lock(merging);
        run.times.add(times);
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread is itself a worker.
    for (int w = 1; w < workers; ++w) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
    // Rethrown after all threads are joined, since destroying a joinable thread would terminate
    // the program.
    if (failure) std::rethrow_exception(failure);
    return run;
}

// Works from sums and bins alone, so a single run and a merge of shards use the same calculation.
ArenaFigures figuresOf(std::string_view agent, const ArenaRun& run) {
    ArenaFigures figures;
    figures.agent = agent;
    figures.deals = static_cast<int>(run.deals.size());
    long long placeSum = 0, firsts = 0, lasts = 0, points = 0;
    // Holds the mean place of each deal. The rotations of a deal share their cards, so the deal,
    // not the single game, is the unit for the spread.
    std::vector<double> means;
    for (const DealResult& deal : run.deals) {
        figures.games += deal.games;
        placeSum += deal.placeSum;
        firsts += deal.firsts;
        lasts += deal.lasts;
        points += deal.points;
        figures.refused += deal.refused;
        if (deal.games > 0) means.push_back(static_cast<double>(deal.placeSum) / deal.games);
    }
    if (figures.games > 0) {
        const double games = figures.games;
        figures.meanPlace = static_cast<double>(placeSum) / games;
        figures.firstRate = static_cast<double>(firsts) / games;
        figures.lastRate = static_cast<double>(lasts) / games;
        figures.pointsPerGame = static_cast<double>(points) / games;
    }
    // A spread needs two deals, as the variance divides by n - 1; with fewer, ci95 keeps its
    // default.
    if (means.size() > 1) {
        const double n = static_cast<double>(means.size());
        const double mean = std::accumulate(means.begin(), means.end(), 0.0) / n;
        double squares = 0;
        for (double m : means) squares += (m - mean) * (m - mean);
        // Half the width of a 95% interval under the normal approximation. Deal means of 2.0, 2.5
        // and 3.0 give squares of 0.5, a deviation of 0.5 and 1.96 * 0.5 / sqrt(3), about 0.566.
        figures.ci95 = 1.96 * std::sqrt(squares / (n - 1)) / std::sqrt(n);
    }
    figures.msMedian = run.times.quantileMs(0.5);
    figures.msP99 = run.times.quantileMs(0.99);
    return figures;
}

// The rates are printed as fractions from 0 to 1, not as percentages.
std::string figuresText(const ArenaFigures& figures) {
    std::ostringstream text;
    text << "agent: " << figures.agent << '\n'
         << "deals: " << figures.deals << '\n'
         << "games: " << figures.games << '\n'
         << "mean place: " << fixed(figures.meanPlace, 3) << " ± " << fixed(figures.ci95, 3) << '\n'
         << "first rate: " << fixed(figures.firstRate, 3) << '\n'
         << "last rate: " << fixed(figures.lastRate, 3) << '\n'
         << "points per game: " << fixed(figures.pointsPerGame, 1) << '\n'
         << "refused: " << figures.refused << '\n'
         << "ms per decision: median " << fixed(figures.msMedian, 2) << ", p99 "
         << fixed(figures.msP99, 2) << '\n';
    return text.str();
}

// readShard looks up these same keys in a shard's file, so renaming one here makes new shards
// unreadable until it is renamed there too.
nlohmann::json figuresJson(const ArenaFigures& figures) {
    return {{"agent", figures.agent},       {"deals", figures.deals},
            {"games", figures.games},       {"meanPlace", figures.meanPlace},
            {"ci95", figures.ci95},         {"firstRate", figures.firstRate},
            {"lastRate", figures.lastRate}, {"pointsPerGame", figures.pointsPerGame},
            {"refused", figures.refused},   {"msMedian", figures.msMedian},
            {"msP99", figures.msP99}};
}

// Adds to the figures what a merge needs: the shard's position, the settings, the rows and the
// histogram.
nlohmann::json shardJson(const ArenaSettings& settings, const ArenaRun& run) {
    nlohmann::json json = figuresJson(figuresOf(agentName(settings.agent), run));
    json["shard"] = {settings.shard, settings.shards};
    // mergeShards compares this object as text, so a setting that changes the games belongs here.
    // Its "deals" is the size of the whole run, while the top-level "deals" counts this shard's
    // own.
    json["settings"] = {{"seed", settings.seed},
                        {"strongMoves", settings.strong.moves},
                        {"field", fieldText(settings.field)},
                        {"gamesPerDeal", settings.gamesPerDeal},
                        {"deals", settings.deals}};
    // Made an array explicitly, so that a shard without deals writes [] and not null, which
    // readShard would refuse.
    nlohmann::json deals = nlohmann::json::array();
    for (const DealResult& deal : run.deals) {
        // The column order is a format shared with readRow, which reads by position.
        deals.push_back({deal.deal, deal.games, deal.placeSum, deal.firsts, deal.lasts, deal.points,
                         deal.refused});
    }
    json["perDeal"] = std::move(deals);
    nlohmann::json bins = nlohmann::json::array();
    for (int i = 0; i < DecisionTimes::binCount; ++i) {
        // Empty bins are left out. The rest come out in rising order with counts above 0, as
        // readShard demands.
        if (run.times.bins[i] > 0) bins.push_back({i, run.times.bins[i]});
    }
    json["timeBins"] = std::move(bins);
    return json;
}

namespace {

using Json = nlohmann::json;

// Why a shard is not one the arena wrote; thrown while it is read, caught
// by readShard alone.
struct ShardFault {
    std::string message;
};

// A value as the message shows it, cut short if long.
std::string shown(const Json& value) {
    std::string text = value.dump();
    // Keeps 37 characters and three dots, so the result is at most 40 characters.
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// Returns a reference into the object, which must outlive it. An empty where means the top level;
// otherwise the message names a path such as "settings.seed".
const Json& memberOf(const Json& object, const std::string& where, const char* key) {
    const std::string field = where.empty() ? key : where + "." + key;
    const auto found = object.find(key);
    if (found == object.end()) throw ShardFault{field + ": missing"};
    return *found;
}

std::int64_t integerIn(const Json& value, const std::string& field, std::int64_t low,
                       std::int64_t high) {
    // A number written as 3.0 is stored as floating point and is refused here, even though its
    // value is whole.
    if (!value.is_number_integer())
        throw ShardFault{field + ": " + shown(value) + " is not a whole number"};
    // Read as unsigned when it is, so that no value wraps round on the way.
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // A value such as 2^63 would turn negative when read as signed. It is marked as not fitting
    // instead, and the 0 put in its place is not returned.
    const bool fits = !value.is_number_unsigned() || value.get<std::uint64_t>() <= largest;
    const std::int64_t number = fits ? value.get<std::int64_t>() : 0;
    if (!fits || number < low || number > high) {
        throw ShardFault{field + ": " + shown(value) + " is not from " + std::to_string(low) +
                         " to " + std::to_string(high)};
    }
    return number;
}

// A figure, from low to high.
void checkFigure(const Json& object, const char* key, double low, double high) {
    const Json& value = memberOf(object, "", key);
    if (!value.is_number())
        throw ShardFault{std::string(key) + ": " + shown(value) + " is not a number"};
    const double figure = value.get<double>();
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(figure >= low && figure <= high)) {
        throw ShardFault{std::string(key) + ": " + shown(value) + " is not from " + fixed(low, 2) +
                         " to " + fixed(high, 2)};
    }
}

std::string textOf(const Json& value, const std::string& field) {
    if (!value.is_string()) throw ShardFault{field + ": " + shown(value) + " is not a string"};
    return value.get<std::string>();
}

// Without a size any length is accepted. The same reference comes back, so calls can be nested
// around memberOf.
const Json& arrayOf(const Json& value, const std::string& field, std::optional<std::size_t> size) {
    if (!value.is_array()) throw ShardFault{field + ": " + shown(value) + " is not an array"};
    if (size && value.size() != *size) {
        throw ShardFault{field + ": " + std::to_string(value.size()) + " items, not " +
                         std::to_string(*size)};
    }
    return value;
}

// One deal's row, [deal, games, placeSum, firsts, lasts, points, refused],
// held to what the deal's games can give.
DealResult readRow(const Json& value, const std::string& field, const ArenaShard& shard,
                   int gamesPerDeal) {
    const Json& row = arrayOf(value, field, 7);
    DealResult deal;
    deal.deal = static_cast<int>(integerIn(row[0], field + " deal", 0, shard.deals - 1));
    // Uses the shard's position and the deal count, so readShard has to fill these in before it
    // reads rows.
    if (deal.deal % shard.shards != shard.shard) {
        throw ShardFault{field + " deal: " + std::to_string(deal.deal) + " is not one of shard " +
                         std::to_string(shard.shard) + "/" + std::to_string(shard.shards)};
    }
    const int games = seatCount * gamesPerDeal;
    // Low and high are equal, so just the full number of games passes: 5 games per deal must show
    // 20.
    deal.games = static_cast<int>(integerIn(row[1], field + " games", games, games));
    deal.firsts = static_cast<int>(integerIn(row[3], field + " firsts", 0, games));
    // One game cannot be both a first and a last, so the lasts are limited to the games left over.
    deal.lasts = static_cast<int>(integerIn(row[4], field + " lasts", 0, games - deal.firsts));
    // Places 1 to 4: the firsts and lasts fix part of the sum, the other
    // games give 2 or 3 each.
    const int others = games - deal.firsts - deal.lasts;
    // With 4 games, 1 first and 1 last, the fixed part is 1 + 4 = 5. The other 2 games add 4 to 6,
    // so the sum must lie from 9 to 11. That is why columns 3 and 4 are read before column 2.
    const int fixedPart = deal.firsts + seatCount * deal.lasts;
    deal.placeSum = static_cast<int>(
        integerIn(row[2], field + " placeSum", fixedPart + 2 * others, fixedPart + 3 * others));
    const std::int64_t mostPoints = std::int64_t{games} * ScoreBook::limit;
    deal.points = integerIn(row[5], field + " points", -mostPoints, mostPoints);
    deal.refused =
        static_cast<int>(integerIn(row[6], field + " refused", 0, std::numeric_limits<int>::max()));
    return deal;
}

}  // namespace

// Fills the shard from parsed JSON and returns an empty string, or returns the first fault found.
// After a fault the shard may be partly filled and should not be used. The source is left to the
// caller.
std::string readShard(const nlohmann::json& json, ArenaShard& shard) {
    if (!json.is_object() || !json.contains("perDeal") || !json.contains("settings"))
        return "not a shard's results (run the arena with --shard K/N --json)";
    try {
        shard.agent = textOf(memberOf(json, "", "agent"), "agent");
        if (!agentNamed(shard.agent))
            throw ShardFault{"agent: \"" + shard.agent + "\" is no agent"};
        const Json& position = arrayOf(memberOf(json, "", "shard"), "shard", 2);
        // The number of shards is read before the index because it sets the index's upper limit.
        shard.shards = static_cast<int>(integerIn(position[1], "shard[1]", 1, 1'000'000));
        shard.shard = static_cast<int>(integerIn(position[0], "shard[0]", 0, shard.shards - 1));

        const Json& settings = memberOf(json, "", "settings");
        if (!settings.is_object())
            throw ShardFault{"settings: " + shown(settings) + " is not an object"};
        // The seed and strongMoves are checked but not stored by themselves; they take part in the
        // comparison through the settings text below.
        integerIn(memberOf(settings, "settings", "seed"), "settings.seed", 0,
                  std::numeric_limits<std::uint32_t>::max());
        integerIn(memberOf(settings, "settings", "strongMoves"), "settings.strongMoves", 1,
                  100'000'000);
        const int gamesPerDeal = static_cast<int>(integerIn(
            memberOf(settings, "settings", "gamesPerDeal"), "settings.gamesPerDeal", 1, 1000));
        shard.deals = static_cast<int>(
            integerIn(memberOf(settings, "settings", "deals"), "settings.deals", 1, 100'000'000));
        shard.field = textOf(memberOf(settings, "settings", "field"), "settings.field");
        // Starts with one name and adds one per comma, so two commas give three names, one for
        // each seat but seat 0.
        std::vector<std::string> agents{""};
        for (char c : shard.field) {
            if (c == ',') {
                agents.emplace_back();
            } else {
                agents.back() += c;
            }
        }
        if (agents.size() != seatCount - 1 ||
            !std::ranges::all_of(
                agents, [](const std::string& name) { return agentNamed(name).has_value(); })) {
            throw ShardFault{"settings.field: \"" + shard.field +
                             "\" is not three agents, comma-separated"};
        }
        // The JSON library keeps object keys sorted, so equal settings give equal text even if the
        // file lists them in another order.
        shard.settings = settings.dump();

        // The shard's own figures: the merge counts them again from the
        // rows, but a file that holds impossible ones is no arena's.
        const std::int64_t mostGames = std::int64_t{seatCount} * gamesPerDeal * shard.deals;
        const std::int64_t deals = integerIn(memberOf(json, "", "deals"), "deals", 0, shard.deals);
        const std::int64_t games = integerIn(memberOf(json, "", "games"), "games", 0, mostGames);
        // A shard without games must show a mean place of 0; otherwise it lies from 1 to 4.
        checkFigure(json, "meanPlace", games > 0 ? 1 : 0, games > 0 ? seatCount : 0);
        checkFigure(json, "ci95", 0, seatCount);
        checkFigure(json, "firstRate", 0, 1);
        checkFigure(json, "lastRate", 0, 1);
        checkFigure(json, "pointsPerGame", -ScoreBook::limit, ScoreBook::limit);
        integerIn(memberOf(json, "", "refused"), "refused", 0,
                  std::numeric_limits<std::int64_t>::max());
        checkFigure(json, "msMedian", 0, DecisionTimes::binCount * DecisionTimes::binMs);
        checkFigure(json, "msP99", 0, DecisionTimes::binCount * DecisionTimes::binMs);

        const Json& rows = arrayOf(memberOf(json, "", "perDeal"), "perDeal", std::nullopt);
        if (static_cast<std::int64_t>(rows.size()) != deals) {
            throw ShardFault{"perDeal: " + std::to_string(rows.size()) +
                             " rows, where deals says " + std::to_string(deals)};
        }
        shard.rows.clear();
        std::int64_t gamesInRows = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            shard.rows.push_back(
                readRow(rows[i], "perDeal[" + std::to_string(i) + "]", shard, gamesPerDeal));
            gamesInRows += shard.rows.back().games;
        }
        // Compares the stated total with the rows, each of which was already held to the full
        // number of games.
        if (gamesInRows != games) {
            throw ShardFault{"games: " + std::to_string(games) + ", where the rows hold " +
                             std::to_string(gamesInRows)};
        }

        const Json& bins = arrayOf(memberOf(json, "", "timeBins"), "timeBins", std::nullopt);
        shard.timeBins.clear();
        for (std::size_t i = 0; i < bins.size(); ++i) {
            const std::string field = "timeBins[" + std::to_string(i) + "]";
            const Json& bin = arrayOf(bins[i], field, 2);
            // Bins must rise strictly, so none appears twice: after bin 7 the next may be 8 or
            // more. After the last bin the lower limit passes the upper one and a further entry is
            // refused.
            const int lowest = shard.timeBins.empty() ? 0 : shard.timeBins.back().first + 1;
            const auto index = static_cast<int>(
                integerIn(bin[0], field + " bin", lowest, DecisionTimes::binCount - 1));
            // The parser stores non-negative whole numbers as unsigned, so negative and fractional
            // counts fail this test.
            if (!bin[1].is_number_unsigned() || bin[1].get<std::uint64_t>() == 0)
                throw ShardFault{field + " count: " + shown(bin[1]) + " is not a count above 0"};
            shard.timeBins.emplace_back(index, bin[1].get<std::uint64_t>());
        }
    } catch (const ShardFault& fault) {
        return fault.message;
    }
    return {};
}

// Joins checked shards into one run and returns an empty string, or the reason they do not belong
// together. The agent and merged are written along the way, so they mean nothing after a failure.
std::string mergeShards(const std::vector<ArenaShard>& shards, std::string& agent,
                        ArenaRun& merged) {
    merged = ArenaRun{};
    if (shards.empty()) return "no shards";
    const ArenaShard& first = shards.front();
    agent = first.agent;
    std::set<int> shardsSeen;
    std::uint64_t decisions = 0;
    for (const ArenaShard& shard : shards) {
        if (shard.settings != first.settings || shard.agent != first.agent ||
            shard.shards != first.shards) {
            return shard.source + ": from a run with other settings than " + first.source;
        }
        if (!shardsSeen.insert(shard.shard).second) {
            return shard.source + ": shard " + std::to_string(shard.shard) + "/" +
                   std::to_string(shard.shards) + " given twice";
        }
        merged.deals.insert(merged.deals.end(), shard.rows.begin(), shard.rows.end());
        // The quantiles count through every bin: the whole must fit.
        for (const auto& [bin, count] : shard.timeBins) {
            // Once the total of all decisions fits, each single bin fits too, so the addition
            // below needs no check of its own.
            if (__builtin_add_overflow(decisions, count, &decisions))
                return shard.source + ": timeBins: more decisions than can be counted";
            merged.times.bins[static_cast<std::size_t>(bin)] += count;
        }
    }
    // Puts the deals in the order an unsplit run gives them, so the floating-point sums in
    // figuresOf run in the same order.
    std::sort(merged.deals.begin(), merged.deals.end(),
              [](const DealResult& a, const DealResult& b) { return a.deal < b.deal; });
    // Every row read holds a deal of the run and of its shard: a deal is
    // missing or one is given twice (inside one shard).
    for (int d = 0; d < static_cast<int>(merged.deals.size()); ++d) {
        // Up to index d the deals match their positions, so the first mismatch tells the fault: 0,
        // 1, 1 shows a repeat at index 2, and 0, 1, 3 shows that deal 2 is missing.
        if (merged.deals[d].deal < d)
            return "deal " + std::to_string(merged.deals[d].deal) + " given twice";
        if (merged.deals[d].deal > d) return "deal " + std::to_string(d) + " is missing";
    }
    // The loop cannot see a gap at the end. With deals 0 to n - 1 present, the first one missing
    // is n.
    if (static_cast<int>(merged.deals.size()) < first.deals)
        return "deal " + std::to_string(merged.deals.size()) + " is missing";
    // The figures sum the points in deal order: every partial sum must fit.
    long long points = 0;
    // figuresOf repeats this sum without a check, so a signed overflow has to be ruled out here.
    for (const DealResult& deal : merged.deals) {
        if (__builtin_add_overflow(points, deal.points, &points))
            return "the deals' points add up past what can be counted";
    }
    return {};
}

// Reads each JSON value first, then merges. The names in messages count from 1 by position in the
// list and are not the shards' own indices.
std::string mergeShards(const std::vector<nlohmann::json>& shards, std::string& agent,
                        ArenaRun& merged) {
    std::vector<ArenaShard> read(shards.size());
    for (std::size_t i = 0; i < shards.size(); ++i) {
        read[i].source = "shard " + std::to_string(i + 1);
        if (std::string failure = readShard(shards[i], read[i]); !failure.empty())
            return read[i].source + ": " + failure;
    }
    return mergeShards(read, agent, merged);
}

// Returns 0 on success and 2 for a bad command line. Other exceptions, such as the one playDeal
// throws when no choice is taken, pass on to the caller. Parsing starts at argument 1.
int arenaCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        ArenaSettings settings;
        bool agentGiven = false, dealsGiven = false, json = false, sharded = false;
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string& option = args[i];
            if (option == "--json") {
                json = true;
                continue;
            }
            // --json is the one option without a value and is handled above, so from here on each
            // option takes the next argument. The check comes before the name is looked at, so an
            // unknown option in last place gets this message.
            if (i + 1 == args.size()) throw BadArenaInput{option + ": a value must follow"};
            const std::string& value = args[++i];
            if (option == "--agent") {
                settings.agent = parseAgent(option, value);
                agentGiven = true;
            } else if (option == "--deals") {
                settings.deals = parseCount(option, value, 1, 100'000'000);
                dealsGiven = true;
            } else if (option == "--seed") {
                // Read directly as 32 unsigned bits because parseCount works with int, which
                // cannot hold the upper half of the range. A minus sign is refused for an unsigned
                // type.
                std::uint32_t seed = 0;
                const char* end = value.data() + value.size();
                const auto [stop, error] = std::from_chars(value.data(), end, seed);
                if (error != std::errc() || stop != end)
                    throw BadArenaInput{"--seed: \"" + value +
                                        "\" is not a number from 0 to 4294967295"};
                settings.seed = seed;
            } else if (option == "--field") {
                std::vector<std::string> names{""};
                for (char c : value) {
                    if (c == ',') {
                        names.emplace_back();
                    } else {
                        names.back() += c;
                    }
                }
                if (names.size() != 3)
                    throw BadArenaInput{"--field: three agents, comma-separated"};
                for (int seat = 0; seat < 3; ++seat)
                    settings.field[seat] = parseAgent(option, names[seat]);
            } else if (option == "--games-per-deal") {
                settings.gamesPerDeal = parseCount(option, value, 1, 1000);
            } else if (option == "--strong-moves") {
                settings.strong.moves = parseCount(option, value, 1, 100'000'000);
            } else if (option == "--threads") {
                settings.threads = parseCount(option, value, 1, 1024);
            } else if (option == "--shard") {
                const auto slash = value.find('/');
                if (slash == std::string::npos) throw BadArenaInput{"--shard: K/N, as 0/4"};
                // N is read first because K may go no higher than N - 1: with 4 shards, 0/4 to 3/4
                // are accepted.
                settings.shards = parseCount("--shard", value.substr(slash + 1), 1, 1'000'000);
                settings.shard =
                    parseCount("--shard", value.substr(0, slash), 0, settings.shards - 1);
                sharded = true;
            } else {
                throw BadArenaInput{"unknown option \"" + option + "\""};
            }
        }
        if (!agentGiven || !dealsGiven) throw BadArenaInput{"arena needs --agent and --deals"};
        settings.progress = settings.deals >= 40;
        const ArenaRun run = runArena(settings);
        // Rows and bins are written when --shard and --json are both given. With --shard alone the
        // text shows the figures of that shard's deals, which cannot be merged later.
        if (sharded && json) {
            out << shardJson(settings, run).dump() << '\n';
        } else if (json) {
            out << figuresJson(figuresOf(agentName(settings.agent), run)).dump() << '\n';
        } else {
            out << "field: " << fieldText(settings.field) << '\n'
                << figuresText(figuresOf(agentName(settings.agent), run));
        }
        return 0;
    } catch (const BadArenaInput& bad) {
        err << "kirari-sim: " << bad.message << '\n';
        return 2;
    }
}

int arenaMergeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Returned when a file's content is faulty or the shards do not fit together; 2 stands for
    // wrong usage or a file that cannot be read.
    constexpr int damagedShard = 1;
    bool json = false;
    std::vector<ArenaShard> shards;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
            continue;
        }
        const auto bytes = readWholeFile(args[i]);
        if (!bytes) {
            err << "kirari-sim: " << args[i] << ": cannot be read\n";
            return 2;
        }
        // With exceptions turned off, bad JSON gives a discarded value, which is tested below.
        const nlohmann::json parsed = nlohmann::json::parse(*bytes, nullptr, false);
        // The reference is used within this pass alone, since the next emplace_back may move the
        // elements.
        ArenaShard& shard = shards.emplace_back();
        shard.source = args[i];
        const std::string failure =
            parsed.is_discarded() ? "not valid JSON" : readShard(parsed, shard);
        if (!failure.empty()) {
            err << "kirari-sim: " << args[i] << ": " << failure << '\n';
            return damagedShard;
        }
    }
    if (shards.empty()) {
        err << "kirari-sim: usage: kirari-sim arena-merge FILE... [--json]\n";
        return 2;
    }
    std::string agent;
    ArenaRun merged;
    const std::string failure = mergeShards(shards, agent, merged);
    if (!failure.empty()) {
        err << "kirari-sim: " << failure << '\n';
        return damagedShard;
    }
    // Calculated afresh from the joined rows and bins; the figures stored in the shard files are
    // not averaged.
    const ArenaFigures figures = figuresOf(agent, merged);
    if (json) {
        out << figuresJson(figures).dump() << '\n';
    } else {
        // The merge has required equal settings, so the first shard's field holds for all of them.
        out << "field: " << shards.front().field << '\n' << figuresText(figures);
    }
    return 0;
}

}  // namespace kirari

/*
 * Turns finished games into one-line JSON records and back, and boils runs of them down to figures
 * for seat 0. A log's bytes are split at newlines, each line is parsed and range-checked into a
 * GameRecord, and the records are fed one by one to HistoryTotals::add. Running totals can also be
 * stored as JSON beside a length and a line hash. On reading they are accepted only when their
 * figures agree with one another. Bad input gives an empty optional or a count of damaged lines,
 * not an exception. The streaks depend on order, so records must be added oldest first.
 */
#include "state/game_history.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/fnv_hash.h"

namespace kirari {

namespace {

using nlohmann::json;

// A seat fires a rule at most once a play, and it cannot make more plays
// than there are cards.
constexpr int mostFiringsOfOneRule = deckSize;
// 大富豪 and 大貧民 swap two cards each way, 富豪 and 貧民 one.
constexpr std::size_t mostExchangeMoves = 6;
// The running totals' counts and sums as the reader takes them: far beyond
// any history (2^48 games is millennia of play), with room above for every
// game still to be added and for the checks that multiply them.
constexpr long long mostCount = 1LL << 48;
constexpr long long mostSum = 1LL << 62;

// The reader's values, looked at through a few small functions so that
// the checks below read as the record's own.
const json* memberOf(const json& object, const char* key) {
    // Looking up a key in a value that is no object ends here as "not found", so callers need no
    // type check of their own. The pointer returned points into `object` and is good only while
    // that value lives unchanged.
    if (!object.is_object()) return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}
bool isObject(const json& value) {
    return value.is_object();
}
// An empty array gives 0 and anything that is not an array gives nullopt, so an exchange with no
// moves is told apart from a malformed one.
std::optional<std::size_t> lengthOf(const json& value) {
    if (!value.is_array()) return std::nullopt;
    return value.size();
}
// There is no bounds check here: the callers compare lengthOf with the expected size first, and an
// index past the end would be undefined behaviour.
const json& itemOf(const json& array, std::size_t index) {
    return array[index];
}
std::optional<std::int64_t> numberOf(const json& value) {
    // The unsigned case has to come first, because the library's is_number_integer is true for
    // unsigned values too. Taken by the signed branch, 2^63 would wrap to a negative number
    // instead of being refused.
    if (value.is_number_unsigned()) {
        auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(unsignedValue);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    // Numbers written with a fraction or an exponent are floating point to the parser and end up
    // here, so 3.0 is refused where 3 is taken.
    return std::nullopt;
}
std::optional<bool> flagOf(const json& value) {
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
}

// The whole number `value` when it lies within low..high.
template <typename Value>
std::optional<std::int64_t> integerOf(const Value& value, std::int64_t low, std::int64_t high) {
    // Both bounds are inclusive. Callers pass bounds that fit the field they fill, which is what
    // makes their later static_casts lossless.
    auto number = numberOf(value);
    if (!number || *number < low || *number > high) return std::nullopt;
    return number;
}

template <typename Value>
std::optional<std::int64_t> integerAt(const Value& object, const char* key, std::int64_t low,
                                      std::int64_t high) {
    // A missing key, a wrong type and a number out of range all come back as the same nullopt, so
    // a caller cannot tell them apart.
    auto found = memberOf(object, key);
    if (!found) return std::nullopt;
    return integerOf(*found, low, high);
}

// Four integers low..high at `key`.
template <typename Value>
std::optional<std::array<int, seatCount>> seatsAt(const Value& object, const char* key, int low,
                                                  int high) {
    auto found = memberOf(object, key);
    // The length must match exactly: three or five entries are refused, and a value that is not an
    // array compares as nullopt, which never equals a real length.
    if (!found || lengthOf(*found) != std::optional<std::size_t>(seatCount)) return std::nullopt;
    std::array<int, seatCount> values{};
    for (std::size_t seat = 0; seat < seatCount; ++seat) {
        auto value = integerOf(itemOf(*found, seat), low, high);
        if (!value) return std::nullopt;
        values[seat] = static_cast<int>(*value);
    }
    return values;
}

// The array is taken by value so that sorting leaves the caller's seat order alone. {2, 0, 3, 1}
// sorts to 0, 1, 2, 3 and passes; {0, 0, 2, 3} has 0 where seat 1 expects 1 and fails, so shared
// places are caught.
bool isPermutationOfPlaces(std::array<int, seatCount> places) {
    std::sort(places.begin(), places.end());
    for (int seat = 0; seat < seatCount; ++seat)
        if (places[static_cast<std::size_t>(seat)] != seat) return false;
    return true;
}

template <typename Value>
std::optional<bool> flagAt(const Value& object, const char* key) {
    // Only JSON true and false count as a flag; 0, 1 and "true" are refused.
    auto found = memberOf(object, key);
    if (!found) return std::nullopt;
    return flagOf(*found);
}

// Builds a record field by field and gives it up at the first value that is missing or out of
// range, so a caller gets a whole record or none. Keys it does not know are ignored. Each check
// stands before the cast or the array index that relies on it.
template <typename Value>
std::optional<GameRecord> recordFrom(const Value& object) {
    if (!isObject(object)) return std::nullopt;
    constexpr int intMax = std::numeric_limits<int>::max();
    constexpr std::int64_t uint32Max = std::numeric_limits<std::uint32_t>::max();
    GameRecord record;

    auto game = integerAt(object, "game", 1, intMax);
    auto endedAt = integerAt(object, "endedAt", 0, std::numeric_limits<std::int64_t>::max());
    auto frames = integerAt(object, "frames", 0, intMax);
    auto seed = integerAt(object, "seed", 0, uint32Max);
    auto drawsBefore = integerAt(object, "drawsBefore", 0, uint32Max);
    if (!game || !endedAt || !frames || !seed || !drawsBefore) return std::nullopt;
    record.game = static_cast<int>(*game);
    record.endedAt = *endedAt;
    record.frames = static_cast<int>(*frames);
    record.seed = static_cast<std::uint32_t>(*seed);
    record.drawsBefore = static_cast<std::uint32_t>(*drawsBefore);

    // The first game starts without titles; every later one with all four.
    auto startTitles = seatsAt(object, "startTitles", -1, seatCount - 1);
    if (!startTitles) return std::nullopt;
    // Titles are all absent or all dealt out. A mixture such as {-1, 0, 1, 2} is not all -1, and
    // it fails the permutation test too because its lowest entry is not 0.
    bool noTitles = std::all_of(startTitles->begin(), startTitles->end(),
                                [](int title) { return title == -1; });
    if (!noTitles && !isPermutationOfPlaces(*startTitles)) return std::nullopt;
    record.startTitles = *startTitles;

    auto places = seatsAt(object, "places", 0, seatCount - 1);
    // Places must be a permutation, as HistoryTotals::add uses seat 0's place as an index and
    // compares it with the others on the footing that no two are equal.
    if (!places || !isPermutationOfPlaces(*places)) return std::nullopt;
    record.places = *places;
    auto gamePoints = seatsAt(object, "gamePoints", -ScoreBook::limit, ScoreBook::limit);
    auto totalPoints = seatsAt(object, "totalPoints", -ScoreBook::limit, ScoreBook::limit);
    if (!gamePoints || !totalPoints) return std::nullopt;
    record.gamePoints = *gamePoints;
    record.totalPoints = *totalPoints;

    auto exchange = memberOf(object, "exchange");
    if (!exchange) return std::nullopt;
    auto moves = lengthOf(*exchange);
    if (!moves || *moves > mostExchangeMoves) return std::nullopt;
    // Indexed by card number, which is within the array because `card` has been checked against
    // 0..deckSize - 1 by the time it is used.
    std::array<bool, deckSize> cardGiven{};
    for (std::size_t index = 0; index < *moves; ++index) {
        const auto& move = itemOf(*exchange, index);
        auto from = integerAt(move, "from", 0, seatCount - 1);
        auto to = integerAt(move, "to", 0, seatCount - 1);
        auto card = integerAt(move, "card", 0, deckSize - 1);
        // The three presence tests must stay ahead of the comparison, which reads `from` and `to`.
        if (!from || !to || !card || *from == *to) return std::nullopt;
        // A card changes hands once in an exchange.
        if (cardGiven[static_cast<std::size_t>(*card)]) return std::nullopt;
        cardGiven[static_cast<std::size_t>(*card)] = true;
        record.exchange.push_back(
            ExchangeMove{static_cast<int>(*from), static_cast<int>(*to), static_cast<Card>(*card)});
    }

    auto rulesFired = memberOf(object, "rulesFired");
    // The table must be exactly one row per seat and one column per local rule. A line written
    // with a different number of rules therefore counts as damaged instead of being read with its
    // columns shifted.
    if (!rulesFired || lengthOf(*rulesFired) != std::optional<std::size_t>(seatCount))
        return std::nullopt;
    for (std::size_t seat = 0; seat < seatCount; ++seat) {
        const auto& counts = itemOf(*rulesFired, seat);
        if (lengthOf(counts) != std::optional<std::size_t>(localRuleCount)) return std::nullopt;
        for (std::size_t rule = 0; rule < localRuleCount; ++rule) {
            auto count = integerOf(itemOf(counts, rule), 0, mostFiringsOfOneRule);
            if (!count) return std::nullopt;
            record.rulesFired[seat][rule] = static_cast<int>(*count);
        }
    }

    auto options = memberOf(object, "options");
    if (!options) return std::nullopt;
    auto automaticMessages = flagAt(*options, "automaticMessages");
    auto autoPass = flagAt(*options, "autoPass");
    if (!automaticMessages || !autoPass) return std::nullopt;
    record.automaticMessages = *automaticMessages;
    record.autoPass = *autoPass;
    // Lines written before the opponents' strength and the hints were kept
    // read as games at いつもの without a hint; present, they must be sane.
    if (memberOf(*options, "strongOpponents")) {
        auto strong = flagAt(*options, "strongOpponents");
        if (!strong) return std::nullopt;
        record.strongOpponents = *strong;
    }
    if (memberOf(object, "hints")) {
        auto hints = integerAt(object, "hints", 0, intMax);
        if (!hints) return std::nullopt;
        record.hints = static_cast<int>(*hints);
    }
    return record;
}

}  // namespace

// The line comes back without its newline, and readHistory takes a line only once a newline ends
// it. A dump without indentation has no line breaks of its own, so one record stays one line. A
// field added here needs its counterpart in recordFrom, and must be optional there if older lines
// are still to read.
std::string encodeHistoryLine(const GameRecord& record) {
    json exchange = json::array();
    for (const ExchangeMove& move : record.exchange)
        exchange.push_back({{"from", move.from}, {"to", move.to}, {"card", move.card}});
    json rulesFired = json::array();
    for (const auto& seat : record.rulesFired) rulesFired.push_back(seat);
    // The library's default object keeps its keys sorted, so the text follows the alphabet and not
    // the order below. Renaming a key can therefore move it as well, and changes what
    // historyLineHash gives for the line.
    json line = {
        {"game", record.game},
        {"endedAt", record.endedAt},
        {"startTitles", record.startTitles},
        {"exchange", exchange},
        {"places", record.places},
        {"gamePoints", record.gamePoints},
        {"totalPoints", record.totalPoints},
        {"rulesFired", rulesFired},
        {"frames", record.frames},
        {"options",
         {{"automaticMessages", record.automaticMessages},
          {"autoPass", record.autoPass},
          {"strongOpponents", record.strongOpponents}}},
        {"hints", record.hints},
        {"seed", record.seed},
        {"drawsBefore", record.drawsBefore},
    };
    return line.dump();
}

std::optional<GameRecord> decodeHistoryLine(std::string_view line) {
    // The last argument turns exceptions off: malformed text yields a discarded value, which is
    // tested next. Anything left over after the JSON value also makes the parse fail.
    json object = json::parse(line.begin(), line.end(), nullptr, false);
    if (object.is_discarded()) return std::nullopt;
    return recordFrom(object);
}

// Splits the log at newlines and keeps going past lines that do not decode, so one bad line costs
// one game. Empty lines are neither records nor damage. For "A\nB\nC" the lines A and B are looked
// at, C is left alone, and wholeLength ends at 4.
HistoryRead readHistory(std::span<const std::uint8_t> bytes) {
    HistoryRead read;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) break;  // a torn last line, or none
        std::string_view line = text.substr(start, end - start);
        if (!line.empty()) {
            if (auto record = decodeHistoryLine(line))
                read.records.push_back(std::move(*record));
            else
                ++read.damagedLines;
        }
        start = end + 1;
        // Set after damaged and empty lines too: it is the offset just past the last newline, not
        // past the last good record.
        read.wholeLength = start;
    }
    return read;
}

// Adds one game as seat 0 saw it. Places are held from 0 but summed from 1, so a win adds 1 to
// placeSum and 1 to placeSquareSum, while last place adds 4 and 16. The sums let the mean and its
// spread be worked out later without the records. A figure added here also belongs in totalsObject
// and readTotals, and in agrees if it can be checked against others.
void HistoryTotals::add(const GameRecord& record) {
    ++games;
    const int place = record.places[0];
    ++placeCounts[static_cast<std::size_t>(place)];
    placeSum += place + 1;
    placeSquareSum += static_cast<long long>(place + 1) * (place + 1);
    gamePoints += record.gamePoints[0];

    // The streak counts games after which seat 0 holds the highest running total, not games won. A
    // tie for the highest keeps it going; one game behind sets it back to 0.
    const int highest = *std::max_element(record.totalPoints.begin(), record.totalPoints.end());
    currentStreak = record.totalPoints[0] == highest ? currentStreak + 1 : 0;
    bestStreak = std::max(bestStreak, currentStreak);

    // Starts at 1 because seat 0 is the player being compared; entry 0 of both arrays is not
    // touched here.
    for (std::size_t seat = 1; seat < seatCount; ++seat) {
        if (place < record.places[seat]) ++finishedAbove[seat];
        opponentPlaceSum[seat] += record.places[seat] + 1;
    }

    const int startTitle = record.startTitles[0];
    // Games begun without a title go to the extra row after the four title rows, so with four
    // seats a start title of -1 uses row 4.
    const std::size_t row = startTitle < 0 ? seatCount : static_cast<std::size_t>(startTitle);
    ++placeByStartTitle[row][static_cast<std::size_t>(place)];
    if (startTitle == 0) {
        ++gamesAsTop;
        if (place != 0) ++fallsFromTop;
    }

    for (std::size_t rule = 0; rule < localRuleCount; ++rule) {
        ruleCounts[rule] += record.rulesFired[0][rule];
        // Widened before multiplying so that the product is not limited to the range of int.
        rulePoints[rule] +=
            static_cast<long long>(record.rulesFired[0][rule]) * localRuleBonuses[rule];
    }
}

double HistoryTotals::meanPlace() const {
    return games == 0 ? 0.0 : static_cast<double>(placeSum) / games;
}

// Half the width of a 95% interval around the mean place, by the normal approximation. Places 1
// and 3 give placeSum 4, placeSquareSum 10 and a mean of 2; the squares left are 10 - 2 * 4 = 2,
// the variance is 2 / 1 = 2, and the result is 1.96. Fewer than two games have no spread to
// measure, and n - 1 would be zero for one game.
double HistoryTotals::meanPlaceHalfWidth() const {
    if (games < 2) return 0.0;
    const double mean = meanPlace();
    // The sample's standard deviation (n − 1), from the sums kept.
    const double squares = static_cast<double>(placeSquareSum) - games * mean * mean;
    // Rounding can leave the difference a hair below zero when every place was the same, and the
    // square root would then be NaN.
    const double variance = std::max(0.0, squares / (games - 1));
    return 1.96 * std::sqrt(variance) / std::sqrt(static_cast<double>(games));
}

std::uint64_t historyLineHash(std::string_view line) {
    // No line at all is marked by 0 without going through the hash.
    if (line.empty()) return 0;
    return fnv1a64(line);
}

namespace {

// A run of games' figures as the totals file holds them.
json totalsObject(const HistoryTotals& totals) {
    json placeByStartTitle = json::array();
    for (const auto& row : totals.placeByStartTitle) placeByStartTitle.push_back(row);
    return {
        {"games", totals.games},
        {"placeCounts", totals.placeCounts},
        {"placeSum", totals.placeSum},
        {"placeSquareSum", totals.placeSquareSum},
        {"gamePoints", totals.gamePoints},
        {"currentStreak", totals.currentStreak},
        {"bestStreak", totals.bestStreak},
        {"finishedAbove", totals.finishedAbove},
        {"opponentPlaceSum", totals.opponentPlaceSum},
        {"placeByStartTitle", placeByStartTitle},
        {"gamesAsTop", totals.gamesAsTop},
        {"fallsFromTop", totals.fallsFromTop},
        {"ruleCounts", totals.ruleCounts},
        {"rulePoints", totals.rulePoints},
    };
}

}  // namespace

// The figures for all games sit at the top level of the file, and those of games without hints sit
// in a nested object with the same keys. The five bookkeeping keys share the top level, so a new
// figure must not take one of their names.
std::string encodeHistoryTotals(const HistoryTotalsRecord& record) {
    json file = totalsObject(record.totals);
    // decodeHistoryTotals accepts this number alone, so it has to be raised in both places
    // together when the layout or the meaning of a figure changes.
    file["version"] = 2;
    file["coveredLength"] = record.coveredLength;
    file["lastLineHash"] = record.lastLineHash;
    file["earliestEnd"] = record.earliestEnd;
    file["damagedLines"] = record.damagedLines;
    file["withoutHints"] = totalsObject(record.withoutHints);
    return file.dump() + "\n";
}

namespace {

// `count` whole numbers low..high at `key` into `values`.
template <typename Number, std::size_t count>
bool numbersAt(const json& object, const char* key, std::int64_t low, std::int64_t high,
               std::array<Number, count>& values) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_array() || found->size() != count) return false;
    for (std::size_t index = 0; index < count; ++index) {
        auto value = integerOf((*found)[index], low, high);
        if (!value) return false;
        // Values are stored as they are checked, so a failure part way leaves the array half
        // filled. The callers throw the whole record away in that case.
        values[index] = static_cast<Number>(*value);
    }
    return true;
}

template <typename Number>
bool numberAt(const json& object, const char* key, std::int64_t low, std::int64_t high,
              Number& value) {
    auto read = integerAt(object, key, low, high);
    // On failure `value` keeps what it held before.
    if (read) value = static_cast<Number>(*read);
    return read.has_value();
}

// Whether the figures could all have come from one run of games.
bool agrees(const HistoryTotals& totals) {
    // The totals are worked out again from placeCounts and compared. Counts {2, 1, 0, 1} mean 4
    // games, a placeSum of 2 + 2 + 4 = 8 and a placeSquareSum of 2 + 4 + 16 = 22. The limits put
    // on the counts by readTotals keep these products well inside 64 bits, so it must have run its
    // range checks first.
    const long long games = totals.games;
    long long counted = 0, placeSum = 0, squareSum = 0;
    for (std::size_t place = 0; place < seatCount; ++place) {
        const long long count = totals.placeCounts[place];
        const long long value = static_cast<long long>(place) + 1;
        counted += count;
        placeSum += count * value;
        squareSum += count * value * value;
        long long byTitle = 0;
        for (const auto& row : totals.placeByStartTitle) byTitle += row[place];
        // Every game is entered once in placeByStartTitle, so a column added up over all its rows,
        // the one without titles included, must give that place's count.
        if (byTitle != count) return false;
    }
    if (counted != games || placeSum != totals.placeSum || squareSum != totals.placeSquareSum)
        return false;
    if (totals.currentStreak > totals.bestStreak || totals.bestStreak > games) return false;
    // |points| at most a game's limit each, divided rather than multiplied
    // out of range.
    const long long wholeGames = std::abs(totals.gamePoints) / ScoreBook::limit;
    // This is |points| <= games * limit without the product. With 3 games, exactly three limits
    // pass since nothing remains, and one point more leaves a remainder and fails.
    if (wholeGames > games ||
        (wholeGames == games && std::abs(totals.gamePoints) % ScoreBook::limit != 0))
        return false;
    for (std::size_t seat = 1; seat < seatCount; ++seat) {
        if (totals.finishedAbove[seat] > games) return false;
        // An opponent's place adds 1 to 4 per game, so the sum lies between games and four times
        // games; with no games it must be 0.
        if (totals.opponentPlaceSum[seat] < games || totals.opponentPlaceSum[seat] > games * 4)
            return false;
    }
    const auto& asTop = totals.placeByStartTitle[0];
    if (totals.gamesAsTop != asTop[0] + asTop[1] + asTop[2] + asTop[3] ||
        totals.fallsFromTop != totals.gamesAsTop - asTop[0])
        return false;
    for (std::size_t rule = 0; rule < localRuleCount; ++rule) {
        if (totals.ruleCounts[rule] > games * mostFiringsOfOneRule) return false;
        // Points are compared with today's bonus table. If a bonus changes, stored totals with
        // firings of that rule no longer agree and the file is refused.
        if (totals.rulePoints[rule] != totals.ruleCounts[rule] * localRuleBonuses[rule])
            return false;
    }
    return true;
}

}  // namespace

namespace {

// The figures of a run of games from `object`, when they are all there and
// could have come from one run.
bool readTotals(const json& object, HistoryTotals& totals) {
    // The chain stops at the first figure that fails, leaving `totals` partly filled; it is fit
    // for use only when this function returns true.
    bool read = numberAt(object, "games", 0, mostCount, totals.games) &&
                numbersAt(object, "placeCounts", 0, mostCount, totals.placeCounts) &&
                numberAt(object, "placeSum", 0, mostSum, totals.placeSum) &&
                numberAt(object, "placeSquareSum", 0, mostSum, totals.placeSquareSum) &&
                numberAt(object, "gamePoints", -mostSum, mostSum, totals.gamePoints) &&
                numberAt(object, "currentStreak", 0, mostCount, totals.currentStreak) &&
                numberAt(object, "bestStreak", 0, mostCount, totals.bestStreak) &&
                numbersAt(object, "finishedAbove", 0, mostCount, totals.finishedAbove) &&
                numbersAt(object, "opponentPlaceSum", 0, mostSum, totals.opponentPlaceSum) &&
                numberAt(object, "gamesAsTop", 0, mostCount, totals.gamesAsTop) &&
                numberAt(object, "fallsFromTop", 0, mostCount, totals.fallsFromTop) &&
                numbersAt(object, "ruleCounts", 0, mostCount, totals.ruleCounts) &&
                numbersAt(object, "rulePoints", 0, mostSum, totals.rulePoints);
    if (!read) return false;
    auto rows = object.find("placeByStartTitle");
    if (rows == object.end() || !rows->is_array() || rows->size() != seatCount + 1) return false;
    // One row more than there are seats, the last being for games begun without titles.
    for (std::size_t row = 0; row <= seatCount; ++row) {
        // numbersAt looks its array up by key, so each row is wrapped in a small object to reuse
        // its length and range checks.
        json holder = json::object({{"row", (*rows)[row]}});
        if (!numbersAt(holder, "row", 0, mostCount, totals.placeByStartTitle[row])) return false;
    }
    return agrees(totals);
}

}  // namespace

// A file of the version before (without the figures of the games without
// hints) does not read: the totals are then counted again from the log.
std::optional<HistoryTotalsRecord> decodeHistoryTotals(std::string_view text) {
    json file = json::parse(text.begin(), text.end(), nullptr, false);
    if (file.is_discarded() || !file.is_object()) return std::nullopt;
    // A missing version gives nullopt, which is unequal to 2, so it is refused in the same way as
    // a wrong one.
    if (integerAt(file, "version", 2, 2) != 2) return std::nullopt;
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    HistoryTotalsRecord record;
    auto hash = file.find("lastLineHash");
    // Read straight as unsigned because a hash may use all 64 bits: numberOf refuses values above
    // the signed maximum, which would turn away about half of all hashes.
    if (hash == file.end() || !hash->is_number_unsigned()) return std::nullopt;
    record.lastLineHash = hash->get<std::uint64_t>();
    const bool read = numberAt(file, "coveredLength", 0, most, record.coveredLength) &&
                      numberAt(file, "earliestEnd", 0, most, record.earliestEnd) &&
                      numberAt(file, "damagedLines", 0, mostCount, record.damagedLines);
    auto withoutHints = file.find("withoutHints");
    if (!read || !readTotals(file, record.totals) || withoutHints == file.end() ||
        !withoutHints->is_object() || !readTotals(*withoutHints, record.withoutHints))
        return std::nullopt;
    // The games without hints are a part of all the games and cannot outnumber them.
    if (record.withoutHints.games > record.totals.games) return std::nullopt;
    // The two must go together: noGameEnded stands in earliestEnd exactly when no game is counted.
    // Either one without the other refuses the file.
    if ((record.totals.games == 0) != (record.earliestEnd == noGameEnded)) return std::nullopt;
    return record;
}

// Returns a view into `records`, not a copy, so the records must outlive it. With 250 games
// Last100 starts at index 150; with 100 or fewer it covers them all, as does a span that is
// neither of the two named here.
std::span<const GameRecord> spanOf(std::span<const GameRecord> records, HistorySpan span,
                                   std::int64_t now) {
    std::size_t first = 0;
    if (span == HistorySpan::Last100) {
        first = records.size() > 100 ? records.size() - 100 : 0;
    } else if (span == HistorySpan::Last30Days) {
        // Back from the last game to the first that ended earlier: the lines
        // are in the order the games ended.
        first = records.size();
        while (first > 0 && records[first - 1].endedAt >= now - historyMonthSeconds) --first;
    }
    return records.subspan(first);
}

// Takes at most the last 30 games, oldest first. The cumulative points start from zero at the
// first game taken, not from the score before it: games of 10, -4 and 7 points give 10, 6 and 13.
std::vector<RecentGame> recentGamesOf(std::span<const GameRecord> records) {
    std::vector<RecentGame> recent;
    long long cumulative = 0;
    for (const GameRecord& record :
         records.subspan(records.size() > 30 ? records.size() - 30 : 0)) {
        cumulative += record.gamePoints[0];
        recent.push_back(RecentGame{record.game, record.places[0], cumulative});
    }
    return recent;
}

// The span is cut before the games with hints are dropped, so Last100 with 12 such games leaves 88
// in the totals and does not reach further back. A streak carries on across the dropped games as
// if they had not been played.
HistoryStats statsOf(std::span<const GameRecord> records, HistorySpan span, std::int64_t now,
                     bool withoutHints) {
    HistoryStats stats;
    stats.span = span;
    stats.withoutHints = withoutHints;
    // Games left after filtering need not lie side by side, and recentGamesOf wants one contiguous
    // run, so they are copied here.
    std::vector<GameRecord> counted;
    for (const GameRecord& record : spanOf(records, span, now)) {
        // Counted before the skip below, so the number of games with hints is reported even when
        // they are left out of the figures.
        if (record.hints > 0) ++stats.gamesWithHints;
        if (record.hints > 0 && withoutHints) continue;
        stats.totals.add(record);
        counted.push_back(record);
    }
    stats.last30 = recentGamesOf(counted);
    return stats;
}

}  // namespace kirari

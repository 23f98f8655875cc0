// kirari-sim: answers questions about a table position without playing to it.
//
//   kirari-sim check POSITION.json [--play CARD...]
//     what the rules make of the current seat playing those cards (none: a
//     pass);
//   kirari-sim decide POSITION.json... [--choose N] [--agent strong]
//     how the character in the current seat groups and scores its hand and
//     what it plays, or which N cards it gives or throws away; several
//     positions are answered in turn; with --agent strong, the strong
//     agent's choice on the game model of the position instead;
//   kirari-sim series --seed S --games N [--seat0 C] [--log FILE] [--progress DIR]
//     N games of the real game scene, headless, seat 0 played through the
//     mouse by character C's procedure: a line per game, then a summary;
//     with DIR the progress record is kept there and the series resumed;
//   kirari-sim replay FILE
//     a session recorded with kirari --record, played headless; prints the
//     hash of the state it ends in;
//   kirari-sim progress DIR
//     the progress record kept in DIR: "gamesPlayed N", or "absent";
//   kirari-sim write-config DIR --times N
//     writes the pad's button configuration into DIR N times, two settings
//     in turn (for tests that stop a writer halfway);
//   kirari-sim config DIR
//     the configuration kept in DIR: "decideBit D cancelBit C", or "absent";
//   kirari-sim arena --agent A --deals N [--seed S] [--field F1,F2,F3]
//                    [--games-per-deal K] [--strong-moves M] [--shard K/N]
//                    [--threads T] [--json]
//     agent A at seat 0 against the field on N duplicate deals (arena.h);
//   kirari-sim arena-merge FILE... [--json]
//     the figures of the shards' --json results together, as one run.
// Exit status 0 on an answer, 1 when a series breaks down or a saved file or
// an arena shard is damaged, 2 on a bad command or position.
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive_file_access.h"
#include "arena.h"
#include "build_settings.h"
#include "game_screen/game_table.h"
#include "game_screen/round_flow.h"
#include "opponents/strategies.h"
#include "opponents/strong_agent.h"
#include "platform/recording_platform.h"
#include "platform/single_copy_lock.h"
#include "platform/whole_file.h"
#include "position.h"
#include "program_version.h"
#include "rules/cards.h"
#include "rules/game_model.h"
#include "rules/local_rules.h"
#include "rules/play_check.h"
#include "series_run.h"
#include "services/game_folder.h"
#include "services/saved_files.h"
#include "services/shut_down.h"
#include "shell/replay.h"

namespace kirari {
namespace {

constexpr int brokenSeries = 1;
constexpr int savedFileFailed = 1;
constexpr int badInput = 2;

struct BadInput {
    std::string message;
};

// A silent table: the recording platform needs no display and plays nothing
// audible.
struct Table {
    RecordingPlatform platform;
    App app{platform.platform(), {}};
    GameTable game{app};
};

std::unique_ptr<Table> loadTable(const std::string& path) {
    const auto bytes = readWholeFile(path);
    if (!bytes) throw BadInput{path + ": cannot be read"};
    const nlohmann::json position =
        nlohmann::json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
    if (position.is_discarded()) throw BadInput{path + ": not valid JSON"};
    auto table = std::make_unique<Table>();
    const std::string error = loadPosition(position, table->app.state);
    if (!error.empty()) throw BadInput{path + ": " + error};
    return table;
}

// A whole number from low to high, or -1.
int parseNumber(const std::string& text, int low, int high) {
    int number = -1;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && stop == end && number >= low && number <= high ? number : -1;
}

// Marks chosen the current seat's slots holding the cards; the rest open.
void choose(GameState& state, const std::vector<Card>& cards) {
    const Hand& hand = state.hands[state.currentSeat];
    state.slotMark.fill(markOpen);
    std::set<Card> seen;
    for (Card card : cards) {
        if (!seen.insert(card).second)
            throw BadInput{"--play: card " + std::to_string(card) + " named twice"};
        int slot = 0;
        while (slot < handSlots && hand[slot] != card) ++slot;
        if (slot == handSlots) {
            throw BadInput{"--play: card " + std::to_string(card) + " is not in the hand of seat " +
                           std::to_string(state.currentSeat)};
        }
        state.slotMark[slot] = markChosen;
    }
}

std::string joinMessages(const GameState& state) {
    std::string text;
    for (MessageCode code : state.messageQueue) {
        if (!text.empty()) text += ' ';
        text += std::to_string(static_cast<int>(code));
    }
    return text.empty() ? "none" : text;
}

std::string describeRules(const RuleState& rules) {
    const auto flag = [](bool value) { return value ? "true" : "false"; };
    std::ostringstream text;
    text << "permanentRevolution=" << flag(rules.permanentRevolution)
         << " revolution=" << flag(rules.revolution)
         << " stairsOnField=" << flag(rules.stairsOnField) << " suitLock=" << flag(rules.suitLock)
         << " playsOnField=" << rules.playsOnField << " reverseOrder=" << flag(rules.reverseOrder)
         << " jackBack=" << flag(rules.jackBack) << " skipCount=" << rules.skipCount
         << " cutMode=" << rules.cutMode << " discardCount=" << rules.discardCount;
    return text.str();
}

// The verdict of the pure judge, and what carrying it out leaves on a copy
// of the position (the refusal is the one the human would be told).
int runCheck(const std::string& path, const std::vector<Card>& cards) {
    auto table = loadTable(path);
    GameState& applied = table->app.state;
    choose(applied, cards);

    std::vector<Card> chosen;
    for (int slot = 0; slot < handSlots; ++slot) {
        if (applied.slotMark[slot] == markChosen)
            chosen.push_back(applied.hands[applied.currentSeat][slot]);
    }
    const PlayVerdict verdict = judgePlay(applied, chosen);
    const bool allowed = verdict.outcome != PlayVerdict::Refused;
    const bool told = !allowed && applied.currentSeat == 0;
    if (told) postMessage(table->game.context(), verdict.refusal);
    {
        TableEvents events(table->game.roundContext());
        applyPlay(applied, events, verdict);
    }

    std::cout << "kind: " << playKindName(verdict.play.kind) << '\n'
              << "strength: " << verdict.play.strength << '\n'
              << "allowed: " << (allowed ? "yes" : "no") << '\n'
              << "refusal: "
              << (told ? std::to_string(static_cast<int>(verdict.refusal)) : std::string("none"))
              << '\n'
              << "messages: " << joinMessages(applied) << '\n'
              << "rules: " << describeRules(applied) << '\n';
    return 0;
}

// Shortest text that reads back as the same float.
std::string floatText(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string cardsText(const GameState& state, int seat, const CandidateGroup& group) {
    std::string text;
    for (int i = 0; i < group.count; ++i)
        text += " " + std::to_string(state.hands[seat][group.slots[i]]);
    return text;
}

// The groups as the seat's scoring rule leaves them, with their scores.
void printGroups(const GameState& state, const RuleState& rules, int seat, bool choosing) {
    const CharacterStrategy& strategy = characterStrategies[seat];
    GroupList groups =
        groupHand(state, rules, seat, choosing ? strategy.choiceGrouping : strategy.turnGrouping);
    ScoreTable scores{};
    Seat2Scores seat2;
    if (seat == 1) scores = scoreSeat1(state, rules, groups);
    if (seat == 2) seat2 = scoreSeat2(state, rules, groups);
    if (seat == 3) scores = scoreSeat3(state, rules, groups);
    for (int g = 0; g < groups.count; ++g) {
        const CandidateGroup& group = groups.groups[g];
        std::cout << "group " << g << ": " << playKindName(group.kind)
                  << cardsText(state, seat, group);
        if (seat == 2) {
            std::cout << " rival=" << floatText(seat2.rivalScores[g])
                      << " value=" << floatText(seat2.valueScores[g]);
        } else {
            std::cout << " score=" << floatText(scores[g]);
        }
        std::cout << '\n';
    }
    if (seat == 2 && !choosing && state.fieldCount() > 0) {
        std::cout << "mean: " << floatText(meanScore(seat2.valueScores, groups.count)) << '\n';
    }
}

// Choosing more cards than the seat holds has no answer: refused rather
// than answered with a pass.
void checkChooseCount(const std::string& path, const GameState& state, int choose) {
    const Hand& hand = state.hands[state.currentSeat];
    const auto held =
        std::count_if(hand.begin(), hand.end(), [](Card card) { return card != emptySlot; });
    if (choose > held) {
        throw BadInput{path + ": --choose " + std::to_string(choose) + " but seat " +
                       std::to_string(state.currentSeat) + " holds " + std::to_string(held) +
                       (held == 1 ? " card" : " cards")};
    }
}

// The strong agent's choice for the current seat (any seat: it reads no
// other hand). A position does not say which of the cards in no hand were
// played and which were never dealt, so all of them count as played.
int runStrongDecide(const std::string& path, int choose) {
    auto table = loadTable(path);
    GameState& state = table->app.state;
    checkChooseCount(path, state, choose);
    std::uint64_t inHands = 0;
    for (const Hand& hand : state.hands) {
        for (Card card : hand) {
            if (card != emptySlot) inHands |= std::uint64_t{1} << card;
        }
    }
    const std::uint64_t everyCard = (std::uint64_t{1} << deckSize) - 1;
    state.discardCount = choose;
    const GameModel model = GameModel::atChoice(
        state, choose > 0 ? ModelStage::Discards : ModelStage::Turn, everyCard & ~inHands);
    const ModelChoice choice = strongChoice(model, StrongAgentSettings{});
    std::string cards;
    for (Card card : choice.chosen()) cards += " " + std::to_string(card);
    std::cout << "choice:" << (cards.empty() ? " pass" : cards) << '\n';
    return 0;
}

int runDecide(const std::string& path, int choose) {
    auto table = loadTable(path);
    OpponentsContext& ctx = table->game.context();
    GameState& state = table->app.state;
    state.gamePhase = 4;  // a turn in progress
    const int seat = state.currentSeat;
    if (seat == 0)
        throw BadInput{path +
                       ": the current seat is the user's (seat 0); decide needs seat 1, 2 or 3"};
    checkChooseCount(path, state, choose);

    std::optional<SpeechSituation> speech;
    state.slotMark.fill(markOpen);
    if (choose > 0) {
        state.discardCount = choose;
        printGroups(state, rulesForChoosing(state), seat, /*choosing=*/true);
        chooseComputerCards(ctx);
    } else {
        printGroups(state, state, seat, /*choosing=*/false);
        speech = takeComputerTurn(ctx);
    }

    std::string choice;
    for (int slot = 0; slot < handSlots; ++slot) {
        if (state.slotMark[slot] == markChosen)
            choice += " " + std::to_string(state.hands[seat][slot]);
    }
    // A line the turn raised shows only if a character is not silent.
    bool posted = false;
    for (const SpeechBubble& bubble : state.speechBubbles) posted = posted || bubble.timer > 0;
    std::cout << "choice:" << (choice.empty() ? " pass" : choice) << '\n'
              << "speech: "
              << (speech && posted ? std::to_string(static_cast<int>(*speech)) : "none") << '\n';
    return 0;
}

// The largest resident set this process has had.
long peakMemoryKiB() {
    rusage usage{};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

int runSeriesCommand(const std::vector<std::string>& args) {
    SeriesOptions options;
    std::string logPath;
    bool seedGiven = false, gamesGiven = false;
    for (std::size_t i = 1; i < args.size(); i += 2) {
        const std::string& option = args[i];
        if (i + 1 == args.size()) throw BadInput{option + ": a value must follow"};
        const std::string& value = args[i + 1];
        if (option == "--seed") {
            std::uint32_t seed = 0;
            const char* end = value.data() + value.size();
            const auto [stop, error] = std::from_chars(value.data(), end, seed);
            if (error != std::errc() || stop != end)
                throw BadInput{"--seed: \"" + value + "\" is not a number from 0 to 4294967295"};
            options.seed = seed;
            seedGiven = true;
        } else if (option == "--games") {
            options.games = parseNumber(value, 1, 100'000'000);
            if (options.games < 0) throw BadInput{"--games: \"" + value + "\" is not a count"};
            gamesGiven = true;
        } else if (option == "--seat0") {
            options.seat0Character = parseNumber(value, 1, 3);
            if (options.seat0Character < 0)
                throw BadInput{"--seat0: \"" + value + "\" is not a character (1 to 3)"};
        } else if (option == "--log") {
            logPath = value;
        } else if (option == "--progress") {
            if (value.empty()) throw BadInput{"--progress: a folder must be named"};
            options.progressFolder = value;
        } else {
            throw BadInput{"unknown option \"" + option + "\""};
        }
    }
    if (!seedGiven || !gamesGiven) throw BadInput{"series needs --seed and --games"};
    std::ofstream log;
    if (!logPath.empty()) {
        log.open(logPath, std::ios::binary | std::ios::trunc);
        if (!log) throw BadInput{logPath + ": cannot be written"};
    }

    const auto start = std::chrono::steady_clock::now();
    const SeriesResult result = runSeries(options, &std::cout, log.is_open() ? &log : nullptr);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.failure.empty()) {
        std::cerr << "kirari-sim: " << result.failure << '\n';
        return brokenSeries;
    }
    const double games = result.games;
    std::cout << "seat  mean place  first place  points/game\n";
    for (int seat = 0; seat < seatCount; ++seat) {
        std::cout << seat << "     " << fixed(result.placeSums[seat] / games, 3) << "       "
                  << fixed(100.0 * result.firstPlaces[seat] / games, 1) << "%        "
                  << fixed(result.gamePoints[seat] / games, 1) << '\n';
    }
    std::cout << "games: " << result.games
              << ", frames per game: " << fixed(static_cast<double>(result.frames) / games, 1)
              << ", games per second: " << fixed(seconds > 0 ? games / seconds : 0, 1) << '\n'
              << "seat 0's choices refused: " << result.seat0Refusals << '\n'
              << "frames: " << result.frames << ", peak memory: " << peakMemoryKiB() << " KiB\n";
    if (!options.progressFolder.empty())
        std::cout << "games played in the record: " << result.gamesPlayed << '\n';
    return 0;
}

// Plays a replay file through the scene loop on a silent platform, reading
// the resources where the game finds its own: beside kirari-sim in a build,
// in the installation's share/games/kirari once installed.
int runReplayCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) throw BadInput{"usage: kirari-sim replay FILE"};
    const auto bytes = readWholeFile(args[1]);
    if (!bytes) throw BadInput{args[1] + ": cannot be read"};
    std::string failure;
    const auto replay = decodeReplay(*bytes, settings::buildId, failure);
    if (!replay) throw BadInput{args[1] + ": " + failure};
    if (!enterGameFolder()) {
        std::cerr << "kirari-sim: cannot find the folder of the executable\n";
        return 1;
    }
    ArchiveFileAccess files;
    files.setArchiveAccess(true);
    files.setExtension("am");
    files.setKeyString(settings::archiveKey);
    RecordingPlatform platform(&files);
    platform.keepRecords = false;
    const ReplayOutcome outcome = playReplay(platform.platform(), *replay);
    if (!outcome.failure.empty()) std::cerr << "kirari-sim: " << outcome.failure << '\n';
    if (outcome.played) std::cout << "state hash " << hashText(outcome.hash) << '\n';
    return outcome.status;
}

// A table with no screen whose saved files live in `folder`.
struct SavedFolder {
    explicit SavedFolder(const std::string& folder) { app.state.savedFolder = folder; }
    RecordingPlatform platform;
    App app{platform.platform(), {}};
};

// The readers end the program on a damaged file; here that is an answer.
template <typename Read>
int readOrRefuse(Read read) {
    try {
        read();
        return 0;
    } catch (const ProgramEnd& end) {
        std::cerr << "kirari-sim: " << end.failure << '\n';
        return savedFileFailed;
    }
}

int runProgress(const std::string& folder) {
    SavedFolder saved(folder);
    if (!savedFileExists(saved.app, progressRecordFile)) {
        std::cout << "absent\n";
        return 0;
    }
    return readOrRefuse([&] {
        const ProgressRecord record = readProgressRecord(saved.app);
        std::cout << "gamesPlayed " << record.gamesPlayed << '\n';
    });
}

// The two settings write-config puts down in turn.
constexpr PadButtonConfig writtenConfigs[2] = {{4, 5}, {9, 2}};

int runWriteConfig(const std::string& folder, int times) {
    // Held as a game holds it, so that it and a game never write in turns.
    SingleCopyLock lock;
    if (std::string failure; !lock.take(folder, failure)) {
        std::cerr << "kirari-sim: " << failure << '\n';
        return savedFileFailed;
    }
    SavedFolder saved(folder);
    for (int i = 0; i < times; ++i) {
        saved.app.state.padButtons = writtenConfigs[i % 2];
        writePadButtonConfig(saved.app);
        // The writer has said why on standard error.
        if (saved.app.state.unwritableSavedFiles.count(padButtonConfigFile)) return savedFileFailed;
    }
    return 0;
}

int runConfig(const std::string& folder) {
    SavedFolder saved(folder);
    if (!savedFileExists(saved.app, padButtonConfigFile)) {
        std::cout << "absent\n";
        return 0;
    }
    return readOrRefuse([&] {
        readPadButtonConfigAtStartUp(saved.app);
        const PadButtonConfig& config = saved.app.state.padButtons;
        std::cout << "decideBit " << config.decideBit << " cancelBit " << config.cancelBit << '\n';
    });
}

int run(const std::vector<std::string>& args) {
    const std::string usage =
        "usage: kirari-sim check POSITION.json [--play CARD...]\n"
        "       kirari-sim decide POSITION.json... [--choose N] [--agent strong]\n"
        "       kirari-sim series --seed S --games N [--seat0 C] [--log FILE] [--progress DIR]\n"
        "       kirari-sim replay FILE\n"
        "       kirari-sim progress DIR\n"
        "       kirari-sim write-config DIR --times N\n"
        "       kirari-sim config DIR\n"
        "       kirari-sim arena --agent A --deals N [--seed S] [--field F1,F2,F3]\n"
        "                        [--games-per-deal K] [--strong-moves M] [--shard K/N]\n"
        "                        [--threads T] [--json]\n"
        "       kirari-sim arena-merge FILE... [--json]\n"
        "       kirari-sim --help | --version";
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << usage << '\n';
        return 0;
    }
    if (!args.empty() && args[0] == "--version") {
        std::cout << "kirari-sim " << settings::programVersion << '\n';
        return 0;
    }
    if (!args.empty() && args[0] == "series") return runSeriesCommand(args);
    if (!args.empty() && args[0] == "replay") return runReplayCommand(args);
    if (!args.empty() && args[0] == "arena") return arenaCommand(args, std::cout, std::cerr);
    if (!args.empty() && args[0] == "arena-merge")
        return arenaMergeCommand(args, std::cout, std::cerr);
    if (args.size() < 2) throw BadInput{usage};
    if (args[0] == "progress" || args[0] == "config") {
        if (args.size() != 2) throw BadInput{usage};
        return args[0] == "progress" ? runProgress(args[1]) : runConfig(args[1]);
    }
    if (args[0] == "write-config") {
        if (args.size() != 4 || args[2] != "--times") throw BadInput{usage};
        const int times = parseNumber(args[3], 1, 1'000'000'000);
        if (times < 0) throw BadInput{"--times: \"" + args[3] + "\" is not a count"};
        return runWriteConfig(args[1], times);
    }
    if (args[0] == "decide") {
        // Several positions answer one after another, as separate calls would.
        std::vector<std::string> positions;
        int n = 0;
        bool strong = false;
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--agent" && i + 1 < args.size()) {
                if (args[++i] != "strong") throw BadInput{"--agent: decide knows only strong"};
                strong = true;
            } else if (args[i] == "--choose" && i + 1 < args.size()) {
                n = parseNumber(args[++i], 1, handSlots);
                if (n < 0)
                    throw BadInput{"--choose: \"" + args[i] + "\" is not a count from 1 to 13"};
            } else if (args[i].starts_with("--")) {
                throw BadInput{usage};
            } else {
                positions.push_back(args[i]);
            }
        }
        if (positions.empty()) throw BadInput{usage};
        for (const std::string& position : positions)
            strong ? runStrongDecide(position, n) : runDecide(position, n);
        return 0;
    }
    if (args[0] != "check") throw BadInput{usage};
    std::vector<Card> cards;
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (i == 2 && args[i] == "--play") continue;
        if (i == 2) throw BadInput{"unknown option \"" + args[i] + "\""};
        const int card = parseNumber(args[i], 0, deckSize - 1);
        if (card < 0) throw BadInput{"--play: \"" + args[i] + "\" is not a card code (0 to 53)"};
        cards.push_back(card);
    }
    return runCheck(args[1], cards);
}

}  // namespace
}  // namespace kirari
int main(int argc, char** argv) {
    try {
        return kirari::run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const kirari::BadInput& bad) {
        std::cerr << "kirari-sim: " << bad.message << '\n';
        return kirari::badInput;
    }
}

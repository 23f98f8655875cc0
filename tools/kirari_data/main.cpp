// kirari-data: the maintainer's tool for resource archives and saved files.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "archive/archive_file_access.h"
#include "archive/archive_writer.h"
#include "build_settings.h"
#include "platform/little_endian.h"
#include "platform/replace_file.h"
#include "platform/single_copy_lock.h"
#include "platform/user_file.h"
#include "platform/whole_file.h"
#include "program_version.h"
#include "services/saved_files.h"
#include "state/game_history.h"
#include "state/saved_file_format.h"

namespace {

using namespace kirari;

// Goes to standard output for --help and to standard error after a usage mistake. The commands and
// options named here are spelled again in the table in main, so a new one has to be added in both
// places.
constexpr const char* usage =
    "usage: kirari-data cat PATH [--key KEY] [--ext EXT]\n"
    "       kirari-data list ARCHIVE [--key KEY]\n"
    "       kirari-data pack DIR ARCHIVE [--key KEY] [--version 0-3] [--stored]\n"
    "       kirari-data save-show FILE\n"
    "       kirari-data save-write FILE (progress|config|options) [NAME=VALUE ...]\n"
    "                              [--fields N]\n"
    "       kirari-data history PATH [--csv]\n"
    "       kirari-data --help | --version\n"
    "\n"
    "cat       write a resource to standard output, read as the game reads it\n"
    "list      list the files inside an archive with their sizes\n"
    "pack      pack a folder into an archive\n"
    "save-show check a saved file and print its fields\n"
    "save-write write a saved file; fields not given keep their defaults;\n"
    "          --fields N writes the first N fields alone, as an older opt.am\n"
    "          (6, 8 or 9 fields) was\n"
    "history   summarise the games of a history (PATH the file or its folder),\n"
    "          or with --csv print one row for each game\n";

// Ends a command whose arguments were understood but whose work failed. The status is 1, where
// usageError gives 2, so a script can tell the two apart. Returning the status lets callers write
// it as one return statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "kirari-data: %s\n", message.c_str());
    return 1;
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "kirari-data: %s\n%s", message.c_str(), usage);
    return 2;
}

// Positional arguments and --options (each option takes a value except
// the flags named).
struct Arguments {
    // The words after the command that do not start with two dashes, in the order given.
    std::vector<std::string> positional;
    // Keyed by the option with its dashes. A flag is stored with an empty value, so it is tested
    // with contains, not by its value. An option given twice keeps the last value.
    std::map<std::string, std::string> options;
    // Empty when every word was accepted. main tests it before it runs the command.
    std::string error;
};

// Starts at 2 because argv[0] is the program and argv[1] the command. Options may stand before,
// between or after the positional words. The loop goes on past a bad word, so with several of them
// the last is the one reported.
Arguments parse(int argc, char** argv, const std::vector<std::string>& valued,
                const std::vector<std::string>& flags) {
    Arguments arguments;
    for (int i = 2; i < argc; ++i) {
        std::string word = argv[i];
        if (!word.starts_with("--")) {
            arguments.positional.push_back(word);
        } else if (std::find(flags.begin(), flags.end(), word) != flags.end()) {
            arguments.options[word] = "";
        } else if (std::find(valued.begin(), valued.end(), word) != valued.end() && i + 1 < argc) {
            // The next word is taken whatever it looks like: "--key --ext" makes "--ext" the key.
            // The bound on i in the condition above keeps a valued option at the end of the line
            // from reading past argv; it falls through to the error instead.
            arguments.options[word] = argv[++i];
        } else {
            arguments.error = "unknown option or missing value: " + word;
        }
    }
    return arguments;
}

// The fallback stands in for an absent option only. An option given with an empty value returns
// the empty string.
std::string optionOr(const Arguments& arguments, const std::string& name,
                     const std::string& fallback) {
    auto it = arguments.options.find(name);
    return it == arguments.options.end() ? fallback : it->second;
}

// Accepts a whole decimal number and nothing else: "-5" passes, while "", " 5", "+5" and
// 3000000000 are refused. "12x" is refused by the end test, but value has already become 12, so
// callers must look at the result before they use value.
bool parseInt(std::string_view text, std::int32_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

int catCommand(const Arguments& arguments) {
    if (arguments.positional.size() != 1) return usageError("cat takes one path");
    ArchiveFileAccess files;
    files.setArchiveAccess(true);
    files.setExtension(optionOr(arguments, "--ext", "am"));
    files.setKeyString(optionOr(arguments, "--key", settings::archiveKey));
    const std::string& path = arguments.positional[0];
    auto stream = files.open(path);
    if (!stream) return fail("cannot open " + path);
    char chunk[65536];
    // A read of zero bytes ends the loop. The resource is copied in pieces of at most 65536 bytes,
    // so this function never holds the whole of it.
    while (std::size_t got = stream->read(chunk, sizeof chunk)) {
        if (std::fwrite(chunk, 1, got, stdout) != got)
            return fail("cannot write to standard output");
    }
    // fwrite may only have filled the stdio buffer, so a full disk or a closed pipe can first show
    // here. Without this flush the command could return 0 for output that was never written.
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write to standard output");
}

int listCommand(const Arguments& arguments) {
    if (arguments.positional.size() != 1) return usageError("list takes one archive");
    const std::string& path = arguments.positional[0];
    PlainFileAccess plain;
    auto key = archive::deriveKey(optionOr(arguments, "--key", settings::archiveKey));
    auto opened = archive::OpenArchive::open(plain.open(path), key);
    if (!opened)
        return fail(path + ": cannot open as an archive (missing, damaged or another key)");
    for (const auto& file : opened->table().listFiles()) {
        std::printf("%s %u\n", file.path.c_str(), file.entry.size);
    }
    return 0;
}

int packCommand(const Arguments& arguments) {
    if (arguments.positional.size() != 2) return usageError("pack takes a folder and an archive");
    archive::PackOptions options;
    options.keyString = optionOr(arguments, "--key", settings::archiveKey);
    std::int32_t version = 2;
    // The range is tested while the number is still signed and 32 bits wide. After the cast below,
    // 65536 would have become 0 and -1 would have become 65535.
    if (!parseInt(optionOr(arguments, "--version", "2"), version) || version < 0 || version > 3) {
        return usageError("--version takes 0, 1, 2 or 3");
    }
    options.version = static_cast<std::uint16_t>(version);
    options.compressFiles = !arguments.options.contains("--stored");
    std::string failure;
    if (!archive::packFolder(arguments.positional[0], arguments.positional[1], options, failure))
        return fail(failure);
    return 0;
}

// The kinds of saved file save-show and save-write know, told apart by
// their length: each of the lengths the game reads, the newest first (the
// one save-write writes unless told otherwise).
enum class Kind { progress, config, options };

// One row ties a kind to its word on the command line, its possible lengths and the phrase used
// for it in error messages.
struct KindInfo {
    Kind kind;
    const char* name;
    // Payload lengths in bytes, without savedFileOverhead. The first is the layout save-write uses
    // by default. The span owns nothing, so it has to point at arrays that live as long as the
    // table, which is why even a single length gets its own array.
    std::span<const std::size_t> payloadSizes;
    const char* describes;
};

constexpr std::size_t progressSizes[] = {progressRecordSize};
constexpr std::size_t configSizes[] = {padButtonConfigSize};

// save-show knows a file by its length alone, so no length may appear under two kinds. If one did,
// the later row would win.
constexpr KindInfo kinds[] = {
    {Kind::progress, "progress", progressSizes, "a progress record"},
    {Kind::config, "config", configSizes, "a pad configuration"},
    {Kind::options, "options", optionsSizes, "a settings file"},
};

// The fields of each payload by name, in file order.
std::vector<std::string> fieldNames(Kind kind) {
    if (kind == Kind::config) return {"decideBit", "cancelBit"};
    // The position in this list also gives the place in the file, four bytes to a field:
    // musicVolume is at index 3 and so at byte 12. save-write relies on this when it checks a
    // field against an older layout.
    if (kind == Kind::options) {
        return {"speed",
                "automaticMessages",
                "autoPass",
                "musicVolume",
                "effectVolume",
                "fourColourSuits",
                "showInstructions",
                "showFrameRate",
                "recapAtNormalSpeedOnly",
                "strongOpponents"};
    }
    // The order must match valuesOf and recordOf entry for entry, since names and values are
    // paired by index alone. Points take 0 to 3, winStreak 4, gamesPlayed 5, finishing places 6 to
    // 9, and achievements start at 10.
    std::vector<std::string> names;
    for (int seat = 0; seat < 4; ++seat) names.push_back("totalPoints." + std::to_string(seat));
    names.push_back("winStreak");
    names.push_back("gamesPlayed");
    for (int seat = 0; seat < 4; ++seat) names.push_back("finishPlace." + std::to_string(seat));
    for (int k = 0; k < achievementCount; ++k) names.push_back("achievement." + std::to_string(k));
    return names;
}

// Flattens a record into the order of fieldNames, with each achievement as 0 or 1. recordOf is the
// way back.
std::vector<std::int32_t> valuesOf(const ProgressRecord& record) {
    std::vector<std::int32_t> values(record.totalPoints.begin(), record.totalPoints.end());
    values.push_back(record.winStreak);
    values.push_back(record.gamesPlayed);
    values.insert(values.end(), record.finishPlace.begin(), record.finishPlace.end());
    for (bool set : record.achievements) values.push_back(set ? 1 : 0);
    return values;
}

// Reads on without checking for the end, so the list must be as long as the one valuesOf makes.
// save-write keeps to this by starting from the values of a default record and replacing entries
// in place.
ProgressRecord recordOf(const std::vector<std::int32_t>& values) {
    ProgressRecord record;
    auto next = values.begin();
    for (auto& points : record.totalPoints) points = *next++;
    record.winStreak = *next++;
    record.gamesPlayed = *next++;
    for (auto& place : record.finishPlace) place = *next++;
    // Any number but 0 sets the achievement, so 5 does the same as 1.
    for (auto&& set : record.achievements) set = *next++ != 0;
    return record;
}

// The order is that of fieldNames and of the file, because payloadOf writes these numbers one
// after another.
std::vector<std::int32_t> valuesOf(const GameOptions& options) {
    return {options.speed,
            options.automaticMessages,
            options.autoPass,
            options.musicVolume,
            options.effectVolume,
            options.fourColourSuits,
            options.showInstructions,
            options.showFrameRate,
            options.recapAtNormalSpeedOnly,
            options.strongOpponents};
}

// Every field is written as given, so a file the game would refuse can be
// made too: a flag other than 0 or 1 goes out as it is.
std::vector<std::uint8_t> payloadOf(Kind kind, const std::vector<std::int32_t>& values) {
    if (kind == Kind::progress) return encodeProgressRecord(recordOf(values));
    if (kind == Kind::config) return encodePadButtonConfig({values[0], values[1]});
    std::vector<std::uint8_t> payload;
    // The cast keeps the bits of a negative number: -1 is written as 4294967295, four bytes of FF.
    for (std::int32_t value : values) appendU32(payload, static_cast<std::uint32_t>(value));
    return payload;
}

// Works in three steps, each with its own message: the length picks the kind, decodeSavedFile
// checks the file and yields the payload, and the decoder of that kind checks the values.
int saveShowCommand(const Arguments& arguments) {
    if (arguments.positional.size() != 1) return usageError("save-show takes one file");
    const std::string& path = arguments.positional[0];
    const auto read = readWholeFile(path);
    if (!read) return fail("cannot read " + path);
    const std::vector<std::uint8_t>& file = *read;
    const KindInfo* info = nullptr;
    std::size_t payloadSize = 0;
    std::string lengths;
    for (const KindInfo& k : kinds) {
        std::string sizes;
        for (const std::size_t size : k.payloadSizes) {
            // There is no break after a match, because the same loops gather the text of all known
            // lengths for the message below.
            if (file.size() == size + savedFileOverhead) info = &k, payloadSize = size;
            sizes += (sizes.empty() ? "" : " or ") + std::to_string(size + savedFileOverhead);
        }
        lengths += (lengths.empty() ? "" : ", ") + std::string(k.describes) + " (" + sizes + ")";
    }
    if (!info) {
        return fail(path + ": " + std::to_string(file.size()) + " bytes is the length of none of " +
                    lengths);
    }
    SharedRandom random;
    auto payload = decodeSavedFile(file, payloadSize, random, settings::buildId);
    if (!payload) return fail(path + ": damaged, or written by another build");
    // A value the game would refuse is reported as it would be, not printed.
    std::vector<std::int32_t> values;
    std::string badField;
    if (info->kind == Kind::progress) {
        // A span of fixed size must be given exactly that many bytes. This relies on the payload
        // having the length chosen above, which for this kind can only be progressRecordSize.
        auto record = decodeProgressRecord(
            std::span<const std::uint8_t, progressRecordSize>(*payload), badField);
        if (record) values = valuesOf(*record);
    } else if (info->kind == Kind::config) {
        auto config = decodePadButtonConfig(
            std::span<const std::uint8_t, padButtonConfigSize>(*payload), badField);
        if (config) values = {config->decideBit, config->cancelBit};
    } else {
        auto options = decodeOptions(*payload, badField);
        if (options) values = valuesOf(*options);
    }
    // An empty list means that the decoder refused the payload. It cannot mean anything else, as
    // each kind has at least two fields.
    if (values.empty()) return fail(path + ": holds a value out of range (" + badField + ")");
    auto names = fieldNames(info->kind);
    // The names set the count, so values must be at least as long. A settings file of an older,
    // shorter layout still prints ten lines, since valuesOf lists every field of the decoded
    // GameOptions.
    for (std::size_t i = 0; i < names.size(); ++i)
        std::printf("%s %d\n", names[i].c_str(), values[i]);
    return 0;
}

// Starts from the defaults, replaces the fields given, encodes the payload, cuts it to the chosen
// layout, wraps it and puts it in place. All arguments are checked before anything touches the
// disk, so a mistyped field leaves an existing file as it was.
int saveWriteCommand(const Arguments& arguments) {
    if (arguments.positional.size() < 2) return usageError("save-write takes a file and a kind");
    const std::string& path = arguments.positional[0];
    const std::string& kindName = arguments.positional[1];
    const auto* info = std::find_if(std::begin(kinds), std::end(kinds),
                                    [&](const KindInfo& k) { return kindName == k.name; });
    if (info == std::end(kinds)) return usageError("the kind is progress, config or options");
    auto names = fieldNames(info->kind);
    // An older layout of the kind: its first fields alone.
    std::size_t payloadSize = info->payloadSizes.front();
    if (const auto given = arguments.options.find("--fields"); given != arguments.options.end()) {
        std::int32_t fields = 0;
        // The layouts are listed by byte length, so --fields 8 looks for 32. Zero and negative
        // numbers are turned away first, before the cast to an unsigned size.
        if (!parseInt(given->second, fields) || fields <= 0 ||
            std::ranges::find(info->payloadSizes, static_cast<std::size_t>(fields) * 4) ==
                info->payloadSizes.end()) {
            return usageError("--fields: no " + kindName + " file had " + given->second +
                              " fields");
        }
        payloadSize = static_cast<std::size_t>(fields) * 4;
    }
    PadButtonConfig defaultConfig;
    std::vector<std::int32_t> values =
        info->kind == Kind::progress ? valuesOf(ProgressRecord{})
        : info->kind == Kind::config
            ? std::vector<std::int32_t>{defaultConfig.decideBit, defaultConfig.cancelBit}
            : valuesOf(GameOptions{});
    for (std::size_t i = 2; i < arguments.positional.size(); ++i) {
        const std::string& assignment = arguments.positional[i];
        auto equals = assignment.find('=');
        auto name = std::find(names.begin(), names.end(), assignment.substr(0, equals));
        std::int32_t value = 0;
        // The test for a missing '=' has to come first. Without one, equals is npos and equals + 1
        // wraps round to 0, so the whole word would be parsed as the value.
        if (equals == std::string::npos || name == names.end() ||
            !parseInt(std::string_view(assignment).substr(equals + 1), value)) {
            return usageError("not a " + kindName + " field: " + assignment);
        }
        // Compares the byte where the field starts with the length to be written. With --fields 9
        // the payload is 36 bytes: strongOpponents, index 9, starts at 36 and is refused, while
        // index 8 starts at 32 and fits. Without this test the resize below would drop the value
        // without a word.
        if (static_cast<std::size_t>(name - names.begin()) * 4 >= payloadSize)
            return usageError("not a field of the older layout: " + assignment);
        // A field named twice keeps the last value.
        values[static_cast<std::size_t>(name - names.begin())] = value;
    }
    std::vector<std::uint8_t> payload = payloadOf(info->kind, values);
    // The payload is built in full and then loses its tail: ten settings make 40 bytes, and
    // --fields 6 leaves 24. This has to come before encodeSavedFile, which must be given the bytes
    // that the file is to hold.
    payload.resize(payloadSize);
    SharedRandom random;
    auto file = encodeSavedFile(payload, static_cast<std::uint32_t>(std::time(nullptr)), random,
                                settings::buildId);
    std::string failure;
    // A saved file goes into its folder as a game writes it there: under the
    // folder's lock, so not while a game (or a tool) holds it.
    SingleCopyLock lock;
    const std::filesystem::path target(path);
    // A target with any other name, such as a file made for a test, is written without the lock.
    if (isSavedFileName(target.filename().string()) &&
        !lock.take(target.parent_path().string(), failure)) {
        return fail(failure);
    }
    if (!replaceFile(path, file, failure)) return fail(failure);
    return 0;
}

// The history file the game keeps in its saved folder.
constexpr const char* historyFileName = "history.jsonl";

// Puts single spaces between the numbers and no commas, so a whole list fits in one CSV column. An
// empty list gives an empty string.
std::string joined(const auto& values) {
    std::string text;
    for (const auto& value : values) {
        if (!text.empty()) text += ' ';
        text += std::to_string(value);
    }
    return text;
}

void printHistorySummary(const HistoryRead& history) {
    HistoryTotals totals;
    for (const GameRecord& record : history.records) totals.add(record);
    std::printf("games %lld\n", totals.games);
    std::printf("place counts %s\n", joined(totals.placeCounts).c_str());
    // Places counted 1 to 4, with the half-width of the 95% interval.
    std::printf("mean place %.3f \u00b1 %.3f\n", totals.meanPlace(), totals.meanPlaceHalfWidth());
    // With no games the answer is 0.0 instead of a division by zero. The cast keeps the fraction:
    // 7 points over 2 games print as 3.5.
    std::printf("points per game %.1f\n",
                totals.games > 0 ? static_cast<double>(totals.gamePoints) / totals.games : 0.0);
    // 0 stands for a history without games, where calling back() would be undefined.
    std::printf("last game %d\n", history.records.empty() ? 0 : history.records.back().game);
    std::printf("damaged lines %d\n", history.damagedLines);
}

// One row a game; the exchange as FROM-TO:CARD words, the rules fired by
// each seat as the seventeen counts in rule order. Columns added later go
// at the end, so a script reading the earlier ones by position still reads
// them.
void printHistoryCsv(const HistoryRead& history) {
    std::string header = "game";
    for (const char* field : {"place", "points", "total", "startTitle"}) {
        // Makes names such as place0 to place3. The header and the rows are built apart, so a
        // column added to one needs its partner at the same position in the other.
        for (int seat = 0; seat < seatCount; ++seat) header += "," + (field + std::to_string(seat));
    }
    header += ",endedAt,frames,automaticMessages,autoPass,seed,drawsBefore,exchange";
    for (int seat = 0; seat < seatCount; ++seat) header += ",rules" + std::to_string(seat);
    header += ",strongOpponents,hints";
    std::printf("%s\n", header.c_str());
    for (const GameRecord& record : history.records) {
        std::string row = std::to_string(record.game);
        // These four lists must stay in the order of the header's place, points, total and
        // startTitle.
        for (const auto* values :
             {&record.places, &record.gamePoints, &record.totalPoints, &record.startTitles}) {
            for (int value : *values) row += "," + std::to_string(value);
        }
        row += "," + std::to_string(record.endedAt) + "," + std::to_string(record.frames) + "," +
               std::to_string(record.automaticMessages ? 1 : 0) + "," +
               std::to_string(record.autoPass ? 1 : 0) + "," + std::to_string(record.seed) + "," +
               std::to_string(record.drawsBefore) + ",";
        std::string exchange;
        // A move of card 17 from seat 0 to seat 2 becomes "0-2:17". A game without an exchange
        // leaves the column empty, but the commas around it are still written, so later columns
        // keep their positions.
        for (const ExchangeMove& move : record.exchange) {
            if (!exchange.empty()) exchange += ' ';
            exchange += std::to_string(move.from) + "-" + std::to_string(move.to) + ":" +
                        std::to_string(move.card);
        }
        row += exchange;
        // Each seat fills one column, its counts parted by spaces. Cells hold only numbers,
        // spaces, dashes and colons, so no quoting is needed.
        for (const auto& counts : record.rulesFired) row += "," + joined(counts);
        row += "," + std::to_string(record.strongOpponents ? 1 : 0) + "," +
               std::to_string(record.hints);
        std::printf("%s\n", row.c_str());
    }
}

int historyCommand(const Arguments& arguments) {
    if (arguments.positional.size() != 1) return usageError("history takes one path");
    std::filesystem::path path = arguments.positional[0];
    std::error_code error;
    std::vector<std::uint8_t> bytes;
    // A saved folder where no game has ended yet holds no history: no games.
    const bool folder = std::filesystem::is_directory(path, error);
    if (folder) {
        // The player's history is read as the game reads it: a link or a
        // FIFO planted in its place is refused, not followed or waited on.
        path /= historyFileName;
        UserFileBytes read = readUserFile(path, std::numeric_limits<std::size_t>::max());
        if (!read.failure.empty()) return fail(path.string() + " " + read.failure);
        // No failure and no bytes together mean there is no history file yet. bytes then stays
        // empty and the output shows no games.
        if (read.bytes) bytes = std::move(*read.bytes);
    } else {
        // A file named outright has to be readable, unlike the one looked for in a folder: if it
        // is missing, the command fails.
        auto read = readWholeFile(path);
        if (!read) return fail("cannot read " + path.string());
        bytes = std::move(*read);
    }
    const HistoryRead history = readHistory(bytes);
    // The warning goes to standard error, so rows sent to another program by --csv stay unmixed.
    // Damaged lines do not change the exit status.
    if (history.damagedLines > 0) {
        std::fprintf(stderr, "kirari-data: %s: damaged lines skipped: %d\n", path.c_str(),
                     history.damagedLines);
    }
    if (arguments.options.contains("--csv")) {
        printHistoryCsv(history);
    } else {
        printHistorySummary(history);
    }
    // The printing functions do not check their writes, so this flush is where a failed one can
    // turn into an exit status.
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write to standard output");
}

}  // namespace

int main(int argc, char** argv) {
    // Without arguments the command is an empty string, which matches no row of the table and ends
    // in the message at the bottom.
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(usage, stdout);
        return 0;
    }
    // Seen only as the first word, so it does not clash with the --version of pack, which comes
    // after the command and takes a value.
    if (command == "--version") {
        std::printf("kirari-data %s\n", settings::programVersion);
        return 0;
    }
    struct Command {
        const char* name;
        // Options that take a value, then those that stand alone. parse refuses whatever is in
        // neither list, so "list a --ext am" ends with status 2 before the archive is opened.
        std::vector<std::string> valued, flags;
        int (*run)(const Arguments&);
    };
    const Command commands[] = {
        {"cat", {"--key", "--ext"}, {}, catCommand},
        {"list", {"--key"}, {}, listCommand},
        {"pack", {"--key", "--version"}, {"--stored"}, packCommand},
        {"save-show", {}, {}, saveShowCommand},
        {"save-write", {"--fields"}, {}, saveWriteCommand},
        {"history", {}, {"--csv"}, historyCommand},
    };
    for (const Command& c : commands) {
        if (command != c.name) continue;
        Arguments arguments = parse(argc, argv, c.valued, c.flags);
        if (!arguments.error.empty()) return usageError(arguments.error);
        // The command's return value becomes the exit status: 0 for success, 1 for failed work, 2
        // for wrong usage.
        return c.run(arguments);
    }
    return usageError(command.empty() ? "no command given" : "unknown command: " + command);
}

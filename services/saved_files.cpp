/*
 * Picks the folder for the player's saved files, copies an earlier set into it, and reads and
 * writes the files in it. A write passes from a record's encoder through encodeSavedFile to
 * replaceFile; a read passes from readUserFile through decodeSavedFile to the record's decoder,
 * which checks the values. Both ways take a SharedRandom: given app.state.random they belong to
 * the game's random sequence, given a local one they leave it alone. Readers that use
 * refuseSavedFile end the program on a bad file, while the display mode and the options fall back
 * to defaults. app.state.savedFolder has to be set before a path is built.
 */
#include "services/saved_files.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <utility>
#include <vector>

#include "build_settings.h"
#include "platform/replace_file.h"
#include "platform/user_file.h"
#include "platform/user_folders.h"
#include "services/shut_down.h"

namespace kirari {

namespace {

// Relative, so main enters the game's folder before it chooses a saved folder.
constexpr const char* folderBesideGame = "data/sd";

// A file of the player's, read whole as the saved files are (never through
// a link, nor from a FIFO); nothing when there is no such file or it cannot
// be used, which is said.
std::optional<std::vector<std::uint8_t>> readPlayersFile(const std::filesystem::path& path) {
    // No size is expected, unlike in readSavedPayload: the bytes are copied as they stand, still
    // encoded, and are checked when the copy is read.
    UserFileBytes read = readUserFile(path, std::numeric_limits<std::size_t>::max());
    if (!read.failure.empty())
        std::fprintf(stderr, "kirari: %s %s; it is not copied\n", path.c_str(),
                     read.failure.c_str());
    // A member is not moved by a plain return, so without std::move the whole file would be copied
    // once more.
    return std::move(read.bytes);
}

// Copies the file when it is a file of the player's that reads; what
// stands there instead, and a write that fails, are said.
bool copyOne(const std::filesystem::path& from, const std::filesystem::path& to) {
    const auto bytes = readPlayersFile(from);
    if (!bytes) return false;
    std::string failure;
    if (replaceFile(to, *bytes, failure)) return true;
    std::fprintf(stderr, "kirari: %s\n", failure.c_str());
    return false;
}

// $XDG_DATA_HOME, or HOME/.local/share; empty when neither is known.
std::filesystem::path userDataHome(std::string_view dataHome, const std::filesystem::path& home) {
    return baseFolder(dataHome, home, ".local/share");
}

// Being noreturn, it lets callers use the decoded value right after their check, with no return of
// their own.
[[noreturn]] void refuseSavedFile(App& app, const std::string& path, const std::string& why) {
    shutDown(app, "the saved file " + path + " " + why + "; move it away to start afresh");
}

}  // namespace

bool isSavedFileName(std::string_view name) {
    return std::any_of(std::begin(savedFileNames), std::end(savedFileNames),
                       [name](const SavedFileName& saved) { return name == saved.name; });
}

// Climbs from the folder to the nearest directory that exists and tries a file there. With data/sd
// and data both missing, the path goes from data/sd to data to empty, which stands for the current
// folder.
bool canWriteIn(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    // An empty path and a root have no relative part, so the climb stops there with false instead
    // of going round for ever.
    fs::path at = folder;
    for (;;) {
        std::error_code error;
        const fs::file_status status = fs::status(at.empty() ? fs::path(".") : at, error);
        if (status.type() == fs::file_type::directory) break;
        // Missing (or under a file, which is told the same way): the folder
        // would be made in the one above.
        if (status.type() != fs::file_type::not_found || !at.has_relative_path()) return false;
        at = at.parent_path();
    }
    // mkstemp writes the name it chose over the six X's, so it needs a buffer of its own that can
    // be changed; it makes a new file and does not open one that is there.
    std::string probe = ((at.empty() ? fs::path(".") : at) / ".kirari-write-check-XXXXXX").string();
    const int descriptor = mkstemp(probe.data());
    if (descriptor < 0) return false;
    ::close(descriptor);
    // The file could be made, which settles the answer; the error code keeps a failed removal from
    // throwing.
    std::error_code error;
    fs::remove(probe, error);
    return true;
}

SavedFolderChoice installedSavedFolder(
    std::string_view dataHome, const std::filesystem::path& home,
    const std::function<bool(const std::filesystem::path&)>& canWrite) {
    const std::filesystem::path base = userDataHome(dataHome, home);
    const std::filesystem::path userFolder = base / "kirari" / "sd";
    // The empty base is tested first, since userFolder would then be the relative kirari/sd and
    // the probe would try the current folder.
    if (!base.empty() && canWrite(userFolder)) return {.folder = userFolder.string()};
    // Nothing is written beside an installed copy, even where it could be.
    return {.said = "kirari: " +
                    (base.empty() ? std::string("no folder for saved files (no XDG_DATA_HOME "
                                                "and no home folder)")
                                  : userFolder.string() + " cannot be written") +
                    "; saved files will not be kept"};
}

SavedFolderChoice chooseSavedFolder(
    std::string_view dataHome, const std::filesystem::path& home,
    const std::function<bool(const std::filesystem::path&)>& canWrite) {
    // Returned with copiedFrom and said empty: the files are already where they will be kept.
    if (canWrite(folderBesideGame)) return {.folder = folderBesideGame};
    const std::filesystem::path base = userDataHome(dataHome, home);
    const std::filesystem::path userFolder = base / "kirari" / "sd";
    // Either way what data/sd holds goes on: kept in the user's folder, or
    // played on for this run alone.
    if (base.empty() || !canWrite(userFolder)) {
        // folder stays empty, so playersFolder() gives data/sd, and main copies that into a
        // scratch folder for the run.
        return {.copiedFrom = folderBesideGame,
                .said = std::string("kirari: neither ") + folderBesideGame +
                        " beside the game nor " +
                        (base.empty() ? std::string("a data folder (there is no home folder)")
                                      : userFolder.string()) +
                        " can be written; saved files will not be kept"};
    }
    return {.folder = userFolder.string(),
            .copiedFrom = folderBesideGame,
            .said = std::string("kirari: ") + folderBesideGame +
                    " beside the game cannot be written; saved files are kept in " +
                    userFolder.string()};
}

// All or nothing at the start, then file by file: one saved file already in `to` stops the whole
// copy, but a file that fails later is left out and the rest go on.
std::string copySavedFiles(const std::filesystem::path& from, const std::filesystem::path& to,
                           bool preferencesOnly) {
    namespace fs = std::filesystem;
    std::error_code error;
    // No folder there (nothing, or a plain file in its place) holds no
    // saved files: nothing to copy and nothing to say.
    if (from.empty() || !fs::is_directory(from, error)) return {};
    for (const SavedFileName& saved : savedFileNames) {
        // symlink_status looks at the name itself, so even a link that leads nowhere counts as a
        // file of `to`. The names are all tried, also with preferencesOnly, so that two series are
        // not mixed.
        if (fs::exists(fs::symlink_status(to / saved.name, error))) return {};
    }
    std::string copied;
    const auto add = [&copied](const std::string& name) {
        copied += copied.empty() ? name : " " + name;
    };
    for (const SavedFileName& saved : savedFileNames) {
        if (preferencesOnly && !saved.preference) continue;
        if (!saved.folder) {
            if (copyOne(from / saved.name, to / saved.name)) add(saved.name);
            continue;
        }
        // The games kept to watch again, one file each, from a folder of
        // the player's own (not a link to one elsewhere).
        bool missing = false;
        std::string refusal;
        // A folder that cannot be opened is passed over, and a line is printed when there is a
        // reason to give.
        if (!openUserFolder(from / saved.name, false, missing, refusal).valid()) {
            if (!refusal.empty()) {
                std::fprintf(stderr, "kirari: %s %s; it is not copied\n",
                             (from / saved.name).c_str(), refusal.c_str());
            }
            continue;
        }
        int games = 0;
        // The error code forms are used because the plain ones throw. A folder that fails part way
        // ends the loop, and the games copied until then still count.
        for (fs::directory_iterator entry(from / saved.name, error), end; !error && entry != end;
             entry.increment(error)) {
            // copyOne's bool adds 1 or 0, so games that failed are not counted.
            games += copyOne(entry->path(), to / saved.name / entry->path().filename());
        }
        // Twelve games copied read as "review/ (12)" in the list.
        if (games > 0) add(std::string(saved.name) + "/ (" + std::to_string(games) + ")");
    }
    return copied;
}

std::string savedFilePath(const App& app, std::string_view file) {
    return (std::filesystem::path(app.state.savedFolder) / file).string();
}

// Uses the game's own generator, so adding, dropping or moving such a write changes the random
// numbers that follow it.
bool writeSavedFile(App& app, std::string_view file, std::span<const std::uint8_t> payload) {
    return writeSavedFile(app, file, payload, app.state.random);
}

bool writeSavedFile(App& app, std::string_view file, std::span<const std::uint8_t> payload,
                    SharedRandom& random, std::string& failure) {
    // The time comes from the platform's clock and not the system's, so a seeded autoplay stamps
    // its files by its frame calendar. The cast keeps the low 32 bits.
    auto seconds = static_cast<std::uint32_t>(app.platform.clock.calendarSeconds());
    // readSavedPayload decodes with the same buildId; a file encoded with another is refused
    // there.
    auto bytes = encodeSavedFile(payload, seconds, random, settings::buildId);
    return replaceFile(savedFilePath(app, file), bytes, failure);
}

// The names already reported are kept in app.state and are not taken out after a write that works,
// so a file that fails, recovers and fails again is reported once.
bool writeSavedFile(App& app, std::string_view file, std::span<const std::uint8_t> payload,
                    SharedRandom& random) {
    std::string failure;
    if (writeSavedFile(app, file, payload, random, failure)) return true;
    // Said once a run: a full disk would otherwise repeat it after every game.
    if (app.state.unwritableSavedFiles.insert(std::string(file)).second)
        std::fprintf(stderr, "kirari: %s (the old file is kept)\n", failure.c_str());
    return false;
}

std::optional<std::vector<std::uint8_t>> readSavedPayload(const App& app, std::string_view file,
                                                          std::size_t payloadSize,
                                                          SharedRandom& random,
                                                          std::string& failure) {
    // The limit is the payload plus what encoding adds, so payloadSize must be the size the file
    // was written with.
    UserFileBytes read = readUserFile(savedFilePath(app, file), payloadSize + savedFileOverhead);
    if (!read.bytes) {
        // Callers look for the file first, so a missing one here has gone since then, or the
        // caller did not look.
        failure = read.missing ? "cannot be read" : read.failure;
        return std::nullopt;
    }
    auto decoded = decodeSavedFile(*read.bytes, payloadSize, random, settings::buildId);
    if (!decoded) failure = "is damaged or was written by another build";
    return decoded;
}

// The span's length is the payload size asked for, so it must match the file's format exactly. The
// span is filled after the checks have passed.
void readSavedFile(App& app, std::string_view file, std::span<std::uint8_t> payload) {
    const std::string path = savedFilePath(app, file);
    std::string failure;
    auto decoded = readSavedPayload(app, file, payload.size(), app.state.random, failure);
    if (!decoded) refuseSavedFile(app, path, failure);
    std::copy(decoded->begin(), decoded->end(), payload.begin());
}

bool savedFileExists(const App& app, std::string_view file) {
    return standingFile(savedFilePath(app, file)).exists;
}

void readPadButtonConfigAtStartUp(App& app) {
    // With no file the generator is not touched either, and state.padButtons stays as it was.
    if (!savedFileExists(app, padButtonConfigFile)) return;
    std::array<std::uint8_t, padButtonConfigSize> payload;
    readSavedFile(app, padButtonConfigFile, payload);
    std::string badField;
    auto config = decodePadButtonConfig(payload, badField);
    if (!config) {
        refuseSavedFile(app, savedFilePath(app, padButtonConfigFile),
                        "holds a value out of range (" + badField + ")");
    }
    // One button for both would press Decide and Cancel at once, and at the
    // table no card could be marked; the screen refuses it, an edited file
    // may still hold it.
    if (config->decideBit == config->cancelBit) {
        std::fprintf(stderr,
                     "kirari: the saved file %s gives button %d for both Decide and Cancel; "
                     "using the default buttons\n",
                     savedFilePath(app, padButtonConfigFile).c_str(), config->decideBit);
        // The file itself is left as it is; writePadButtonConfig replaces it.
        app.state.padButtons = PadButtonConfig{};
        return;
    }
    app.state.padButtons = *config;
}

void checkScoreFileAtStartUp(App& app) {
    if (!savedFileExists(app, scoreFile)) return;
    // A generator of its own: a replay does not carry this file, so finding
    // it must not move the game's.
    SharedRandom random;
    std::string failure;
    // The payload is dropped: what counts is that it decodes.
    if (!readSavedPayload(app, scoreFile, scoreFileSize, random, failure))
        refuseSavedFile(app, savedFilePath(app, scoreFile), failure);
}

void writePadButtonConfig(App& app) {
    // The result can be ignored, since this form of writeSavedFile reports a failure itself.
    writeSavedFile(app, padButtonConfigFile, encodePadButtonConfig(app.state.padButtons));
}

ProgressRecord readProgressRecord(App& app) {
    if (!savedFileExists(app, progressRecordFile)) return {};
    std::array<std::uint8_t, progressRecordSize> payload;
    readSavedFile(app, progressRecordFile, payload);
    std::string badField;
    auto record = decodeProgressRecord(payload, badField);
    if (!record) {
        refuseSavedFile(app, savedFilePath(app, progressRecordFile),
                        "holds a value out of range (" + badField + ")");
    }
    return *record;
}

std::optional<ProgressRecord> readProgressRecordAside(const App& app, std::string& failure) {
    if (!savedFileExists(app, progressRecordFile)) return ProgressRecord{};
    SharedRandom random;
    const auto payload =
        readSavedPayload(app, progressRecordFile, progressRecordSize, random, failure);
    if (!payload) return std::nullopt;
    std::string badField;
    // The decoder takes a span of fixed size, so this relies on readSavedPayload giving
    // progressRecordSize bytes.
    auto record = decodeProgressRecord(
        std::span<const std::uint8_t, progressRecordSize>(payload->data(), progressRecordSize),
        badField);
    if (!record) failure = "holds a value out of range (" + badField + ")";
    return record;
}

void writeProgressRecord(App& app, const ProgressRecord& record) {
    writeSavedFile(app, progressRecordFile, encodeProgressRecord(record));
}

bool writeProgressRecord(App& app, const ProgressRecord& record, std::string& failure) {
    // Moves the game's generator like the other form, but leaves the once-a-run report unused for
    // a later failure.
    return writeSavedFile(app, progressRecordFile, encodeProgressRecord(record), app.state.random,
                          failure);
}

bool readDisplayMode(App& app) {
    if (!savedFileExists(app, displayModeFile)) return true;
    SharedRandom random;
    std::string failure;
    auto payload = readSavedPayload(app, displayModeFile, displayModeSize, random, failure);
    // Stays empty when either the reading or the decoding fails, so both end in the one message
    // below.
    std::optional<bool> fullScreen;
    if (payload) {
        std::string badField;
        fullScreen =
            decodeDisplayMode(std::span<const std::uint8_t, displayModeSize>(*payload), badField);
        if (!fullScreen) failure = "holds a value out of range (" + badField + ")";
    }
    if (fullScreen) return *fullScreen;
    std::fprintf(stderr, "kirari: the saved file %s %s; opening full screen\n",
                 savedFilePath(app, displayModeFile).c_str(), failure.c_str());
    return true;
}

void writeDisplayMode(App& app, bool fullScreen) {
    SharedRandom random;
    writeSavedFile(app, displayModeFile, encodeDisplayMode(fullScreen), random);
}

GameOptions readOptions(const App& app, std::string& failure) {
    failure.clear();
    if (!savedFileExists(app, optionsFile)) return {};
    SharedRandom random;
    // The current size goes first, and its failure is the one kept if the earlier sizes fail too.
    auto payload = readSavedPayload(app, optionsFile, optionsSize, random, failure);
    // A file written before the later settings were added is read as it
    // stands, those settings at their defaults.
    for (const std::size_t size : std::span(optionsSizes).subspan(1)) {
        if (payload) break;
        // Kept apart so that a failed try at an earlier size does not replace the first reason.
        std::string earlierFailure;
        payload = readSavedPayload(app, optionsFile, size, random, earlierFailure);
        if (payload) failure.clear();
    }
    if (!payload) return {};
    std::string badField;
    auto options = decodeOptions(*payload, badField);
    if (!options) {
        failure = "holds a value out of range (" + badField + ")";
        return {};
    }
    return *options;
}

GameOptions readOptions(App& app) {
    std::string failure;
    GameOptions options = readOptions(app, failure);
    if (!failure.empty()) {
        std::fprintf(stderr, "kirari: the saved file %s %s; using the default settings\n",
                     savedFilePath(app, optionsFile).c_str(), failure.c_str());
    }
    return options;
}

void readOptionsAtStartUp(App& app) {
    GameOptions& options = app.state.options;
    options = readOptions(app);
    if (app.speedAsked) {
        // Must come before the next line, which overwrites the speed read from opt.am.
        app.state.savedSpeed = options.speed;
        options.speed = *app.speedAsked;
    }
    // What changes the game must be as it was when the replay was recorded.
    if (app.recordedOptions) {
        // The other options, the volumes among them, stay the player's.
        options.automaticMessages = app.recordedOptions->automaticMessages;
        options.autoPass = app.recordedOptions->autoPass;
        options.strongOpponents = app.recordedOptions->strongOpponents;
    }
}

GameOptions optionsToSave(const GameState& state) {
    // A copy, so the run goes on at the speed asked for.
    GameOptions options = state.options;
    if (state.savedSpeed) options.speed = *state.savedSpeed;
    return options;
}

void writeOptions(App& app) {
    SharedRandom random;
    writeSavedFile(app, optionsFile, encodeOptions(optionsToSave(app.state)), random);
}

void saveChangedSettings(App& app) {
    // Emptied as it is taken, so a second call, such as shutDown's after the settings were left,
    // writes nothing.
    const std::optional<GameOptions> before = std::exchange(app.state.settingsOpenedWith, {});
    // settingsOpenedWith has to hold what optionsToSave gave; state.options itself would make a
    // speed asked for at launch look like a change.
    if (before && *before != optionsToSave(app.state)) writeOptions(app);
}

}  // namespace kirari

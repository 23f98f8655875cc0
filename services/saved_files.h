// The saved files: data/sd/ beside the game, or the player's own data folder
// when the game's folder cannot be written. They are plain files, never read
// through the resource archives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/history_file.h"
#include "services/review_store.h"
#include "state/game_state.h"
#include "state/saved_file_format.h"

namespace kirari {

inline constexpr const char* padButtonConfigFile = "cfg.am";
inline constexpr const char* progressRecordFile = "sd0.am";
inline constexpr const char* scoreFile = "sd.am";
inline constexpr const char* displayModeFile = "disp.am";
inline constexpr const char* optionsFile = "opt.am";

// What a folder of saved files holds: the one list that says what goes
// with the series when it moves to another folder, what the folder's lock
// keeps a second writer off, and what is opened only as the player's own.
struct SavedFileName {
    const char* name;
    bool folder = false;  // review/: a folder of the games kept to watch again
    // A setting of the player's rather than the series: a staged run (a
    // seeded autoplay, screenshots) plays with a copy of these alone.
    bool preference = false;
};
inline constexpr SavedFileName savedFileNames[] = {
    {.name = progressRecordFile},
    {.name = padButtonConfigFile, .preference = true},
    {.name = scoreFile},
    {.name = displayModeFile, .preference = true},
    {.name = optionsFile, .preference = true},
    {.name = historyFile},
    {.name = pendingHistoryFile},
    {.name = historyTotalsFile},
    {.name = reviewFolderName, .folder = true},
};
// Whether `name` (a file's name, no folder) is one of them.
bool isSavedFileName(std::string_view name);

// Whether files can be made in the folder, which is not made: a probe file
// is made there (or, while the folder is missing, in the nearest folder
// above it, where it would be made) and removed. Permission bits don't tell
// (root passes them, a read-only mount refuses everyone).
bool canWriteIn(const std::filesystem::path& folder);

// Where a run keeps its saved files, decided at start without writing
// anything: the folder is made, and files copied into it, only once its
// lock is held.
struct SavedFolderChoice {
    // Empty when no folder can be written (no home folder, a read-only
    // one): the run keeps no saved files.
    std::string folder{};
    // A folder whose saved files the chosen one (or, with none, the run's
    // own) takes copies of when it holds none of its own; empty for none.
    std::string copiedFrom{};
    // The one line to say on standard error about the choice; empty for none.
    std::string said{};
    // Where the player's saved files are found now, to be read.
    const std::string& playersFolder() const { return folder.empty() ? copiedFrom : folder; }
};

// The saved folder of a copy of the game that is not installed: data/sd
// beside the game when canWrite says it can be written; otherwise
// DATA_HOME/kirari/sd, where DATA_HOME is dataHome ($XDG_DATA_HOME) when
// that is an absolute path and home/.local/share otherwise (home an absolute
// path to a folder that is there), which is said, data/sd's saved files to
// be copied there; otherwise none, which is said.
SavedFolderChoice chooseSavedFolder(
    std::string_view dataHome, const std::filesystem::path& home,
    const std::function<bool(const std::filesystem::path&)>& canWrite = canWriteIn);

// An installed copy never writes beside itself, even where it could (as
// root): its saved files are in DATA_HOME/kirari/sd (as above) from the
// first start, in silence. When that cannot be written there is none,
// which is said.
SavedFolderChoice installedSavedFolder(
    std::string_view dataHome, const std::filesystem::path& home,
    const std::function<bool(const std::filesystem::path&)>& canWrite = canWriteIn);

// Copies the saved files of `from` that can be read (review/'s games too;
// with preferencesOnly the preferences alone) into `to` when `to` holds none
// of its own, so that the series goes on where it was. A file that cannot be
// copied is said on standard error. The names copied, separated by spaces.
std::string copySavedFiles(const std::filesystem::path& from, const std::filesystem::path& to,
                           bool preferencesOnly = false);

// The path of the saved file named `file` in state.savedFolder.
std::string savedFilePath(const App& app, std::string_view file);

// Replaces the file (through a temporary file beside it, so a failed write
// leaves the old one whole); a failure is reported on standard error (once
// a run for each file) and the game goes on. False when the file could not be written.
bool writeSavedFile(App& app, std::string_view file, std::span<const std::uint8_t> payload);
// The same, scrambled with `random` in place of the game's own generator.
bool writeSavedFile(App& app, std::string_view file, std::span<const std::uint8_t> payload,
                    SharedRandom& random);
// The same in silence, with why in `failure`.
bool writeSavedFile(App& app, std::string_view file, std::span<const std::uint8_t> payload,
                    SharedRandom& random, std::string& failure);
// Fills the payload from the file; a file that cannot be read or fails its
// checks ends the program through shutDown, naming the file. Like every
// saved file it is read only when it is a regular file of this user's: a
// link, a folder, a FIFO or another user's file is refused as unreadable.
void readSavedFile(App& app, std::string_view file, std::span<std::uint8_t> payload);
// The payload, or nothing with the reason in `failure` ("cannot be read",
// "is damaged or was written by another build"); the program goes on.
std::optional<std::vector<std::uint8_t>> readSavedPayload(const App& app, std::string_view file,
                                                          std::size_t payloadSize,
                                                          SharedRandom& random,
                                                          std::string& failure);
// Whether anything has the file's name, a link or a folder too: what is not
// a file of the player's is refused when read, not taken for no file.
bool savedFileExists(const App& app, std::string_view file);

// Start-up: cfg.am into state.padButtons, when the file exists. One button
// for both is not used: the defaults apply, said on standard error.
void readPadButtonConfigAtStartUp(App& app);
// Start-up: sd.am is read and checked when it exists, with a generator of
// its own (the game's is left where it stands).
void checkScoreFileAtStartUp(App& app);
// The configuration screen: state.padButtons into cfg.am.
void writePadButtonConfig(App& app);

// sd0.am, or the defaults when it does not exist. A record holding a value
// the game cannot use ends the program like a damaged file, naming the field.
ProgressRecord readProgressRecord(App& app);
// sd0.am as it stands, read with a generator of its own (the game's is left
// where it stands) and in silence: the defaults when there is no file,
// nothing with why in `failure` when it cannot be read or used.
std::optional<ProgressRecord> readProgressRecordAside(const App& app, std::string& failure);
void writeProgressRecord(App& app, const ProgressRecord& record);
// The same in silence, with why in `failure`; false when it was not written.
bool writeProgressRecord(App& app, const ProgressRecord& record, std::string& failure);

// The display mode is only a preference: a damaged or unknown disp.am opens
// full screen after saying so, and neither reading nor writing it moves the
// game's generator, so a switch in the middle of a game changes nothing of
// the game. True for full screen, also when there is no file.
bool readDisplayMode(App& app);
void writeDisplayMode(App& app, bool fullScreen);

// The player's settings are a preference like the display mode: no opt.am
// gives the defaults silently, one that cannot be used gives them after one
// line on standard error naming the file and why, and neither reading nor
// writing moves the game's generator.
GameOptions readOptions(App& app);
// The same in silence, with why in `failure` (empty when the file was used
// or there was none).
GameOptions readOptions(const App& app, std::string& failure);
// Start-up: opt.am into state.options. A speed asked for at launch
// (app.speedAsked) takes the place of the saved one for this run, which is
// kept in state.savedSpeed; a replay's recorded options take the place of
// the saved ones.
void readOptionsAtStartUp(App& app);
// state.options as opt.am keeps them: with state.savedSpeed as the speed
// when set, since a speed asked for at launch is not saved.
GameOptions optionsToSave(const GameState& state);
// optionsToSave into opt.am.
void writeOptions(App& app);
// The settings screen's changes when the program ends over it: written when
// they differ from what it opened with, else nothing is.
void saveChangedSettings(App& app);

}  // namespace kirari

// The saved files under data/sd/. They are plain files, never read through
// the resource archives.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "state/game_state.h"
#include "state/saved_file_format.h"

namespace kirari {

inline constexpr const char* padButtonConfigPath = "data/sd/cfg.am";
inline constexpr const char* progressRecordPath = "data/sd/sd0.am";
inline constexpr const char* scoreFilePath = "data/sd/sd.am";

// Replaces the file (through a temporary file beside it, so a failed write
// leaves the old one whole); a failure is reported on standard error and
// the game goes on. False when the file could not be written.
bool writeSavedFile(App& app, const std::string& path, std::span<const std::uint8_t> payload);
// Fills the payload from the file; a file that cannot be read or fails its
// checks ends the program through shutDown, naming the file.
void readSavedFile(App& app, const std::string& path, std::span<std::uint8_t> payload);
bool savedFileExists(const std::string& path);

// Start-up: data/sd/cfg.am into state.padButtons, when the file exists.
void readPadButtonConfigAtStartUp(App& app);
// Start-up: data/sd/sd.am is read and checked when it exists.
void checkScoreFileAtStartUp(App& app);
// The configuration screen: state.padButtons into data/sd/cfg.am.
void writePadButtonConfig(App& app);

// data/sd/sd0.am, or the defaults when it does not exist.
ProgressRecord readProgressRecord(App& app);
void writeProgressRecord(App& app, const ProgressRecord& record);

}  // namespace kirari

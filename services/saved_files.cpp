#include "services/saved_files.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "build_settings.h"
#include "platform/replace_file.h"
#include "services/shut_down.h"

namespace kirari {

namespace {

constexpr const char* folderBesideGame = "data/sd";

// Permission bits don't tell (root passes them, a read-only mount refuses
// everyone), so a file is made there and removed.
bool canWriteIn(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return false;
    std::string probe = (folder / ".kirari-write-check-XXXXXX").string();
    int descriptor = mkstemp(probe.data());
    if (descriptor < 0) return false;
    ::close(descriptor);
    std::filesystem::remove(probe, error);
    return true;
}

[[noreturn]] void refuseSavedFile(App& app, const std::string& path, const std::string& why) {
    shutDown(app, "the saved file " + path + " " + why + "; move it away to start afresh");
}

}  // namespace

void chooseSavedFolder(App& app, std::string_view dataHome, std::string_view home) {
    app.state.savedFolder = folderBesideGame;
    if (canWriteIn(folderBesideGame)) return;
    // A relative $XDG_DATA_HOME is to be ignored, as an unset one is.
    std::filesystem::path base = dataHome;
    if (!base.is_absolute()) {
        base.clear();
        if (!home.empty()) base = std::filesystem::path(home) / ".local" / "share";
    }
    std::filesystem::path userFolder = base / "kirari" / "sd";
    if (base.empty() || !canWriteIn(userFolder)) {
        std::fprintf(stderr,
                     "kirari: neither %s beside the game nor %s can be written; "
                     "saved files will not be kept\n",
                     folderBesideGame, base.empty() ? "a data folder" : userFolder.c_str());
        return;
    }
    app.state.savedFolder = userFolder.string();
    std::fprintf(stderr,
                 "kirari: %s beside the game cannot be written; saved files are kept in %s\n",
                 folderBesideGame, app.state.savedFolder.c_str());
}

std::string savedFilePath(const App& app, std::string_view file) {
    return (std::filesystem::path(app.state.savedFolder) / file).string();
}

bool writeSavedFile(App& app, std::string_view file, std::span<const std::uint8_t> payload) {
    return writeSavedFile(app, file, payload, app.state.random);
}

bool writeSavedFile(App& app, std::string_view file, std::span<const std::uint8_t> payload,
                    SharedRandom& random) {
    auto seconds = static_cast<std::uint32_t>(app.platform.clock.calendarSeconds());
    auto bytes = encodeSavedFile(payload, seconds, random, settings::buildId);
    std::string failure;
    if (replaceFile(savedFilePath(app, file), bytes, failure)) return true;
    // Said once a run: a full disk would otherwise repeat it after every game.
    if (app.state.unwritableSavedFiles.insert(std::string(file)).second)
        std::fprintf(stderr, "kirari: %s (the old file is kept)\n", failure.c_str());
    return false;
}

std::optional<std::vector<std::uint8_t>> readSavedPayload(const App& app, std::string_view file,
                                                          std::size_t payloadSize,
                                                          SharedRandom& random,
                                                          std::string& failure) {
    std::ifstream in(savedFilePath(app, file), std::ios::binary);
    if (!in) {
        failure = "cannot be read";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(payloadSize + savedFileOverhead);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    auto decoded = decodeSavedFile(bytes, payloadSize, random, settings::buildId);
    if (!decoded) failure = "is damaged or was written by another build";
    return decoded;
}

void readSavedFile(App& app, std::string_view file, std::span<std::uint8_t> payload) {
    const std::string path = savedFilePath(app, file);
    std::string failure;
    auto decoded = readSavedPayload(app, file, payload.size(), app.state.random, failure);
    if (!decoded) refuseSavedFile(app, path, failure);
    std::copy(decoded->begin(), decoded->end(), payload.begin());
}

bool savedFileExists(const App& app, std::string_view file) {
    std::error_code error;
    return std::filesystem::exists(savedFilePath(app, file), error);
}

void readPadButtonConfigAtStartUp(App& app) {
    if (!savedFileExists(app, padButtonConfigFile)) return;
    std::array<std::uint8_t, padButtonConfigSize> payload;
    readSavedFile(app, padButtonConfigFile, payload);
    std::string badField;
    auto config = decodePadButtonConfig(payload, badField);
    if (!config) {
        refuseSavedFile(app, savedFilePath(app, padButtonConfigFile),
                        "holds a value out of range (" + badField + ")");
    }
    app.state.padButtons = *config;
}

void checkScoreFileAtStartUp(App& app) {
    if (!savedFileExists(app, scoreFile)) return;
    std::array<std::uint8_t, scoreFileSize> payload;
    readSavedFile(app, scoreFile, payload);
}

void writePadButtonConfig(App& app) {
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

void writeProgressRecord(App& app, const ProgressRecord& record) {
    writeSavedFile(app, progressRecordFile, encodeProgressRecord(record));
}

bool readDisplayMode(App& app) {
    if (!savedFileExists(app, displayModeFile)) return true;
    SharedRandom random;
    std::string failure;
    auto payload = readSavedPayload(app, displayModeFile, displayModeSize, random, failure);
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

}  // namespace kirari

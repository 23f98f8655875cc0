#include "services/saved_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "build_settings.h"
#include "platform/replace_file.h"
#include "services/shut_down.h"

namespace kirari {

bool writeSavedFile(App& app, const std::string& path, std::span<const std::uint8_t> payload) {
    auto seconds = static_cast<std::uint32_t>(app.platform.clock.calendarSeconds());
    auto file = encodeSavedFile(payload, seconds, app.state.random, settings::buildId);
    std::string failure;
    if (replaceFile(path, file, failure)) return true;
    std::fprintf(stderr, "kirari: %s (the old file is kept)\n", failure.c_str());
    return false;
}

void readSavedFile(App& app, const std::string& path, std::span<std::uint8_t> payload) {
    std::ifstream in(path, std::ios::binary);
    if (!in) shutDown(app, "cannot read the saved file " + path);
    std::vector<std::uint8_t> file(payload.size() + savedFileOverhead);
    in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size()));
    file.resize(static_cast<std::size_t>(in.gcount()));
    auto decoded = decodeSavedFile(file, payload.size(), app.state.random, settings::buildId);
    if (!decoded) {
        shutDown(app, "the saved file " + path +
                          " is damaged or was written by another build; "
                          "move it away to start afresh");
    }
    std::copy(decoded->begin(), decoded->end(), payload.begin());
}

bool savedFileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

void readPadButtonConfigAtStartUp(App& app) {
    if (!savedFileExists(padButtonConfigPath)) return;
    std::array<std::uint8_t, padButtonConfigSize> payload;
    readSavedFile(app, padButtonConfigPath, payload);
    app.state.padButtons = decodePadButtonConfig(payload);
}

void checkScoreFileAtStartUp(App& app) {
    if (!savedFileExists(scoreFilePath)) return;
    std::array<std::uint8_t, scoreFileSize> payload;
    readSavedFile(app, scoreFilePath, payload);
}

void writePadButtonConfig(App& app) {
    writeSavedFile(app, padButtonConfigPath, encodePadButtonConfig(app.state.padButtons));
}

ProgressRecord readProgressRecord(App& app) {
    if (!savedFileExists(progressRecordPath)) return {};
    std::array<std::uint8_t, progressRecordSize> payload;
    readSavedFile(app, progressRecordPath, payload);
    return decodeProgressRecord(payload);
}

void writeProgressRecord(App& app, const ProgressRecord& record) {
    writeSavedFile(app, progressRecordPath, encodeProgressRecord(record));
}

}  // namespace kirari

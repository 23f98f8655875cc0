#include "services/review_store.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

#include "platform/replace_file.h"

namespace kirari {

namespace {

std::filesystem::path slotPath(const std::filesystem::path& folder, int slot) {
    char name[16];
    std::snprintf(name, sizeof name, "rv%02d.am", slot);
    return folder / reviewFolderName / name;
}

// A kept game is a few kilobytes; a file far larger is not one.
constexpr std::uintmax_t fileLimit = 1u << 21;

std::optional<std::vector<std::uint8_t>> readWhole(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > fileLimit) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return std::nullopt;
    return bytes;
}

// A kill in the middle of a write leaves its temporary (the slot's name
// and a suffix) behind; the next write of that slot takes it away, so the
// store stays within its slots however often the game is killed.
void sweepTemporaries(const std::filesystem::path& path) {
    std::error_code error;
    const std::string prefix = path.filename().string() + ".";
    for (const auto& file : std::filesystem::directory_iterator(path.parent_path(), error)) {
        const std::string name = file.path().filename().string();
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
            std::filesystem::remove(file.path(), error);
    }
}

}  // namespace

bool storeGameForReview(const std::filesystem::path& folder, const GameChronicle& chronicle,
                        const GameRecord& record, std::string& failure) {
    const std::vector<std::uint8_t> bytes = encodeReviewEntry(reviewEntryOf(chronicle, record));
    const int slot = ((record.game % reviewSlots) + reviewSlots) % reviewSlots;
    const std::filesystem::path path = slotPath(folder, slot);
    sweepTemporaries(path);
    return replaceFile(path, bytes, failure);
}

bool storeGameForReview(const std::filesystem::path& folder, const GameChronicle& chronicle,
                        const GameRecord& record) {
    std::string failure;
    if (storeGameForReview(folder, chronicle, record, failure)) return true;
    std::cerr << "kirari: game " << record.game << " could not be kept to watch again (" << failure
              << "); the game goes on\n";
    return false;
}

PastGames loadPastGames(const std::filesystem::path& folder) {
    PastGames past;
    for (int slot = 0; slot < reviewSlots; ++slot) {
        const std::filesystem::path path = slotPath(folder, slot);
        std::error_code error;
        if (!std::filesystem::exists(path, error)) continue;
        const auto bytes = readWhole(path);
        std::string failure;
        auto entry = bytes ? decodeReviewEntry(*bytes, failure) : std::nullopt;
        if (!entry) {
            ++past.damaged;
            continue;
        }
        past.games.push_back(std::move(*entry));
    }
    std::sort(past.games.begin(), past.games.end(), [](const ReviewEntry& a, const ReviewEntry& b) {
        if (a.endedAt != b.endedAt) return a.endedAt > b.endedAt;
        return a.game > b.game;
    });
    return past;
}

}  // namespace kirari

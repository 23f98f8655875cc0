#include "services/review_store.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "platform/replace_file.h"
#include "platform/user_file.h"

namespace kirari {

namespace {

std::filesystem::path slotPath(const std::filesystem::path& folder, int slot) {
    char name[16];
    std::snprintf(name, sizeof name, "rv%02d.am", slot);
    return folder / reviewFolderName / name;
}

// A kept game is a few kilobytes; a file far larger is not one.
constexpr std::size_t fileLimit = 1u << 21;

// The review folder under `folder` as a folder of the player's own, not a
// link to elsewhere; made when `make`. Invalid when missing or refused (why
// in `failure`, naming it).
FileDescriptor openReviewFolder(const std::filesystem::path& folder, bool make,
                                std::string& failure) {
    const std::filesystem::path path = folder / reviewFolderName;
    bool missing = false;
    FileDescriptor opened = openUserFolder(path, make, missing, failure);
    if (!failure.empty()) failure = path.string() + " " + failure;
    return opened;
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
    if (!openReviewFolder(folder, true, failure).valid()) return false;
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
    std::string refusal;
    if (!openReviewFolder(folder, false, refusal).valid()) {
        if (!refusal.empty()) std::cerr << "kirari: " << refusal << "; no past games are read\n";
        return past;
    }
    for (int slot = 0; slot < reviewSlots; ++slot) {
        const std::filesystem::path path = slotPath(folder, slot);
        const UserFileBytes read = readUserFile(path, fileLimit + 1);
        if (read.missing) continue;
        if (!read.failure.empty())
            std::cerr << "kirari: " << path.string() << " " << read.failure << "; it is skipped\n";
        std::string failure;
        auto entry = read.bytes && read.bytes->size() <= fileLimit
                         ? decodeReviewEntry(*read.bytes, failure)
                         : std::nullopt;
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

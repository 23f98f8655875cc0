/*
 * Resolves a path to a stream, taken either from the archive that covers it or from the plain file
 * system. An open first checks the file limit, then splits the path into canonical components,
 * looks for an archive named after one of the leading directories, and hands the remaining
 * components to that archive. Opened archives stay cached by name, and the last one found is
 * remembered as a shortcut; changing the extension or key drops both. Counter and caches have no
 * lock, so callers must not open or close concurrently.
 */
#include "archive/archive_file_access.h"

#include <algorithm>
#include <filesystem>

namespace kirari {

namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// Counts itself among the open files for as long as it lives.
class CountedStream : public FileStream {
public:
    // The count is shared, not referenced, so a stream may outlive the ArchiveFileAccess that
    // opened it.
    CountedStream(std::unique_ptr<FileStream> inner, std::shared_ptr<int> count)
        : inner_(std::move(inner)), count_(std::move(count)) {
        ++*count_;
    }
    ~CountedStream() override { --*count_; }
    CountedStream(const CountedStream&) = delete;
    CountedStream& operator=(const CountedStream&) = delete;

    std::size_t read(void* buffer, std::size_t size) override { return inner_->read(buffer, size); }
    std::size_t readAt(std::int64_t offset, void* buffer, std::size_t size) const override {
        return inner_->readAt(offset, buffer, size);
    }
    bool seek(std::int64_t offset) override { return inner_->seek(offset); }
    std::int64_t tell() const override { return inner_->tell(); }
    std::int64_t size() const override { return inner_->size(); }

private:
    std::unique_ptr<FileStream> inner_;
    std::shared_ptr<int> count_;
};

// Appends to what is already there, so ".." can climb out of an earlier path: "a//./b/../c" pushes
// a, skips ".", pushes b, pops it and pushes c. At the root ".." has no effect.
void appendComponents(std::string_view path, std::vector<std::string>& components) {
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && isSeparator(path[i])) ++i;
        std::size_t start = i;
        while (i < path.size() && !isSeparator(path[i])) ++i;
        std::string_view component = path.substr(start, i - start);
        // Trailing separators leave an empty component here.
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            if (!components.empty()) components.pop_back();
            continue;
        }
        components.emplace_back(component);
    }
}

}  // namespace

std::vector<std::string> canonicalPath(std::string_view path, std::string_view currentDirectory) {
    std::vector<std::string> components;
    if (path.empty() || !isSeparator(path.front())) appendComponents(currentDirectory, components);
    appendComponents(path, components);
    return components;
}

void ArchiveFileAccess::setArchiveAccess(bool on) {
    archiveAccess_ = on;
}

void ArchiveFileAccess::setExtension(std::string_view extension) {
    // The longest extension accepted has 63 characters. Cached archives were found under the old
    // extension, so they must go too.
    extension_ = extension.empty() || extension.size() >= 64 ? defaultExtension : extension;
    forgetArchives();
}

void ArchiveFileAccess::setKeyString(std::optional<std::string_view> keyString) {
    // Cached archives keep the key they were opened with; without clearing them the new key would
    // not reach them.
    key_ = archive::deriveKey(keyString);
    forgetArchives();
}

// Streams already open keep their archives alive through their own share.
void ArchiveFileAccess::forgetArchives() {
    archives_.clear();
    lastPrefix_.clear();
    lastArchiveName_.clear();
}

std::unique_ptr<FileStream> ArchiveFileAccess::open(std::string_view path) {
    if (openFiles() >= maxOpenFiles) return nullptr;
    auto stream = openUncounted(path);
    if (!stream) return nullptr;
    return std::make_unique<CountedStream>(std::move(stream), openFiles_);
}

std::unique_ptr<FileStream> ArchiveFileAccess::openUncounted(std::string_view path) {
    if (!archiveAccess_) return plain_.open(path);
    std::error_code error;
    // On failure this yields an empty path, and a relative path then resolves from the root.
    std::string currentDirectory = std::filesystem::current_path(error).string();
    auto components = canonicalPath(path, currentDirectory);
    Covering covering = findArchive(components);
    if (!covering.archive) return plain_.open(path);
    return covering.archive->openFile(std::span(components).subspan(covering.innerStart));
}

ArchiveFileAccess::Covering ArchiveFileAccess::findArchive(
    const std::vector<std::string>& components) {
    // The strict size comparison leaves at least one component to look up inside the archive.
    if (!lastPrefix_.empty() && components.size() > lastPrefix_.size() &&
        std::equal(lastPrefix_.begin(), lastPrefix_.end(), components.begin())) {
        if (auto archive = openArchive(lastArchiveName_)) return {archive, lastPrefix_.size()};
    }
    // Shorter prefixes first; the file name itself is never a candidate.
    std::string prefix;
    // For game, data, img, a.png the candidates are /game.am, /game/data.am and /game/data/img.am;
    // a hit on the second gives innerStart 2. Writing i + 1 on the left keeps an empty list from
    // wrapping below zero.
    for (std::size_t i = 0; i + 1 < components.size(); ++i) {
        prefix += '/';
        prefix += components[i];
        std::string candidate = prefix + '.' + extension_;
        if (auto archive = openArchive(candidate)) {
            lastPrefix_.assign(components.begin(),
                               components.begin() + static_cast<std::ptrdiff_t>(i + 1));
            lastArchiveName_ = candidate;
            return {archive, i + 1};
        }
    }
    return {};
}

std::shared_ptr<archive::OpenArchive> ArchiveFileAccess::openArchive(const std::string& name) {
    if (auto it = archives_.find(name); it != archives_.end()) return it->second;
    if (archives_.size() >= maxOpenArchives) {
        // Only archives no open stream still reads from can go.
        std::erase_if(archives_, [](const auto& item) { return item.second.use_count() == 1; });
        if (archives_.size() >= maxOpenArchives) return nullptr;
    }
    // A failed open is not cached, so the same name is tried again next time.
    auto archive = archive::OpenArchive::open(plain_.open(name), key_);
    if (archive) archives_.emplace(name, archive);
    return archive;
}

}  // namespace kirari

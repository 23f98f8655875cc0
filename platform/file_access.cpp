/*
 * Serves file bytes as streams, from memory or from a plain file on disk, and gathers a whole
 * stream into one vector. In both kinds of stream, read and seek move a kept position, while
 * readAt takes its own offset and leaves that position alone.
 */
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace kirari {

std::optional<std::vector<std::uint8_t>> FileAccess::readWhole(std::string_view path) {
    auto stream = open(path);
    if (!stream) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    // A read may return less than a full chunk, so only the bytes got are appended; a count of 0
    // ends the loop.
    while (std::size_t got = stream->read(chunk, sizeof chunk)) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

std::size_t MemoryStream::read(void* buffer, std::size_t size) {
    std::size_t count = readAt(position_, buffer, size);
    position_ += static_cast<std::int64_t>(count);
    return count;
}

std::size_t MemoryStream::readAt(std::int64_t offset, void* buffer, std::size_t size) const {
    // This check must come before the subtraction below: a negative difference cast to size_t
    // would become a huge count.
    if (offset < 0 || offset >= this->size()) return 0;
    std::size_t count = std::min(size, static_cast<std::size_t>(this->size() - offset));
    if (count > 0) std::memcpy(buffer, bytes_.data() + offset, count);
    return count;
}

bool MemoryStream::seek(std::int64_t offset) {
    // The end itself is a valid position; the next read there returns 0.
    if (offset < 0 || offset > size()) return false;
    position_ = offset;
    return true;
}

namespace {

class PlainFileStream : public FileStream {
public:
    // The descriptor is the one inside the FILE, so fclose in the destructor closes both and it
    // needs no close of its own.
    PlainFileStream(std::FILE* file, std::int64_t size)
        : file_(file), descriptor_(::fileno(file)), size_(size) {}
    ~PlainFileStream() override { std::fclose(file_); }
    PlainFileStream(const PlainFileStream&) = delete;
    PlainFileStream& operator=(const PlainFileStream&) = delete;

    std::size_t read(void* buffer, std::size_t size) override {
        std::size_t got = std::fread(buffer, 1, size, file_);
        position_ += static_cast<std::int64_t>(got);
        return got;
    }
    // pread leaves the descriptor's offset and the FILE's buffer alone.
    std::size_t readAt(std::int64_t offset, void* buffer, std::size_t size) const override {
        if (offset < 0 || offset >= size_) return 0;
        size = std::min(size, static_cast<std::size_t>(size_ - offset));
        auto* out = static_cast<char*>(buffer);
        std::size_t got = 0;
        while (got < size) {
            // pread may deliver fewer bytes than asked, so each call resumes at offset + got. A
            // call interrupted by a signal is retried; end of file or another error returns what
            // has been read so far.
            ssize_t n = ::pread(descriptor_, out + got, size - got,
                                static_cast<off_t>(offset) + static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        return got;
    }
    bool seek(std::int64_t offset) override {
        if (offset < 0 || offset > size_) return false;
        if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
        position_ = offset;
        return true;
    }
    std::int64_t tell() const override { return position_; }
    std::int64_t size() const override { return size_; }

private:
    std::FILE* file_;
    int descriptor_;
    std::int64_t size_;
    std::int64_t position_ = 0;
};

}  // namespace

std::unique_ptr<FileStream> PlainFileAccess::open(std::string_view path) {
    // fopen needs a terminating zero, which a string_view does not promise.
    std::string name(path);
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return nullptr;
    if (std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return nullptr;
    }
    long size = std::ftell(file);
    // The size was taken by seeking to the end, so the stream must be rewound to match its
    // starting position of 0.
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {  // a folder, or not seekable
        std::fclose(file);
        return nullptr;
    }
    return std::make_unique<PlainFileStream>(file, size);
}

}  // namespace kirari

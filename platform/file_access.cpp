#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace kirari {

std::optional<std::vector<std::uint8_t>> FileAccess::readWhole(std::string_view path) {
    auto stream = open(path);
    if (!stream) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    while (std::size_t got = stream->read(chunk, sizeof chunk)) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

std::size_t MemoryStream::read(void* buffer, std::size_t size) {
    auto available = static_cast<std::size_t>(this->size() - position_);
    std::size_t count = std::min(size, available);
    if (count > 0) std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += static_cast<std::int64_t>(count);
    return count;
}

bool MemoryStream::seek(std::int64_t offset) {
    if (offset < 0 || offset > size()) return false;
    position_ = offset;
    return true;
}

namespace {

class PlainFileStream : public FileStream {
public:
    PlainFileStream(std::FILE* file, std::int64_t size) : file_(file), size_(size) {}
    ~PlainFileStream() override { std::fclose(file_); }
    PlainFileStream(const PlainFileStream&) = delete;
    PlainFileStream& operator=(const PlainFileStream&) = delete;

    std::size_t read(void* buffer, std::size_t size) override {
        std::size_t got = std::fread(buffer, 1, size, file_);
        position_ += static_cast<std::int64_t>(got);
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
    std::int64_t size_;
    std::int64_t position_ = 0;
};

}  // namespace

std::unique_ptr<FileStream> PlainFileAccess::open(std::string_view path) {
    std::string name(path);
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return nullptr;
    if (std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return nullptr;
    }
    long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {  // a folder, or not seekable
        std::fclose(file);
        return nullptr;
    }
    return std::make_unique<PlainFileStream>(file, size);
}

}  // namespace kirari

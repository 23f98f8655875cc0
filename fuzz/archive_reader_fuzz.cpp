// Any bytes as a resource archive, and as a compressed block: opening,
// listing, looking up and reading must never crash, hang or read outside
// the buffers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_format.h"
#include "archive/archive_reader.h"
#include "platform/platform.h"

using namespace kirari;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    if (size >= archive::compressedHeaderSize) archive::decompress(bytes, readU32(bytes, 0));

    // The seeds are enciphered with the game's key string.
    auto opened =
        archive::OpenArchive::open(std::make_unique<MemoryStream>(std::vector(data, data + size)),
                                   archive::deriveKey("q7k3lamp"));
    if (!opened) return 0;
    std::vector<std::uint8_t> buffer(4096);
    for (const auto& file : opened->table().listFiles()) {
        auto stream = opened->openEntry(file.entry);
        if (!stream) continue;
        while (stream->read(buffer.data(), buffer.size()) > 0) {
        }
        stream->seek(stream->size() / 2);
        stream->read(buffer.data(), 3);
    }
    const std::vector<std::string> paths[] = {
        {"nerio.als"}, {"game", "bgm.ogg"}, {"GAME", "DEEP", "x"}};
    for (const auto& path : paths) opened->openFile(path);

    // Bytes after the table block (a written archive has none) are one more
    // path, '/'-separated, so lookups also see names of any length and content.
    const auto& header = opened->table().header();
    std::uint64_t tableEnd = std::uint64_t{header.tableOffset} + header.tableSize;
    if (tableEnd < size) {
        std::string_view rest(reinterpret_cast<const char*>(data) + tableEnd, size - tableEnd);
        std::vector<std::string> path;
        for (std::size_t slash; (slash = rest.find('/')) != rest.npos;
             rest.remove_prefix(slash + 1)) {
            path.emplace_back(rest.substr(0, slash));
        }
        path.emplace_back(rest);
        opened->openFile(path);
    }
    return 0;
}

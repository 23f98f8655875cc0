// Builds resource archives (for the build and the maintainer's tool; the
// game itself only reads them).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kirari::archive {

// The escape-byte scheme: picks the rarest byte as the escape and replaces
// repeats with matches; a block with its 9-byte header.
std::vector<std::uint8_t> compress(std::span<const std::uint8_t> data);

struct PackOptions {
    std::uint16_t version = 2;
    std::optional<std::string> keyString;  // nothing: the key of bytes 0xAA
    // Versions 2 and 3 compress a file when that makes it smaller;
    // versions 0 and 1 always store.
    bool compressFiles = true;
};

struct PackedFile {
    std::string path;  // '/'-separated inside the archive, case kept
    std::vector<std::uint8_t> bytes;
};

// The archive holding these files, folders made from their paths. A path
// component longer than longestName throws std::bad_optional_access.
std::vector<std::uint8_t> buildArchive(const std::vector<PackedFile>& files,
                                       const PackOptions& options);

// Packs every file under folder (sorted by path, so the same tree gives the
// same archive) and writes the archive in place of the old one. False with
// a reason on failure.
bool packFolder(const std::filesystem::path& folder, const std::filesystem::path& archivePath,
                const PackOptions& options, std::string& failure);

}  // namespace kirari::archive

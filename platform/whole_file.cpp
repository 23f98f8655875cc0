/*
 * Copies the stream byte by byte to its end without asking its size first, so an empty file gives
 * an empty vector, not nullopt.
 */
#include "platform/whole_file.h"

#include <fstream>
#include <iterator>

namespace kirari {

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

}  // namespace kirari

// Writes data/res/nerio.als: the 4-byte value, little-endian, that start-up
// checks against this build.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "build_settings.h"
#include "platform/little_endian.h"

// Builds the value's bytes in memory and writes them in binary mode to the one path given. Returns
// 2 for a wrong argument count, 1 when opening, writing or closing fails, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_resource_check OUTPUT\n");
        return 2;
    }
    std::vector<std::uint8_t> bytes;
    kirari::appendU32(bytes, kirari::settings::resourceCheckValue);
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "make_resource_check: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

// Writes data/res/nerio.als: the 4-byte value, little-endian, that start-up
// checks against this build.
#include <cstdio>

#include "build_settings.h"
#include <cstdint>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_resource_check OUTPUT\n");
        return 2;
    }
    std::uint32_t value = kirari::settings::resourceCheckValue;
    unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                              static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file || std::fwrite(bytes, 1, 4, file) != 4 || std::fclose(file) != 0) {
        std::fprintf(stderr, "make_resource_check: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

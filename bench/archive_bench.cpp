// Resource archives: decompression against zlib's inflate on the same
// content, and opening and reading every resource from an archive against
// plain files. Run from build/: it uses data/res when that tree holds at
// least a megabyte, generated pictures, sounds and text otherwise.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "archive/archive_file_access.h"
#include "archive/archive_format.h"
#include "archive/archive_writer.h"
#include "platform/replace_file.h"
#include "platform/whole_file.h"

namespace {

using namespace kirari;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A missing root only sets error, so the list comes back empty and content() turns to generated
// files. A file that cannot be read stays in the list with no bytes.
std::vector<archive::PackedFile> treeFiles(const fs::path& root) {
    std::vector<archive::PackedFile> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file()) continue;
        files.push_back({it->path().lexically_relative(root).generic_string(),
                         readWholeFile(it->path()).value_or(Bytes{})});
    }
    return files;
}

// Stand-ins shaped like the game's resources: pixel art with flat areas
// and gradients, a short sound as 16-bit samples, text lists.
std::vector<archive::PackedFile> generatedFiles() {
    std::vector<archive::PackedFile> files;
    for (int picture = 0; picture < 6; ++picture) {
        // Raw pixels without a picture header: 512 * 256 * 4 = 524288 bytes each.
        Bytes pixels;
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 512; ++x) {
                // Tiles of 32 by 32 pixels, transparent along diagonals that shift with the
                // picture number. At x = 64, y = 96 in picture 0 the sum is 2 + 3 = 5, so that
                // tile is transparent.
                bool transparent = ((x / 32 + y / 32 + picture) % 5) == 0;
                // The sum can pass 255 and wraps in the cast: x = 511 in picture 5 gives 255 + 200
                // = 455, stored as 199.
                pixels.push_back(transparent ? 255
                                             : static_cast<std::uint8_t>(x / 2 + picture * 40));
                pixels.push_back(transparent ? 0 : static_cast<std::uint8_t>((y / 8) * 8));
                pixels.push_back(transparent ? 255 : static_cast<std::uint8_t>((x ^ y) & 0xF0));
                pixels.push_back(255);
            }
        }
        files.push_back({"game/picture" + std::to_string(picture) + ".bmp", std::move(pixels)});
    }
    for (int sound = 0; sound < 4; ++sound) {
        Bytes samples;
        for (int i = 0; i < 44100; ++i) {
            // The amplitude falls from 12000 to about 630 by the last sample, so the values stay
            // well inside 16 bits.
            double envelope = std::exp(-i / 15000.0);
            auto value =
                static_cast<std::int16_t>(12000 * envelope * std::sin(i * (0.03 + sound * 0.01)));
            // Low byte first: -2 becomes FE FF.
            samples.push_back(static_cast<std::uint8_t>(value));
            samples.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8));
        }
        files.push_back({"system/sound" + std::to_string(sound) + ".wav", std::move(samples)});
    }
    std::string list;
    // Track names come round every 40 lines while the line number keeps changing, so repeats are
    // plentiful but broken up by fresh digits.
    for (int line = 0; line < 2000; ++line)
        list +=
            "listen/track" + std::to_string(line % 40) + ".ogg\t曲 " + std::to_string(line) + "\n";
    files.push_back({"listen/listen.txt", Bytes(list.begin(), list.end())});
    return files;
}

// The decompression benchmarks use joined, so they measure one large block; the reading benchmarks
// use the separate files.
struct Content {
    std::vector<archive::PackedFile> files;
    Bytes joined;  // every file one after another
    std::string origin;
};

const Content& content() {
    // A local static, so the content is loaded once, on first use, and shared by all benchmarks.
    // The callers fetch it before their timed loops, which keeps loading out of the results.
    static const Content loaded = [] {
        Content c;
        c.files = treeFiles("data/res");
        std::size_t total = 0;
        for (const auto& file : c.files) total += file.bytes.size();
        c.origin = "data/res";
        // Below 1048576 bytes the tree's files are dropped altogether, not topped up with
        // generated ones.
        if (total < (1u << 20)) {
            c.files = generatedFiles();
            c.origin = "generated content";
        }
        for (const auto& file : c.files)
            c.joined.insert(c.joined.end(), file.bytes.begin(), file.bytes.end());
        return c;
    }();
    return loaded;
}

// Compression happens once, outside the timed loop. Throughput counts the unpacked bytes, as in
// inflateZlib, so the two rates can be compared although their packed sizes differ. A smaller
// ratio means tighter packing.
void decompressOurs(benchmark::State& state) {
    const Bytes& input = content().joined;
    Bytes block = archive::compress(input);
    for (auto _ : state) {
        auto output = archive::decompress(block, static_cast<std::uint32_t>(input.size()));
        benchmark::DoNotOptimize(output);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.counters["ratio"] = static_cast<double>(block.size()) / static_cast<double>(input.size());
}
BENCHMARK(decompressOurs)->Name("Decompress/archive")->Unit(benchmark::kMillisecond);

Bytes deflated(const Bytes& input) {
    // compressBound gives the worst-case size, which the buffer needs up front; compress2 replaces
    // size with the real length, and the resize trims to it.
    uLongf size = compressBound(input.size());
    Bytes output(size);
    compress2(output.data(), &size, input.data(), input.size(), Z_BEST_COMPRESSION);
    output.resize(size);
    return output;
}

void inflateZlib(benchmark::State& state) {
    const Bytes& input = content().joined;
    Bytes packed = deflated(input);
    Bytes output(input.size());
    for (auto _ : state) {
        // uncompress reads the buffer's capacity from size and overwrites it with the length
        // produced, so it is set afresh on each pass.
        uLongf size = output.size();
        uncompress(output.data(), &size, packed.data(), packed.size());
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.counters["ratio"] =
        static_cast<double>(packed.size()) / static_cast<double>(input.size());
}
BENCHMARK(inflateZlib)->Name("Decompress/zlib")->Unit(benchmark::kMillisecond);

// Two copies of the game's folder: one with data/res.am only, one with the
// plain tree only.
struct Folders {
    fs::path root;
    fs::path packed, plain;
    Folders() {
        // The process id keeps benchmarks running at the same time out of each other's folders.
        root = fs::temp_directory_path() / ("kirari-bench-" + std::to_string(::getpid()));
        packed = root / "packed";
        plain = root / "plain";
        std::string failure;
        for (const auto& file : content().files)
            replaceFile(plain / "data/res" / file.path, file.bytes, failure);
        archive::PackOptions options;
        // Must equal the key string set in readEverything, or the packed resources could not be
        // read back.
        options.keyString = "q7k3lamp";
        replaceFile(packed / "data/res.am", archive::buildArchive(content().files, options),
                    failure);
    }
    ~Folders() {
        // Taking the error code keeps remove_all from reporting a failed removal by throwing out
        // of the destructor.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

const Folders& folders() {
    // Both reading benchmarks share this one tree. It is made on first use and removed when the
    // static is destroyed at normal exit.
    static const Folders made;
    return made;
}

// Opens the same relative paths whichever folder is given, so the layout on disk alone decides
// whether the bytes come from the archive or from plain files. Each resource is read to its end in
// pieces of up to 64 KiB.
void readEverything(benchmark::State& state, const fs::path& folder) {
    ArchiveFileAccess files;
    files.setArchiveAccess(true);
    files.setKeyString("q7k3lamp");
    // The paths are put together before the timed loop, so that building strings does not count.
    std::vector<std::string> paths;
    for (const auto& file : content().files)
        paths.push_back((folder / "data/res" / file.path).string());
    Bytes buffer(65536);
    for (auto _ : state) {
        for (const auto& path : paths) {
            auto stream = files.open(path);
            if (!stream) {
                state.SkipWithError("a resource did not open");
                return;
            }
            while (stream->read(buffer.data(), buffer.size()) > 0) {
            }
        }
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * content().joined.size()));
}

void readFromArchive(benchmark::State& state) {
    readEverything(state, folders().packed);
}
void readPlainFiles(benchmark::State& state) {
    readEverything(state, folders().plain);
}
BENCHMARK(readFromArchive)->Name("OpenAndReadAll/archive")->Unit(benchmark::kMillisecond);
BENCHMARK(readPlainFiles)->Name("OpenAndReadAll/plain")->Unit(benchmark::kMillisecond);

// Seconds per decompression of the content, best of several runs.
template <typename Run>
double bestSeconds(Run run) {
    // Starts above any realistic time, so the first run replaces it. The minimum is kept because
    // interruptions by other work only add time.
    double best = 1e9;
    for (int i = 0; i < 15; ++i) {
        auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Both decoders on the same content, best of several runs each: the
// speed ratio above 1 means the archive's decoder is the faster.
void speedAgainstZlib(benchmark::State& state) {
    const Bytes& input = content().joined;
    Bytes block = archive::compress(input);
    Bytes packed = deflated(input);
    Bytes output(input.size());
    double ours = 0, zlib = 0;
    // One pass already holds 15 runs of each decoder, so the registration below asks for a single
    // iteration; further passes would just overwrite both times.
    for (auto _ : state) {
        ours = bestSeconds([&] {
            benchmark::DoNotOptimize(
                archive::decompress(block, static_cast<std::uint32_t>(input.size())));
        });
        zlib = bestSeconds([&] {
            uLongf size = output.size();
            uncompress(output.data(), &size, packed.data(), packed.size());
            benchmark::DoNotOptimize(output.data());
        });
    }
    // Unpacked megabytes of 1000000 bytes per second: 3000000 bytes in 0.01 s give 300. The ratio
    // below divides times instead, so 20 ms for zlib against 10 ms for the archive gives 2.
    state.counters["archive_MBps"] = input.size() / ours / 1e6;
    state.counters["zlib_MBps"] = input.size() / zlib / 1e6;
    state.counters["speed_ratio"] = zlib / ours;
    // The label names the content's origin, since figures from real and from generated resources
    // are not comparable.
    state.SetLabel(content().origin + ", " + std::to_string(content().files.size()) + " files, " +
                   std::to_string(input.size() / 1000) + " kB");
}
BENCHMARK(speedAgainstZlib)->Name("Decompress/speedAgainstZlib")->Iterations(1);

}  // namespace

/*
 * Turns a recorded session into bytes and back: a header, then runs of frames that had the same
 * input, then an end mark. The three encoders each return one piece, which belong in the file in
 * that order. decodeReplay walks the whole file once through a Reader, whose position is the only
 * state, and stops at the first thing wrong, with the reason in `failure`. Encoder and decoder
 * name the same fields in the same order and widths, so a change to one needs the same change in
 * the other.
 */
#include "state/replay_format.h"

#include <algorithm>
#include <limits>

#include "platform/little_endian.h"

namespace kirari {

namespace {

constexpr std::uint8_t magic[4] = {'K', 'R', 'R', 'P'};
constexpr std::uint8_t runTag = 1;
constexpr std::uint8_t endTag = 0;
// Stands where a saved file's length would, so an absent file differs from an empty one, whose
// length is 0.
constexpr std::uint16_t absentFile = 0xffff;
// Far more than a session can hold (two years of frames), small enough
// that the count cannot overflow.
constexpr long long frameLimit = 1LL << 31;

// The length has 16 bits and its highest value means absent, so a file must be shorter than 65535
// bytes.
void appendSavedFile(std::vector<std::uint8_t>& out,
                     const std::optional<std::vector<std::uint8_t>>& file) {
    if (!file) {
        appendU16(out, absentFile);
        return;
    }
    appendU16(out, static_cast<std::uint16_t>(file->size()));
    out.insert(out.end(), file->begin(), file->end());
}

// Reads forward through the file; every read checks the bytes are there.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool atEnd() const { return at_ == bytes_.size(); }
    // Subtracts rather than adding to at_, so a huge count cannot wrap; at_ never passes the size
    // as long as callers ask before they read.
    bool has(std::size_t count) const { return bytes_.size() - at_ >= count; }
    // Like u16, u32 and take, does no check of its own: the caller asks has() first, often once
    // for several fields.
    std::uint8_t u8() { return bytes_[at_++]; }
    std::uint16_t u16() {
        const auto value = readU16(bytes_, at_);
        at_ += 2;
        return value;
    }
    std::uint32_t u32() {
        const auto value = readU32(bytes_, at_);
        at_ += 4;
        return value;
    }
    std::vector<std::uint8_t> take(std::size_t count) {
        std::vector<std::uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                                      bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + count));
        at_ += count;
        return out;
    }
    // Seven bits a byte, lowest first; nothing past 32 bits.
    std::optional<std::uint32_t> varint() {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            if (!has(1)) return std::nullopt;
            const std::uint8_t byte = u8();
            // The fifth byte has room for bits 28 to 31 only; the test also refuses a continuation
            // bit there, so no sixth byte is read.
            if (shift == 28 && byte > 0x0f) return std::nullopt;
            value |= static_cast<std::uint32_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return value;
        }
        return std::nullopt;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Two layers: the outer is empty when the bytes are damaged or cut short, the inner when the
// recording had no such file.
std::optional<std::optional<std::vector<std::uint8_t>>> readSavedFile(Reader& in) {
    if (!in.has(2)) return std::nullopt;
    const std::uint16_t size = in.u16();
    if (size == absentFile) return std::optional<std::vector<std::uint8_t>>{};
    if (size > replaySavedFileLimit || !in.has(size)) return std::nullopt;
    return std::optional<std::vector<std::uint8_t>>{in.take(size)};
}

}  // namespace

long long Replay::frameCount() const {
    long long frames = 0;
    for (const FrameRun& run : runs) frames += run.frames;
    return frames;
}

std::vector<std::uint8_t> encodeReplayHeader(const ReplayHeader& header) {
    std::vector<std::uint8_t> out(std::begin(magic), std::end(magic));
    appendU16(out, replayFormatVersion);
    appendU32(out, header.buildId);
    out.push_back(header.fixedSeed ? 1 : 0);
    // Written even without a seed, as 0, so the header's layout stays fixed; the flag before it
    // tells a seed of 0 from none.
    appendU32(out, header.fixedSeed.value_or(0));
    const auto calendar = static_cast<std::uint64_t>(header.calendarStart);
    appendU32(out, static_cast<std::uint32_t>(calendar));
    appendU32(out, static_cast<std::uint32_t>(calendar >> 32));
    out.push_back(header.options.automaticMessages ? 1 : 0);
    out.push_back(header.options.autoPass ? 1 : 0);
    out.push_back(header.options.strongOpponents ? 1 : 0);
    appendSavedFile(out, header.progressFile);
    appendSavedFile(out, header.configFile);
    return out;
}

std::vector<std::uint8_t> encodeFrameRun(const FrameRun& run) {
    std::vector<std::uint8_t> out{runTag};
    std::uint32_t frames = run.frames;
    // Seven bits a byte, lowest first, the top bit set while more follow: 300 is 0xAC 0x02 (44
    // with the top bit, then 2). The matching reader is Reader::varint.
    do {
        const auto low = static_cast<std::uint8_t>(frames & 0x7f);
        frames >>= 7;
        out.push_back(frames ? (low | 0x80) : low);
    } while (frames);
    appendU16(out, run.input.keys);
    appendU32(out, run.input.pad);
    // Goes out as 16 bits and comes back through int16_t, so a negative position survives: -1 is
    // 0xffff in the file and -1 again when read.
    appendU16(out, static_cast<std::uint16_t>(run.input.mouseX));
    appendU16(out, static_cast<std::uint16_t>(run.input.mouseY));
    out.push_back(run.input.mouseButtons);
    return out;
}

std::vector<std::uint8_t> encodeReplayEnd() {
    return {endTag};
}

std::optional<Replay> decodeReplay(std::span<const std::uint8_t> file, std::uint32_t buildId,
                                   std::string& failure) {
    Reader in(file);
    // has(4) must come first, since std::equal reads four bytes of the file unasked.
    if (!in.has(4) || !std::equal(std::begin(magic), std::end(magic), file.begin())) {
        failure = "not a replay file";
        return std::nullopt;
    }
    in.take(4);
    // The version first: an older recording is told as such, however short.
    const std::optional<std::uint16_t> version = in.has(2) ? std::optional(in.u16()) : std::nullopt;
    if (version && *version >= 2 && *version <= lastFormatOfTheOldTable) {
        failure = "replay format " + std::to_string(*version) +
                  " was recorded at the table of an earlier version, whose games went at "
                  "another pace; this build cannot play it back";
        return std::nullopt;
    }
    if (version && *version != replayFormatVersion) {
        failure = "replay format " + std::to_string(*version) + "; this build reads format " +
                  std::to_string(replayFormatVersion);
        return std::nullopt;
    }
    // The sizes are the build, the seed flag, the seed, the calendar start and three option flags:
    // 20 bytes, checked once for all the reads down to the saved files.
    if (!version || !in.has(4 + 1 + 4 + 8 + 3)) {
        failure = "the replay ends inside its header";
        return std::nullopt;
    }
    Replay replay;
    ReplayHeader& header = replay.header;
    header.buildId = in.u32();
    // Compared before the rest is read, so another build's recording is named as such and not as
    // damaged.
    if (header.buildId != buildId) {
        failure = "recorded by build " + std::to_string(header.buildId) + "; this is build " +
                  std::to_string(buildId) + ", whose game may differ";
        return std::nullopt;
    }
    const std::uint8_t hasSeed = in.u8();
    const std::uint32_t seed = in.u32();
    if (hasSeed > 1) {
        failure = "the replay's header is damaged";
        return std::nullopt;
    }
    if (hasSeed) header.fixedSeed = seed;
    const std::uint64_t low = in.u32();
    const std::uint64_t high = in.u32();
    header.calendarStart = static_cast<std::int64_t>(low | (high << 32));
    const std::uint8_t automaticMessages = in.u8();
    const std::uint8_t autoPass = in.u8();
    const std::uint8_t strongOpponents = in.u8();
    if (automaticMessages > 1 || autoPass > 1 || strongOpponents > 1) {
        failure = "the replay's header is damaged";
        return std::nullopt;
    }
    // Filled by position: all three are bools, so a changed member order in RecordedOptions would
    // compile and swap settings silently.
    header.options = {automaticMessages == 1, autoPass == 1, strongOpponents == 1};
    auto progress = readSavedFile(in);
    // Read only if the first file was, since after a failure the reader no longer stands at the
    // start of the second.
    auto config = progress ? readSavedFile(in) : std::nullopt;
    if (!progress || !config) {
        failure = "the replay's saved files are damaged or cut short";
        return std::nullopt;
    }
    header.progressFile = std::move(*progress);
    header.configFile = std::move(*config);

    long long frames = 0;
    // A file that stops after a whole run, without the end mark, is still accepted; only the mark
    // sets `finished`.
    while (!in.atEnd()) {
        const std::uint8_t tag = in.u8();
        if (tag == endTag) {
            if (!in.atEnd()) {
                failure = "bytes after the replay's end mark";
                return std::nullopt;
            }
            replay.finished = true;
            break;
        }
        // An unknown tag gives no repeat count and so falls into the same failure as a cut run or
        // a count of 0. The 11 bytes asked for are the run's input.
        const auto repeat = tag == runTag ? in.varint() : std::nullopt;
        if (!repeat || *repeat == 0 || !in.has(2 + 4 + 2 + 2 + 1)) {
            failure =
                "the replay is damaged or cut short after " + std::to_string(frames) + " frames";
            return std::nullopt;
        }
        FrameRun run;
        run.frames = *repeat;
        run.input.keys = in.u16();
        run.input.pad = in.u32();
        run.input.mouseX = static_cast<std::int16_t>(in.u16());
        run.input.mouseY = static_cast<std::int16_t>(in.u16());
        run.input.mouseButtons = in.u8();
        frames += run.frames;
        // Tested after each run: a run adds less than 2^32, so the sum stays far inside a long
        // long.
        if (frames > frameLimit) {
            failure = "the replay holds more frames than a session can";
            return std::nullopt;
        }
        replay.runs.push_back(run);
    }
    return replay;
}

}  // namespace kirari

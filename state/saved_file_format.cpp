/*
 * Turns small records into the bytes of the saved files and back, in two layers. The record
 * functions lay a record out as a row of 32-bit fields and, on reading, test the fields in the
 * same order. encodeSavedFile and decodeSavedFile put a scrambled envelope round such a payload
 * and take it off. Both reseed and draw from the SharedRandom passed in, and a file opens only if
 * reading repeats the draws made in writing it.
 */
#include "state/saved_file_format.h"

#include <algorithm>
#include <initializer_list>

#include "platform/little_endian.h"

namespace kirari {

namespace {

// XOR with the draws of one seed, so a second pass with the same seed over the same bytes undoes
// the first: 0x41 with a draw of 0x0F gives 0x4E, and 0x4E with 0x0F gives 0x41 again.
void scramble(std::span<std::uint8_t> bytes, std::uint32_t seed, SharedRandom& random) {
    random.seed(seed);
    for (std::uint8_t& byte : bytes) byte ^= static_cast<std::uint8_t>(random.random(255));
}

std::uint32_t byteSum(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    for (std::uint8_t byte : bytes) sum += byte;
    return sum;
}

// Payload fields are signed 32-bit, one after another.
void appendField(std::vector<std::uint8_t>& payload, std::int32_t value) {
    appendU32(payload, static_cast<std::uint32_t>(value));
}

// Field 2 begins at byte 8. The payload must reach that far: the decoders settle its size
// beforehand, by a span of fixed extent or, in decodeOptions, by comparing sizes.
std::int32_t fieldAt(std::span<const std::uint8_t> payload, int index) {
    return static_cast<std::int32_t>(readU32(payload, static_cast<std::size_t>(index) * 4));
}

// Reads the payload's fields in order; the first one outside its range is
// named in badField and ends the reading.
class FieldReader {
public:
    FieldReader(std::span<const std::uint8_t> payload, std::string& badField)
        : payload_(payload), badField_(badField) {}

    // index: the element of an array field, -1 for a single field.
    bool read(std::int32_t& value, std::int32_t low, std::int32_t high, const char* name,
              int index = -1) {
        // The value is stored and the position moves on even when the field is refused, so a
        // caller must drop its record after a false.
        value = fieldAt(payload_, next_++);
        return (value >= low && value <= high) || refuse(value, name, index);
    }
    // A field that holds one of a few values.
    bool readOneOf(std::int32_t& value, std::initializer_list<std::int32_t> allowed,
                   const char* name) {
        value = fieldAt(payload_, next_++);
        return std::find(allowed.begin(), allowed.end(), value) != allowed.end() ||
               refuse(value, name, -1);
    }
    bool readFlag(bool& flag, const char* name, int index = -1) {
        std::int32_t value = 0;
        if (!read(value, 0, 1, name, index)) return false;
        flag = value == 1;
        return true;
    }
    // A field read in range that does not go with the fields before it.
    bool refuse(std::int32_t value, const char* name, int index) {
        badField_ = std::string("field ") + name;
        if (index >= 0) badField_ += "[" + std::to_string(index) + "]";
        badField_ += " holds " + std::to_string(value);
        return false;
    }

private:
    std::span<const std::uint8_t> payload_;
    std::string& badField_;
    int next_ = 0;
};

}  // namespace

// With a payload of n bytes, the payload lies reversed at the start, 64 drawn bytes follow at n,
// the build at n + 64, the byte sum at n + 68 and the seed at n + 72. For n = 8 these begin at 8,
// 72, 76 and 80. A caller that needs its own sequence from random must seed it again afterwards.
std::vector<std::uint8_t> encodeSavedFile(std::span<const std::uint8_t> payload,
                                          std::uint32_t clockSeconds, SharedRandom& random,
                                          std::uint32_t buildId) {
    const std::size_t n = payload.size();
    random.seed(clockSeconds);
    auto seed = static_cast<std::uint32_t>(random.random(999999999));
    std::vector<std::uint8_t> file(n + savedFileOverhead);
    for (std::size_t i = 0; i < n; ++i) file[i] = payload[n - 1 - i];
    // Seeded again with the number that goes into the file, not the clock, so that decodeSavedFile
    // can draw the same 64 bytes and compare them.
    random.seed(seed);
    for (std::size_t i = 0; i < 64; ++i)
        file[n + i] = static_cast<std::uint8_t>(random.random(255));
    storeU32(file, n + 64, buildId);
    // Covers the build id, so that is stored first; taken before scrambling, since the reader
    // unscrambles before it sums.
    storeU32(file, n + 68, byteSum(std::span(file).first(n + 68)));
    storeU32(file, n + 72, seed);
    // The last step, and it stops short of the seed, which the reader needs in plain form to undo
    // it.
    scramble(std::span(file).first(n + 72), seed, random);
    return file;
}

std::optional<std::vector<std::uint8_t>> decodeSavedFile(std::span<const std::uint8_t> file,
                                                         std::size_t payloadSize,
                                                         SharedRandom& random,
                                                         std::uint32_t buildId) {
    const std::size_t n = payloadSize;
    if (file.size() < n + savedFileOverhead) return std::nullopt;
    // A copy, because scramble works in place; bytes beyond the expected size are left behind.
    std::vector<std::uint8_t> bytes(
        file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n + savedFileOverhead));
    std::uint32_t seed = readU32(bytes, n + 72);
    scramble(std::span(bytes).first(n + 72), seed, random);
    if (byteSum(std::span(bytes).first(n + 68)) != readU32(bytes, n + 68)) return std::nullopt;
    // Unscrambling used up draws, so the sequence is started again to get the 64 bytes as they
    // were written.
    random.seed(seed);
    for (std::size_t i = 0; i < 64; ++i) {
        if (bytes[n + i] != static_cast<std::uint8_t>(random.random(255))) return std::nullopt;
    }
    if (readU32(bytes, n + 64) != buildId) return std::nullopt;
    // Walks the first n bytes from the last to the first, undoing the reversal: stored c, b, a
    // comes out as a, b, c.
    return std::vector<std::uint8_t>(bytes.rend() - static_cast<std::ptrdiff_t>(n), bytes.rend());
}

std::vector<std::uint8_t> encodePadButtonConfig(const PadButtonConfig& config) {
    std::vector<std::uint8_t> payload;
    appendField(payload, config.decideBit);
    appendField(payload, config.cancelBit);
    return payload;
}

std::optional<PadButtonConfig> decodePadButtonConfig(
    std::span<const std::uint8_t, padButtonConfigSize> payload, std::string& badField) {
    PadButtonConfig config;
    FieldReader fields(payload, badField);
    if (!fields.read(config.decideBit, 0, highestPadBit, "decideBit") ||
        !fields.read(config.cancelBit, 0, highestPadBit, "cancelBit")) {
        return std::nullopt;
    }
    return config;
}

// The order is the format: the totals, the streak, the games, the places, then the achievements.
// decodeProgressRecord finds fields by position alone.
std::vector<std::uint8_t> encodeProgressRecord(const ProgressRecord& record) {
    std::vector<std::uint8_t> payload;
    for (std::int32_t points : record.totalPoints) appendField(payload, points);
    appendField(payload, record.winStreak);
    appendField(payload, record.gamesPlayed);
    for (std::int32_t place : record.finishPlace) appendField(payload, place);
    for (bool set : record.achievements) appendField(payload, set ? 1 : 0);
    return payload;
}

std::optional<ProgressRecord> decodeProgressRecord(
    std::span<const std::uint8_t, progressRecordSize> payload, std::string& badField) {
    ProgressRecord record;
    FieldReader fields(payload, badField);
    for (int seat = 0; seat < seatCount; ++seat) {
        if (!fields.read(record.totalPoints[seat], -ScoreBook::limit, ScoreBook::limit,
                         "totalPoints", seat)) {
            return std::nullopt;
        }
    }
    if (!fields.read(record.winStreak, 0, ScoreBook::limit, "winStreak") ||
        !fields.read(record.gamesPlayed, 0, ScoreBook::limit, "gamesPlayed")) {
        return std::nullopt;
    }
    // A game's end gives every seat a place of its own and the first game
    // begins with none: all four -1, or 0 to 3 once each.
    const auto places = record.finishPlace.begin();
    for (int seat = 0; seat < seatCount; ++seat) {
        std::int32_t& place = record.finishPlace[seat];
        if (!fields.read(place, -1, seatCount - 1, "finishPlace", seat)) return std::nullopt;
        // Seat 0 sets the pattern the others must follow, and std::find looks through the seats
        // before this one. Places 2, 0, 2 stop at seat 2 for the repeat, and -1, -1, 1 stop there
        // for the mix. Four different values within 0 to 3 leave none out.
        const bool placed = place != -1;
        const bool likeSeat0 = placed == (record.finishPlace[0] != -1);
        if (!likeSeat0 || (placed && std::find(places, places + seat, place) != places + seat)) {
            fields.refuse(place, "finishPlace", seat);
            return std::nullopt;
        }
    }
    for (int k = 0; k < achievementCount; ++k) {
        bool set = false;
        if (!fields.readFlag(set, "achievements", k)) return std::nullopt;
        record.achievements[k] = set;
    }
    return record;
}

std::vector<std::uint8_t> encodeDisplayMode(bool fullScreen) {
    std::vector<std::uint8_t> payload;
    appendField(payload, fullScreen ? 1 : 0);
    return payload;
}

std::optional<bool> decodeDisplayMode(std::span<const std::uint8_t, displayModeSize> payload,
                                      std::string& badField) {
    std::int32_t fullScreen = 0;
    FieldReader fields(payload, badField);
    if (!fields.read(fullScreen, 0, 1, "fullScreen")) return std::nullopt;
    return fullScreen == 1;
}

// New fields go at the end: decodeOptions takes shorter payloads as the same row cut off earlier,
// so moving or inserting a field would misread them.
std::vector<std::uint8_t> encodeOptions(const GameOptions& options) {
    std::vector<std::uint8_t> payload;
    appendField(payload, options.speed);
    appendField(payload, options.automaticMessages ? 1 : 0);
    appendField(payload, options.autoPass ? 1 : 0);
    appendField(payload, options.musicVolume);
    appendField(payload, options.effectVolume);
    appendField(payload, options.fourColourSuits ? 1 : 0);
    appendField(payload, options.showInstructions ? 1 : 0);
    appendField(payload, options.showFrameRate ? 1 : 0);
    appendField(payload, options.recapAtNormalSpeedOnly ? 1 : 0);
    appendField(payload, options.strongOpponents ? 1 : 0);
    return payload;
}

std::optional<GameOptions> decodeOptions(std::span<const std::uint8_t> payload,
                                         std::string& badField) {
    // Cleared first so that no result with an empty badField means a wrong size, while a refused
    // field leaves its name there.
    badField.clear();
    if (payload.size() != optionsSize && payload.size() != strengthlessOptionsSize &&
        payload.size() != previousOptionsSize && payload.size() != earlierOptionsSize)
        return std::nullopt;
    GameOptions options;
    FieldReader fields(payload, badField);
    if (!fields.readOneOf(options.speed, {normalSpeed, fastSpeed, fastestSpeed}, "speed") ||
        !fields.readFlag(options.automaticMessages, "automaticMessages") ||
        !fields.readFlag(options.autoPass, "autoPass") ||
        !fields.read(options.musicVolume, 0, fullVolume, "musicVolume") ||
        !fields.read(options.effectVolume, 0, fullVolume, "effectVolume") ||
        !fields.readFlag(options.fourColourSuits, "fourColourSuits")) {
        return std::nullopt;
    }
    // Six fields, 24 bytes, have been read here; the settings not read keep the values a new
    // GameOptions has. The later returns do the same after eight and nine fields.
    if (payload.size() == earlierOptionsSize) return options;
    if (!fields.readFlag(options.showInstructions, "showInstructions") ||
        !fields.readFlag(options.showFrameRate, "showFrameRate")) {
        return std::nullopt;
    }
    if (payload.size() == previousOptionsSize) return options;
    if (!fields.readFlag(options.recapAtNormalSpeedOnly, "recapAtNormalSpeedOnly"))
        return std::nullopt;
    if (payload.size() == strengthlessOptionsSize) return options;
    if (!fields.readFlag(options.strongOpponents, "strongOpponents")) return std::nullopt;
    return options;
}

// finishPlace is copied as it stands, so the table must have a place for all seats or for none:
// decodeProgressRecord refuses a mixture.
ProgressRecord progressRecordOf(const TableRecord& state) {
    ProgressRecord record;
    for (int seat = 0; seat < seatCount; ++seat) {
        record.totalPoints[seat] = state.totalPoints(seat);
        record.finishPlace[seat] = state.finishPlace[seat];
    }
    record.winStreak = state.winStreak();
    record.gamesPlayed = state.gamesPlayed();
    for (int index = 0; index < achievementCount; ++index)
        record.achievements[index] = state.achievementFlag(index);
    return record;
}

}  // namespace kirari

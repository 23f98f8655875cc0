/*
 * Packs a finished game into bytes and reads it back. encodeReviewEntry writes the payload first
 * and then puts magic, version, length and checksum in front of it; decodeReviewEntry tests those
 * in that order before decodePayload looks at a field. encodePayload and decodePayload walk the
 * same fields in the same order with no tags between them, so a change to one needs the same
 * change in the other and a new reviewFormatVersion.
 */
#include "state/review_format.h"

#include <algorithm>

#include "platform/fnv_hash.h"
#include "platform/little_endian.h"

namespace kirari {

namespace {

constexpr std::uint8_t magic[4] = {'K', 'R', 'R', 'V'};
// Magic at 0, version at 4, payload length at 6, checksum at 10, so the payload begins at byte 14.
// decodeReviewEntry reads by these offsets, and encodeReviewEntry must append in the same order.
constexpr std::size_t headerSize = 4 + 2 + 4 + 4;
// A kept game is a few kilobytes; anything near this is damage.
constexpr std::uint32_t payloadLimit = 1u << 20;
// More cards than a hand of 13 slots can put out at once, and more handed
// over than an exchange of two and one each way.
constexpr std::size_t moveCardLimit = handSlots;
constexpr std::size_t exchangeLimit = 8;

void appendI32(std::vector<std::uint8_t>& out, int value) {
    appendU32(out, static_cast<std::uint32_t>(value));
}

// The count takes one byte, so a list must stay below 256 cards; Reader::cards holds it to the
// limit its caller gives.
void appendCards(std::vector<std::uint8_t>& out, const std::vector<Card>& cards) {
    out.push_back(static_cast<std::uint8_t>(cards.size()));
    for (const Card card : cards) out.push_back(static_cast<std::uint8_t>(card));
}

void appendPlaces(std::vector<std::uint8_t>& out, const CardPlaces& places) {
    for (const std::int8_t place : places) out.push_back(static_cast<std::uint8_t>(place));
}

// A place 0..3 or -1, as one byte.
void appendPlace(std::vector<std::uint8_t>& out, int place) {
    out.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(place)));
}

// Reads forward; a read past the end or a value out of range makes the
// reader fail, and from then on every read gives 0.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == bytes_.size(); }
    void fail() { ok_ = false; }
    std::uint8_t u8() {
        if (!take(1)) return 0;
        return bytes_[at_ - 1];
    }
    std::uint16_t u16() {
        if (!take(2)) return 0;
        return readU16(bytes_, at_ - 2);
    }
    std::uint32_t u32() {
        if (!take(4)) return 0;
        return readU32(bytes_, at_ - 4);
    }
    int i32() { return static_cast<int>(u32()); }
    // A byte that must lie in [low, high].
    int inRange(int low, int high) {
        // The byte is taken as signed, which is how 0xFF comes back as the -1 appendPlace wrote. A
        // failed u8 gives 0, which may lie in the range, so the result hangs on ok_ and not on the
        // value alone.
        const int value = static_cast<std::int8_t>(u8());
        if (value < low || value > high) fail();
        return ok_ ? value : 0;
    }
    Card card() { return inRange(0, deckSize - 1); }
    std::vector<Card> cards(std::size_t limit) {
        const std::size_t count = u8();
        // Tested before the loop, which also stops at the first bad card, so a damaged count can't
        // make the list grow past the limit. A list cut off this way is dropped with the entry.
        if (count > limit) fail();
        std::vector<Card> out;
        for (std::size_t i = 0; ok_ && i < count; ++i) out.push_back(card());
        return out;
    }
    CardPlaces places() {
        CardPlaces out{};
        for (std::int8_t& place : out) place = static_cast<std::int8_t>(inRange(0, outOfPlay));
        return out;
    }
    // A finishing place 0..3, or -1 for none.
    int place() { return inRange(-1, seatCount - 1); }

private:
    bool take(std::size_t count) {
        // at_ never passes the size, so the subtraction can't wrap. With 3 bytes left, a u32 fails
        // and at_ stays where it was.
        if (!ok_ || bytes_.size() - at_ < count) {
            ok_ = false;
            return false;
        }
        at_ += count;
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// The points a seat can hold stop at the score book's limit.
int points(Reader& in) {
    const int value = in.i32();
    if (value < -ScoreBook::limit || value > ScoreBook::limit) in.fail();
    return value;
}

std::vector<std::uint8_t> encodePayload(const ReviewEntry& entry) {
    std::vector<std::uint8_t> out;
    appendI32(out, entry.game);
    // Goes out as two 32-bit words, the low one first. A time of 2^32 + 5 gives 5 and then 1; -1
    // gives two words of 0xFFFFFFFF, which decodePayload joins to -1 again.
    const auto ended = static_cast<std::uint64_t>(entry.endedAt);
    appendU32(out, static_cast<std::uint32_t>(ended));
    appendU32(out, static_cast<std::uint32_t>(ended >> 32));
    for (int seat = 0; seat < seatCount; ++seat) {
        appendPlace(out, entry.places[seat]);
        appendI32(out, entry.gamePoints[seat]);
        appendI32(out, entry.totalPoints[seat]);
    }
    const GameChronicle& c = entry.chronicle;
    appendU32(out, c.seed);
    appendU32(out, c.drawsBefore);
    appendU32(out, c.startFrame);
    for (const int title : c.startTitles) appendPlace(out, title);
    for (const auto& hand : c.dealt) appendCards(out, hand);
    appendPlaces(out, c.dealtPlaces);
    out.push_back(static_cast<std::uint8_t>(c.exchange.size()));
    for (const ExchangeMove& move : c.exchange) {
        out.push_back(static_cast<std::uint8_t>(move.from));
        out.push_back(static_cast<std::uint8_t>(move.to));
        out.push_back(static_cast<std::uint8_t>(move.card));
    }
    appendPlaces(out, c.exchangedPlaces);
    appendU16(out, static_cast<std::uint16_t>(c.moves.size()));
    for (const ChronicleMove& move : c.moves) {
        out.push_back(move.kind);
        out.push_back(static_cast<std::uint8_t>(move.seat));
        appendCards(out, move.cards);
        out.push_back(static_cast<std::uint8_t>(move.rules.size()));
        for (const MessageCode rule : move.rules) out.push_back(static_cast<std::uint8_t>(rule));
        appendU16(out, static_cast<std::uint16_t>(move.trick));
        appendPlaces(out, move.places);
        for (const int place : move.placesAfter) appendPlace(out, place);
    }
    appendU16(out, static_cast<std::uint16_t>(c.trick));
    // One 16-bit count after another with no length before them: the array's dimensions are the
    // layout, so resizing it makes another format.
    for (const auto& seatRules : c.rulesFired) {
        for (const int count : seatRules) appendU16(out, static_cast<std::uint16_t>(count));
    }
    return out;
}

std::optional<ReviewEntry> decodePayload(std::span<const std::uint8_t> bytes) {
    Reader in(bytes);
    ReviewEntry entry;
    entry.game = in.i32();
    if (entry.game < 0) in.fail();
    // Two statements, because the operands of one | expression may be evaluated in either order
    // and the words could then be swapped.
    const std::uint64_t low = in.u32();
    const std::uint64_t high = in.u32();
    entry.endedAt = static_cast<std::int64_t>(low | (high << 32));
    for (int seat = 0; seat < seatCount; ++seat) {
        entry.places[seat] = in.place();
        entry.gamePoints[seat] = points(in);
        entry.totalPoints[seat] = points(in);
    }
    GameChronicle& c = entry.chronicle;
    c.seed = in.u32();
    c.drawsBefore = in.u32();
    c.startFrame = in.u32();
    for (int& title : c.startTitles) title = in.place();
    for (auto& hand : c.dealt) hand = in.cards(handSlots);
    c.dealtPlaces = in.places();
    const std::size_t exchanges = in.u8();
    // Too high a count fails the reader, and in.ok() then keeps the loop from starting; the same
    // guard ends it at the first bad field.
    if (exchanges > exchangeLimit) in.fail();
    for (std::size_t i = 0; in.ok() && i < exchanges; ++i) {
        ExchangeMove move;
        move.from = in.inRange(0, seatCount - 1);
        move.to = in.inRange(0, seatCount - 1);
        move.card = in.card();
        c.exchange.push_back(move);
    }
    c.exchangedPlaces = in.places();
    const std::size_t moves = in.u16();
    if (moves > reviewMoveLimit) in.fail();
    for (std::size_t i = 0; in.ok() && i < moves; ++i) {
        ChronicleMove move;
        // Kinds from Play through Discard are taken. A kind added outside those bounds would be
        // refused on reading until they are widened.
        move.kind = static_cast<ChronicleMove::Kind>(
            in.inRange(ChronicleMove::Play, ChronicleMove::Discard));
        move.seat = in.inRange(0, seatCount - 1);
        move.cards = in.cards(moveCardLimit);
        const std::size_t rules = in.u8();
        if (rules > localRuleCount) in.fail();
        for (std::size_t r = 0; in.ok() && r < rules; ++r)
            move.rules.push_back(static_cast<MessageCode>(in.inRange(0, localRuleCount - 1)));
        move.trick = in.u16();
        move.places = in.places();
        for (int& place : move.placesAfter) place = in.place();
        c.moves.push_back(std::move(move));
    }
    c.trick = in.u16();
    for (auto& seatRules : c.rulesFired) {
        for (int& count : seatRules) count = in.u16();
    }
    // Failures are answered here: until now fields may hold zeros in place of values that could
    // not be read. Bytes left over are refused too, even when the length and checksum fit the
    // header.
    if (!in.ok() || !in.atEnd()) return std::nullopt;
    return entry;
}

}  // namespace

// FNV-1a: enough to tell a torn or flipped entry from a whole one.
std::uint32_t reviewChecksum(std::span<const std::uint8_t> payload) {
    return fnv1a32(payload);
}

ReviewEntry reviewEntryOf(const GameChronicle& chronicle, const GameRecord& record) {
    ReviewEntry entry;
    entry.game = record.game;
    entry.endedAt = record.endedAt;
    entry.places = record.places;
    entry.gamePoints = record.gamePoints;
    entry.totalPoints = record.totalPoints;
    entry.chronicle = chronicle;
    return entry;
}

std::vector<std::uint8_t> encodeReviewEntry(const ReviewEntry& entry) {
    // Comes first because the header needs its size and checksum. Values must already lie within
    // decodePayload's ranges, which are tested on reading and not here.
    const std::vector<std::uint8_t> payload = encodePayload(entry);
    std::vector<std::uint8_t> out(std::begin(magic), std::end(magic));
    appendU16(out, reviewFormatVersion);
    appendU32(out, static_cast<std::uint32_t>(payload.size()));
    appendU32(out, reviewChecksum(payload));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::optional<ReviewEntry> decodeReviewEntry(std::span<const std::uint8_t> bytes,
                                             std::string& failure) {
    if (bytes.size() < 4 || !std::equal(std::begin(magic), std::end(magic), bytes.begin())) {
        failure = "not a kept game";
        return std::nullopt;
    }
    if (bytes.size() < headerSize) {
        failure = "cut short in its header";
        return std::nullopt;
    }
    const std::uint16_t version = readU16(bytes, 4);
    if (version != reviewFormatVersion) {
        failure = "format " + std::to_string(version) + "; this build reads format " +
                  std::to_string(reviewFormatVersion);
        return std::nullopt;
    }
    const std::uint32_t length = readU32(bytes, 6);
    // The header test above keeps the subtraction from wrapping. The length must match exactly: a
    // payload of 300 bytes needs a file of 314, and 313 or 315 is refused.
    if (length > payloadLimit || bytes.size() - headerSize != length) {
        failure = "cut short or overlong";
        return std::nullopt;
    }
    const auto payload = bytes.subspan(headerSize);
    // Tested before the fields so that damage gets its own message. A matching checksum doesn't
    // vouch for the values, so decodePayload still tests them.
    if (reviewChecksum(payload) != readU32(bytes, 10)) {
        failure = "damaged (its checksum does not match)";
        return std::nullopt;
    }
    // On success failure is left as it was, so the caller must go by the result, not the text.
    auto entry = decodePayload(payload);
    if (!entry) failure = "holds a value no game can have";
    return entry;
}

}  // namespace kirari

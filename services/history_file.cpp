#include "services/history_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/replace_file.h"
#include "platform/user_file.h"

namespace kirari {

namespace {

// Reads go backwards from the end in pieces of this size.
constexpr std::size_t backwardPiece = 1 << 16;

bool readAt(int descriptor, std::uint64_t offset, std::span<char> into) {
    while (!into.empty()) {
        ssize_t got = ::pread(descriptor, into.data(), into.size(), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into = into.subspan(static_cast<std::size_t>(got));
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

std::uint64_t sizeOf(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

// The length of the file up to the end of its last complete line: what
// lies after it is a line a kill cut short. Nothing when reading fails.
std::optional<std::uint64_t> wholeLengthOf(int descriptor, std::uint64_t size) {
    std::vector<char> piece;
    std::uint64_t end = size;
    while (end > 0) {
        const std::uint64_t start = end > backwardPiece ? end - backwardPiece : 0;
        piece.resize(static_cast<std::size_t>(end - start));
        if (!readAt(descriptor, start, piece)) return std::nullopt;
        auto newline = std::find(piece.rbegin(), piece.rend(), '\n');
        if (newline != piece.rend())
            return start + static_cast<std::uint64_t>(piece.rend() - newline);
        end = start;
    }
    return 0;
}

// The complete line that ends just before `end` (a whole length), without
// its newline; empty at the start of the file.
std::optional<std::string> lineBefore(int descriptor, std::uint64_t end) {
    if (end == 0) return std::string();
    auto start = wholeLengthOf(descriptor, end - 1);
    if (!start) return std::nullopt;
    std::string line(static_cast<std::size_t>(end - 1 - *start), '\0');
    if (!readAt(descriptor, *start, line)) return std::nullopt;
    return line;
}

struct TailRead {
    std::vector<GameRecord> records;  // oldest first
    int damagedLines = 0;
};

// Whole lines backwards from `end` until `enough` says the records read
// (newest first) are all that is wanted.
template <typename Enough>
TailRead readBackwards(int descriptor, std::uint64_t end, Enough enough) {
    TailRead tail;
    std::string carried;  // the start of a line whose beginning is in an earlier piece
    std::vector<char> piece;
    std::uint64_t pieceEnd = end;
    auto take = [&](std::string_view line) {
        if (line.empty()) return;
        if (auto record = decodeHistoryLine(line))
            tail.records.push_back(std::move(*record));
        else
            ++tail.damagedLines;
    };
    while (pieceEnd > 0 && !enough(tail.records)) {
        const std::uint64_t start = pieceEnd > backwardPiece ? pieceEnd - backwardPiece : 0;
        piece.resize(static_cast<std::size_t>(pieceEnd - start));
        if (!readAt(descriptor, start, piece)) break;
        // Lines end at each newline; the piece's last bytes join `carried`.
        std::size_t lineEnd = piece.size();
        while (!enough(tail.records)) {
            const std::size_t index = std::string_view(piece.data(), lineEnd).rfind('\n');
            if (index == std::string_view::npos) break;
            if (lineEnd == piece.size()) {
                carried.insert(0, piece.data() + index + 1, lineEnd - index - 1);
                take(carried);
                carried.clear();
            } else {
                take(std::string_view(piece.data() + index + 1, lineEnd - index - 1));
            }
            lineEnd = index;
        }
        if (lineEnd == piece.size())
            carried.insert(0, piece.data(), piece.size());
        else
            carried.insert(0, piece.data(), lineEnd);
        pieceEnd = start;
    }
    // The first line of the file has no newline before it.
    if (pieceEnd == 0 && !enough(tail.records)) take(carried);
    std::reverse(tail.records.begin(), tail.records.end());
    return tail;
}

// The lines between `from` and `to` (both whole lengths), read forwards.
HistoryRead readBetween(int descriptor, std::uint64_t from, std::uint64_t to) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(to - from));
    if (!readAt(descriptor, from, std::span(reinterpret_cast<char*>(bytes.data()), bytes.size())))
        return {};
    return readHistory(bytes);
}

// The totals kept, if any; why a file there is refused goes in `refusal`.
std::optional<HistoryTotalsRecord> readTotalsFile(const std::filesystem::path& path,
                                                  std::string& refusal) {
    // Far beyond any totals: not a totals file.
    const UserFileBytes read = readUserFile(path, backwardPiece + 1);
    if (!read.failure.empty()) refusal = path.string() + " " + read.failure;
    if (!read.bytes || read.bytes->size() > backwardPiece) return std::nullopt;
    return decodeHistoryTotals(std::string(read.bytes->begin(), read.bytes->end()));
}

// The running totals of the log's first `wholeLength` bytes: the totals
// file's when it covers a start of this log, brought up to date from the
// lines after it; all of the log otherwise. `changed` says whether they
// differ from the file's; `refusal` why a totals file there was refused.
HistoryTotalsRecord totalsUpTo(int descriptor, std::uint64_t wholeLength,
                               const std::filesystem::path& totalsPath, bool& changed,
                               std::string& refusal) {
    HistoryTotalsRecord totals;
    auto kept = readTotalsFile(totalsPath, refusal);
    if (kept && kept->coveredLength <= wholeLength) {
        auto line = lineBefore(descriptor, kept->coveredLength);
        bool endsLine = kept->coveredLength == 0;
        if (!endsLine) {
            char last = 0;
            endsLine =
                readAt(descriptor, kept->coveredLength - 1, std::span(&last, 1)) && last == '\n';
        }
        if (endsLine && line && historyLineHash(*line) == kept->lastLineHash) totals = *kept;
    }
    changed =
        !kept || totals.coveredLength != kept->coveredLength || totals.coveredLength != wholeLength;
    if (totals.coveredLength == wholeLength) return totals;
    HistoryRead read = readBetween(descriptor, totals.coveredLength, wholeLength);
    for (const GameRecord& record : read.records) {
        totals.totals.add(record);
        if (record.hints == 0) totals.withoutHints.add(record);
        totals.earliestEnd = std::min(totals.earliestEnd, record.endedAt);
    }
    totals.damagedLines += read.damagedLines;
    totals.coveredLength = wholeLength;
    auto line = lineBefore(descriptor, wholeLength);
    totals.lastLineHash = line ? historyLineHash(*line) : 0;
    return totals;
}

bool writeTotals(const std::filesystem::path& path, const HistoryTotalsRecord& totals,
                 std::string& failure) {
    const std::string text = encodeHistoryTotals(totals);
    return replaceFile(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), failure);
}

void sayOnce(std::set<std::string>& saidFailures, const std::string& file,
             const std::string& failure) {
    if (saidFailures.insert(file).second)
        std::fprintf(stderr, "kirari: %s (the game goes on without it)\n", failure.c_str());
}

// Appends the line (with its newline) after cutting away a torn last line.
bool appendLine(const std::filesystem::path& path, const std::string& line,
                std::uint64_t& wholeLength, std::string& failure) {
    auto fail = [&](const char* what) {
        failure = std::string("cannot ") + what + " " + path.string() + ": " + std::strerror(errno);
        return false;
    };
    // Never through a link to a file elsewhere, whose last line would be cut.
    UserFile opened = openUserFile(path, UserFileUse::Append);
    if (!opened.descriptor.valid()) {
        failure = path.string() + " " + opened.failure;
        return false;
    }
    FileDescriptor& file = opened.descriptor;
    const std::uint64_t size = sizeOf(file.get());
    auto whole = wholeLengthOf(file.get(), size);
    if (!whole) return fail("read");
    if (*whole != size && ::ftruncate(file.get(), static_cast<off_t>(*whole)) != 0)
        return fail("cut the torn line of");
    // One write: a kill leaves the whole line or a torn one that the next
    // append cuts away, never two lines run together.
    // A signal before any byte was written is tried again.
    ssize_t written = 0;
    do {
        written = ::write(file.get(), line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(line.size())) {
        if (written >= 0) errno = ENOSPC;
        int writeError = errno;
        if (::ftruncate(file.get(), static_cast<off_t>(*whole)) != 0) errno = writeError;
        return fail("write");
    }
    if (::fsync(file.get()) != 0) return fail("sync");
    if (!file.close()) return fail("close");
    if (size == 0) {
        // A new file: its name must last as well as its line.
        FileDescriptor folder(
            ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.valid()) ::fsync(folder.get());
    }
    wholeLength = *whole + line.size();
    return true;
}

}  // namespace

HistoryAppend appendHistoryLine(const std::filesystem::path& folder, const GameRecord& record) {
    HistoryAppend append;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path path = folder / historyFile;
    const std::string line = encodeHistoryLine(record);
    // A line no reader would take is not written: it would only count as
    // damaged ever after.
    if (!decodeHistoryLine(line)) {
        append.failure =
            "game " + std::to_string(record.game) + " holds values no history line can: " + line;
        return append;
    }
    std::uint64_t wholeLength = 0;
    if (!appendLine(path, line + "\n", wholeLength, append.failure)) return append;
    append.written = true;
    // The totals only save reading: one that fails to be written is
    // rebuilt from the log later.
    const UserFile file = openUserFile(path, UserFileUse::Read);
    if (!file.descriptor.valid()) {
        append.totalsFailure = path.string() + " " + file.failure;
        return append;
    }
    bool changed = false;
    const std::filesystem::path totalsPath = folder / historyTotalsFile;
    std::string refusal;
    HistoryTotalsRecord totals =
        totalsUpTo(file.descriptor.get(), wholeLength, totalsPath, changed, refusal);
    if (changed) writeTotals(totalsPath, totals, append.totalsFailure);
    if (!refusal.empty()) {
        append.totalsFailure =
            refusal + (append.totalsFailure.empty() ? "" : "; " + append.totalsFailure);
    }
    return append;
}

bool appendHistory(const std::filesystem::path& folder, const GameRecord& record,
                   std::set<std::string>& saidFailures) {
    const HistoryAppend append = appendHistoryLine(folder, record);
    if (!append.written) sayOnce(saidFailures, historyFile, append.failure);
    if (!append.totalsFailure.empty())
        sayOnce(saidFailures, historyTotalsFile, append.totalsFailure);
    return append.written;
}

std::optional<int> lastGameInHistory(const std::filesystem::path& folder, std::string& failure) {
    const std::filesystem::path path = folder / historyFile;
    const UserFile opened = openUserFile(path, UserFileUse::Read);
    if (opened.missing) return 0;
    if (!opened.descriptor.valid()) {
        failure = path.string() + " " + opened.failure;
        return std::nullopt;
    }
    const int file = opened.descriptor.get();
    const auto wholeLength = wholeLengthOf(file, sizeOf(file));
    if (!wholeLength) {
        failure = "cannot read " + path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const TailRead tail =
        readBackwards(file, *wholeLength, [](const auto& records) { return !records.empty(); });
    return tail.records.empty() ? 0 : tail.records.back().game;
}

HistoryStats loadHistoryStats(const std::filesystem::path& folder, HistorySpan span,
                              std::int64_t now, bool withoutHints) {
    HistoryStats stats;
    stats.span = span;
    stats.withoutHints = withoutHints;
    const std::filesystem::path path = folder / historyFile;
    const UserFile opened = openUserFile(path, UserFileUse::Read);
    if (!opened.failure.empty()) {
        std::fprintf(stderr, "kirari: %s %s; no history is read\n", path.c_str(),
                     opened.failure.c_str());
    }
    if (!opened.descriptor.valid()) return stats;
    const FileDescriptor& file = opened.descriptor;
    auto wholeLength = wholeLengthOf(file.get(), sizeOf(file.get()));
    if (!wholeLength) return stats;

    // The running totals serve all games, and the last 30 days when no game
    // ended before them.
    bool changed = false;
    const std::filesystem::path totalsPath = folder / historyTotalsFile;
    std::optional<HistoryTotalsRecord> totals;
    const std::int64_t since = now - historyMonthSeconds;
    if (span != HistorySpan::Last100) {
        std::string refusal;
        totals = totalsUpTo(file.get(), *wholeLength, totalsPath, changed, refusal);
        // The figures come from the log then.
        if (!refusal.empty()) std::fprintf(stderr, "kirari: %s\n", refusal.c_str());
        // Kept for next time; a folder that cannot be written only costs
        // the reading again.
        std::string ignored;
        if (changed) writeTotals(totalsPath, *totals, ignored);
        if (span == HistorySpan::Last30Days && totals->earliestEnd < since) totals.reset();
    }
    // The games counted: all, or those without a hint.
    const auto counts = [withoutHints](const GameRecord& record) {
        return !withoutHints || record.hints == 0;
    };
    if (totals) {
        stats.totals = withoutHints ? totals->withoutHints : totals->totals;
        stats.gamesWithHints = totals->totals.games - totals->withoutHints.games;
        stats.damagedLines = totals->damagedLines;
        TailRead tail = readBackwards(file.get(), *wholeLength, [&](const auto& records) {
            return std::count_if(records.begin(), records.end(), counts) >= 30;
        });
        std::erase_if(tail.records, [&](const GameRecord& record) { return !counts(record); });
        stats.last30 = recentGamesOf(tail.records);
    } else {
        TailRead tail = readBackwards(file.get(), *wholeLength, [&](const auto& records) {
            if (span == HistorySpan::Last100) return records.size() >= 100;
            return !records.empty() && records.back().endedAt < since;
        });
        // The last 30 days' reading stops on the first game before them.
        HistoryStats counted = statsOf(tail.records, span, now, withoutHints);
        stats.totals = counted.totals;
        stats.last30 = std::move(counted.last30);
        stats.gamesWithHints = counted.gamesWithHints;
        stats.damagedLines = tail.damagedLines;
    }
    if (stats.damagedLines > 0)
        std::fprintf(stderr, "kirari: %lld damaged lines of %s were skipped\n", stats.damagedLines,
                     path.c_str());
    return stats;
}

}  // namespace kirari

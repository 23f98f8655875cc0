#include "services/game_end.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/replace_file.h"
#include "platform/user_file.h"
#include "services/history_file.h"
#include "services/review_store.h"
#include "services/saved_files.h"

namespace kirari {

namespace {

// The lines waiting in history.pending that read, in the file's order; none
// when there is no file of the player's by that name (what stands there
// instead is said in `failure`). One line a file was written before the
// file held several, without a newline: it reads alike.
std::vector<GameRecord> readWaitingLines(const std::filesystem::path& path, std::string& failure) {
    const UserFileBytes read = readUserFile(path, std::numeric_limits<std::size_t>::max());
    if (!read.failure.empty()) failure = path.string() + " " + read.failure + "; it is not read";
    std::vector<GameRecord> lines;
    if (!read.bytes) return lines;
    const std::string_view text(reinterpret_cast<const char*>(read.bytes->data()),
                                read.bytes->size());
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (auto line = decodeHistoryLine(text.substr(start, end - start)))
            lines.push_back(std::move(*line));
        start = end + 1;
    }
    return lines;
}

std::vector<std::uint8_t> bytesOf(const std::vector<GameRecord>& lines) {
    std::string text;
    for (const GameRecord& line : lines) text += encodeHistoryLine(line) + "\n";
    return {text.begin(), text.end()};
}

// What one game's end said and did, file by file.
class Outcome {
public:
    void failed(const char* file, const std::string& why) { failures_.push_back({file, why}); }
    void written(const char* file) { written_.push_back(file); }

    // One line for all that failed, unless each of those files had failed
    // and been said already with no success since; a file written again is
    // said anew when it next fails.
    void say(std::set<std::string>& failing, int game) const {
        for (const char* file : written_) failing.erase(file);
        bool anew = false;
        for (const auto& [file, why] : failures_) anew = failing.insert(file).second || anew;
        if (!anew) return;
        std::string line = "kirari: at the end of game " + std::to_string(game) + ": ";
        for (std::size_t index = 0; index < failures_.size(); ++index)
            line += (index > 0 ? "; " : "") + failures_[index].second;
        std::fprintf(stderr, "%s; the game goes on\n", line.c_str());
    }

private:
    std::vector<std::pair<const char*, std::string>> failures_;
    std::vector<const char*> written_;
};

}  // namespace

GameEndWrite writeGameEnd(App& app, const ProgressRecord& record, const GameRecord& line,
                          const GameChronicle& chronicle) {
    GameEndWrite write;
    Outcome outcome;
    const std::filesystem::path folder(app.state.savedFolder);
    const std::filesystem::path pendingPath = folder / pendingHistoryFile;
    const int game = record.gamesPlayed;
    std::string failure;

    // The lines an earlier game's end could not give the history, before
    // this game's own. A line of this game's number or later was never
    // counted (a kill, or a record that failed, came before the record): a
    // game played again in its place takes its number.
    std::vector<GameRecord> waiting = readWaitingLines(pendingPath, failure);
    if (!failure.empty()) outcome.failed(pendingHistoryFile, failure);
    std::erase_if(waiting, [game](const GameRecord& each) { return each.game >= game; });
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](const GameRecord& a, const GameRecord& b) { return a.game < b.game; });
    waiting.erase(
        std::unique(waiting.begin(), waiting.end(),
                    [](const GameRecord& a, const GameRecord& b) { return a.game == b.game; }),
        waiting.end());
    waiting.push_back(line);
    // Waiting before the record is written, so that a kill between the
    // record and the history leaves the line to the next game's end.
    const bool lineWaits = replaceFile(pendingPath, bytesOf(waiting), failure);
    if (lineWaits) {
        outcome.written(pendingHistoryFile);
    } else {
        outcome.failed(pendingHistoryFile, failure);
    }

    // The waiting lines are of games the record counted already: they go
    // into the history before this game is counted, so that a kill after
    // the record leaves the history one game behind at most. Those the
    // history holds already are not added again, and after a line that
    // failed the rest wait with it.
    const std::string waits = lineWaits ? " (the game's line waits in " +
                                              std::string(pendingHistoryFile) +
                                              " for the next game's end)"
                                        : " (the game's line is lost)";
    const std::optional<int> last = lastGameInHistory(folder, failure);
    if (!last) outcome.failed(historyFile, failure + waits);
    std::string totalsFailure;
    bool historyTakes = last.has_value();
    const auto append = [&](const GameRecord& each) {
        const HistoryAppend appended = appendHistoryLine(folder, each);
        if (!appended.totalsFailure.empty()) totalsFailure = appended.totalsFailure;
        if (!appended.written) {
            outcome.failed(historyFile, appended.failure + waits);
            historyTakes = false;
        }
    };
    for (std::size_t index = 0; historyTakes && index + 1 < waiting.size(); ++index)
        if (waiting[index].game > *last) append(waiting[index]);

    write.recordWritten = writeProgressRecord(app, record, failure);
    if (!write.recordWritten) {
        outcome.failed(progressRecordFile,
                       failure +
                           " (the game is not counted: the history and the past games do "
                           "not take it)");
        outcome.say(app.state.unwritableSavedFiles, game);
        return write;
    }
    outcome.written(progressRecordFile);

    if (historyTakes) {
        append(line);
        write.historyWritten = historyTakes;
    }
    if (write.historyWritten) {
        outcome.written(historyFile);
        std::error_code error;
        std::filesystem::remove(pendingPath, error);
        if (error) {
            outcome.failed(pendingHistoryFile,
                           "cannot remove " + pendingPath.string() + ": " + error.message());
        }
    }
    if (!totalsFailure.empty()) {
        outcome.failed(historyTotalsFile,
                       totalsFailure + " (the totals are counted again from the history)");
    } else if (write.historyWritten) {
        outcome.written(historyTotalsFile);
    }

    write.keptForReview = storeGameForReview(folder, chronicle, line, failure);
    if (write.keptForReview) {
        outcome.written(reviewFolderName);
    } else {
        outcome.failed(reviewFolderName, failure + " (the game cannot be watched again)");
    }
    outcome.say(app.state.unwritableSavedFiles, game);
    return write;
}

}  // namespace kirari

#include "game_screen/game_table.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game_screen/strong_choices.h"
#include "opponents/strategies.h"
#include "platform/replace_file.h"
#include "platform/user_file.h"
#include "services/frame_services.h"
#include "services/history_file.h"
#include "services/review_store.h"
#include "services/saved_files.h"

namespace kirari {

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// The whole file, or its last `tail` bytes; none when there is no file of
// the player's by that name (what stands there instead is said).
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path, std::size_t tail = 0) {
    UserFileBytes read = tail > 0 ? readUserFileTail(path, tail)
                                  : readUserFile(path, std::numeric_limits<std::size_t>::max());
    if (!read.failure.empty())
        std::fprintf(stderr, "kirari: %s %s; it is not read\n", path.c_str(), read.failure.c_str());
    return read.bytes ? std::move(*read.bytes) : std::vector<std::uint8_t>{};
}

// The number of the last game whose line reads, 0 for none. Lines are far
// shorter than the tail read.
int lastHistoryGame(const std::filesystem::path& folder) {
    std::vector<std::uint8_t> bytes = readFileBytes(folder / historyFile, 64 * 1024);
    // The tail may begin in the middle of a line, which then does not read.
    const HistoryRead read = readHistory(bytes);
    return read.records.empty() ? 0 : read.records.back().game;
}

// A game's line waits beside the history while the progress record is
// written, so a kill between the record and the history leaves it for the
// next game's end to add: the history never loses a game the record counted.
// A line the record did not count (a kill before the record) is dropped, as
// is one the history already holds.
void addLineLeftByAKill(const std::filesystem::path& folder, int counted,
                        std::set<std::string>& saidFailures) {
    const std::filesystem::path path = folder / pendingHistoryFile;
    if (!standingFile(path).exists) return;
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    const std::optional<GameRecord> line = decodeHistoryLine(text);
    if (line && line->game == counted && lastHistoryGame(folder) < counted)
        appendHistory(folder, *line, saidFailures);
    // Whatever has the name goes (a link, not what it leads to).
    std::error_code error;
    std::filesystem::remove(path, error);
}

}  // namespace

void ObserverPair::gameBegun() {
    first_.gameBegun();
    if (second_) second_->gameBegun();
}

void ObserverPair::dealt() {
    first_.dealt();
    if (second_) second_->dealt();
}

void ObserverPair::choosing() {
    first_.choosing();
    if (second_) second_->choosing();
}

void ObserverPair::moveResolved(int seat, std::span<const Card> cards,
                                std::span<const MessageCode> messages) {
    first_.moveResolved(seat, cards, messages);
    if (second_) second_->moveResolved(seat, cards, messages);
}

void ObserverPair::discarded(int seat, std::span<const Card> cards) {
    first_.discarded(seat, cards);
    if (second_) second_->discarded(seat, cards);
}

void ObserverPair::exchanged(std::span<const ExchangeMove> moves) {
    first_.exchanged(moves);
    if (second_) second_->exchanged(moves);
}

void ObserverPair::finished(int seat, int place) {
    first_.finished(seat, place);
    if (second_) second_->finished(seat, place);
}

GameTable::GameTable(App& app)
    : app_(app),
      context_{{app.state, app.state.random, *this}, app.state},
      chronicler_(app.state, app.state.random, app.state, app.state.chronicle),
      observers_(chronicler_, nullptr),
      roundContext_{
          {app.state, app.state.random, *this}, app.state, app.state, *this, &observers_} {}

void GameTable::playGameSound(GameSound sound) {
    app_.platform.sound.play(app_.state.gameSounds[static_cast<int>(sound)], /*loop=*/false);
}

void GameTable::playSystemSound(SystemSound sound) {
    kirari::playSystemSound(app_, sound);
}

void GameTable::raiseSpeech(SpeechSituation situation) {
    sayLine(context_, situation);
}

void GameTable::takeComputerTurn() {
    if (app_.state.options.strongOpponents) return takeStrongTurn(context_, app_.state.chronicle);
    kirari::takeComputerTurn(context_);
}

void GameTable::chooseComputerCards() {
    if (app_.state.options.strongOpponents)
        return chooseStrongCards(context_, app_.state.chronicle);
    kirari::chooseComputerCards(context_);
}

void GameTable::tickIdleChatter() {
    kirari::tickIdleChatter(context_, app_.state.frameCounter);
}

CanvasPoint GameTable::mouseOnCanvas() {
    // A click made with Decide or Cancel is made at the focus.
    const TableFocus& focus = app_.state.tableFocus;
    if (focus.keyClick) return {focus.clickX, focus.clickY};
    const MousePoint point = kirari::mouseOnCanvas(app_);
    return {point.x, point.y};
}

void GameTable::startFadeOut() {
    kirari::startFadeOut(app_.state);
}

bool GameTable::fadeRunning() {
    return kirari::fadeRunning(app_.state);
}

void GameTable::setGameSoundVolume(GameSound sound, int volume) {
    app_.platform.sound.setVolume(app_.state.gameSounds[static_cast<int>(sound)], volume);
}

void GameTable::writeProgressRecord(const ProgressRecord& record) {
    // None of this draws from the generator, which the record has just seeded.
    GameState& state = app_.state;
    const std::filesystem::path folder(state.savedFolder);
    GameRecord line = gameRecordOf(state, state.chronicle, state.options, state.frameCounter,
                                   app_.platform.clock.calendarSeconds());
    line.strongOpponents = state.options.strongOpponents;
    line.hints = state.hintsThisGame;
    addLineLeftByAKill(folder, record.gamesPlayed - 1, state.unwritableSavedFiles);
    std::string failure;
    // Without a folder to write in the history fails too, and says so.
    const bool waiting =
        replaceFile(folder / pendingHistoryFile, bytesOf(encodeHistoryLine(line)), failure);
    kirari::writeProgressRecord(app_, record);
    // After the record, so that a kill between the two leaves the history at
    // most this one game behind, and the waiting line to make it up.
    appendHistory(folder, line, state.unwritableSavedFiles);
    storeGameForReview(folder, state.chronicle, line);
    std::error_code error;
    if (waiting) std::filesystem::remove(folder / pendingHistoryFile, error);
}

}  // namespace kirari

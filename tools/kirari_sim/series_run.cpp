#include "series_run.h"

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "opponents/strategies.h"
#include "platform/recording_platform.h"
#include "position.h"
#include "rules/round_flow.h"
#include "rules/table_geometry.h"
#include "shell/shell.h"

namespace kirari {

namespace {

using nlohmann::ordered_json;

constexpr CanvasPoint tableCentre{320, 240};

// What a character's procedure causes, heard by no one: the copy it runs
// on must leave the real table, its sounds and its bubbles alone.
class SilentEffects final : public TableEffects {
public:
    void playGameSound(GameSound) override {}
    void playSystemSound(SystemSound) override {}
    void raiseSpeech(SpeechSituation) override {}
};

// A folder of its own for the progress record, never the player's.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& parent) {
        const std::filesystem::path base =
            parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent);
        std::string pattern = (base / "kirari-series-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct Click {
    CanvasPoint at;
    int buttons = mouseLeftMask;
};

// The centre of what shows of each hit area (areas earlier in the list lie
// on top): the mean of its visible points, or the visible point nearest
// that mean when the visible part is not convex.
std::map<int, CanvasPoint> visibleCentres(const TableControls& controls) {
    std::map<int, std::vector<CanvasPoint>> seen;
    for (const HitArea& area : controls.hitAreas) {
        for (int y = area.y; y <= area.y + area.height; ++y) {
            for (int x = area.x; x <= area.x + area.width; ++x) {
                const CanvasPoint point{static_cast<float>(x), static_cast<float>(y)};
                if (hitTest(controls, point) == area.id) seen[area.id].push_back(point);
            }
        }
    }
    std::map<int, CanvasPoint> centres;
    for (const auto& [id, points] : seen) {
        float sumX = 0, sumY = 0;
        for (const CanvasPoint& point : points) {
            sumX += point.x;
            sumY += point.y;
        }
        const auto count = static_cast<float>(points.size());
        const CanvasPoint mean{std::floor(sumX / count), std::floor(sumY / count)};
        CanvasPoint nearest = mean;
        if (hitTest(controls, mean) != id) {
            float best = -1;
            for (const CanvasPoint& point : points) {
                const float dx = point.x - mean.x, dy = point.y - mean.y;
                if (best < 0 || dx * dx + dy * dy < best) {
                    best = dx * dx + dy * dy;
                    nearest = point;
                }
            }
        }
        centres[id] = nearest;
    }
    return centres;
}

ordered_json cardList(std::span<const Card> cards) {
    ordered_json list = ordered_json::array();
    for (Card card : cards) list.push_back(card);
    return list;
}

class SeriesDriver final : public RoundObserver {
public:
    SeriesDriver(App& app, RecordingPlatform& platform, const SeriesOptions& options,
                 std::ostream* gameLines, std::ostream* log)
        : state_(app.state),
          platform_(platform),
          options_(options),
          gameLines_(gameLines),
          log_(log),
          calendarStart_(platform.calendarSeconds()) {}

    SeriesResult& result() { return result_; }

    // At every flip: the last frame is over, this one has not begun.
    void frame() {
        if (stopping_) return;
        // Writing the progress record seeds the shared generator from the
        // calendar, so the calendar must move on as a real one would: with
        // the fake clock that the frame pacing advances.
        platform_.setCalendarSeconds(calendarStart_ + platform_.nowMs() / 1000);
        ++framesThisGame_;
        // Before the first game the table holds no cards yet.
        if (game_ > 0) checkInvariants();
        if (!stopping_ && framesThisGame_ > options_.frameLimit)
            fail("no game over after " + std::to_string(options_.frameLimit) + " frames");
        if (stopping_) return;
        if (inGame_ && state_.gameOver) endOfGame();
        if (stopping_) return;
        platform_.replaceInput(nextInput());
    }

    void gameBegun() override {
        if (stopping_) return;
        inGame_ = true;
        ++game_;
        framesThisGame_ = 0;
        outOfPlay_.fill(false);
        lastPlace_.fill(Place::Nowhere);
        write({{"event", "start"},
               {"game", game_},
               {"currentSeat", state_.currentSeat},
               {"finishPlace", state_.finishPlace},
               {"totalPoints", totals()},
               {"gamesPlayed", state_.gamesPlayed()},
               {"winStreak", state_.winStreak()}});
    }

    void dealt() override {
        ordered_json hands = ordered_json::array();
        for (const Hand& hand : state_.hands) {
            std::vector<Card> cards;
            for (Card card : hand) {
                if (card != emptySlot) cards.push_back(card);
            }
            hands.push_back(cardList(cards));
        }
        write({{"event", "dealt"}, {"game", game_}, {"hands", std::move(hands)}});
    }

    void choosing() override {
        if (log_) choicePosition_ = positionOf(state_);
    }

    void moveResolved(int seat, std::span<const Card> cards,
                      std::span<const MessageCode> messages) override {
        ordered_json codes = ordered_json::array();
        for (MessageCode code : messages) codes.push_back(static_cast<int>(code));
        write({{"event", "move"},
               {"game", game_},
               {"seat", seat},
               {"position", choicePosition_},
               {"cards", cardList(cards)},
               {"messages", std::move(codes)}});
    }

    void discarded(int seat, std::span<const Card> cards) override {
        write({{"event", "discard"},
               {"game", game_},
               {"seat", seat},
               {"position", choicePosition_},
               {"cards", cardList(cards)}});
    }

    void exchanged(std::span<const ExchangeMove> moves) override {
        ordered_json list = ordered_json::array();
        for (const ExchangeMove& move : moves)
            list.push_back({{"from", move.from}, {"to", move.to}, {"card", move.card}});
        write({{"event", "exchange"}, {"game", game_}, {"moves", std::move(list)}});
    }

    void finished(int seat, int place) override {
        write({{"event", "finish"}, {"game", game_}, {"seat", seat}, {"place", place}});
    }

private:
    enum class Place : signed char { Nowhere, Hand, Field, Moving, Deck, Out };

    void write(const ordered_json& line) {
        if (log_) *log_ << line.dump() << '\n';
    }

    std::array<int, seatCount> totals() const {
        std::array<int, seatCount> points{};
        for (int seat = 0; seat < seatCount; ++seat) points[seat] = state_.totalPoints(seat);
        return points;
    }

    void fail(const std::string& what) {
        if (stopping_) return;
        std::ostringstream text;
        text << "seed " << options_.seed << ", game " << game_ << ", frame " << framesThisGame_
             << ": " << what;
        result_.failure = text.str();
        stop();
    }

    void stop() {
        stopping_ = true;
        state_.returnToTitle = true;
    }

    // Every card in one place, hands within their 13 slots, a known phase.
    void checkInvariants() {
        if (state_.gamePhase < DeckBuildsUp || state_.gamePhase > FadeOut)
            return fail("phase " + std::to_string(state_.gamePhase) + " out of range");
        std::array<Place, deckSize> place{};
        const auto put = [&](Card card, Place where) {
            if (card < 0 || card >= deckSize) return fail("card code " + std::to_string(card));
            if (place[card] != Place::Nowhere)
                return fail("card " + std::to_string(card) + " in two places");
            place[card] = where;
        };
        for (int seat = 0; seat < seatCount; ++seat) {
            int held = 0;
            for (Card card : state_.hands[seat]) {
                if (card == emptySlot) continue;
                ++held;
                put(card, Place::Hand);
            }
            if (held > handSlots || state_.handCount[seat] < 0 ||
                state_.handCount[seat] > handSlots)
                fail("seat " + std::to_string(seat) + " holds too many cards");
        }
        for (const CardSprite& sprite : state_.field) put(sprite.card, Place::Field);
        for (const CardSprite& sprite : state_.movingCards) put(sprite.card, Place::Moving);
        for (Card card : state_.deck) put(card, Place::Deck);
        for (Card card = 0; card < deckSize; ++card) {
            if (outOfPlay_[card]) put(card, Place::Out);
        }
        if (stopping_) return;
        // Cards leave play only as the deal ends (the two left over) or
        // swept off the table below the screen.
        for (Card card = 0; card < deckSize; ++card) {
            if (place[card] != Place::Nowhere) continue;
            const bool leftOver = lastPlace_[card] == Place::Deck && state_.deck.empty();
            if (!leftOver && lastPlace_[card] != Place::Moving)
                return fail("card " + std::to_string(card) + " lost");
            outOfPlay_[card] = true;
            place[card] = Place::Out;
        }
        lastPlace_ = place;
    }

    void endOfGame() {
        inGame_ = false;
        ++result_.games;
        result_.frames += framesThisGame_;
        std::array<int, seatCount> points{};
        for (int seat = 0; seat < seatCount; ++seat) {
            const int place = state_.finishPlace[seat];
            points[seat] = state_.gamePoints(seat);
            result_.placeSums[seat] += place + 1;
            result_.firstPlaces[seat] += place == 0 ? 1 : 0;
            result_.gamePoints[seat] += points[seat];
        }
        ordered_json achievements = ordered_json::array();
        for (int index = 0; index < achievementCount; ++index) {
            if (state_.achievementFlag(index)) achievements.push_back(index);
        }
        write({{"event", "end"},
               {"game", game_},
               {"finishPlace", state_.finishPlace},
               {"gamePoints", points},
               {"totalPoints", totals()},
               {"winStreak", state_.winStreak()},
               {"gamesPlayed", state_.gamesPlayed()},
               {"achievements", std::move(achievements)},
               {"frames", framesThisGame_}});
        if (gameLines_) {
            *gameLines_ << "game " << game_ << ": places";
            for (int place : state_.finishPlace) *gameLines_ << ' ' << place + 1;
            *gameLines_ << ", points";
            for (int point : points) *gameLines_ << ' ' << point;
            *gameLines_ << '\n';
        }
        if (result_.games >= options_.games) stop();
    }

    // Seat 0's hand of the choice in progress, or none when seat 0 is not
    // choosing: its turn, its 10捨て, what it gives as 大富豪 or 富豪.
    std::optional<int> seat0Choosing() const {
        if (state_.currentSeat != 0 || state_.phaseFrame < 0 || state_.hitAreas.empty())
            return std::nullopt;
        switch (state_.gamePhase) {
            case TurnStart:
                return 0;
            case ChooseDiscards:
                return state_.discardCount;
            case ChooseExchange:
                return state_.finishPlace[0] == 0 ? 2 : 1;
            default:
                return std::nullopt;
        }
    }

    // The character's procedure on a copy of the table in which it sits in
    // seat 0's place: seat 0's hand (slot for slot) in its seat, its own
    // hand where the user sits, and every fact naming either seat swapped
    // with it. Its own generator and bubbles are copies; it is heard by none.
    std::array<bool, handSlots> askCharacter(int choose) const {
        const int c = options_.seat0Character;
        RulesState table = state_;
        std::swap(table.hands[0], table.hands[c]);
        std::swap(table.handCount[0], table.handCount[c]);
        std::swap(table.finishPlace[0], table.finishPlace[c]);
        std::swap(table.spreadFactor[0], table.spreadFactor[c]);
        if (table.fieldOwner == 0) {
            table.fieldOwner = c;
        } else if (table.fieldOwner == c) {
            table.fieldOwner = 0;
        }
        table.currentSeat = c;
        table.messageQueue.clear();
        setAllMarks(table, markOpen);
        SharedRandom random = state_.random;
        OpponentsState opponents = state_;
        SilentEffects silent;
        OpponentsContext ctx{{table, random, silent}, opponents};
        if (choose > 0) {
            table.discardCount = choose;
            table.jackBack = false;
            chooseComputerCards(ctx);
        } else {
            takeComputerTurn(ctx);
        }
        std::array<bool, handSlots> marks{};
        for (int slot = 0; slot < handSlots; ++slot)
            marks[slot] = table.slotMark[slot] == markChosen && table.hands[c][slot] != emptySlot;
        return marks;
    }

    // The same few layouts come back all the time, so their centres are kept.
    void queueClick(int id) {
        std::vector<int> key;
        for (const HitArea& area : state_.hitAreas)
            key.insert(key.end(), {area.x, area.y, area.width, area.height, area.id});
        auto it = centres_.find(key);
        if (it == centres_.end()) it = centres_.emplace(key, visibleCentres(state_)).first;
        const auto centre = it->second.find(id);
        if (centre != it->second.end()) clicks_.push_back({centre->second});
    }

    // First what the character chose; once that was refused, the marks are
    // opened again (a right click) and seat 0 passes, or where it may not,
    // leads its weakest card or gives its weakest cards.
    void planChoice(int choose) {
        clicks_.clear();
        if (attempts_ == 0 && options_.seat0OffersNothingFirst) {
            queueClick(choose == 0 ? passButtonId : playButtonId);
        } else if (attempts_ == 0) {
            const auto marks = askCharacter(choose);
            bool any = false;
            for (int slot = 0; slot < handSlots; ++slot) {
                if (!marks[slot]) continue;
                queueClick(slot);
                any = true;
            }
            queueClick(any || choose > 0 ? playButtonId : passButtonId);
        } else {
            ++result_.seat0Refusals;
            clicks_.push_back({tableCentre, mouseRightMask});
            if (choose == 0 && !state_.field.empty()) {
                queueClick(passButtonId);
            } else {
                const int count = choose == 0 ? 1 : std::min(choose, state_.handCount[0]);
                for (int slot = 0; slot < count; ++slot) queueClick(slot);
                queueClick(playButtonId);
            }
        }
        ++attempts_;
    }

    ScriptedInput press(Click click) {
        mouse_.mouseX = static_cast<int>(click.at.x);
        mouse_.mouseY = static_cast<int>(click.at.y);
        mouse_.mouseButtons = click.buttons;
        pressed_ = true;
        return mouse_;
    }

    ScriptedInput released() {
        mouse_.mouseButtons = 0;
        return mouse_;
    }

    // One click takes two frames: the press, then the release.
    ScriptedInput nextInput() {
        if (pressed_) {
            pressed_ = false;
            return released();
        }
        // The records pages, messages and the end of a game wait for a click.
        if (!inGame_ || !state_.messageQueue.empty() || state_.gamePhase == GameOver)
            return press({tableCentre});
        const std::optional<int> choose = seat0Choosing();
        if (!choose) {
            attempts_ = 0;
            clicks_.clear();
            return released();
        }
        // The plan used up with the choice still open: it was refused.
        if (clicks_.empty()) {
            if (attempts_ >= 2) {
                fail("seat 0's fallback choice was refused");
                return released();
            }
            planChoice(*choose);
        }
        const Click click = clicks_.front();
        clicks_.pop_front();
        return press(click);
    }

    GameState& state_;
    RecordingPlatform& platform_;
    const SeriesOptions& options_;
    std::ostream* gameLines_;
    std::ostream* log_;
    const std::int64_t calendarStart_;
    SeriesResult result_;

    bool stopping_ = false;
    bool inGame_ = false;
    int game_ = 0;
    long long framesThisGame_ = 0;
    std::array<bool, deckSize> outOfPlay_{};
    std::array<Place, deckSize> lastPlace_{};
    ordered_json choicePosition_;

    std::deque<Click> clicks_;
    std::map<std::vector<int>, std::map<int, CanvasPoint>> centres_;
    ScriptedInput mouse_;
    bool pressed_ = false;
    int attempts_ = 0;
};

}  // namespace

SeriesResult runSeries(const SeriesOptions& options, std::ostream* gameLines, std::ostream* log) {
    ScratchFolder folder(options.scratchParent);
    if (folder.path().empty()) {
        SeriesResult result;
        result.failure = "no temporary folder for the progress record";
        return result;
    }
    auto platform = std::make_unique<RecordingPlatform>();
    platform->keepRecords = false;
    std::unique_ptr<App> app(new App{platform->platform(), {}});
    app->state.savedFolder = folder.path();
    app->fixedSeed = options.seed;
    SeriesDriver driver(*app, *platform, options, gameLines, log);
    platform->onFlip = [&driver] { driver.frame(); };
    runGameScene(*app, &driver);
    platform->onFlip = nullptr;
    return driver.result();
}

}  // namespace kirari

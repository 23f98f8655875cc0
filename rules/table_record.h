// The record of one game as the rules see it: cards, hands and field, the
// local rules' lasting effects, places, points and achievements. Plain
// values only: nothing here is drawn, heard or clicked.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace kirari {

// number × 4 + suit; 52 and 53 are the jokers, -1 an empty slot.
using Card = int;
inline constexpr Card emptySlot = -1;
inline constexpr int seatCount = 4;
inline constexpr int handSlots = 13;
inline constexpr int deckSize = 54;

using Hand = std::array<Card, handSlots>;

// Up to N values kept in place: a table holding them copies without
// touching the heap. What does not fit is dropped.
template <typename T, std::size_t N>
class FixedList {
public:
    FixedList() = default;
    FixedList(std::initializer_list<T> values) {
        for (const T& value : values) push_back(value);
    }
    template <typename Iterator>
    void assign(Iterator first, Iterator last) {
        clear();
        for (; first != last; ++first) push_back(*first);
    }
    void push_back(const T& value) {
        if (count_ < N) values_[count_++] = value;
    }
    void clear() { count_ = 0; }
    // Keeps the values `drop` refuses, in order.
    template <typename Predicate>
    void eraseIf(Predicate drop) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            if (!drop(values_[i])) values_[kept++] = values_[i];
        }
        count_ = kept;
    }
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    const T& operator[](std::size_t i) const { return values_[i]; }
    const T& front() const { return values_[0]; }
    const T& back() const { return values_[count_ - 1]; }
    const T* begin() const { return values_.data(); }
    const T* end() const { return values_.data() + count_; }
    friend bool operator==(const FixedList& a, const FixedList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::array<T, N> values_{};
    std::size_t count_ = 0;
};

using CardList = FixedList<Card, handSlots>;

inline constexpr Hand emptyHand() {
    Hand hand{};
    hand.fill(emptySlot);
    return hand;
}

// One card handed over in the exchange.
struct ExchangeMove {
    int from = 0;
    int to = 0;
    Card card = emptySlot;
    friend bool operator==(const ExchangeMove&, const ExchangeMove&) = default;
};
// A game's exchange: two cards each way between the 大富豪 and the 大貧民,
// one each way between the 富豪 and the 貧民.
using ExchangeList = FixedList<ExchangeMove, 6>;

// Lasting effects of the local rules. The first two last the whole game;
// the rest belong to the current field (discardCount is used up at once).
struct RuleState {
    bool permanentRevolution = false;
    bool revolution = false;
    bool stairsOnField = false;
    bool suitLock = false;
    int playsOnField = 1;
    bool reverseOrder = false;
    bool jackBack = false;
    int skipCount = 0;
    int cutMode = 0;  // 0 none, 1 by 8s, 2 by 4s
    int discardCount = 0;
};

inline constexpr int localRuleCount = 17;
// The bonus each local rule brings the seat that fires it, by rule number:
// the rules award it, the history's figures count it.
inline constexpr std::array<int, localRuleCount> localRuleBonuses{
    50, 300, 50, 50, 100, 50, 150, 100, 50, 50, 150, 300, 200, 300, 1000, 1500, 500};

// Codes of the message queue: 0..16 are the local rules, 100..115 refusals
// and prompts, 200..202 announcements.
enum class MessageCode : int {
    EightCut = 0,
    FourCut = 1,
    TenDiscard = 2,
    FiveSkip = 3,
    SuitLock = 4,
    SevenLock = 5,
    QueenUnlock = 6,
    UnderPlay = 7,
    JackBack = 8,
    NineReverse = 9,
    Stairs = 10,
    Emperor = 11,
    Sandstorm = 12,
    SpadeThreeReturn = 13,
    Revolution = 14,
    PermanentRevolution = 15,
    Coup = 16,
    PassOnEmptyField = 100,
    NotSameForm = 101,
    StairsOnField = 102,
    EmperorOnField = 103,
    EightCutHolds = 104,
    FiveSkipHolds = 105,
    WrongCount = 106,
    NotStronger = 107,
    LockBroken = 108,
    ChooseDiscards = 109,
    InvalidSet = 110,
    NotStrongerJackBack = 111,
    NotStrongerRevolution = 112,
    FourCutHolds = 113,
    ChooseTwoToGive = 114,
    ChooseOneToGive = 115,
    ExchangeStarts = 200,
    ExchangeDone = 201,
    GameStarts = 202,
};

inline constexpr int achievementCount = 29;
inline constexpr int sixCardsAchievement = 28;

// Points and achievements. The totals and flags outlive the program in the
// progress file, so they are reached only through these accessors: the form
// they are kept in can change in one place.
class ScoreBook {
public:
    // The totals, points and counts stop this far from zero: the reader of
    // the progress file takes nothing further (the next game's points must
    // not overflow), and an endless series must never write what it refuses.
    static constexpr int limit = 1'000'000'000;

    int totalPoints(int seat) const { return totalPoints_[seat]; }
    void setTotalPoints(int seat, int points) { totalPoints_[seat] = points; }
    int gamePoints(int seat) const { return gamePoints_[seat]; }
    void setGamePoints(int seat, int points) { gamePoints_[seat] = points; }
    // A bonus or a penalty, into this game's points and the total alike. An
    // endless series must not wrap the count round: it stops at the limit.
    void addPoints(int seat, int points) {
        totalPoints_[seat] = saturatedSum(totalPoints_[seat], points);
        gamePoints_[seat] = saturatedSum(gamePoints_[seat], points);
    }
    bool achievementFlag(int index) const { return achievementFlags_[index]; }
    void setAchievementFlag(int index) { achievementFlags_[index] = true; }
    // Counting the game in progress.
    int gamesPlayed() const { return gamesPlayed_; }
    void setGamesPlayed(int games) { gamesPlayed_ = games; }
    // Games in a row that ended with the human's total level with the highest.
    int winStreak() const { return winStreak_; }
    void setWinStreak(int games) { winStreak_ = games; }

private:
    static int saturatedSum(int a, int b) {
        const long long sum = static_cast<long long>(a) + b;
        return static_cast<int>(std::clamp<long long>(sum, -limit, limit));
    }

    std::array<int, seatCount> totalPoints_{};
    std::array<int, seatCount> gamePoints_{};
    std::array<bool, achievementCount> achievementFlags_{};
    int gamesPlayed_ = 0;
    int winStreak_ = 0;
};

// One game as the rules see it: plain values, nothing drawn, heard or
// clicked. The rules read and change this alone.
struct TableRecord : RuleState, ScoreBook {
    std::vector<Card> deck;  // what is left to deal
    std::array<Hand, seatCount> hands{emptyHand(), emptyHand(), emptyHand(), emptyHand()};
    std::array<int, seatCount> handCount{};
    CardList field;  // the last play, in the order it was chosen
    int currentSeat = 0;
    int fieldOwner = -1;
    // Place of each seat in the last finished game (or this one), -1 none.
    std::array<int, seatCount> finishPlace{-1, -1, -1, -1};
    // Seats whose last answer to the field as it stands was a pass; cleared
    // with the field, and as the seat is asked again.
    std::array<bool, seatCount> passed{};
    // Set when a game has ended; cleared by the next game's start.
    bool gameOver = false;
    // The game opens with the card exchange (someone has a place to trade on).
    bool exchangePending = false;
    int finishCounter = 0;  // the next place to give
    // The seat whose turn it was when the exchange began; it is given back
    // after the exchange, so the last 大貧民 still leads.
    int exchangeSeat = 0;
    // A rule changed the strength order: every hand is sorted again.
    bool resortPending = false;
    // This game's exchange, card by card.
    ExchangeList exchangeMoves;

    int fieldCount() const { return static_cast<int>(field.size()); }
};

}  // namespace kirari

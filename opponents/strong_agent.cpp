#include "opponents/strong_agent.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <vector>

#include "rules/cards.h"

namespace kirari {

namespace {

// The search's generator (splitmix64): small, fast, and the agent's own,
// so the game's shared generator is never drawn from.
std::uint64_t nextRandom(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int below(std::uint64_t& state, int n) {
    return static_cast<int>(nextRandom(state) % static_cast<std::uint64_t>(n));
}

std::uint64_t mixed(std::uint64_t a, std::uint64_t b) {
    std::uint64_t state = a * 0xD1B54A32D192ED03ull + b;
    return nextRandom(state);
}

constexpr std::uint64_t cardBit(Card card) {
    return std::uint64_t{1} << card;
}

int cardsIn(const Hand& hand) {
    return static_cast<int>(
        std::count_if(hand.begin(), hand.end(), [](Card card) { return card != emptySlot; }));
}

// A set of the chooser's slots; a choice made of it lists them in slot order.
struct SlotSet {
    std::array<int, handSlots> slots{};
    int count = 0;
};

ModelChoice choiceOf(ModelChoice::Kind kind, const Hand& hand, SlotSet set) {
    std::sort(set.slots.begin(), set.slots.begin() + set.count);
    ModelChoice choice;
    choice.kind = kind;
    for (int i = 0; i < set.count; ++i) choice.cards[choice.count++] = hand[set.slots[i]];
    return choice;
}

// The first n cards of the hand: it is kept sorted weakest first.
ModelChoice weakestCards(ModelChoice::Kind kind, const Hand& hand, int n) {
    SlotSet set;
    for (int slot = 0; slot < handSlots && set.count < n; ++slot) {
        if (hand[slot] != emptySlot) set.slots[set.count++] = slot;
    }
    return choiceOf(kind, hand, set);
}

// The plays the quick policy weighs: whole groups and whole runs to lead,
// and on a field every group of its size (jokers filling in) or every run
// of its length. Runs are of one suit without jokers. Each comes with a
// rough strength, so that the rules are asked only about the few tried.
class QuickPlays {
public:
    struct Play {
        std::uint16_t slots;  // bit per slot
        std::int16_t strength;
        float score;  // lower is tried first
    };

    QuickPlays(const TableRecord& table, int seat) : table_(table), hand_(table.hands[seat]) {
        std::array<SlotSet, 13> byNumber{};
        SlotSet jokers;
        for (int slot = 0; slot < handSlots; ++slot) {
            const Card card = hand_[slot];
            if (card == emptySlot) continue;
            ++cards_;
            if (isJoker(card)) {
                jokers.slots[jokers.count++] = slot;
            } else {
                SlotSet& group = byNumber[numberIndex(card)];
                group.slots[group.count++] = slot;
            }
        }
        const int need = table.fieldCount();
        if (need > cards_) return;
        if (need > 0) {
            std::array<Card, handSlots> field{};
            const int shown = std::min(need, handSlots);
            for (int i = 0; i < shown; ++i) field[i] = table.field[i];
            fieldStrength_ =
                classifyPlay(table, std::span<const Card>(field.data(), shown)).strength;
        }
        if (need == 0 || !table.stairsOnField) {
            for (const SlotSet& group : byNumber) {
                if (group.count > 0) addGroups(group, jokers, need);
            }
            if (jokers.count > 0 && need <= jokers.count) {
                SlotSet set;
                for (int j = 0; j < (need == 0 ? jokers.count : need); ++j)
                    set.slots[set.count++] = jokers.slots[j];
                add(set, jokerStrength);
            }
        }
        if (need == 0 || table.stairsOnField) addRuns(byNumber, need);
        // Insertion sort keeps equal scores in the order they came.
        for (int i = 1; i < count_; ++i) {
            const Play play = plays_[i];
            int j = i;
            for (; j > 0 && plays_[j - 1].score > play.score; --j) plays_[j] = plays_[j - 1];
            plays_[j] = play;
        }
    }

    int cards() const { return cards_; }

    // The whole hand at once, when the rules take it.
    bool wholeHand(ModelChoice& choice) const {
        SlotSet set;
        for (int slot = 0; slot < handSlots; ++slot) {
            if (hand_[slot] != emptySlot) set.slots[set.count++] = slot;
        }
        return accepted(set, choice);
    }

    // The first play in `order` (indexes, or the plays' own order when
    // empty) that the rules accept; its strength, or -1 when none is.
    int firstAccepted(ModelChoice& choice, std::span<const int> order = {}) const {
        for (int i = 0; i < count_; ++i) {
            const Play& play = plays_[order.empty() ? i : order[i]];
            SlotSet set;
            for (int slot = 0; slot < handSlots; ++slot) {
                if (play.slots & (1u << slot)) set.slots[set.count++] = slot;
            }
            if (accepted(set, choice)) return play.strength;
        }
        return -1;
    }

    int count() const { return count_; }

private:
    bool accepted(const SlotSet& set, ModelChoice& choice) const {
        choice = choiceOf(ModelChoice::Play, hand_, set);
        return judgePlay(table_, choice.chosen()).outcome == PlayVerdict::Accepted;
    }

    void add(const SlotSet& set, int strength) {
        if (count_ == static_cast<int>(plays_.size())) return;
        Play& play = plays_[count_++];
        play.slots = 0;
        for (int i = 0; i < set.count; ++i)
            play.slots |= static_cast<std::uint16_t>(1u << set.slots[i]);
        play.strength = static_cast<std::int16_t>(strength);
        if (table_.fieldCount() == 0) {
            play.score = static_cast<float>(strength - 0.7 * (set.count - 1));
        } else {
            // What does not beat the field is asked about last: only a
            // local rule would take it.
            play.score = static_cast<float>(strength + (strength <= fieldStrength_ ? 100 : 0));
        }
    }

    void addGroups(const SlotSet& group, const SlotSet& jokers, int need) {
        const int strength = strengthOf(table_, hand_[group.slots[0]]);
        if (need == 0) {
            add(group, strength);
            return;
        }
        for (unsigned mask = 1; mask < (1u << group.count); ++mask) {
            const int plain = std::popcount(mask);
            if (plain > need || plain + jokers.count < need) continue;
            SlotSet set;
            for (int i = 0; i < group.count; ++i) {
                if (mask & (1u << i)) set.slots[set.count++] = group.slots[i];
            }
            for (int j = 0; set.count < need; ++j) set.slots[set.count++] = jokers.slots[j];
            // Jokers spent on a group weigh as a step of strength each.
            add(set, strength + (need - plain));
        }
    }

    void addRuns(const std::array<SlotSet, 13>& byNumber, int need) {
        for (int suit = 0; suit < 4; ++suit) {
            // This suit's slot by strength.
            std::array<int, 13> slotOf;
            slotOf.fill(-1);
            for (const SlotSet& group : byNumber) {
                for (int i = 0; i < group.count; ++i) {
                    const Card card = hand_[group.slots[i]];
                    if (suitOf(card) == suit) slotOf[strengthOf(table_, card)] = group.slots[i];
                }
            }
            int start = 0;
            while (start < 13) {
                if (slotOf[start] < 0) {
                    ++start;
                    continue;
                }
                int end = start;
                while (end + 1 < 13 && slotOf[end + 1] >= 0) ++end;
                const int length = end - start + 1;
                if (need == 0 && length >= 3) {
                    SlotSet set;
                    for (int s = start; s <= end; ++s) set.slots[set.count++] = slotOf[s];
                    add(set, start);
                } else if (need >= 3 && length >= need) {
                    for (int first = start; first + need - 1 <= end; ++first) {
                        SlotSet set;
                        for (int s = first; s < first + need; ++s)
                            set.slots[set.count++] = slotOf[s];
                        add(set, first);
                    }
                }
                start = end + 1;
            }
        }
    }

    const TableRecord& table_;
    const Hand& hand_;
    std::array<Play, 96> plays_;
    int count_ = 0;
    int cards_ = 0;
    int fieldStrength_ = -1;
};

// The quick policy's turn.
ModelChoice quickTurn(const GameModel& model, std::uint64_t& random) {
    const TableRecord& table = model.table();
    const QuickPlays plays(table, model.chooser());
    ModelChoice choice;
    // No more than six cards go out together but in a run.
    if (plays.cards() <= 6 && plays.wholeHand(choice)) return choice;

    const bool leading = table.fieldCount() == 0;
    const int roll = below(random, 100);
    int strength = -1;
    if (roll >= 88) {
        // Now and then any play that will do.
        std::array<int, 96> order{};
        for (int i = 0; i < plays.count(); ++i) {
            const int j = below(random, i + 1);
            order[i] = order[j];
            order[j] = i;
        }
        strength = plays.firstAccepted(choice, std::span<const int>(order.data(), plays.count()));
    } else {
        strength = plays.firstAccepted(choice);
    }
    if (strength < 0) {
        if (!leading) return ModelChoice{};
        // A lead the quick plays missed: the rules' own list has one.
        const std::vector<ModelChoice> legal = model.legalChoices();
        return legal.empty() ? ModelChoice{} : legal.front();
    }
    // A top card is worth keeping while the hand is long.
    if (!leading && ((strength >= 11 && plays.cards() > 2 && roll < 50) || roll < 8))
        return ModelChoice{};
    return choice;
}

// What the chooser knows of where the cards lie: the cards it gave in the
// exchange that are still in the hands it gave them to, the unseen pool
// (sorted, so how the unseen cards actually lie cannot matter), the count of
// every hand.
struct Knowledge {
    int me = 0;
    std::array<std::vector<Card>, seatCount> known;
    std::vector<Card> pool;
    std::array<int, seatCount> counts{};
};

Knowledge gather(const GameModel& model) {
    const TableRecord& table = model.table();
    Knowledge knowledge;
    knowledge.me = model.chooser();
    std::uint64_t seen = model.goneCards();
    for (Card card : table.hands[knowledge.me]) {
        if (card != emptySlot) seen |= cardBit(card);
    }
    for (const ExchangeMove& move : table.exchangeMoves) {
        if (move.from != knowledge.me || move.to == knowledge.me) continue;
        if (move.card == emptySlot || (seen & cardBit(move.card))) continue;
        knowledge.known[move.to].push_back(move.card);
        seen |= cardBit(move.card);
    }
    for (Card card = 0; card < deckSize; ++card) {
        if (!(seen & cardBit(card))) knowledge.pool.push_back(card);
    }
    for (int seat = 0; seat < seatCount; ++seat)
        knowledge.counts[seat] = cardsIn(table.hands[seat]);
    return knowledge;
}

// The table with nothing on it the chooser may not know: the other hands
// empty, the leftover deck gone, only its own moves of the exchange.
TableRecord knownTable(const GameModel& model, const Knowledge& knowledge) {
    TableRecord table = model.table();
    for (int seat = 0; seat < seatCount; ++seat) {
        if (seat != knowledge.me) table.hands[seat] = emptyHand();
    }
    table.deck.clear();
    table.exchangeMoves.eraseIf([&](const ExchangeMove& move) {
        return move.from != knowledge.me && move.to != knowledge.me;
    });
    return table;
}

// One way the unseen cards could lie.
GameModel sampleDeal(const GameModel& model, const Knowledge& knowledge, const TableRecord& known,
                     std::uint64_t random) {
    TableRecord table = known;
    std::vector<Card> pool = knowledge.pool;
    for (std::size_t i = pool.size(); i > 1; --i)
        std::swap(pool[i - 1], pool[below(random, static_cast<int>(i))]);
    std::size_t next = 0;
    for (int seat = 0; seat < seatCount; ++seat) {
        if (seat == knowledge.me) continue;
        Hand& hand = table.hands[seat];
        int slot = 0;
        for (Card card : knowledge.known[seat]) {
            if (slot < knowledge.counts[seat]) hand[slot++] = card;
        }
        while (slot < knowledge.counts[seat] && next < pool.size()) hand[slot++] = pool[next++];
        table.handCount[seat] = slot;
        sortHand(table, seat);
    }
    return GameModel::atChoice(table, model.stage(), model.goneCards());
}

// The chooser's place (0 first .. 3 last) when the quick policy plays the
// game on for every seat.
// Each move it plays counts into `moves`.
int playOut(GameModel& model, int me, std::uint64_t random, long& moves) {
    constexpr int stepLimit = 400;
    for (int step = 0; step < stepLimit; ++step, ++moves) {
        const TableRecord& table = model.table();
        int out = 0;
        for (int seat = 0; seat < seatCount; ++seat)
            out += seat != me && table.handCount[seat] == 0;
        if (table.handCount[me] == 0) return out;
        if (out == seatCount - 1 || model.stage() == ModelStage::Over) return seatCount - 1;
        const ModelChoice choice = quickChoice(model, random);
        if (!model.apply(choice)) {
            const std::vector<ModelChoice> legal = model.legalChoices();
            if (legal.empty() || !model.apply(legal.front())) break;
        }
    }
    return seatCount - 1;
}

// A play's cards as numbers: plays that differ only in suits count once.
std::array<int, 15> signatureOf(const ModelChoice& choice) {
    std::array<int, 15> key{};
    key[0] = choice.kind;
    key[1] = choice.count;
    std::array<int, handSlots> numbers{};
    for (int i = 0; i < choice.count; ++i) numbers[i] = numberIndex(choice.cards[i]);
    std::sort(numbers.begin(), numbers.begin() + choice.count);
    std::copy_n(numbers.begin(), choice.count, key.begin() + 2);
    return key;
}

// The plays worth searching: one of each set of numbers, the weakest first.
std::vector<ModelChoice> turnCandidates(const GameModel& model, std::vector<ModelChoice> legal) {
    constexpr std::size_t maxCandidates = 12;
    const TableRecord& table = model.table();
    std::vector<std::pair<double, ModelChoice>> scored;
    std::vector<std::array<int, 15>> seen;
    for (const ModelChoice& choice : legal) {
        const auto key = signatureOf(choice);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(key);
        const double score =
            choice.kind == ModelChoice::Pass
                ? -1.0
                : classifyPlay(table, choice.chosen()).strength - 0.7 * (choice.count - 1);
        scored.push_back({score, choice});
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (scored.size() > maxCandidates) {
        // The strongest play stays a candidate: it may be the one that wins.
        const auto strongest = scored.back();
        scored.resize(maxCandidates - 1);
        scored.push_back(strongest);
    }
    std::vector<ModelChoice> candidates;
    for (const auto& entry : scored) candidates.push_back(entry.second);
    return candidates;
}

// The n cards of the chooser's hand with the lowest penalties (ties: the
// weaker slot first).
template <typename Penalty>
ModelChoice cardsByPenalty(const GameModel& model, ModelChoice::Kind kind, Penalty penalty) {
    const Hand& hand = model.table().hands[model.chooser()];
    std::vector<std::pair<int, int>> order;  // (penalty, slot)
    for (int slot = 0; slot < handSlots; ++slot) {
        if (hand[slot] != emptySlot) order.push_back({penalty(hand[slot]), slot});
    }
    std::stable_sort(order.begin(), order.end());
    SlotSet set;
    for (int i = 0; i < model.cardsToChoose() && i < static_cast<int>(order.size()); ++i)
        set.slots[set.count++] = order[i].second;
    return choiceOf(kind, hand, set);
}

// How many cards of each number the chooser holds.
std::array<int, 14> numberCounts(const GameModel& model) {
    std::array<int, 14> counts{};
    for (Card card : model.table().hands[model.chooser()]) {
        if (card != emptySlot) ++counts[numberIndex(card)];
    }
    return counts;
}

// Weakest first; jokers and 8s (which take the lead back) kept; cards of a
// group weigh `grouped` more, as a group leaves the hand in one play.
ModelChoice cardsToPart(const GameModel& model, ModelChoice::Kind kind, int grouped) {
    const TableRecord& table = model.table();
    const auto counts = numberCounts(model);
    return cardsByPenalty(model, kind, [&](Card card) {
        const bool keep = isJoker(card) || numberIndex(card) == numberEight;
        return strengthOf(table, card) + (keep ? 40 : 0) +
               (counts[numberIndex(card)] > 1 ? grouped : 0);
    });
}

// Cards to throw away, by a few orders of preference: the plain weakest,
// lone cards before groups, and groups kept harder.
std::vector<ModelChoice> discardCandidates(const GameModel& model) {
    std::vector<ModelChoice> candidates;
    const TableRecord& table = model.table();
    for (const ModelChoice& choice :
         {cardsByPenalty(model, ModelChoice::Discard,
                         [&](Card card) { return strengthOf(table, card); }),
          cardsToPart(model, ModelChoice::Discard, 3),
          cardsToPart(model, ModelChoice::Discard, 8)}) {
        if (std::find(candidates.begin(), candidates.end(), choice) == candidates.end())
            candidates.push_back(choice);
    }
    return candidates;
}

// The exchange is chosen by hand shape alone: the weakest lone cards go.
ModelChoice giveChoice(const GameModel& model) {
    return cardsToPart(model, ModelChoice::Give, 3);
}

}  // namespace

ModelChoice quickChoice(const GameModel& model, std::uint64_t& random) {
    const Hand& hand = model.table().hands[model.chooser()];
    switch (model.stage()) {
        case ModelStage::Turn:
            return quickTurn(model, random);
        case ModelStage::Discards:
            return weakestCards(ModelChoice::Discard, hand, model.cardsToChoose());
        case ModelStage::Exchange:
            return weakestCards(ModelChoice::Give, hand, model.cardsToChoose());
        case ModelStage::Over:
            break;
    }
    return ModelChoice{};
}

ModelChoice strongChoice(const GameModel& model, const StrongAgentSettings& settings) {
    if (model.stage() == ModelStage::Over) return ModelChoice{};
    if (model.stage() == ModelStage::Exchange) return giveChoice(model);
    std::vector<ModelChoice> legal = model.legalChoices();
    if (legal.size() <= 1) return legal.empty() ? ModelChoice{} : legal.front();

    const int me = model.chooser();
    std::vector<ModelChoice> candidates;
    if (model.stage() == ModelStage::Discards) {
        for (const ModelChoice& choice : discardCandidates(model)) {
            if (std::find(legal.begin(), legal.end(), choice) != legal.end())
                candidates.push_back(choice);
        }
        if (candidates.empty()) candidates.push_back(legal.front());
    } else {
        // Going out now: no later place can be better.
        const int cards = cardsIn(model.table().hands[me]);
        for (const ModelChoice& choice : legal) {
            if (choice.kind == ModelChoice::Play && choice.count == cards) return choice;
        }
        candidates = turnCandidates(model, std::move(legal));
    }
    if (candidates.size() == 1) return candidates.front();

    const Knowledge knowledge = gather(model);
    const TableRecord known = knownTable(model, knowledge);
    std::vector<GameModel> samples;
    const auto sample = [&](int i) -> const GameModel& {
        while (static_cast<int>(samples.size()) <= i) {
            const auto index = static_cast<std::uint64_t>(samples.size());
            samples.push_back(sampleDeal(model, knowledge, known, mixed(settings.seed, index)));
        }
        return samples[i];
    };

    // Successive halving: every round the surviving candidates play the same
    // deals with the same dice, and the worse half is dropped. A round ends
    // once its share of the moves is spent, so long games early on get fewer
    // playouts than short ones near the end, at about the same cost.
    const int count = static_cast<int>(candidates.size());
    std::vector<int> alive(count);
    std::iota(alive.begin(), alive.end(), 0);
    std::vector<long> placeSums(count, 0);
    int played = 0;
    const int rounds = std::max(1, static_cast<int>(std::ceil(std::log2(count))));
    for (int round = 0; round < rounds && alive.size() > 1; ++round) {
        const long roundMoves = settings.moves / rounds;
        const int most = std::max(1, settings.playouts / (rounds * static_cast<int>(alive.size())));
        long moves = 0;
        int each = 0;
        for (; each < most && (each == 0 || moves < roundMoves); ++each) {
            const int i = played + each;
            const GameModel& deal = sample(i);
            const std::uint64_t dice = mixed(~std::uint64_t{settings.seed}, i);
            for (int c : alive) {
                GameModel game = deal;
                placeSums[c] +=
                    game.apply(candidates[c]) ? playOut(game, me, dice, moves) : seatCount;
            }
        }
        played += each;
        std::stable_sort(alive.begin(), alive.end(),
                         [&](int a, int b) { return placeSums[a] < placeSums[b]; });
        if (round + 1 < rounds) alive.resize((alive.size() + 1) / 2);
    }
    return candidates[alive.front()];
}

}  // namespace kirari

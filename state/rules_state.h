// The table's part of the game state: the rules' record, and beside it how
// the table shows it: where the cards lie and fly, the marks, the messages,
// the sounds and what the human can click.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "rules/game_model.h"
#include "rules/table_record.h"

namespace kirari {

// Values of a SlotMark.
inline constexpr int markNone = 0;
inline constexpr int markOpen = 1;
inline constexpr int markChosen = 2;

struct CardSprite {
    float x = 0, y = 0;              // current centre
    float targetX = 0, targetY = 0;  // the centre it moves toward
    Card card = emptySlot;
    // Come to rest where it was going.
    bool atRest() const { return x == targetX && y == targetY; }
};

// The seven sounds of the game table, in the order they are loaded.
enum class GameSound : int {
    Message = 0,
    Magic = 1,
    Put = 2,
    Pass = 3,
    Boo = 4,
    Throw = 5,
    Win = 6
};
inline constexpr int gameSoundCount = 7;

struct MessageBoard {
    std::deque<MessageCode> messageQueue;  // the first is the one on screen
    // Windows told while the cards that caused them are still in flight:
    // they open, in order, once those cards lie on the field.
    std::vector<MessageCode> heldMessages;
    int messageFlash = 0;  // alpha of the white flash, 0..255
    // Frames the first message has been up, counted where it goes by itself.
    int messageShownFrames = 0;
    // UTF-8; at most 8 full-width or 16 half-width characters each.
    std::array<std::string, seatCount> seatLabels{"ＹＯＵ", "ゆらのえ", "セタ", "カズネ"};
    // Frames a seat's announcement (its new title) still stands in place of
    // its name plate.
    std::array<int, seatCount> seatLabelFrames{};
    // By local rule: the seat that fired it last, so its window can name it.
    std::array<int, localRuleCount> ruleFiredBy{-1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<SoundHandle, gameSoundCount> gameSounds{-1, -1, -1, -1, -1, -1, -1};
};

// One expanding white outline round a card.
struct OutlineEffect {
    float x = 0, y = 0;  // centre
    float halfWidth = 32, halfHeight = 48;
    std::uint32_t startFrame = 0;  // frameCounter when it began
};

// Ids of the hit areas beside the hand slots (0..12); -1 is a miss.
inline constexpr int playButtonId = 100;
inline constexpr int passButtonId = 101;
inline constexpr int noHit = -1;

struct HitArea {
    int x = 0, y = 0, width = 0, height = 0;
    int id = noHit;
};

// What the human can click, and the outlines drawn over the table.
struct TableControls {
    // Only while the human chooses cards; the card drawn on top comes first.
    std::vector<HitArea> hitAreas;
    bool playButtonEnabled = false;
    bool passButtonEnabled = false;
    std::vector<OutlineEffect> outlineEffects;
};

// How the table shows the record: where the cards lie and fly, how far
// each hand is spread, the marks of the seat choosing, the frame-driven
// phase of the game.
struct TableView {
    std::array<int, handSlots> slotMark{};  // of the seat that is choosing
    // The field's cards as they lie on the table, one for each of field's.
    std::vector<CardSprite> fieldSprites;
    std::vector<CardSprite> movingCards;
    std::array<float, seatCount> spreadFactor{1.0f, 1.0f, 1.0f, 1.0f};
    // Frames left of the 流れ mark the cleared field shows.
    int fieldClearedFrames = 0;
    // The exchange's cards in flight: each lands in the slot the rules gave it.
    std::vector<GivenCard> exchangeLandings;
    int gamePhase = 0;
    int phaseFrame = -1;  // frames since the phase began
};

struct RulesState : TableRecord, TableView, MessageBoard, TableControls {
    // The cards the seat choosing has marked, in slot order.
    CardList markedCards() const {
        CardList cards;
        for (int slot = 0; slot < handSlots; ++slot) {
            const Card card = hands[currentSeat][slot];
            if (slotMark[slot] == markChosen && card != emptySlot) cards.push_back(card);
        }
        return cards;
    }
    // Marks the slots of the seat choosing that hold these cards chosen,
    // every other mark open.
    void markCards(std::span<const Card> cards) {
        slotMark.fill(markOpen);
        const Hand& hand = hands[currentSeat];
        for (Card card : cards) {
            for (int slot = 0; slot < handSlots; ++slot) {
                if (hand[slot] == card) slotMark[slot] = markChosen;
            }
        }
    }
};

}  // namespace kirari

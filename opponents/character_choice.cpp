/*
 * Lets a character's strategy, which plays from its own seat, decide for another seat by swapping
 * the two on a copy of the table. characterChoice takes the stage and chooser from the model, has
 * characterMarks run the strategy on that copy, and gathers the marked slots' cards from the
 * model's own hand. The slots carry over because whole hands are swapped, order included.
 */
#include "opponents/character_choice.h"

#include <algorithm>
#include <utility>

#include "opponents/strategies.h"

namespace kirari {

namespace {

int swappedSeat(int seat, int a, int b) {
    if (seat == a) return b;
    if (seat == b) return a;
    return seat;
}

}  // namespace

std::array<bool, handSlots> characterMarks(const TableRecord& original, int seat, int character,
                                           int choose) {
    const int c = character;
    TableRecord table = original;
    std::swap(table.hands[seat], table.hands[c]);
    std::swap(table.handCount[seat], table.handCount[c]);
    std::swap(table.finishPlace[seat], table.finishPlace[c]);
    std::swap(table.passed[seat], table.passed[c]);
    // The arrays swap their contents, but this value names a seat: for seat 0 and character 2,
    // owner 0 becomes 2, owner 2 becomes 0 and owner 1 stays. A negative owner is left alone.
    if (table.fieldOwner >= 0) table.fieldOwner = swappedSeat(table.fieldOwner, seat, c);
    table.currentSeat = c;
    // Its line, if any, goes unsaid.
    const ModelChoice choice =
        choose > 0 ? characterCards(table, choose) : characterTurn(table).choice;
    std::array<bool, handSlots> marks{};
    for (int slot = 0; slot < handSlots; ++slot) {
        const Card card = table.hands[c][slot];
        const auto chosen = choice.chosen();
        marks[slot] =
            card != emptySlot && std::find(chosen.begin(), chosen.end(), card) != chosen.end();
    }
    return marks;
}

ModelChoice characterChoice(const GameModel& model, int character) {
    const int seat = model.chooser();
    const bool turn = model.stage() == ModelStage::Turn;
    const auto marks =
        characterMarks(model.table(), seat, character, turn ? 0 : model.cardsToChoose());
    ModelChoice choice;
    // Pass is provisional on a turn: it becomes Play below once a slot is marked.
    choice.kind = model.stage() == ModelStage::Discards   ? ModelChoice::Discard
                  : model.stage() == ModelStage::Exchange ? ModelChoice::Give
                                                          : ModelChoice::Pass;
    const Hand& hand = model.table().hands[seat];
    for (int slot = 0; slot < handSlots; ++slot) {
        if (marks[slot]) choice.cards[choice.count++] = hand[slot];
    }
    if (turn && choice.count > 0) choice.kind = ModelChoice::Play;
    return choice;
}

}  // namespace kirari

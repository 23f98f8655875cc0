#include "opponents/character_choice.h"

#include <utility>

#include "opponents/strategies.h"

namespace kirari {

namespace {

// What the procedure causes, heard by no one: the copy it runs on must
// leave the real table, its sounds and its bubbles alone.
class SilentEffects final : public TableEffects {
public:
    void playGameSound(GameSound) override {}
    void playSystemSound(SystemSound) override {}
    void raiseSpeech(SpeechSituation) override {}
};

int swappedSeat(int seat, int a, int b) {
    if (seat == a) return b;
    if (seat == b) return a;
    return seat;
}

}  // namespace

std::array<bool, handSlots> characterMarks(const TableRecord& original, int seat, int character,
                                           int choose) {
    const int c = character;
    // The characters mark their choice on the table's marks.
    RulesState table;
    static_cast<TableRecord&>(table) = original;
    std::swap(table.hands[seat], table.hands[c]);
    std::swap(table.handCount[seat], table.handCount[c]);
    std::swap(table.finishPlace[seat], table.finishPlace[c]);
    std::swap(table.passed[seat], table.passed[c]);
    if (table.fieldOwner >= 0) table.fieldOwner = swappedSeat(table.fieldOwner, seat, c);
    table.currentSeat = c;
    table.slotMark.fill(markOpen);
    // Only the lines it would say draw from a generator; they go unheard.
    SharedRandom random;
    OpponentsState opponents;
    SilentEffects silent;
    OpponentsContext ctx{{table, random, silent}, opponents};
    if (choose > 0) {
        table.discardCount = choose;
        chooseComputerCards(ctx);
    } else {
        takeComputerTurn(ctx);
    }
    std::array<bool, handSlots> marks{};
    for (int slot = 0; slot < handSlots; ++slot)
        marks[slot] = table.slotMark[slot] == markChosen && table.hands[c][slot] != emptySlot;
    return marks;
}

ModelChoice characterChoice(const GameModel& model, int character) {
    const int seat = model.chooser();
    const bool turn = model.stage() == ModelStage::Turn;
    const auto marks =
        characterMarks(model.table(), seat, character, turn ? 0 : model.cardsToChoose());
    ModelChoice choice;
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

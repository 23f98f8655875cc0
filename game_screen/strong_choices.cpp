/*
 * Puts one strong agent to three uses: playing for the computer seats, giving the human hints, and
 * measuring how often the human chose as it would have. All of them go through strongChoiceAt,
 * which builds a model from the table, the cards already played and a repeatable seed. A choice
 * reaches the table only as marks on the current hand. For the measuring, tableBeforeChoice has to
 * copy the table before the frame's step, and judgeChoice compares after it.
 */
#include "game_screen/strong_choices.h"

#include <algorithm>
#include <vector>

#include "game_screen/round_flow.h"
#include "platform/fnv_hash.h"
#include "rules/cards.h"
#include "rules/play_check.h"
#include "services/box_drawing.h"
#include "services/frame_services.h"

namespace kirari {

namespace {

constexpr Colour white{255, 255, 255};
constexpr Colour panelNavy{20, 24, 60};
constexpr Colour gold{255, 214, 40};
constexpr Colour passRed{190, 40, 60};

// Either joker stands for the other: the rules take them alike.
Card comparable(Card card) {
    return isJoker(card) ? Card{52} : card;
}

// Works on its own copy. Sorting lets two sets be compared whatever order their cards were picked
// in.
std::vector<Card> sortedCards(std::vector<Card> cards) {
    for (Card& card : cards) card = comparable(card);
    std::sort(cards.begin(), cards.end());
    return cards;
}

int cardsHeld(const RulesState& state, int seat) {
    const Hand& hand = state.hands[seat];
    return static_cast<int>(
        std::count_if(hand.begin(), hand.end(), [](Card card) { return card != emptySlot; }));
}

// Relies on the three opponents' lines standing next to each other in the enum: seat 1 gets the
// given line itself and seat 3 the one two further on.
SpeechSituation lineOf(SpeechSituation first, int seat) {
    return static_cast<SpeechSituation>(static_cast<int>(first) + seat - 1);
}

// Mixes the numbers every seat knows into a seed.
std::uint32_t decisionSeed(const RulesState& table, const GameChronicle& chronicle,
                           ModelStage stage) {
    // The same four values give the same seed, so the agent's random numbers can be repeated for a
    // position. The order of the values matters to the hash.
    Fnv1a<std::uint32_t> seed;
    for (const std::uint32_t value :
         {static_cast<std::uint32_t>(table.gamesPlayed()),
          static_cast<std::uint32_t>(chronicle.moves.size()),
          static_cast<std::uint32_t>(table.currentSeat), static_cast<std::uint32_t>(stage)}) {
        seed.addWord(value);
    }
    return seed.value();
}

}  // namespace

std::uint64_t goneCardsOf(const GameChronicle& chronicle) {
    std::uint64_t gone = 0;
    for (const ChronicleMove& move : chronicle.moves) {
        // One bit for each card number, so card 3 sets the value 8. The one is widened to 64 bits
        // before the shift, because card numbers go past what a 32-bit shift allows.
        for (const Card card : move.cards) gone |= std::uint64_t{1} << card;
    }
    return gone;
}

std::optional<ModelStage> choiceStage(const RulesState& table) {
    switch (table.gamePhase) {
        case TurnStart:
            return ModelStage::Turn;
        case ChooseDiscards:
            return ModelStage::Discards;
        case ChooseExchange:
        // Both exchange phases map to the same stage. hintOffered rules the second one out itself,
        // so this function alone does not say whether the human may still choose.
        case CarryOutExchange:
            return ModelStage::Exchange;
        default:
            return std::nullopt;
    }
}

ModelChoice strongChoiceAt(const RulesState& table, ModelStage stage,
                           const GameChronicle& chronicle) {
    const GameModel model = GameModel::atChoice(table, stage, goneCardsOf(chronicle));
    return strongChoice(model, StrongAgentSettings{decisionSeed(table, chronicle, stage)});
}

void markChoice(RulesState& table, const ModelChoice& choice) {
    table.markCards(choice.chosen());
}

bool marksMake(const RulesState& table, const ModelChoice& choice) {
    const Hand& hand = table.hands[table.currentSeat];
    std::vector<Card> marked;
    for (int slot = 0; slot < handSlots; ++slot) {
        // Marks on empty slots are skipped, as they stand for no card.
        if (table.slotMark[slot] == markChosen && hand[slot] != emptySlot)
            marked.push_back(hand[slot]);
    }
    const std::vector<Card> chosen(choice.chosen().begin(), choice.chosen().end());
    // Two empty sets are equal, so a hand without marks agrees with a choice of no cards.
    return sortedCards(marked) == sortedCards(chosen);
}

void takeStrongTurn(OpponentsContext& ctx, const GameChronicle& chronicle) {
    RulesState& state = ctx.state;
    const int seat = state.currentSeat;
    // Seat 0 is the human's, and lineOf has lines for seats 1 to 3 only.
    if (seat < 1 || seat > 3) return;
    const ModelChoice choice = strongChoiceAt(state, ModelStage::Turn, chronicle);
    // A pass leaves the hand unmarked and says nothing here.
    if (choice.kind != ModelChoice::Play || choice.count == 0) return;
    markChoice(state, choice);
    // The lines the characters' own procedures say for such a play.
    SpeechSituation first = SpeechSituation::Followed;
    // Going out is tested before leading, so a last pair played on an empty field gets the
    // going-out line. The cards are only marked so far, so the hand still counts them.
    if (choice.count == cardsHeld(state, seat)) {
        first = SpeechSituation::WentOut;
    } else if (state.fieldCount() == 0) {
        first = SpeechSituation::Led;
    }
    sayLine(ctx, lineOf(first, seat));
}

void chooseStrongCards(OpponentsContext& ctx, const GameChronicle& chronicle) {
    RulesState& state = ctx.state;
    if (state.currentSeat < 1 || state.currentSeat > 3) return;
    const ModelStage stage =
        state.gamePhase == ChooseDiscards ? ModelStage::Discards : ModelStage::Exchange;
    markChoice(state, strongChoiceAt(state, stage, chronicle));
}

bool hintOffered(const GameState& state) {
    if (state.currentSeat != 0 || state.handCount[0] == 0 || !state.messageQueue.empty())
        return false;
    if (state.hitAreas.empty() || !choiceStage(state) || state.gamePhase == CarryOutExchange)
        return false;
    // At the exchange only the 大富豪 and the 富豪 choose.
    return state.gamePhase != ChooseExchange || state.finishPlace[0] == 0 ||
           state.finishPlace[0] == 1;
}

void stepHints(GameTable& table) {
    App& app = table.app();
    GameState& state = app.state;
    // Counted down before the early return below, so the note about a pass runs out even while no
    // hint is offered.
    state.hintPassFrames = std::max(state.hintPassFrames - 1, 0);
    // The key is stepped on every frame, offered or not, which keeps its state current.
    bool asked = state.hintKey.step(app.platform.input);
    if (!hintOffered(state)) return;
    // A click made with Decide is made at the focus, never on the button.
    if (state.mouseLeftCounter == 1 && !state.tableFocus.keyClick) {
        const MousePoint point = mouseOnCanvas(app);
        if (hintButton.contains(point.x, point.y)) {
            asked = true;
            // Moving the counter past 1 uses the click up: code that looks for a fresh press later
            // in the frame does not take it for a click on a card.
            state.mouseLeftCounter = 2;
        }
    }
    if (!asked) return;
    playSystemSound(app, SystemSound::Select);
    // The stage can be dereferenced because hintOffered has already required one.
    const ModelChoice choice = strongChoiceAt(state, *choiceStage(state), state.chronicle);
    // Only the marks change; the human still has to confirm the play and may alter it first.
    markChoice(state, choice);
    state.hintPassFrames = choice.kind == ModelChoice::Pass ? hintPassShown : 0;
    ++state.hintsThisGame;
}

void drawHints(App& app) {
    const GameState& state = app.state;
    Screen& screen = app.platform.screen;
    const FontHandle font = state.resources.bubbleFont;
    if (hintOffered(state)) {
        const HintButton& b = hintButton;
        fillBox(screen, b.x, b.y, b.x + b.width, b.y + b.height, panelNavy, 210);
        outlineBox(screen, b.x, b.y, b.x + b.width, b.y + b.height, gold);
        screen.setBrightness(white);
        screen.drawText(b.x + b.width / 2 - screen.textWidth("ヒント", font) / 2, b.y + 3, "ヒント",
                        white, font);
    }
    if (state.hintPassFrames > 0 && state.currentSeat == 0) {
        // Just above the hint's button, fading over its last third.
        const int alpha = std::min(255, state.hintPassFrames * 255 / (hintPassShown / 3));
        const int centre = hintButton.x + hintButton.width / 2, y = hintButton.y - 26;
        const int x1 = centre - 56, x2 = centre + 56;
        fillBox(screen, x1, y, x2, y + 24, passRed, alpha * 230 / 255);
        outlineBox(screen, x1, y, x2, y + 24, white, alpha);
        screen.drawText(centre - screen.textWidth("ヒント：パス", font) / 2, y + 3, "ヒント：パス",
                        white, font);
    }
}

std::optional<RulesState> tableBeforeChoice(GameTable& table) {
    const GameState& state = table.app().state;
    // Seat 0's choice goes out only on a press (a click, or Decide at the
    // focus): the table is kept on those frames alone.
    if (!table.seat0Human() || state.mouseLeftCounter != 1 || !hintOffered(state))
        return std::nullopt;
    // Copies only the rules' part of the state, by value, so the step that follows cannot change
    // what is judged.
    return static_cast<const RulesState&>(state);
}

void judgeChoice(GameTable& table, const std::optional<RulesState>& before) {
    GameState& state = table.app().state;
    if (!before) return;
    // The phase the game enters once each kind of choice is confirmed. A press that merely toggled
    // a card leaves the phase as it was and is not judged.
    const int carriedOut = before->gamePhase == TurnStart        ? Resolve
                           : before->gamePhase == ChooseDiscards ? CarryOutDiscards
                                                                 : CarryOutExchange;
    if (state.gamePhase != carriedOut || state.currentSeat != 0) return;
    // A pass with nothing that could be played was no choice.
    if (before->gamePhase == TurnStart && !hasLegalPlay(*before)) return;
    // The agent is asked about the table as it stood before the step, while the human's choice is
    // read from the marks afterwards, so those marks must still be standing.
    const ModelChoice agent = strongChoiceAt(*before, *choiceStage(*before), state.chronicle);
    ++state.choicesJudged;
    if (marksMake(state, agent)) ++state.choicesAgreed;
}

std::string agreementText(int agreed, int judged, int hints) {
    // Without a judged choice there is nothing to compare, and the caller gets an empty text.
    if (judged <= 0) return {};
    std::string text =
        "強さの目安　" + std::to_string(agreed) + "/" + std::to_string(judged) + "手一致";
    if (hints > 0) text += "　ヒント" + std::to_string(hints) + "回";
    return text;
}

}  // namespace kirari

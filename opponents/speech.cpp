#include "opponents/speech.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "opponents/speech_lines.h"

namespace kirari {

namespace {

// Draws one of the lines and shows it in the speaker's bubble.
void sayOneOf(OpponentsContext& ctx, int seat, std::span<const SpeechLine> lines) {
    const int k = ctx.random.random(static_cast<int>(lines.size()) - 1);
    postSpeech(ctx, seat - 1, lines[k]);
}

// Lines spoken by bubble k mod 3.
void sayOneOfAll(OpponentsContext& ctx, std::span<const SpeechLine> lines) {
    const int k = ctx.random.random(static_cast<int>(lines.size()) - 1);
    postSpeech(ctx, k % 3, lines[k]);
}

}  // namespace

void sayLine(OpponentsContext& ctx, SpeechSituation situation) {
    const RulesState& state = ctx.state;
    // Once the user is out the characters fall silent (before the deal the
    // hand is empty too, but the opening lines are still said).
    if (state.handCount[0] == 0 && state.gamePhase >= 3) return;

    // Situations in threes, one for each character, seat 1 first.
    const std::pair<SpeechSituation, const CharacterLines*> threes[] = {
        {SpeechSituation::WentOut, &wentOutLines},
        {SpeechSituation::Passed, &passedLines},
        {SpeechSituation::DealGreeting, &greetingLines},
        {SpeechSituation::Followed, &followedLines},
        {SpeechSituation::Led, &ledLines},
    };
    for (const auto& [first, lines] : threes) {
        const int index = static_cast<int>(situation) - static_cast<int>(first);
        if (index < 0 || index > 2) continue;
        const int seat = index + 1;
        // The last game's 大富豪 greets with its title.
        const bool title = first == SpeechSituation::DealGreeting && state.finishPlace[seat] == 0;
        return sayOneOf(ctx, seat, title ? titleLines[index] : (*lines)[index]);
    }

    switch (situation) {
        case SpeechSituation::DealReply:
            return sayOneOfAll(ctx, dealReplyLines);
        case SpeechSituation::Reaction:
            // Only the user's big plays draw a reaction.
            if (state.currentSeat != 0) return;
            return sayOneOfAll(ctx, reactionLines);
        case SpeechSituation::GameNumber: {
            char number[17];
            std::snprintf(number, sizeof number, "[%d]", state.gamesPlayed());
            const int k = ctx.random.random(5);
            return postSpeech(ctx, k % 3,
                              std::string(number) + "/" + std::string(gameNumberSuffixes[k]));
        }
        case SpeechSituation::ExchangeCall: {
            // The user's partner: 大富豪 with 大貧民, 富豪 with 貧民.
            if (state.finishPlace[0] < 0) return;
            const int partnerPlace = 3 - state.finishPlace[0];
            for (int seat = 1; seat <= 3; ++seat) {
                if (state.finishPlace[seat] == partnerPlace)
                    return postSpeech(ctx, seat - 1, exchangeLines[seat - 1]);
            }
            return;
        }
        case SpeechSituation::IdleChatter: {
            std::vector<int> seats;
            for (int seat = 1; seat <= 3; ++seat) {
                if (state.handCount[seat] > 0) seats.push_back(seat);
            }
            if (seats.empty()) return;
            const int seat = seats[ctx.random.random(static_cast<int>(seats.size()) - 1)];
            return sayOneOf(ctx, seat, idleLines[seat - 1]);
        }
        default:
            return;
    }
}

void postSpeech(OpponentsContext& ctx, int bubble, SpeechLine line) {
    SpeechBubble& speech = ctx.opponents.speechBubbles[bubble];
    for (std::string& row : speech.rows) {
        const std::size_t end = std::min(line.find('/'), line.size());
        row.assign(line.substr(0, end));
        line.remove_prefix(std::min(end + 1, line.size()));
    }
    speech.timer = speechFrames;
    ctx.effects.playGameSound(GameSound::Message);
}

void tickIdleChatter(OpponentsContext& ctx, std::uint32_t frameCounter) {
    if (ctx.state.gamePhase > 2 && frameCounter % 224 == 0)
        sayLine(ctx, SpeechSituation::IdleChatter);
}

}  // namespace kirari

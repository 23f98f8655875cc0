#include "opponents/speech.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "opponents/speech_lines.h"

namespace kirari {

namespace {

struct Glyph {
    std::string_view text;  // its UTF-8 bytes
    char32_t code;
    int columns;
};

std::vector<Glyph> glyphsOf(std::string_view line) {
    std::vector<Glyph> glyphs;
    std::size_t i = 0;
    while (i < line.size()) {
        const auto lead = static_cast<unsigned char>(line[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < line.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
        const bool halfWidth = code < 0x80 || (code >= 0xFF61 && code <= 0xFF9F);
        glyphs.push_back({line.substr(i, length), code, halfWidth ? 1 : 2});
        i += length;
    }
    return glyphs;
}

bool oneOf(char32_t code, std::u32string_view set) {
    return set.find(code) != std::u32string_view::npos;
}

// Kept off the start of a row: closing marks, the long vowel, small kana.
bool closing(char32_t code) {
    return oneOf(code,
                 U"、。，．・：；？！ー」』）］｝〕〉》】…‥々〜～)]}.,!?:;"
                 U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ");
}

bool opening(char32_t code) {
    return oneOf(code, U"「『（［｛〔〈《【([{");
}

// Letters and digits, half- or full-width: "ＯＫ" and "12" stay whole.
bool wordCharacter(char32_t code) {
    const auto in = [code](char32_t first, char32_t last) { return code >= first && code <= last; };
    return in(U'0', U'9') || in(U'A', U'Z') || in(U'a', U'z') || in(U'０', U'９') ||
           in(U'Ａ', U'Ｚ') || in(U'ａ', U'ｚ');
}

bool hiragana(char32_t code) {
    return code >= U'ぁ' && code <= U'ゖ';
}
bool kanjiOrKatakana(char32_t code) {
    return (code >= U'ァ' && code <= U'ヺ') || code == U'ー' || (code >= 0x4E00 && code <= 0x9FFF);
}

bool canBreakBefore(const std::vector<Glyph>& g, std::size_t i) {
    return !closing(g[i].code) && !opening(g[i - 1].code) &&
           !(wordCharacter(g[i - 1].code) && wordCharacter(g[i].code));
}

// How well a row ends before glyph i: after punctuation best, then after a
// particle that follows a word or where half-width meets full-width, then
// where kana gives way to kanji or a polite ending begins.
int breakScore(const std::vector<Glyph>& g, std::size_t i) {
    const char32_t before = g[i - 1].code, after = g[i].code;
    if (oneOf(before, U"、。！？…」")) return 3;
    // で before す or し is です or でした, not a particle.
    const bool copula = before == U'で' && oneOf(after, U"すし");
    if (oneOf(before, U"はがをにでもへと") && !copula && i >= 2 &&
        (kanjiOrKatakana(g[i - 2].code) || wordCharacter(g[i - 2].code)))
        return 2;
    // お and ご before a kanji belong to it, as in お願い.
    const bool prefix = oneOf(after, U"おご") && i + 1 < g.size() && kanjiOrKatakana(g[i + 1].code);
    if (hiragana(before) && !oneOf(before, U"おご") &&
        (kanjiOrKatakana(after) || wordCharacter(after) || prefix))
        return 1;
    if ((before < 0x80) != (after < 0x80)) return 2;
    // The polite endings (ます, ました, です, でしょう) stay whole.
    const char32_t next = i + 1 < g.size() ? g[i + 1].code : 0;
    if ((after == U'ま' && oneOf(next, U"すしせ")) || (after == U'で' && oneOf(next, U"すし")))
        return 1;
    return 0;
}

struct Breaking {
    int score = -1;                   // -1: the text does not fit
    std::vector<std::size_t> starts;  // where each row after the first starts
};

// The best way to lay glyphs [from, end) in exactly `rows` rows.
Breaking bestBreaking(const std::vector<Glyph>& g, std::size_t from, int rows) {
    int width = 0;
    Breaking best;
    if (rows == 1) {
        for (std::size_t i = from; i < g.size(); ++i) width += g[i].columns;
        if (width <= speechColumns) best.score = 0;
        return best;
    }
    for (std::size_t i = from; i + 1 < g.size(); ++i) {
        width += g[i].columns;
        if (width > speechColumns) break;
        if (!canBreakBefore(g, i + 1)) continue;
        Breaking rest = bestBreaking(g, i + 1, rows - 1);
        if (rest.score < 0) continue;
        const int score = rest.score + breakScore(g, i + 1);
        // Equal scores: the later break, so the first rows are fuller.
        if (score >= best.score) {
            best.score = score;
            best.starts = {i + 1};
            best.starts.insert(best.starts.end(), rest.starts.begin(), rest.starts.end());
        }
    }
    return best;
}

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
            return postSpeech(ctx, k % 3, std::string(number) + std::string(gameNumberSuffixes[k]));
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

std::array<std::string, speechRows> wrapSpeech(std::string_view line) {
    const std::vector<Glyph> glyphs = glyphsOf(line);
    std::array<std::string, speechRows> rows;
    if (glyphs.empty()) return rows;
    Breaking breaking;
    for (int count = 1; count <= speechRows && breaking.score < 0; ++count)
        breaking = bestBreaking(glyphs, 0, count);
    if (breaking.score < 0) {
        // Too long for any breaking: fill the rows as they come.
        int width = 0;
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            width += glyphs[i].columns;
            if (width > speechColumns) {
                if (breaking.starts.size() + 1 == speechRows) break;
                breaking.starts.push_back(i);
                width = glyphs[i].columns;
            }
        }
    }
    std::size_t row = 0;
    int width = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (row < breaking.starts.size() && i == breaking.starts[row]) {
            ++row;
            width = 0;
        }
        width += glyphs[i].columns;
        if (width > speechColumns) break;
        rows[row] += glyphs[i].text;
    }
    return rows;
}

void postSpeech(OpponentsContext& ctx, int bubble, SpeechLine line) {
    SpeechBubble& speech = ctx.opponents.speechBubbles[bubble];
    speech.rows = wrapSpeech(line);
    speech.timer = speechFrames;
    ctx.effects.playGameSound(GameSound::Message);
}

void tickIdleChatter(OpponentsContext& ctx, std::uint32_t frameCounter) {
    if (ctx.state.gamePhase > 2 && frameCounter % 224 == 0)
        sayLine(ctx, SpeechSituation::IdleChatter);
}

}  // namespace kirari

// The three characters: how each scores its candidate groups, plays its
// turn, and picks cards to give away or throw away.
#pragma once

#include <optional>

#include "opponents/move_search.h"
#include "opponents/speech.h"
#include "rules/game_model.h"

namespace kirari {

// One step of strength weighs K.
inline constexpr float strengthStep = 0.8f / 13.0f;

struct CharacterStrategy {
    GroupingMode turnGrouping;
    GroupingMode choiceGrouping;
};

// Indexed by seat; seat 0 is the human and has none.
inline constexpr std::array<CharacterStrategy, seatCount> characterStrategies{{
    {GroupingMode::Plain, GroupingMode::Plain},
    {GroupingMode::Plain, GroupingMode::Plain},              // ゆらのえ
    {GroupingMode::Plain, GroupingMode::StrongSingles},      // セタ
    {GroupingMode::FiveSingles, GroupingMode::FiveSingles},  // カズネ
}};

// The groups of a seat's hand (the counted slots) in a grouping mode, under
// the given rules (the table's own unless a copy is passed).
GroupList groupHand(const TableRecord& state, const RuleState& rules, int seat, GroupingMode mode);
GroupList groupHand(const RulesState& state, int seat, GroupingMode mode);

// ゆらのえ: cheap cards first, lone cards only while it holds one; during a
// turn its three or more 10s take its jokers along. May append to `groups`.
ScoreTable scoreSeat1(const TableRecord& state, const RuleState& rules, GroupList& groups);
ScoreTable scoreSeat1(const RulesState& state, GroupList& groups);

// セタ looks into every other hand: RivalScores weigh what the others could
// answer, ValueScores what the cards are worth keeping.
struct Seat2Scores {
    ScoreTable rivalScores{};
    ScoreTable valueScores{};
};
Seat2Scores scoreSeat2(const TableRecord& state, const RuleState& rules, const GroupList& groups);
Seat2Scores scoreSeat2(const RulesState& state, const GroupList& groups);
// The mean ValueScores entry, against which セタ decides to hold back.
float meanScore(const ScoreTable& scores, int groupCount);

// カズネ: the strongest groups (5s and 8s weighing most) come lowest.
ScoreTable scoreSeat3(const TableRecord& state, const RuleState& rules, const GroupList& groups);
ScoreTable scoreSeat3(const RulesState& state, const GroupList& groups);

// Ｊバック never sways a choice of cards to give or throw away: the choice
// is made, and scored, under these rules, the order without it.
RuleState rulesForChoosing(const RuleState& rules);

// A character's turn: the cards it plays (none: a pass) and the line it
// says with them, if any.
struct CharacterTurn {
    ModelChoice choice;
    std::optional<SpeechSituation> line;
};
// The current seat's (1 to 3) character plays the table as it stands,
// reading what it always read (セタ reads every hand).
CharacterTurn characterTurn(const TableRecord& table);
// The current seat's (1 to 3) character chooses `count` cards to give or
// throw away, under rulesForChoosing.
ModelChoice characterCards(const TableRecord& table, int count);

// At the table: the character's choice is marked on the table's marks and
// its line said (the characters are silent once the user is out, so a line
// may not show). Returns the situation it raised, if any.
std::optional<SpeechSituation> takeComputerTurn(OpponentsContext& ctx);
// At the table: `discardCount` cards marked to give or throw away.
void chooseComputerCards(OpponentsContext& ctx);

}  // namespace kirari

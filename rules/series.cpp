#include "rules/series.h"

#include <algorithm>

#include "rules/cards.h"
#include "rules/local_rules.h"
#include "rules/table_geometry.h"

namespace kirari {

namespace {

// The series has no end, so its counters stop at the limit the progress
// file is read with.
int countOn(int value) {
    return value >= ScoreBook::limit ? ScoreBook::limit : value + 1;
}

}  // namespace

void beginGame(RoundContext& ctx) {
    RulesState& state = ctx.state;
    static_cast<RuleState&>(state) = RuleState{};
    state.field.clear();
    state.fieldSprites.clear();
    state.movingCards.clear();
    refillDeck(state);

    state.spreadFactor.fill(1.0f);
    state.gamePhase = 0;
    state.phaseFrame = -1;
    state.hands.fill(emptyHand());
    state.handCount.fill(0);
    state.slotMark.fill(markNone);
    state.resortPending = false;
    state.exchangePending = std::any_of(state.finishPlace.begin(), state.finishPlace.end(),
                                        [](int place) { return place != -1; });

    state.messageQueue.clear();
    state.messageFlash = 0;
    for (int seat = 0; seat < seatCount; ++seat) state.seatLabels[seat] = seatNames[seat];
    state.seatLabelFrames.fill(0);
    state.ruleFiredBy.fill(-1);
    state.passed.fill(false);
    state.fieldClearedFrames = 0;
    state.exchangeMoves.clear();
    for (SpeechBubble& bubble : ctx.opponents.speechBubbles) bubble = SpeechBubble{};

    state.finishCounter = 0;
    ctx.shell.mouseLeftCounter = 0;
    ctx.shell.mouseRightCounter = 0;
    releaseHitAreas(state);

    // The last 大貧民 leads; the first game is opened by the human.
    state.currentSeat = 3;
    for (int seat = 3; seat >= 1; --seat) {
        if (state.finishPlace[seat] == 3) {
            state.currentSeat = (seat + 3) % 4;
            break;
        }
    }
    state.fieldOwner = -1;
    state.gameOver = false;
    for (int seat = 0; seat < seatCount; ++seat) state.setGamePoints(seat, 0);

    state.setGamesPlayed(countOn(state.gamesPlayed()));
    for (const Milestone& milestone : gameCountMilestones) {
        if (state.gamesPlayed() == milestone.value) state.setAchievementFlag(milestone.achievement);
    }

    postMessage(ctx, MessageCode::GameStarts);
    // Undoes the silence of the last game's end.
    for (int sound = 0; sound < gameSoundCount; ++sound) {
        ctx.host.setGameSoundVolume(static_cast<GameSound>(sound), gameSoundVolumes[sound]);
    }
    if (ctx.observer) ctx.observer->gameBegun();
}

void giveFinishPlace(RulesState& state, int seat) {
    const int place = std::min(state.finishCounter, seatCount - 1);
    state.finishPlace[seat] = place;
    state.finishCounter = place + 1;
    state.seatLabels[seat] = placeTitles[place].label;
    state.seatLabelFrames[seat] = seatLabelMomentFrames;
    state.addPoints(seat, placeTitles[place].bonus);
}

void recordFinish(RoundContext& ctx) {
    RulesState& state = ctx.state;
    const int seat = state.currentSeat;
    giveFinishPlace(state, seat);
    if (ctx.observer) ctx.observer->finished(seat, state.finishPlace[seat]);
    ctx.host.playGameSound(GameSound::Win);
    if (seat != 0) return;
    // Once the human is out the rest of the game runs by without a sound but
    // the fanfares.
    for (GameSound sound : {GameSound::Message, GameSound::Magic, GameSound::Put, GameSound::Pass,
                            GameSound::Boo, GameSound::Throw}) {
        ctx.host.setGameSoundVolume(sound, 0);
    }
}

void endGame(RoundContext& ctx) {
    RulesState& state = ctx.state;
    // Its remaining cards are never played.
    giveFinishPlace(state, state.currentSeat);
    if (ctx.observer)
        ctx.observer->finished(state.currentSeat, state.finishPlace[state.currentSeat]);

    // A total level with the highest counts as a win.
    int highest = state.totalPoints(0);
    for (int seat = 1; seat < seatCount; ++seat)
        highest = std::max(highest, state.totalPoints(seat));
    state.setWinStreak(state.totalPoints(0) == highest ? countOn(state.winStreak()) : 0);
    for (const Milestone& milestone : streakMilestones) {
        if (state.winStreak() == milestone.value) state.setAchievementFlag(milestone.achievement);
    }
    for (const Milestone& milestone : totalMilestones) {
        if (state.totalPoints(0) >= milestone.value)
            state.setAchievementFlag(milestone.achievement);
    }
    for (const Milestone& milestone : gamePointMilestones) {
        if (state.gamePoints(0) >= milestone.value) state.setAchievementFlag(milestone.achievement);
    }
    ctx.host.writeProgressRecord(progressRecordOf(state));
}

ProgressRecord progressRecordOf(const RulesState& state) {
    ProgressRecord record;
    for (int seat = 0; seat < seatCount; ++seat) {
        record.totalPoints[seat] = state.totalPoints(seat);
        record.finishPlace[seat] = state.finishPlace[seat];
    }
    record.winStreak = state.winStreak();
    record.gamesPlayed = state.gamesPlayed();
    for (int index = 0; index < achievementCount; ++index)
        record.achievements[index] = state.achievementFlag(index);
    return record;
}

}  // namespace kirari

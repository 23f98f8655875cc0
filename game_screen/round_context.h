// What the round flow works on: the table and its characters, the scene's
// host, and whoever watches the games go by.
#pragma once

#include <span>

#include "opponents/table_effects.h"
#include "rules/shared_random.h"
#include "state/frame_services_state.h"
#include "state/game_state.h"
#include "state/opponents_state.h"
#include "state/rules_state.h"
#include "state/saved_file_format.h"

namespace kirari {

// A point on the 640 x 480 canvas.
struct CanvasPoint {
    float x = 0, y = 0;
};

// What the round flow needs from the scene above the rules: the characters'
// choices, the mouse, the deck's drawing, the fade and the progress file.
// Like TableEffects, every call happens at once and in the flow's order.
class RoundHost : public TableEffects {
public:
    // The current seat (1 to 3) marks its play, none for a pass.
    virtual void takeComputerTurn() = 0;
    // The current seat (1 to 3) marks `discardCount` cards to give or throw
    // away; Ｊバック never sways which.
    virtual void chooseComputerCards() = 0;
    // Every 224 frames while the human chooses, a character mutters.
    virtual void tickIdleChatter() = 0;
    // The mouse already divided by the window's magnification.
    virtual CanvasPoint mouseOnCanvas() = 0;
    virtual void startFadeOut() = 0;
    virtual bool fadeRunning() = 0;
    virtual void setGameSoundVolume(GameSound sound, int volume) = 0;
    virtual void writeProgressRecord(const ProgressRecord& record) = 0;
};

// Someone watching the games go by (a headless series run keeping a log).
// Each call comes at the moment it names and only reads: the game itself
// watches nothing, and nothing the flow does or draws depends on a watcher.
class RoundObserver {
public:
    virtual ~RoundObserver() = default;
    // After the reset and the count of a game's start.
    virtual void gameBegun() {}
    // The last card dealt, the two left over gone; the hands not yet sorted.
    virtual void dealt() {}
    // The current seat is choosing, the table as the choice sees it: its
    // turn, once a field it owns has cleared, or the 10捨て discardCount.
    virtual void choosing() {}
    // A play (its cards in slot order) or a pass (none) carried out, with
    // the messages that carrying it out posted.
    virtual void moveResolved(int /*seat*/, std::span<const Card> /*cards*/,
                              std::span<const MessageCode> /*messages*/) {}
    // The 10捨て cards thrown away.
    virtual void discarded(int /*seat*/, std::span<const Card> /*cards*/) {}
    virtual void exchanged(std::span<const ExchangeMove> /*moves*/) {}
    virtual void finished(int /*seat*/, int /*place*/) {}
};

// The round flow also reads the mouse buttons and the frame count, and
// clears the characters' bubbles before each game.
struct RoundContext : RulesContext {
    ShellState& shell;
    OpponentsState& opponents;
    RoundHost& host;
    RoundObserver* observer = nullptr;
};

}  // namespace kirari

#include "game_screen/autoplayer.h"

#include "game_screen/round_flow.h"
#include "game_screen/table_geometry.h"
#include "opponents/character_choice.h"

namespace kirari {

namespace {

constexpr CanvasPoint tableCentre{320, 240};

}  // namespace

std::optional<int> Autoplayer::seat0Choosing() const {
    if (state_.currentSeat != 0 || state_.phaseFrame < 0 || state_.hitAreas.empty())
        return std::nullopt;
    switch (state_.gamePhase) {
        case TurnStart:
            return 0;
        case ChooseDiscards:
            return state_.discardCount;
        case ChooseExchange:
            return state_.finishPlace[0] == 0 ? 2 : 1;
        default:
            return std::nullopt;
    }
}

std::array<bool, handSlots> Autoplayer::askCharacter(int choose) const {
    return characterMarks(state_, 0, character_, choose);
}

// The same few layouts come back all the time, so their centres are kept.
void Autoplayer::queueClick(int id) {
    std::vector<int> key;
    for (const HitArea& area : state_.hitAreas)
        key.insert(key.end(), {area.x, area.y, area.width, area.height, area.id});
    auto it = centres_.find(key);
    if (it == centres_.end()) it = centres_.emplace(key, visibleCentres(state_)).first;
    const auto centre = it->second.find(id);
    if (centre != it->second.end()) clicks_.push_back({centre->second});
}

// First what the character chose; once that was refused, the marks are
// opened again (a right click) and seat 0 passes, or where it may not,
// leads its weakest card or gives its weakest cards.
void Autoplayer::planChoice(int choose) {
    clicks_.clear();
    if (attempts_ == 0 && offersNothingFirst) {
        queueClick(choose == 0 ? passButtonId : playButtonId);
    } else if (attempts_ == 0) {
        const auto marks = askCharacter(choose);
        bool any = false;
        for (int slot = 0; slot < handSlots; ++slot) {
            if (!marks[slot]) continue;
            queueClick(slot);
            any = true;
        }
        queueClick(any || choose > 0 ? playButtonId : passButtonId);
    } else {
        ++refusals_;
        clicks_.push_back({tableCentre, mouseRightMask});
        if (choose == 0 && !state_.field.empty()) {
            queueClick(passButtonId);
        } else {
            const int count = choose == 0 ? 1 : std::min(choose, state_.handCount[0]);
            for (int slot = 0; slot < count; ++slot) queueClick(slot);
            queueClick(playButtonId);
        }
    }
    ++attempts_;
}

MouseInput Autoplayer::press(const Click& click) {
    mouse_.x = static_cast<int>(click.at.x);
    mouse_.y = static_cast<int>(click.at.y);
    mouse_.buttons = click.buttons;
    pressed_ = true;
    return mouse_;
}

MouseInput Autoplayer::released() {
    mouse_.buttons = 0;
    return mouse_;
}

// One click takes two frames: the press, then the release.
MouseInput Autoplayer::nextMouse(bool atTable) {
    const std::tuple look{atTable ? state_.gamePhase : -1, state_.messageQueue.size(),
                          state_.currentSeat};
    standingFrames_ = look == lastLook_ ? standingFrames_ + 1 : 0;
    lastLook_ = look;
    if (pressed_) {
        pressed_ = false;
        return released();
    }
    // The records pages, messages and the end of a game wait for a click.
    if (!atTable || !state_.messageQueue.empty() || state_.gamePhase == GameOver) {
        if (atTable && standingFrames_ < lookFrames) return released();
        return press({tableCentre});
    }
    const std::optional<int> choose = seat0Choosing();
    if (!choose) {
        attempts_ = 0;
        clicks_.clear();
        return released();
    }
    if (clicks_.empty() && attempts_ == 0 && standingFrames_ < lookFrames) return released();
    // The plan used up with the choice still open: it was refused.
    if (clicks_.empty()) {
        if (attempts_ >= 2) {
            stuck_ = true;
            return released();
        }
        planChoice(*choose);
    }
    const Click click = clicks_.front();
    clicks_.pop_front();
    return press(click);
}

}  // namespace kirari

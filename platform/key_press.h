// A fresh press told from a held key or button, in one way for all: a count
// that is 0 while it is up, 1 on the frame it goes down and 2 while it stays
// down, so a key still held from before is never a second press.
#pragma once

#include "platform/platform.h"

namespace kirari {

// The count after a frame in which the key or button is `down`.
inline constexpr int pressCountAfter(int count, bool down) {
    if (!down) return 0;
    return count < 2 ? count + 1 : count;
}

// One key as one screen watches it, stepped once a frame while it watches;
// what happened to the key while nobody stepped it does not count.
struct KeyPress {
    int keyCode = 0;
    int count = 0;  // as pressCountAfter counts

    // This frame's look at the key: true when it has just gone down.
    bool step(Input& input) { return step(input.keyHeld(keyCode)); }
    // The same for a button read another way (a pad button).
    bool step(bool down) {
        count = pressCountAfter(count, down);
        return pressed();
    }
    // What the last step said.
    bool pressed() const { return count == 1; }
};

}  // namespace kirari

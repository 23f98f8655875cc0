// What the table calls its seats and their places, and how loud it plays
// its sounds.
#pragma once

#include <array>
#include <string_view>

#include "state/rules_state.h"

namespace kirari {

struct PlaceTitle {
    std::string_view label;  // the SeatLabel once the place is reached
    std::string_view title;  // on the name plate until the next place
};

// By finishing place: 大富豪, 富豪, 貧民, 大貧民.
inline constexpr std::array<PlaceTitle, seatCount> placeTitles{{
    {"大富豪 +1000", "大富豪"},
    {"富豪 +500", "富豪"},
    {"貧民 +250", "貧民"},
    {"大貧民 +100", "大貧民"},
}};

// A new title stands on the seat's plate this long (2 s at ×1), then the
// plate shows the name, the title and the points again.
inline constexpr int seatLabelMomentFrames = 64;

inline constexpr std::array<std::string_view, seatCount> seatNames{"ＹＯＵ", "ゆらのえ", "セタ",
                                                                   "カズネ"};

// By GameSound: se_message, se_magic, se_put, se_pass, se_boo, se_throw, se_win.
inline constexpr std::array<int, gameSoundCount> gameSoundVolumes{9375, 9984,  9744, 10000,
                                                                  9984, 10000, 10000};

}  // namespace kirari

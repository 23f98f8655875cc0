// Every picture of the resource tree, by area.
#pragma once

#include <string>
#include <vector>

#include "style.h"

namespace resgen {

// One title strip per piece of the music room, in list order.
struct MusicTitle {
    std::string path;  // as listed in listen.txt
    std::string title;
};

std::vector<Picture> gamePictures();
std::vector<Picture> screenPictures(const std::vector<MusicTitle>& music);
// The rules screen's pages and the links to it.
std::vector<Picture> rulesPictures();
// The program's icon at the sizes the window and the desktop use.
std::vector<Picture> iconPictures();
// chara.png: the three characters, one 164 x 200 cell each, stacked.
Canvas characterSheet();
// One picture of everything with its cells outlined, for review.
Canvas contactSheet(const std::vector<Picture>& pictures);

}  // namespace resgen

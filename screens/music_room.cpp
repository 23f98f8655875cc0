// The music room: five title strips around the selected piece, brightest
// in the middle; a piece starts once the selection has rested 15 frames,
// so scrolling through the list does not start every piece on the way.
// A click on a strip selects its piece the same way. Merely pointing does
// not: the list scrolls to keep the selection in the middle, which would
// move another piece under a pointer left where it was.
#include <algorithm>

#include "screens/scene_helpers.h"
#include "screens/screens.h"

namespace kirari {

namespace {

constexpr const char* listPath = "data/res/listen/listen.txt";
constexpr int restFrames = 15;
constexpr Colour playingMark{255, 214, 110};
// A count beyond this cannot be real; the file ends long before.
constexpr long maxListed = 1'000'000;

bool isSeparator(std::uint8_t byte) {
    return byte == 0 || byte == '\n' || byte == '\r' || byte == ' ' || byte == ',';
}

// The strips as the mouse finds them: 30-pixel rows from the top strip
// (y 168) down, as wide as a strip; the middle row is the selection.
constexpr MenuRows stripRows{192, 448, 168, 30, 5};

constexpr const char* nothingListed = "登録されている曲がありません";

}  // namespace

std::string readListenToken(FileStream& file) {
    std::string token;
    std::uint8_t byte = 0;
    while (file.read(&byte, 1) == 1) {
        if (!isSeparator(byte)) {
            token.push_back(static_cast<char>(byte));
            break;
        }
    }
    // Bytes pass as they are: no separator can occur inside a Shift-JIS
    // character.
    while (!token.empty() && file.read(&byte, 1) == 1 && !isSeparator(byte)) {
        token.push_back(static_cast<char>(byte));
    }
    return token;
}

std::vector<MusicEntry> readMusicList(FileAccess& files) {
    std::vector<MusicEntry> entries;
    auto file = files.open(listPath);
    if (!file) return entries;
    // The count's leading digits; anything else reads as 0.
    long count = 0;
    for (char c : readListenToken(*file)) {
        if (c < '0' || c > '9') break;
        count = std::min(count * 10 + (c - '0'), maxListed);
    }
    // Only the entries present are used: a list that ends before its count,
    // or has empty slots, still plays what it holds.
    for (long i = 0; i < count; ++i) {
        std::string path = readListenToken(*file);
        if (path.empty()) break;
        entries.push_back({std::move(path), static_cast<int>(i)});
    }
    return entries;
}

void showMusicRoom(App& app) {
    GameState& state = app.state;
    Screen& screen = app.platform.screen;
    const std::vector<MusicEntry> entries = readMusicList(app.platform.files);
    const int listed = static_cast<int>(entries.size());
    const ImageHandle background = screen.loadImage("data/res/listen/back.jpg");
    const ImageHandle stripsPicture = screen.loadImage("data/res/listen/listen.png");
    // A strip past the end of the picture draws nothing.
    std::vector<ImageHandle> strips;
    for (const MusicEntry& entry : entries) {
        strips.push_back(screen.cutImage(stripsPicture, 0, 30 * entry.strip, 256, 28));
    }
    const FontHandle font = entries.empty() ? screen.createFont(gameFontFace, 24) : invalidHandle;
    // ♪ beside the strip of the piece playing, which is not the selection
    // while a new one rests.
    const FontHandle markFont = screen.createFont(gameFontFace, 22);
    int playing = -1;

    auto room = [&] {
        for (int i = 0; i < 15; ++i) {
            if (!nextFrame(app)) return;
            drawPicture(screen, background, 0, 0, grey(17 * i));
        }
        state.listenSelection = 0;
        state.listenTimer = 0;
        if (listed > 0) {
            playMusic(app, entries[0].path);
            playing = 0;
        }
        if (app.sceneEntered) app.sceneEntered("music room list");
        for (;;) {
            if (!nextFrame(app)) return;
            fillScreen(screen, black);
            drawPicture(screen, background, 0, 0);
            if (listed == 0) {
                // Nothing to play: say so, and let Cancel or a right click leave.
                screen.drawText(320 - screen.textWidth(nothingListed, font) / 2, 228, nothingListed,
                                white, font);
            }
            if (listed > 0 && pressed(state, PadInput::Up)) {
                --state.listenSelection;
                state.listenTimer = 0;
                playSystemSound(app, SystemSound::Select);
            }
            if (listed > 0 && pressed(state, PadInput::Down)) {
                ++state.listenSelection;
                state.listenTimer = 0;
                playSystemSound(app, SystemSound::Select);
            }
            if (listed > 0) {
                state.listenSelection = (state.listenSelection % listed + listed) % listed;
                if (const int clicked = rowClicked(app, stripRows); clicked >= 0) {
                    const int entry =
                        ((state.listenSelection + clicked - 2) % listed + listed) % listed;
                    if (entry != state.listenSelection) {
                        state.listenSelection = entry;
                        state.listenTimer = 0;
                        playSystemSound(app, SystemSound::Select);
                    } else {
                        // The selected piece's own strip: it starts now,
                        // without waiting out its rest.
                        state.listenTimer = std::max(state.listenTimer, restFrames - 1);
                    }
                }
                // The piece already playing goes on.
                if (++state.listenTimer == restFrames) {
                    playMusic(app, entries[state.listenSelection].path);
                    playing = state.listenSelection;
                }
            }
            if (pressed(state, PadInput::Cancel) || state.mouseRightCounter == 1) {
                playSystemSound(app, SystemSound::Cancel);
                break;
            }
            for (int k = -2; k <= 2 && listed > 0; ++k) {
                const int entry = ((state.listenSelection + k) % listed + listed) % listed;
                drawPicture(screen, strips[entry], 192, static_cast<float>(228 + 30 * k), white,
                            255 - 85 * std::abs(k));
                if (entry == playing) {
                    screen.setBlendAlpha(255 - 85 * std::abs(k));
                    screen.drawText(166, 230 + 30 * k, "♪", playingMark, markFont);
                }
            }
        }
        // The music is left playing: the title replaces it.
        for (int i = 0; i < 15; ++i) {
            if (!nextFrame(app)) return;
            drawPicture(screen, background, 0, 0, grey(255 - 17 * i));
        }
    };
    room();
    for (ImageHandle strip : strips) screen.deleteImage(strip);
    deletePictures(screen, {stripsPicture, background});
    screen.deleteFont(font);
    screen.deleteFont(markFont);
}

}  // namespace kirari

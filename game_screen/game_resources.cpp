/*
 * Loads and releases what the game scene draws and plays, and picks a card's face from the loaded
 * sheets. loadGameResources fills state.resources and state.gameSounds, clears the table and
 * restores the series from the progress record; unloadGameResources deletes the pictures, fonts
 * and sounds again. Cells and the larger pictures they are cut from are separate images, so both
 * are kept and both deleted. cardFaceImage and TableCanvas::cardFace share one lookup and so
 * choose faces alike.
 */
#include "game_screen/game_resources.h"

#include <string>

#include "services/frame_services.h"
#include "services/saved_files.h"

namespace kirari {

namespace {

// In GameSound order; each game's start sets their volumes.
constexpr std::array<const char*, gameSoundCount> soundFiles{
    "data/res/game/se_message.ogg", "data/res/game/se_magic.ogg", "data/res/game/se_put.ogg",
    "data/res/game/se_pass.ogg",    "data/res/game/se_boo.ogg",   "data/res/game/se_throw.ogg",
    "data/res/game/se_win.ogg",
};

// Loads a picture that is cut into cells; the whole picture is kept so that
// unloading can delete it too.
class CellLoader {
public:
    CellLoader(Screen& screen, GameResources& res) : screen_(screen), res_(res) {}
    // Each call takes the next slot of res_.sources with no check against its size.
    // loadGameResources calls this ten times, so the array needs at least ten slots, and one more
    // for each sheet added.
    ImageHandle load(const char* path) {
        const ImageHandle image = screen_.loadImage(path);
        res_.sources[next_++] = image;
        return image;
    }
    ImageHandle cut(ImageHandle source, int x, int y, int width, int height) {
        return screen_.cutImage(source, x, y, width, height);
    }

private:
    Screen& screen_;
    GameResources& res_;
    std::size_t next_ = 0;
};

template <std::size_t n>
void deleteAll(Screen& screen, std::array<ImageHandle, n>& images) {
    // Taken by reference, so that the array itself stops naming each image once it is deleted.
    for (ImageHandle& image : images) {
        screen.deleteImage(image);
        image = invalidHandle;
    }
}

// The series so far, from the progress file (a fresh one when there is none).
void restoreProgress(GameState& state, const ProgressRecord& record) {
    // Assigns only the ScoreBook part of the state; the rest of GameState keeps its values. The
    // achievement loop below relies on this blank book, because it sets flags but does not clear
    // any.
    static_cast<ScoreBook&>(state) = ScoreBook{};
    for (int seat = 0; seat < seatCount; ++seat) {
        state.setTotalPoints(seat, record.totalPoints[seat]);
        state.setGamePoints(seat, 0);
        state.finishPlace[seat] = record.finishPlace[seat];
    }
    state.setWinStreak(record.winStreak);
    state.setGamesPlayed(record.gamesPlayed);
    for (int i = 0; i < achievementCount; ++i) {
        if (record.achievements[i]) state.setAchievementFlag(i);
    }
}

}  // namespace

void loadGameResources(App& app) {
    Screen& screen = app.platform.screen;
    GameState& state = app.state;
    GameResources& res = state.resources;
    // Forgets the old handles without deleting them, so a second load has to come after
    // unloadGameResources.
    res = GameResources{};
    CellLoader cells(screen, res);

    // The background and the turn highlights are used whole and bypass the cell loader. They are
    // therefore not in sources, and unloadGameResources deletes them separately.
    res.background = screen.loadImage("data/res/game/back.jpg");
    for (int seat = 0; seat < 4; ++seat) {
        const std::string path = "data/res/game/tback" + std::to_string(seat) + ".jpg";
        res.turnHighlights[seat] = screen.loadImage(path);
    }
    res.table = cells.cut(cells.load("data/res/game/table.png"), 0, 0, 209, 220);
    res.backText = cells.cut(cells.load("data/res/game/backtext.png"), 0, 0, 400, 200);
    const ImageHandle characters = cells.load("data/res/game/chara.png");
    for (int i = 0; i < 3; ++i) res.characters[i] = cells.cut(characters, 0, 200 * i, 164, 200);
    // Column = number, row = suit; 52 and 53 the jokers, 54 the back. Both
    // sheets share the layout and differ only in the suits' colours.
    const ImageHandle cards = cells.load("data/res/game/card.png");
    const ImageHandle fourColourCards = cells.load("data/res/game/card4.png");
    for (int k = 0; k < cardCells; ++k) {
        // Cells repeat every 65 by 97 pixels, each 64 by 96 face starting one pixel in. Card 53 is
        // column 13, row 1, so it is cut from (846, 98).
        const int x = 65 * (k / 4) + 1, y = 97 * (k % 4) + 1;
        res.cards[k] = cells.cut(cards, x, y, 64, 96);
        res.fourColourCards[k] = cells.cut(fourColourCards, x, y, 64, 96);
    }
    const ImageHandle buttons = cells.load("data/res/game/ok.png");
    for (int i = 0; i < 4; ++i) res.buttons[i] = cells.cut(buttons, 0, 25 * i, 80, 25);
    const ImageHandle window = cells.load("data/res/game/magicwnd.png");
    res.messageWindow = cells.cut(window, 0, 0, 640, 190);
    res.speechBubble = cells.cut(window, 650, 0, 173, 81);
    const ImageHandle magic = cells.load("data/res/game/magic.png");
    // Five pictures to a row: picture 7 is column 2, row 1 and is cut from (392, 180).
    for (int i = 0; i < rulePictureCount; ++i)
        res.rulePictures[i] = cells.cut(magic, 196 * (i % 5), 180 * (i / 5), 196, 180);
    const ImageHandle icons = cells.load("data/res/game/effect.png");
    for (int i = 0; i < ruleIconCount; ++i) res.ruleIcons[i] = cells.cut(icons, 35 * i, 0, 35, 23);
    const ImageHandle mouse = cells.load("data/res/game/mouse.png");
    res.cursor = cells.cut(mouse, 0, 0, 30, 30);
    res.cursorSpark = cells.cut(mouse, 32, 0, 32, 32);

    res.labelFont = screen.createFont(gameFontFace, 32);
    res.titleFont = screen.createFont(gameFontFace, 48);
    res.lineFont = screen.createFont(gameFontFace, 24);
    res.bubbleFont = screen.createFont(gameFontFace, 18);

    // GameTable finds a handle again by the GameSound value, so index i has to mean the same sound
    // in both arrays.
    for (int i = 0; i < gameSoundCount; ++i)
        state.gameSounds[i] = app.platform.sound.loadSound(soundFiles[i], 3, /*streamed=*/false);

    // Messages, moving cards and effects left from an earlier game would otherwise carry over to
    // the new table.
    state.messageQueue.clear();
    state.movingCards.clear();
    state.field.clear();
    state.fieldSprites.clear();
    state.outlineEffects.clear();
    restoreProgress(state, readProgressRecord(app));
}

namespace {

// The back is tested first because the range check after it rejects 54 too: 53 gives a joker's
// face, 54 the back, 55 and -1 invalidHandle.
ImageHandle faceOn(const GameResources& res, bool fourColourSuits, Card card) {
    if (card == cardBackCell) return res.cards[cardBackCell];
    if (card < 0 || card >= cardBackCell) return invalidHandle;
    return fourColourSuits ? res.fourColourCards[card] : res.cards[card];
}

}  // namespace

ImageHandle cardFaceImage(const GameState& state, Card card) {
    return faceOn(state.resources, state.options.fourColourSuits, card);
}

ImageHandle TableCanvas::cardFace(Card card) const {
    return faceOn(resources, fourColourSuits, card);
}

// The canvas refers to the live resources but copies the suit colours and the frame count, so it
// has to be made anew for each frame drawn.
TableCanvas tableCanvas(App& app) {
    const GameState& state = app.state;
    return {app.platform.screen, state.resources, state.options.fourColourSuits,
            state.frameCounter};
}

void unloadGameResources(App& app) {
    Screen& screen = app.platform.screen;
    GameState& state = app.state;
    GameResources& res = state.resources;
    // Cells first, then the pictures they were cut from.
    deleteAll(screen, res.cards);
    deleteAll(screen, res.fourColourCards);
    deleteAll(screen, res.characters);
    deleteAll(screen, res.buttons);
    deleteAll(screen, res.rulePictures);
    deleteAll(screen, res.ruleIcons);
    deleteAll(screen, res.turnHighlights);
    // The loops over single pictures and fonts work on copies of the handles; the reset of res
    // after them is what clears the originals.
    for (ImageHandle image : {res.table, res.backText, res.messageWindow, res.speechBubble,
                              res.cursor, res.cursorSpark, res.background})
        screen.deleteImage(image);
    deleteAll(screen, res.sources);
    for (FontHandle font : {res.labelFont, res.titleFont, res.lineFont, res.bubbleFont})
        screen.deleteFont(font);
    res = GameResources{};
    // The sounds are kept in the state itself, outside res, so the reset above does not reach
    // them.
    for (SoundHandle& sound : state.gameSounds) {
        app.platform.sound.deleteSound(sound);
        sound = invalidHandle;
    }
    state.messageQueue.clear();
}

}  // namespace kirari

// The settings screen: eleven rows, each with its value in view, chosen
// with Up and Down (or the pointer) and changed with Left and Right (or a
// click on the value or its arrows). A change takes effect at once, so the
// player hears a volume and sees a display mode as it is chosen; leaving
// saves everything in opt.am.
#include <algorithm>
#include <array>

#include "screens/scene_helpers.h"
#include "screens/screens.h"
#include "services/saved_files.h"
#include "services/sound_mix.h"

namespace kirari {

namespace {

enum Row : int {
    speedRow,
    messagesRow,
    autoPassRow,
    musicRow,
    effectRow,
    suitsRow,
    displayRow,
    instructionsRow,
    frameRateRow,
    recapRow,
    strengthRow
};
constexpr int rowCount = 11;
constexpr int speeds[] = {normalSpeed, fastSpeed, fastestSpeed};
constexpr int volumeSteps = fullVolume + 1;

// The rows: 28 pixels apart from y 62, across the panel; each row's
// pictures are 30 high, 1 below its top (their text stands well inside).
constexpr float rowsTop = 62;
constexpr float rowPitch = 28;
constexpr MenuRows settingRows{30, 610, rowsTop, rowPitch, rowCount};
constexpr float labelX = 72;
constexpr float leftArrowX = 290;
constexpr float valueX = 322;
constexpr float valueWidth = 220;
constexpr float rightArrowX = 550;
constexpr float arrowWidth = 24;
// An arrow takes clicks a little beyond its picture.
constexpr float arrowMargin = 6;
// A volume's ten pips, 16 pixels apart from 8 into its value picture.
constexpr float firstPipX = valueX + 8;
constexpr float pipPitch = 16;
// 戻る, at the bottom right.
constexpr float backX = 536, backY = 436, backWidth = 88, backHeight = 30;
// Two cards of each suit, overlapping, under the rows: their upper parts,
// where the suits' colours show.
constexpr float cardsX = 87, cardsY = 382;
constexpr int cardShownHeight = 48;
constexpr int shownNumbers[2] = {0, 9};  // A and 10

constexpr const char* titleMusic = "data/res/title/title.ogg";

float rowTop(int row) {
    return rowsTop + rowPitch * static_cast<float>(row);
}

// The value each row shows, as an index into its choices.
int valueOf(const GameState& state, int row) {
    const GameOptions& options = state.options;
    switch (row) {
        case speedRow:
            return options.speed >= fastestSpeed ? 2 : options.speed >= fastSpeed ? 1 : 0;
        case messagesRow:
            return options.automaticMessages ? 1 : 0;
        case autoPassRow:
            return options.autoPass ? 1 : 0;
        case musicRow:
            return std::clamp(options.musicVolume, 0, fullVolume);
        case effectRow:
            return std::clamp(options.effectVolume, 0, fullVolume);
        case suitsRow:
            return options.fourColourSuits ? 1 : 0;
        case instructionsRow:
            return options.showInstructions ? 1 : 0;
        case frameRateRow:
            return options.showFrameRate ? 1 : 0;
        case recapRow:
            return options.recapAtNormalSpeedOnly ? 1 : 0;
        case strengthRow:
            return options.strongOpponents ? 1 : 0;
        default:
            return state.fullScreen ? 1 : 0;
    }
}

int choicesOf(int row) {
    if (row == speedRow) return 3;
    return row == musicRow || row == effectRow ? volumeSteps : 2;
}

bool isVolume(int row) {
    return row == musicRow || row == effectRow;
}

// Puts the row's value in effect: the volumes at once, the display mode as
// Alt+Enter would (which also remembers it in disp.am).
void applyValue(App& app, int row, int value) {
    GameState& state = app.state;
    GameOptions& options = state.options;
    switch (row) {
        case speedRow:
            options.speed = speeds[value];
            // A speed asked for at launch gives way to the one chosen here.
            state.savedSpeed.reset();
            break;
        case messagesRow:
            options.automaticMessages = value == 1;
            break;
        case autoPassRow:
            options.autoPass = value == 1;
            break;
        case musicRow:
            options.musicVolume = value;
            applySoundVolumes(app);
            break;
        case effectRow:
            options.effectVolume = value;
            applySoundVolumes(app);
            break;
        case suitsRow:
            options.fourColourSuits = value == 1;
            break;
        case instructionsRow:
            options.showInstructions = value == 1;
            break;
        case frameRateRow:
            options.showFrameRate = value == 1;
            break;
        case recapRow:
            options.recapAtNormalSpeedOnly = value == 1;
            break;
        case strengthRow:
            options.strongOpponents = value == 1;
            break;
        default:
            state.fullScreen = value == 1;
            app.platform.system.switchDisplayMode(state.fullScreen);
            break;
    }
}

// Sets the row to `value`, which the volumes clamp and the choices wrap
// round; a change plays the select sound, which for the effects is the
// sample of their new volume.
void setValue(App& app, int row, int value) {
    const int count = choicesOf(row);
    value = isVolume(row) ? std::clamp(value, 0, count - 1) : (value % count + count) % count;
    if (value == valueOf(app.state, row)) return;
    applyValue(app, row, value);
    playSystemSound(app, SystemSound::Select);
}

bool within(float x, float from, float width) {
    return x >= from && x < from + width;
}

// A fresh left click on a row: its arrows step the value, a click on a
// choice takes the next one, a click on a volume's pips sets it there.
void clickOnRow(App& app, int row, float x) {
    const int value = valueOf(app.state, row);
    if (within(x, leftArrowX - arrowMargin, arrowWidth + 2 * arrowMargin)) {
        setValue(app, row, value - 1);
    } else if (within(x, rightArrowX - arrowMargin, arrowWidth + 2 * arrowMargin)) {
        setValue(app, row, value + 1);
    } else if (within(x, valueX, valueWidth)) {
        if (!isVolume(row)) {
            setValue(app, row, value + 1);
        } else if (x < firstPipX + pipPitch * fullVolume) {
            // Left of the first pip is silence; the pip clicked is the last lit.
            setValue(app, row,
                     x < firstPipX ? 0 : static_cast<int>((x - firstPipX) / pipPitch) + 1);
        }
    }
}

// One frame of the screen's input; true when the player leaves.
bool settingsInput(App& app) {
    GameState& state = app.state;
    int& selection = state.settingsSelection;
    if (pressed(state, PadInput::Up)) {
        selection = (selection + rowCount - 1) % rowCount;
        playSystemSound(app, SystemSound::Select);
    }
    if (pressed(state, PadInput::Down)) {
        selection = (selection + 1) % rowCount;
        playSystemSound(app, SystemSound::Select);
    }
    const int pointed = rowMovedOnto(app, settingRows);
    if (pointed >= 0 && pointed != selection) {
        selection = pointed;
        playSystemSound(app, SystemSound::Select);
    }
    if (pressed(state, PadInput::Left)) setValue(app, selection, valueOf(state, selection) - 1);
    if (pressed(state, PadInput::Right) || pressed(state, PadInput::Decide))
        setValue(app, selection, valueOf(state, selection) + 1);
    if (state.mouseLeftCounter == 1) {
        const MousePoint point = mouseOnCanvas(app);
        if (within(point.x, backX, backWidth) && within(point.y, backY, backHeight)) return true;
        if (const int row = settingRows.rowAt(point); row >= 0) {
            selection = row;
            clickOnRow(app, row, point.x);
        }
    }
    return pressed(state, PadInput::Cancel) || state.mouseRightCounter == 1;
}

struct SettingsPictures {
    explicit SettingsPictures(Screen& s) : screen(s) {
        // Three names lie below the arrows, the strength's in the last
        // column.
        for (int row = 0; row < strengthRow; ++row)
            labels[row] =
                screen.cutImage(sheet, 0, row < 7 ? 32 * row : 264 + 32 * (row - 7), 200, 30);
        labels[strengthRow] = screen.cutImage(sheet, 670, 128, 200, 30);
        // The choices in one column, row after row, the recap's and the
        // strength's in a column of their own; the volumes' levels in another.
        for (int k = 0; k < choiceCells; ++k) {
            const bool recap = k >= firstChoice[recapRow];
            choices[k] = screen.cutImage(sheet, recap ? 670 : 210,
                                         32 * (recap ? k - firstChoice[recapRow] : k), 220, 30);
        }
        for (int level = 0; level < volumeSteps; ++level)
            volumes[level] = screen.cutImage(sheet, 440, 32 * level, 220, 30);
        // Without the four-colour sheet both sets show the two-colour faces.
        const std::array<ImageHandle, 2> sets{
            twoColourCards, fourColourCards == invalidHandle ? twoColourCards : fourColourCards};
        for (int set = 0; set < 2; ++set) {
            for (int suit = 0; suit < 4; ++suit) {
                for (int n = 0; n < 2; ++n) {
                    const int code = shownNumbers[n] * 4 + suit;
                    cards[set][suit * 2 + n] = screen.cutImage(
                        sets[set], 65 * (code / 4) + 1, 97 * (code % 4) + 1, 64, cardShownHeight);
                }
            }
        }
    }
    ~SettingsPictures() {
        for (const auto& set : cards)
            for (ImageHandle card : set) screen.deleteImage(card);
        for (ImageHandle image : labels) screen.deleteImage(image);
        for (ImageHandle image : choices) screen.deleteImage(image);
        for (ImageHandle image : volumes) screen.deleteImage(image);
        deletePictures(screen, {back, plate, cursor, rightArrow, leftArrow, fourColourCards,
                                twoColourCards, sheet, background});
    }
    SettingsPictures(const SettingsPictures&) = delete;
    SettingsPictures& operator=(const SettingsPictures&) = delete;

    // The choices' first cells, row by row (the volumes have their own);
    // the instruction pages and the frame rate say しない / する as
    // auto-pass does; the recap says いつも / ×1のときだけ, the strength
    // いつもの / 本気.
    static constexpr int firstChoice[rowCount] = {0, 3, 5, 0, 0, 7, 9, 5, 5, 11, 13};
    static constexpr int choiceCells = 15;

    ImageHandle valueImage(int row, int value) const {
        return isVolume(row) ? volumes[value] : choices[firstChoice[row] + value];
    }

    Screen& screen;
    ImageHandle background = screen.loadImage("data/res/config/settings.jpg");
    ImageHandle sheet = screen.loadImage("data/res/config/settings.png");
    ImageHandle twoColourCards = screen.loadImage("data/res/game/card.png");
    ImageHandle fourColourCards = screen.loadImage("data/res/game/card4.png");
    ImageHandle leftArrow = screen.cutImage(sheet, 0, 230, 24, 30);
    ImageHandle rightArrow = screen.cutImage(sheet, 30, 230, 24, 30);
    ImageHandle cursor = screen.cutImage(sheet, 60, 230, 22, 25);
    ImageHandle plate = screen.cutImage(sheet, 0, 360, 560, 32);
    ImageHandle back = screen.cutImage(sheet, 100, 230, 88, 30);
    std::array<ImageHandle, rowCount> labels{};
    std::array<ImageHandle, choiceCells> choices{};
    std::array<ImageHandle, volumeSteps> volumes{};
    std::array<std::array<ImageHandle, 8>, 2> cards{};
};

// The whole screen at the given brightness (for the fades); it only reads
// the state.
void drawSettings(App& app, const SettingsPictures& pictures, int level) {
    Screen& screen = app.platform.screen;
    const GameState& state = app.state;
    const Colour light = grey(level);
    drawPicture(screen, pictures.background, 0, 0, light);
    const int selected = state.settingsSelection;
    drawPicture(screen, pictures.plate, 40, rowTop(selected), light);
    drawPicture(screen, pictures.cursor, 46, rowTop(selected) + 3.5f, light);
    for (int row = 0; row < rowCount; ++row) {
        const float y = rowTop(row) + 1;
        // The arrows are dim beside the rows not chosen.
        const int arrowAlpha = row == selected ? 255 : 90;
        drawPicture(screen, pictures.labels[row], labelX, y, light);
        drawPicture(screen, pictures.leftArrow, leftArrowX, y, light, arrowAlpha);
        drawPicture(screen, pictures.valueImage(row, valueOf(state, row)), valueX, y, light);
        drawPicture(screen, pictures.rightArrow, rightArrowX, y, light, arrowAlpha);
    }
    const auto& cards = pictures.cards[state.options.fourColourSuits ? 1 : 0];
    for (int suit = 0; suit < 4; ++suit) {
        for (int n = 0; n < 2; ++n) {
            drawPicture(screen, cards[suit * 2 + n], cardsX + 124 * suit + 30 * n, cardsY, light);
        }
    }
    drawPicture(screen, pictures.back, backX, backY, light);
}

}  // namespace

void showSettings(App& app) {
    GameState& state = app.state;
    if (app.sceneEntered) app.sceneEntered("settings");
    const SettingsPictures pictures(app.platform.screen);
    // From the title the music has faded: the title's plays again, so that
    // its volume can be heard as it is set. Over a game, the game's goes on.
    if (state.music.musicState != MusicState::Playing) playMusic(app, titleMusic);
    state.settingsOpen = true;
    state.settingsOpenedWith = optionsToSave(state);
    state.settingsSelection = 0;
    auto screen = [&] {
        for (int i = 0; i < 15; ++i) {
            if (!nextFrame(app)) return;
            drawSettings(app, pictures, 17 * i);
        }
        notePointer(app);
        if (app.sceneEntered) app.sceneEntered("settings rows");
        for (;;) {
            if (!nextFrame(app)) return;
            const bool leaving = settingsInput(app);
            drawSettings(app, pictures, 255);
            if (leaving) break;
        }
        playSystemSound(app, SystemSound::Cancel);
        for (int i = 14; i >= 0; --i) {
            if (!nextFrame(app)) return;
            drawSettings(app, pictures, 17 * i);
        }
    };
    screen();
    state.settingsOpen = false;
    state.settingsOpenedWith.reset();
    // Back to the title through the pause menu keeps the changes too. A
    // file that cannot be written is said on standard error; the settings
    // still apply for this run.
    writeOptions(app);
}

}  // namespace kirari

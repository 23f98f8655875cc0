// Checks the generated tree the way the game will use it: every picture at
// the size its cells need, every sound decodable as 44.1 kHz stereo, the
// music list consistent with its title strips, the pieces long enough,
// unclipped, seamless and equally loud. Needs no display.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "build_settings.h"
#include "loudness.h"

namespace {

const std::filesystem::path root = KIRARI_RESOURCE_DIR;

struct PictureSize {
    const char* path;
    int width, height;
};

// Sizes worked out from the cells the game cuts: e.g. card.png's last column
// starts at 65 * 13 + 1 = 846 and is 64 wide (910); its last row starts at
// 97 * 3 + 1 = 292 and is 96 high (388).
const PictureSize pictures[] = {
    {"system/back.jpg", 640, 480},     {"fps/fps.png", 200, 60},
    {"game/back.jpg", 640, 480},       {"game/tback0.jpg", 320, 240},
    {"game/tback1.jpg", 320, 240},     {"game/tback2.jpg", 320, 240},
    {"game/tback3.jpg", 320, 240},     {"game/table.png", 209, 220},
    {"game/backtext.png", 400, 200},   {"game/chara.png", 164, 600},
    {"game/card.png", 910, 388},       {"game/card4.png", 910, 388},
    {"game/ok.png", 80, 100},          {"game/magicwnd.png", 823, 190},
    {"game/magic.png", 980, 720},      {"game/effect.png", 385, 23},
    {"game/mouse.png", 64, 32},        {"game/scoreback.jpg", 640, 480},
    {"title/title.jpg", 640, 480},     {"title/menu.png", 480, 505},
    {"title/howto.jpg", 640, 480},     {"title/purpose.jpg", 640, 480},
    {"config/back.jpg", 640, 480},     {"config/config.png", 491, 148},
    {"config/settings.jpg", 640, 480}, {"config/settings.png", 890, 392},
    {"listen/back.jpg", 640, 480},     {"circle/circle.png", 512, 320},
    {"pause/pause.png", 389, 273},     {"rules/page00.jpg", 640, 480},
    {"rules/page01.jpg", 640, 480},    {"rules/page02.jpg", 640, 480},
    {"rules/page03.jpg", 640, 480},    {"rules/page04.jpg", 640, 480},
    {"rules/page05.jpg", 640, 480},    {"rules/page06.jpg", 640, 480},
    {"rules/page07.jpg", 640, 480},    {"rules/page08.jpg", 640, 480},
    {"rules/page09.jpg", 640, 480},    {"rules/page10.jpg", 640, 480},
    {"rules/page11.jpg", 640, 480},    {"rules/page12.jpg", 640, 480},
    {"rules/page13.jpg", 640, 480},    {"rules/page14.jpg", 640, 480},
    {"rules/page15.jpg", 640, 480},    {"rules/page16.jpg", 640, 480},
    {"rules/page17.jpg", 640, 480},    {"rules/page18.jpg", 640, 480},
    {"rules/page19.jpg", 640, 480},    {"rules/page20.jpg", 640, 480},
    {"rules/parts.png", 280, 70},
};

const char* soundEffects[] = {"system/seselect.ogg", "system/seok.ogg",   "system/secancel.ogg",
                              "game/se_message.ogg", "game/se_magic.ogg", "game/se_put.ogg",
                              "game/se_pass.ogg",    "game/se_boo.ogg",   "game/se_throw.ogg",
                              "game/se_win.ogg"};

struct Decoded {
    long rate = 0;
    int channels = 0;
    std::vector<float> left, right;
    double seconds() const { return rate ? static_cast<double>(left.size()) / rate : 0; }
};

bool decode(const std::filesystem::path& file, Decoded& out) {
    OggVorbis_File vorbis;
    if (ov_fopen(file.string().c_str(), &vorbis) != 0) return false;
    vorbis_info* info = ov_info(&vorbis, -1);
    out.rate = info->rate;
    out.channels = info->channels;
    float** pcm = nullptr;
    int section = 0;
    long count;
    while ((count = ov_read_float(&vorbis, &pcm, 4096, &section)) > 0) {
        out.left.insert(out.left.end(), pcm[0], pcm[0] + count);
        out.right.insert(out.right.end(), pcm[out.channels > 1 ? 1 : 0],
                         pcm[out.channels > 1 ? 1 : 0] + count);
    }
    ov_clear(&vorbis);
    return count == 0;
}

float peakOf(const Decoded& sound) {
    float peak = 0;
    for (float v : sound.left) peak = std::max(peak, std::abs(v));
    for (float v : sound.right) peak = std::max(peak, std::abs(v));
    return peak;
}

// The music list: a count, then one path per token (the game's separators).
std::vector<std::string> readMusicList(int& count) {
    std::ifstream in(root / "listen/listen.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (char& c : text)
        if (c == ',' || c == '\r' || c == '\0') c = ' ';
    std::istringstream tokens(text);
    std::vector<std::string> entries;
    tokens >> count;
    for (std::string token; tokens >> token;) entries.push_back(token);
    return entries;
}

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// A picture's pixels as 8-bit RGBA, whatever the file's own format.
class Pixels {
public:
    explicit Pixels(const std::filesystem::path& file) {
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        if (loaded == nullptr) return;
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    ~Pixels() { SDL_FreeSurface(surface_); }
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;
    bool loaded() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    Rgba at(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        const Uint8* p = row + 4 * x;
        return {p[0], p[1], p[2], p[3]};
    }

private:
    SDL_Surface* surface_ = nullptr;
};

// Clearly one colour, not an edge blended with the white or gold beside it.
bool isRed(Rgba p) {
    return p.a > 200 && p.r > p.g + 100 && p.r > p.b + 100;
}
bool isBlue(Rgba p) {
    return p.a > 200 && p.b > p.r + 40 && p.b > p.g + 20;
}
bool isGreen(Rgba p) {
    return p.a > 200 && p.g > p.r + 40 && p.g > p.b + 30;
}
bool isBlack(Rgba p) {
    return p.a > 200 && std::max({p.r, p.g, p.b}) < 100;
}

class ResourceTree : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_Init(0);
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    }
    static void TearDownTestSuite() {
        IMG_Quit();
        SDL_Quit();
    }
};

TEST_F(ResourceTree, EveryPictureDecodesAtItsSize) {
    for (const PictureSize& expected : pictures) {
        SCOPED_TRACE(expected.path);
        SDL_Surface* surface = IMG_Load((root / expected.path).string().c_str());
        ASSERT_NE(surface, nullptr) << IMG_GetError();
        EXPECT_EQ(surface->w, expected.width);
        EXPECT_EQ(surface->h, expected.height);
        SDL_FreeSurface(surface);
    }
}

// card4.png is card.png with a colour for each suit: every clearly red pixel
// of a ♦ face is blue there and every black one of a ♣ face green, unless both
// sheets agree (a crown's jewel is red on every suit); ♠, ♥, the jokers and
// the back are the same pixels.
TEST_F(ResourceTree, FourColourCardsDifferOnlyInDiamondsAndClubsColours) {
    const Pixels two(root / "game/card.png"), four(root / "game/card4.png");
    ASSERT_TRUE(two.loaded() && four.loaded());
    ASSERT_EQ(four.width(), two.width());
    ASSERT_EQ(four.height(), two.height());
    for (int code = 0; code <= 54; ++code) {
        SCOPED_TRACE(code);
        const int x0 = 65 * (code / 4) + 1, y0 = 97 * (code % 4) + 1;
        const int suit = code < 52 ? code % 4 : -1;
        int recoloured = 0, missed = 0, changed = 0;
        for (int y = y0; y < y0 + 96; ++y) {
            for (int x = x0; x < x0 + 64; ++x) {
                const Rgba before = two.at(x, y), after = four.at(x, y);
                if (before == after) continue;
                ++changed;
                if (suit == 2 && isRed(before)) (isBlue(after) ? recoloured : missed) += 1;
                if (suit == 3 && isBlack(before)) (isGreen(after) ? recoloured : missed) += 1;
            }
        }
        if (suit == 2 || suit == 3) {
            EXPECT_EQ(missed, 0);
            EXPECT_GT(recoloured, 200);  // two indexes and the pips or a court's letter
        } else {
            EXPECT_EQ(changed, 0);
        }
    }
}

// The hand's back rows show only each card's top 36 pixels, the next row's
// edge and shade over their last: the corner index, rank and suit, must lie
// whole above row 35. In the index's column the ink falls into two runs of
// rows, the rank and then the suit.
TEST_F(ResourceTree, CornerIndexFitsTheStripABackRowShows) {
    const Pixels cards(root / "game/card.png");
    ASSERT_TRUE(cards.loaded());
    for (int code = 0; code < 52; ++code) {
        SCOPED_TRACE(code);
        const int x0 = 65 * (code / 4) + 1, y0 = 97 * (code % 4) + 1;
        std::vector<bool> inked;
        for (int y = 0; y < 48; ++y) {
            int ink = 0;
            for (int x = 2; x < 20; ++x) {
                const Rgba p = cards.at(x0 + x, y0 + y);
                ink += isRed(p) || isBlack(p);
            }
            inked.push_back(ink > 0);
        }
        int runs = 0, suitEnd = -1;
        for (int y = 0; y < 48; ++y) {
            if (inked[y] && (y == 0 || !inked[y - 1])) ++runs;
            if (runs == 2 && inked[y]) suitEnd = y;
            if (runs > 2) break;
        }
        EXPECT_GE(runs, 2);
        EXPECT_GE(suitEnd, 0);
        EXPECT_LT(suitEnd, 35);
    }
}

TEST_F(ResourceTree, ResourceCheckHoldsTheBuildValueLittleEndian) {
    std::ifstream in(root / "nerio.als", std::ios::binary);
    unsigned char bytes[5] = {};
    in.read(reinterpret_cast<char*>(bytes), 5);
    ASSERT_EQ(in.gcount(), 4);
    std::uint32_t value =
        bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    EXPECT_EQ(value, kirari::settings::resourceCheckValue);
}

TEST_F(ResourceTree, SoundEffectsAreShortUnclippedStereo) {
    for (const char* path : soundEffects) {
        SCOPED_TRACE(path);
        Decoded sound;
        ASSERT_TRUE(decode(root / path, sound));
        EXPECT_EQ(sound.rate, 44100);
        EXPECT_EQ(sound.channels, 2);
        EXPECT_GT(sound.seconds(), 0.05);
        EXPECT_LT(sound.seconds(), 1.0);
        EXPECT_LT(peakOf(sound), 0.99f);
    }
    // The jingle fits the logo's 115 frames of 31 ms.
    Decoded jingle;
    ASSERT_TRUE(decode(root / "circle/circle.ogg", jingle));
    EXPECT_EQ(jingle.channels, 2);
    EXPECT_GT(jingle.seconds(), 2.0);
    EXPECT_LE(jingle.seconds(), 115 * 0.031 + 0.01);
}

TEST_F(ResourceTree, MusicListMatchesItsStripsAndNamesThePiecesTheGamePlays) {
    int count = 0;
    std::vector<std::string> entries = readMusicList(count);
    ASSERT_GE(count, 5);
    EXPECT_EQ(static_cast<std::size_t>(count), entries.size());
    for (const char* needed :
         {"data/res/title/title.ogg", "data/res/game/bgm.ogg", "data/res/game/result.ogg"})
        EXPECT_NE(std::find(entries.begin(), entries.end(), needed), entries.end()) << needed;
    for (const std::string& entry : entries)
        EXPECT_LE(entry.size(), 31u) << entry;  // the player keeps 31 characters
    // One 256 x 28 strip per piece, 30 pixels apart.
    SDL_Surface* strips = IMG_Load((root / "listen/listen.png").string().c_str());
    ASSERT_NE(strips, nullptr);
    EXPECT_EQ(strips->w, 256);
    EXPECT_EQ(strips->h, 30 * count - 2);
    SDL_FreeSurface(strips);
}

TEST_F(ResourceTree, PiecesLoopSeamlesslyAtOneLoudness) {
    int count = 0;
    std::vector<std::string> entries = readMusicList(count);
    ASSERT_FALSE(entries.empty());
    std::vector<double> loudness;
    for (const std::string& entry : entries) {
        SCOPED_TRACE(entry);
        ASSERT_EQ(entry.rfind("data/res/", 0), 0u);
        Decoded sound;
        ASSERT_TRUE(decode(root / entry.substr(9), sound));
        EXPECT_EQ(sound.rate, 44100);
        EXPECT_EQ(sound.channels, 2);
        EXPECT_GE(sound.seconds(), 45.0);
        EXPECT_LE(sound.seconds(), 120.0);
        EXPECT_LT(peakOf(sound), 0.99f);
        // The step from the last sample back to the first is no bigger than
        // the ordinary steps inside the piece (a click would stand out).
        std::vector<float> steps;
        for (std::size_t i = 1; i < sound.left.size(); ++i)
            steps.push_back(std::abs(sound.left[i] - sound.left[i - 1]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        float ordinary = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::abs(sound.left.front() - sound.left.back()), ordinary);
        EXPECT_LE(std::abs(sound.right.front() - sound.right.back()), ordinary);
        loudness.push_back(resgen::weightedLoudness(sound.left, sound.right, 44100));
        std::printf("%-28s %6.1f s  loudness %6.2f dB  peak %6.2f dBFS\n", entry.c_str(),
                    sound.seconds(), loudness.back(), 20 * std::log10(peakOf(sound)));
    }
    auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
    EXPECT_LE(*loudest - *quietest, 2.0);
}

}  // namespace

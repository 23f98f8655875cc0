// resgen OUTPUT_DIR [--contact-sheet FILE]
// Writes every picture, sound and piece of music of the resource tree, and the
// music list, below OUTPUT_DIR (the resource check nerio.als is written by
// make_resource_check). The same build writes the same bytes.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio.h"
#include "pictures.h"

namespace {

bool writeMusicList(const std::filesystem::path& file,
                    const std::vector<resgen::MusicTitle>& music) {
    // Binary mode keeps each line end a single byte on every platform.
    std::ofstream out(file, std::ios::binary);
    out << music.size() << "\n";
    for (const auto& piece : music) out << piece.path << "\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::string outputDir, contactSheetFile;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option given last, without its file, fails this test and the next one too, as it
        // begins with two dashes, and so ends in the usage message.
        if (arg == "--contact-sheet" && i + 1 < argc)
            contactSheetFile = argv[++i];
        else if (outputDir.empty() && arg.rfind("--", 0) != 0)
            outputDir = arg;
        else {
            std::fprintf(stderr, "usage: resgen OUTPUT_DIR [--contact-sheet FILE]\n");
            return 2;
        }
    }
    if (outputDir.empty()) {
        std::fprintf(stderr, "usage: resgen OUTPUT_DIR [--contact-sheet FILE]\n");
        return 2;
    }
    namespace fs = std::filesystem;
    fs::path root = outputDir;

    // Only software surfaces are used: no window, no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(0) != 0 ||
        (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & (IMG_INIT_PNG | IMG_INIT_JPG)) == 0) {
        std::fprintf(stderr, "resgen: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    // The start checks come before the clearing below, so a missing font leaves an earlier output
    // tree untouched.
    if (!resgen::startFonts()) {
        std::fprintf(stderr,
                     "resgen: the IPAGothic face is not installed (fonts-ipafont-gothic)\n");
        return 1;
    }

    // Built first because screenPictures takes it; the same list is written to listen.txt at the
    // end, so both show one order. Nothing is rendered here.
    std::vector<resgen::MusicTitle> music;
    for (const auto& piece : resgen::musicPieces()) music.push_back({piece.path, piece.title});

    // All pictures stay in memory together, since the contact sheet is made from the complete
    // list.
    std::vector<resgen::Picture> pictures = resgen::gamePictures();
    for (auto& picture : resgen::screenPictures(music)) pictures.push_back(std::move(picture));
    for (auto& picture : resgen::rulesPictures()) pictures.push_back(std::move(picture));
    for (auto& picture : resgen::iconPictures()) pictures.push_back(std::move(picture));

    // The areas written here are cleared first, so a file the generator no
    // longer makes cannot linger and be packed; anything else stays.
    for (const char* area : {"system", "fps", "game", "title", "config", "listen", "circle",
                             "pause", "rules", "icon"}) {
        // With an error code the call does not throw, and an area that does not exist yet is no
        // error.
        std::error_code error;
        fs::remove_all(root / area, error);
    }
    bool ok = true;
    // Creates the parent directories and hands the path back. An error is not reported here but
    // left to the write that follows, whose result is checked.
    auto prepare = [&](const fs::path& file) {
        std::error_code error;
        fs::create_directories(file.parent_path(), error);
        return file;
    };
    for (const auto& picture : pictures) {
        fs::path file = prepare(root / picture.path);
        // The extension alone picks the encoder: exactly ".jpg" gives JPEG, anything else PNG.
        bool jpeg = file.extension() == ".jpg";
        bool written = jpeg ? resgen::saveJpeg(picture.canvas, file.string())
                            : resgen::savePng(picture.canvas, file.string());
        if (!written) {
            std::fprintf(stderr, "resgen: cannot write %s\n", file.string().c_str());
            // A failed write does not end the run: the remaining files are still made and the exit
            // code becomes 1.
            ok = false;
        }
    }
    if (!contactSheetFile.empty() &&
        !resgen::savePng(resgen::contactSheet(pictures), contactSheetFile)) {
        std::fprintf(stderr, "resgen: cannot write %s\n", contactSheetFile.c_str());
        ok = false;
    }
    resgen::stopFonts();

    // Counts on through effects and music, so each Ogg file gets its own number, the same in every
    // run. Adding an effect shifts the numbers of all files after it.
    std::uint32_t serial = 1;
    for (const auto& effect : resgen::soundEffects()) {
        fs::path file = prepare(root / effect.path);
        if (!resgen::writeOgg(effect.render(), file.string(), 0.4f, serial++)) ok = false;
    }
    for (const auto& piece : resgen::musicPieces()) {
        // Cuts nine characters by length, without comparing them: "data/res/game/bgm.ogg" becomes
        // "game/bgm.ogg" below the root. The music list keeps the full path.
        fs::path file = prepare(root / piece.path.substr(std::string("data/res/").size()));
        resgen::Stereo sound = piece.render();
        std::printf("%-28s %6.1f s  %6.1f dB loudness  peak %5.1f dBFS\n", piece.path.c_str(),
                    sound.left.size() / static_cast<double>(resgen::sampleRate),
                    resgen::loudness(sound), resgen::peakDecibels(sound));
        if (!resgen::writeOgg(sound, file.string(), 0.25f, serial++)) ok = false;
    }
    // The call stands left of && so that the list is written even when ok is already false.
    ok = writeMusicList(prepare(root / "listen/listen.txt"), music) && ok;
    IMG_Quit();
    SDL_Quit();
    return ok ? 0 : 1;
}

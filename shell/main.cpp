// The entry point: find data/ (beside the executable or installed), decide
// where saved files go, take their lock, open the platform and run the
// scene loop until something ends the program.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_file_access.h"
#include "build_settings.h"
#include "platform/scratch_folder.h"
#include "platform/sdl_platform.h"
#include "platform/single_copy_lock.h"
#include "platform/user_folders.h"
#include "platform/whole_file.h"
#include "program_version.h"
#include "services/game_folder.h"
#include "services/saved_files.h"
#include "shell/options.h"
#include "shell/replay.h"
#include "shell/shell.h"
#include "shell/window_autoplay.h"

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A staged run (an autoplay from a seed, or one keeping screenshots) plays
// a series of its own, as a replay does: nothing of it joins the player's.
bool stagedRun(const kirari::Options& options) {
    return options.autoplay != 0 && (options.seed || !options.screenshots.empty());
}

// Plays a replay file in the window and prints the state it ends in.
int replayInWindow(kirari::SdlPlatform& sdl, const std::string& path, bool fullScreen,
                   const kirari::GameOptions& playerOptions) {
    const auto bytes = kirari::readWholeFile(path);
    if (!bytes) {
        std::fprintf(stderr, "kirari: %s cannot be read\n", path.c_str());
        return 2;
    }
    std::string failure;
    const auto replay = kirari::decodeReplay(*bytes, kirari::settings::buildId, failure);
    if (!replay) {
        std::fprintf(stderr, "kirari: %s: %s\n", path.c_str(), failure.c_str());
        return 2;
    }
    const kirari::ReplayOutcome outcome =
        kirari::playReplay(sdl.platform(), *replay, fullScreen, playerOptions);
    if (!outcome.failure.empty()) std::fprintf(stderr, "kirari: %s\n", outcome.failure.c_str());
    if (outcome.played) std::printf("state hash %s\n", kirari::hashText(outcome.hash).c_str());
    return outcome.status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const auto options = kirari::parseOptions(arguments);
    if (!options) return 2;
    if (options->help) {
        std::fputs(kirari::usage, stdout);
        return 0;
    }
    if (options->version) {
        std::printf("kirari %s\n", kirari::settings::programVersion);
        return 0;
    }
    // The game reads data/ relative to its own folder, whatever directory it
    // was started from.
    const auto gameFolder = kirari::enterGameFolder();
    if (!gameFolder) {
        std::fprintf(stderr, "kirari: cannot find the folder of the executable\n");
        return 1;
    }
    // First the folder is chosen, then its lock taken, and only then is
    // anything written: a copy refused for another on the same folder
    // leaves it as it found it.
    const kirari::SavedFolderChoice choice =
        gameFolder->kind == kirari::GameFolderKind::Installed
            ? kirari::installedSavedFolder(environment("XDG_DATA_HOME"), kirari::homeFolder())
            : kirari::chooseSavedFolder(environment("XDG_DATA_HOME"), kirari::homeFolder());
    const bool staged = stagedRun(*options);
    kirari::SingleCopyLock lock;
    std::optional<kirari::ScratchFolder> scratch;
    // A replay only reads the player's settings here: it plays in a folder
    // of its own.
    std::string savedFolder = choice.playersFolder();
    if (options->replay.empty()) {
        if (!staged && !choice.said.empty()) std::fprintf(stderr, "%s\n", choice.said.c_str());
        if (staged || choice.folder.empty()) {
            // Nothing this run writes is kept: it plays on a copy of the
            // player's settings (staged) or of what it cannot save, with no
            // lock, since no other copy can reach its folder.
            scratch.emplace("", "kirari-run");
            if (scratch->path().empty()) {
                std::fprintf(stderr, "kirari: cannot make a folder for this run's saved files\n");
                return 1;
            }
            kirari::copySavedFiles(choice.playersFolder(), scratch->path(), staged);
            savedFolder = scratch->path();
        } else {
            std::string failure;
            if (!lock.take(choice.folder, failure)) {
                std::fprintf(stderr, "kirari: %s\n", failure.c_str());
                return 1;
            }
            if (const std::string copied = kirari::copySavedFiles(choice.copiedFrom, choice.folder);
                !copied.empty()) {
                std::fprintf(stderr, "kirari: the saved files of %s (%s) were copied to %s\n",
                             choice.copiedFrom.c_str(), copied.c_str(), choice.folder.c_str());
            }
        }
    }
    // Resources come from the archives beside data/res when they are there.
    kirari::ArchiveFileAccess files;
    files.setArchiveAccess(true);
    files.setExtension("am");
    files.setKeyString(kirari::settings::archiveKey);
    kirari::SdlPlatform sdl(files);
    kirari::FrameCalendar frameCalendar(sdl.platform().clock);
    const bool seededAutoplay = options->autoplay != 0 && options->seed;
    const kirari::Platform real = sdl.platform();
    auto app = std::make_unique<kirari::App>(kirari::App{
        kirari::Platform{real.screen, real.sound, real.input,
                         seededAutoplay ? static_cast<kirari::Clock&>(frameCalendar) : real.clock,
                         real.system, real.files},
        {}});
    frameCalendar.follow(app->state);
    app->fixedSeed = options->seed;
    app->fullScreenAsked = options->fullScreen;
    app->speedAsked = options->speed;
    app->state.savedFolder = savedFolder;
    // A replay keeps its saved files apart from the player's (a mode asked
    // for or switched to while it plays is not remembered), but it opens in
    // the player's display mode and with the player's settings, but for
    // those that change the game.
    if (!options->replay.empty()) {
        // A player with no saved folder has the defaults.
        const bool hasFolder = !savedFolder.empty();
        const bool fullScreen = options->fullScreen ? *options->fullScreen
                                                    : !hasFolder || kirari::readDisplayMode(*app);
        kirari::GameOptions playerOptions =
            hasFolder ? kirari::readOptions(*app) : kirari::GameOptions{};
        if (options->speed) playerOptions.speed = *options->speed;
        return replayInWindow(sdl, options->replay, fullScreen, playerOptions);
    }

    // A recording goes out as the session runs, so a crash leaves all but
    // its last few frames.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> recordFile(nullptr, std::fclose);
    std::optional<kirari::SessionInput> session;
    if (!options->record.empty()) {
        recordFile.reset(std::fopen(options->record.c_str(), "wb"));
        if (!recordFile) {
            std::fprintf(stderr, "kirari: %s cannot be written\n", options->record.c_str());
            return 2;
        }
        kirari::ReplayHeader header;
        header.buildId = kirari::settings::buildId;
        header.fixedSeed = options->seed;
        header.calendarStart = sdl.platform().clock.calendarSeconds();
        kirari::captureSavedFiles(*app, header);
        std::FILE* out = recordFile.get();
        session.emplace(kirari::SessionInput::recording(
            sdl.platform(), header,
            [out, path = options->record](std::span<const std::uint8_t> bytes) {
                if (std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() &&
                    std::fflush(out) == 0) {
                    return true;
                }
                // Said once: the session writes nothing more after this.
                std::fprintf(stderr,
                             "kirari: %s cannot be written (%s); the game goes on unrecorded\n",
                             path.c_str(), std::strerror(errno));
                return false;
            }));
        app = std::make_unique<kirari::App>(kirari::App{session->platform(), {}});
        app->fixedSeed = options->seed;
        app->fullScreenAsked = options->fullScreen;
        app->speedAsked = options->speed;
        app->state.savedFolder = savedFolder;
        // The session plays with the settings its header says, whatever
        // happens to opt.am before start-up reads it.
        app->recordedOptions = header.options;
        app->historyHidden = true;
    }

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> sceneLog(nullptr, std::fclose);
    if (!options->sceneLog.empty()) {
        sceneLog.reset(std::fopen(options->sceneLog.c_str(), "a"));
        if (!sceneLog) {
            std::fprintf(stderr, "kirari: %s cannot be written\n", options->sceneLog.c_str());
            return 2;
        }
        app->sceneEntered = [log = sceneLog.get()](std::string_view scene) {
            std::fprintf(log, "%.*s\n", static_cast<int>(scene.size()), scene.data());
            std::fflush(log);
        };
    }

    std::unique_ptr<kirari::WindowAutoplay> autoplay;
    if (options->autoplay != 0) {
        autoplay = std::make_unique<kirari::WindowAutoplay>(
            app->state, options->autoplay, options->screenshots, options->newcomerShots,
            [&sdl](const std::string& path) { return sdl.saveCanvas(path.c_str()); });
        app->frameHook = [&autoplay](kirari::App& running) { autoplay->frame(running); };
    }
    try {
        kirari::runSceneLoop(*app);
    } catch (const kirari::ProgramEnd& end) {
        if (!end.failure.empty()) std::fprintf(stderr, "kirari: %s\n", end.failure.c_str());
        // An autoplayed session says where it ended too, so that runs of one
        // seed can be compared (at each speed, say); one that failed has
        // nothing to compare.
        if (autoplay && end.status == 0)
            std::printf("state hash %s\n", kirari::hashText(kirari::stateHash(app->state)).c_str());
        if (!session) return end.status;
        session->finish();
        bool recorded = !session->recordingFailed();
        if (std::fclose(recordFile.release()) != 0 && recorded) {
            std::fprintf(stderr, "kirari: %s cannot be written (%s)\n", options->record.c_str(),
                         std::strerror(errno));
            recorded = false;
        }
        std::printf("state hash %s\n", kirari::hashText(kirari::stateHash(app->state)).c_str());
        // The game ended as it should, but the recording asked for is not whole.
        return end.status == 0 && !recorded ? 1 : end.status;
    }
}

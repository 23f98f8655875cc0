/*
 * Answers the audio calls with fixed results: no sound effects, five music pieces whose third
 * member is empty, levels of 0, and an Ogg write that reports success without creating a file.
 */
#include "audio.h"
#include "pictures.h"
namespace resgen {

std::vector<SoundEffect> soundEffects() { return {}; }
std::vector<MusicPiece> musicPieces() { return {{"data/res/title/title.ogg","きらりのテーマ",{}},{"data/res/game/bgm.ogg","作戦タイム",{}},{"data/res/game/result.ogg","おめでとう！",{}},{"data/res/listen/lounge.ogg","夜のラウンジ",{}},{"data/res/listen/lullaby.ogg","星のオルゴール",{}}}; }
double loudness(const Stereo&) { return 0; }
double peakDecibels(const Stereo&) { return 0; }
bool writeOgg(const Stereo&, const std::string&, float, std::uint32_t) { return true; }
}

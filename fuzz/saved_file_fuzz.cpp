// Any bytes as a saved file of each payload size the game reads.
#include <cstddef>
#include <cstdint>

#include "build_settings.h"
#include "state/saved_file_format.h"

using namespace kirari;

// Decoded values and refusals are both dropped: a run fails only by crashing, hanging or tripping
// a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> file(data, size);
    SharedRandom random;
    std::string badField;
    // The same bytes are tried at each size in turn, so no input byte is spent on choosing one.
    for (std::size_t payloadSize :
         {padButtonConfigSize, progressRecordSize, scoreFileSize, displayModeSize, optionsSize}) {
        auto payload = decodeSavedFile(file, payloadSize, random, settings::buildId);
        // A payload of scoreFileSize matches no branch below, so its test ends with
        // decodeSavedFile.
        if (payload && payloadSize == progressRecordSize) {
            // A fixed-size span over a payload of another length is undefined behaviour, hence the
            // size test before each decoder.
            decodeProgressRecord(std::span<const std::uint8_t, progressRecordSize>(*payload),
                                 badField);
        } else if (payload && payloadSize == padButtonConfigSize) {
            decodePadButtonConfig(std::span<const std::uint8_t, padButtonConfigSize>(*payload),
                                  badField);
        } else if (payload && payloadSize == displayModeSize) {
            decodeDisplayMode(std::span<const std::uint8_t, displayModeSize>(*payload), badField);
        } else if (payload && payloadSize == optionsSize) {
            decodeOptions(std::span<const std::uint8_t, optionsSize>(*payload), badField);
        }
    }
    return 0;
}

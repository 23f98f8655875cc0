// Any bytes as the history log and as its running totals. The quick reader
// of the game's own lines and the general JSON reader must agree on every
// line, and whatever the totals file holds is either refused or figures
// that agree with themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "state/game_history.h"

using namespace kirari;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    HistoryRead read = readHistory(bytes);
    if (read.wholeLength > size) std::abort();

    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        auto quick = decodeHistoryLine(line);
        if (quick != decodeHistoryLineInGeneral(line)) std::abort();
        // A line read is a line the game could have written, and writes back alike.
        if (quick && decodeHistoryLine(encodeHistoryLine(*quick)) != quick) std::abort();
        start = end + 1;
    }

    if (auto totals = decodeHistoryTotals(text)) {
        if (decodeHistoryTotals(encodeHistoryTotals(*totals)) != totals) std::abort();
        HistoryTotals added = totals->totals;
        GameRecord game;
        game.game = 1;
        game.places = {0, 1, 2, 3};
        added.add(game);  // must not overflow on figures the reader took
    }
    return 0;
}

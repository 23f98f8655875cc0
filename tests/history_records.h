// Made-up but sane history lines for the tests: a series of games with
// shuffled places, points, exchanges and rules, ending ten minutes apart.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "state/game_history.h"

namespace kirari {

// The draws depend on the seed and not on the number of games, so a longer history begins with the
// shorter one: 81 games are the 80 of the same seed and firstEnd plus one more. Adding or moving a
// call of next shifts the values drawn after it.
inline std::vector<GameRecord> madeUpHistory(int games, std::int64_t firstEnd,
                                             std::uint32_t seed = 1) {
    std::uint64_t state = seed * 2654435761ULL + 1;
    // Gives 0 to below - 1, so below must be positive. The state wraps at 64 bits by design, and
    // the low bits are dropped because they repeat after short periods.
    auto next = [&](int below) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(below));
    };
    std::vector<GameRecord> records;
    std::array<int, seatCount> totals{};
    // Minus one stands for no title, so the first game has no exchange.
    std::array<int, seatCount> lastPlaces{-1, -1, -1, -1};
    for (int game = 1; game <= games; ++game) {
        GameRecord record;
        record.game = game;
        record.endedAt = firstEnd + (game - 1) * 600LL;
        record.startTitles = lastPlaces;
        if (lastPlaces[0] >= 0) {
            // 大貧民 gives 大富豪 two cards, 貧民 gives 富豪 one, and back.
            auto seatOf = [&](int place) {
                // Places are a permutation of 0 to 3, so the search finds a seat for each place
                // asked.
                return static_cast<int>(std::find(lastPlaces.begin(), lastPlaces.end(), place) -
                                        lastPlaces.begin());
            };
            int card = next(40);
            record.exchange = {{seatOf(3), seatOf(0), card},     {seatOf(3), seatOf(0), card + 1},
                               {seatOf(2), seatOf(1), card + 2}, {seatOf(0), seatOf(3), card + 3},
                               {seatOf(0), seatOf(3), card + 4}, {seatOf(1), seatOf(2), card + 5}};
        }
        std::array<int, seatCount> order{0, 1, 2, 3};
        // A Fisher-Yates shuffle: drawing from index + 1 lets an entry stay where it is.
        for (int index = seatCount - 1; index > 0; --index)
            std::swap(order[static_cast<std::size_t>(index)],
                      order[static_cast<std::size_t>(next(index + 1))]);
        for (std::size_t seat = 0; seat < seatCount; ++seat) {
            record.places[seat] = order[seat];
            record.gamePoints[seat] = next(3000) - 200;
            totals[seat] += record.gamePoints[seat];
            record.totalPoints[seat] = totals[seat];
            // One entry in eight draws a count, and that draw may still be 0.
            for (std::size_t rule = 0; rule < localRuleCount; ++rule)
                record.rulesFired[seat][rule] = next(8) == 0 ? next(4) : 0;
        }
        record.frames = 3000 + next(20000);
        record.automaticMessages = next(2) == 1;
        record.autoPass = next(2) == 1;
        // Taken from the current state without advancing it.
        record.seed = static_cast<std::uint32_t>(state >> 20);
        record.drawsBefore = static_cast<std::uint32_t>(next(100000));
        lastPlaces = record.places;
        records.push_back(record);
    }
    return records;
}

}  // namespace kirari

// The statistics pages in a real window, reached as a player would: 戦績を見る
// on the title, through the two records pages. With a history of a few
// hundred games every page and every span is saved, and the past games'
// list is opened and left; with none the one page saying so is saved. The
// screens go to the build folder's statistics_screen/ folder for a person
// to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "game_process.h"
#include "state/game_history.h"

// Last: it brings in the X headers, whose macros (None, Status) clash with
// names in the others.
#include "window_session.h"

namespace {

namespace fs = std::filesystem;
using namespace kirari::game_process;
using namespace std::chrono_literals;

class StatisticsWindowTest : public WindowSessionTest {
protected:
    StatisticsWindowTest() : WindowSessionTest("kirari_statistics_test_", "statistics_screen") {}

    // `count` games, four hours apart up to now, so that the last 30 days
    // hold fewer than all and more than the last 100: seat 0 a little
    // better than the others, the rules fired now and then, a hint asked
    // in every seventh game.
    void writeHistory(int count) {
        const fs::path saved = folder / "game" / "data" / "sd";
        fs::create_directories(saved);
        std::ofstream out(saved / "history.jsonl", std::ios::binary);
        std::mt19937 random(21);
        constexpr std::array<int, 4> placeBonus{1000, 500, 250, 100};
        std::array<int, 4> titles{-1, -1, -1, -1};
        std::array<int, 4> totals{};
        const std::int64_t now = std::time(nullptr);
        for (int n = 1; n <= count; ++n) {
            kirari::GameRecord record;
            record.game = n;
            record.endedAt = now - static_cast<std::int64_t>(count - n) * 4 * 60 * 60 - 60;
            record.startTitles = titles;
            std::array<int, 4> places{0, 1, 2, 3};
            std::shuffle(places.begin(), places.end(), random);
            // Seat 0 moves up a place now and then.
            if (random() % 3 == 0 && places[0] > 0) {
                const int better = places[0] - 1;
                for (int seat = 1; seat < 4; ++seat) {
                    if (places[seat] == better) std::swap(places[0], places[seat]);
                }
            }
            record.places = places;
            for (int seat = 0; seat < 4; ++seat) {
                int points = placeBonus[places[seat]];
                for (int rule = 0; rule < kirari::localRuleCount; ++rule) {
                    if (rule == 11) continue;  // nothing fires エンペラー
                    const int odds = rule >= 14 ? 40 : 6;
                    if (random() % odds == 0) {
                        ++record.rulesFired[seat][rule];
                        points += kirari::localRuleBonuses[rule];
                    }
                }
                record.gamePoints[seat] = points;
                totals[seat] += points;
            }
            record.totalPoints = totals;
            record.frames = 3000 + static_cast<int>(random() % 2000);
            record.seed = static_cast<std::uint32_t>(random());
            record.hints = n % 7 == 0 ? 1 : 0;
            out << kirari::encodeHistoryLine(record) << '\n';
            titles = places;
        }
    }

    // From the title through 戦績を見る's two records pages to the first
    // statistics page, which the game tells as `page` once it takes keys.
    bool reachStatistics(const std::string& page) {
        return at("title prompt") && pressFor(XK_z, "title menu") && x.tap(XK_Down) &&
               pressFor(XK_z, "records page 1") && pressFor(XK_z, "records page 2") &&
               pressFor(XK_z, page);
    }
};

TEST_F(StatisticsWindowTest, AFewHundredGamesPageBySpanAndPage) {
    ASSERT_TRUE(x.open());
    writeHistory(300);
    start({"--window"});
    ASSERT_TRUE(reachStatistics("statistics page 1, all games")) << story();
    look("1-summary-all");
    ASSERT_TRUE(pressFor(XK_Right, "statistics page 1, last 100 games")) << story();
    look("2-summary-last-100");
    ASSERT_TRUE(pressFor(XK_Right, "statistics page 1, last 30 days")) << story();
    look("3-summary-last-30-days");
    ASSERT_TRUE(pressFor(XK_Left, "statistics page 1, last 100 games")) << story();
    ASSERT_TRUE(pressFor(XK_Left, "statistics page 1, all games")) << story();
    // H leaves out the games with hints, and counts them again.
    ASSERT_TRUE(pressFor(XK_h, "statistics page 1, all games, without hints")) << story();
    look("3a-summary-all-without-hints");
    ASSERT_TRUE(pressFor(XK_h, "statistics page 1, all games")) << story();
    ASSERT_TRUE(pressFor(XK_z, "statistics page 2, all games")) << story();
    look("4-recent-games");
    ASSERT_TRUE(pressFor(XK_z, "statistics page 3, all games")) << story();
    look("5-opponents");
    ASSERT_TRUE(pressFor(XK_z, "statistics page 4, all games")) << story();
    look("6-place-by-starting-title");
    ASSERT_TRUE(pressFor(XK_z, "statistics page 5, all games")) << story();
    look("7-rules");
    // 過去のゲームを見る: marked with Down, opened with Z, left with X.
    ASSERT_TRUE(pressFor(XK_Down, "statistics page 5, all games, past games marked")) << story();
    look("8-past-games-marked");
    ASSERT_TRUE(pressFor(XK_z, "past games list")) << story();
    look("9-past-games");
    ASSERT_TRUE(pressFor(XK_x, "statistics page 5, all games, past games marked")) << story();
    look("10-back-on-the-rules");
    // X leaves for the title.
    ASSERT_TRUE(pressFor(XK_x, "title prompt")) << story();
    EXPECT_EQ(failure().find("damaged"), std::string::npos) << failure();
}

TEST_F(StatisticsWindowTest, NoHistorySaysSo) {
    ASSERT_TRUE(x.open());
    start({"--window"});
    ASSERT_TRUE(reachStatistics("statistics page, no history")) << story();
    look("0-no-history");
    ASSERT_TRUE(pressFor(XK_z, "title prompt")) << story();
}

}  // namespace

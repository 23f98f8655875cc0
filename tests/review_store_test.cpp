// The games kept to watch again: the entry's bytes both ways, refused when
// damaged; the rolling store of the last hundred; the table a past game
// shows at each step.
#include "services/review_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "game_screen/game_resources.h"
#include "game_screen/review_screen.h"
#include "services/frame_services.h"
#include "state/review_format.h"
#include "table_fixture.h"
#include "temp_folder.h"

namespace kirari {
namespace {

// Seat s is dealt cards 13s .. 13s + 12; the jokers are left over. Seat 0
// leads its card 0, seat 1 covers it with 14, seats 2, 3 and 0 pass and the
// field is swept; seat 1 leads 15 and 16 in the next trick, which fires 8切り.
GameChronicle smallGame() {
    GameChronicle chronicle;
    chronicle.seed = 1234;
    chronicle.drawsBefore = 56;
    chronicle.startTitles = {2, 0, 3, 1};
    for (Card card = 0; card < deckSize; ++card) {
        const auto seat = static_cast<std::int8_t>(card < 52 ? card / 13 : outOfPlay);
        chronicle.dealtPlaces[static_cast<std::size_t>(card)] = seat;
        if (card < 52) chronicle.dealt[static_cast<std::size_t>(seat)].push_back(card);
    }
    chronicle.exchangedPlaces = chronicle.dealtPlaces;
    CardPlaces places = chronicle.dealtPlaces;
    // A play sweeps what lay on the field out of play.
    const auto add = [&](ChronicleMove::Kind kind, int seat, std::vector<Card> cards, int trick,
                         std::vector<MessageCode> rules = {}) {
        if (kind == ChronicleMove::Play) {
            for (auto& place : places) {
                if (place == onField) place = outOfPlay;
            }
            for (const Card card : cards) places[static_cast<std::size_t>(card)] = onField;
        }
        ChronicleMove move;
        move.kind = kind;
        move.seat = seat;
        move.cards = std::move(cards);
        move.rules = std::move(rules);
        move.trick = trick;
        move.places = places;
        chronicle.moves.push_back(move);
    };
    add(ChronicleMove::Play, 0, {0}, 0);
    add(ChronicleMove::Play, 1, {14}, 0);
    add(ChronicleMove::Pass, 2, {}, 0);
    add(ChronicleMove::Pass, 3, {}, 0);
    add(ChronicleMove::Pass, 0, {}, 0);
    add(ChronicleMove::Play, 1, {16, 15}, 1, {MessageCode::EightCut});
    chronicle.moves.back().placesAfter = {-1, 0, -1, -1};
    chronicle.trick = 1;
    chronicle.rulesFired[1][0] = 1;
    return chronicle;
}

GameRecord recordOf(int game, std::int64_t endedAt) {
    GameRecord record;
    record.game = game;
    record.endedAt = endedAt;
    record.places = {1, 0, 3, 2};
    record.gamePoints = {500, 1000, 100, 250};
    record.totalPoints = {1500, 3000, 100, 250};
    return record;
}

std::vector<std::uint8_t> smallEntryBytes() {
    return encodeReviewEntry(reviewEntryOf(smallGame(), recordOf(7, 1'700'000'000)));
}

TEST(ReviewFormat, AKeptGameReadsBackWhole) {
    const std::vector<std::uint8_t> bytes = smallEntryBytes();
    std::string failure;
    const auto entry = decodeReviewEntry(bytes, failure);
    ASSERT_TRUE(entry) << failure;
    EXPECT_EQ(entry->game, 7);
    EXPECT_EQ(entry->endedAt, 1'700'000'000);
    EXPECT_EQ(entry->places, (std::array<int, seatCount>{1, 0, 3, 2}));
    EXPECT_EQ(entry->totalPoints[1], 3000);
    const GameChronicle& c = entry->chronicle;
    EXPECT_EQ(c.seed, 1234u);
    EXPECT_EQ(c.startTitles, (std::array<int, seatCount>{2, 0, 3, 1}));
    EXPECT_EQ(c.dealt[3].back(), 51);
    ASSERT_EQ(c.moves.size(), 6u);
    EXPECT_EQ(c.moves[5].cards, (std::vector<Card>{16, 15}));
    EXPECT_EQ(c.moves[5].rules, (std::vector<MessageCode>{MessageCode::EightCut}));
    EXPECT_EQ(c.moves[5].placesAfter[1], 0);
    EXPECT_EQ(c.moves[2].kind, ChronicleMove::Pass);
    EXPECT_EQ(c.rulesFired[1][0], 1);
    // Everything else: what was read writes the same bytes again.
    EXPECT_EQ(encodeReviewEntry(*entry), bytes);
}

struct DamageCase {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
};

// The payload starts after the magic, version, length and checksum.
constexpr std::size_t payloadAt = 14;

// A value out of range written with a checksum that matches, so that only
// the value can refuse it.
std::vector<std::uint8_t> entryWith(const std::function<void(ReviewEntry&)>& change) {
    ReviewEntry entry = reviewEntryOf(smallGame(), recordOf(7, 0));
    change(entry);
    return encodeReviewEntry(entry);
}

class ReviewFormatDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ReviewFormatDamage, IsRefusedNotHalfRead) {
    std::vector<std::uint8_t> bytes = smallEntryBytes();
    GetParam().damage(bytes);
    std::string failure;
    EXPECT_FALSE(decodeReviewEntry(bytes, failure));
    EXPECT_FALSE(failure.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReviewFormatDamage,
    ::testing::Values(
        DamageCase{"empty", [](auto& b) { b.clear(); }},
        DamageCase{"cut_in_header", [](auto& b) { b.resize(9); }},
        DamageCase{"cut_in_payload", [](auto& b) { b.resize(b.size() / 2); }},
        DamageCase{"last_byte_missing", [](auto& b) { b.pop_back(); }},
        DamageCase{"byte_after_end", [](auto& b) { b.push_back(0); }},
        DamageCase{"flipped_bit", [](auto& b) { b[payloadAt + 40] ^= 0x10; }},
        DamageCase{"other_magic", [](auto& b) { b[0] = 'X'; }},
        DamageCase{"other_version", [](auto& b) { b[4] = 9; }},
        DamageCase{"card_past_jokers",
                   [](auto& b) {
                       b = entryWith([](ReviewEntry& e) { e.chronicle.moves[0].cards[0] = 54; });
                   }},
        DamageCase{
            "seat_five",
            [](auto& b) { b = entryWith([](ReviewEntry& e) { e.chronicle.moves[1].seat = 5; }); }},
        DamageCase{"card_place_six",
                   [](auto& b) {
                       b = entryWith([](ReviewEntry& e) { e.chronicle.moves[3].places[9] = 6; });
                   }},
        DamageCase{"place_four",
                   [](auto& b) { b = entryWith([](ReviewEntry& e) { e.places[2] = 4; }); }},
        DamageCase{"rule_seventeen",
                   [](auto& b) {
                       b = entryWith(
                           [](ReviewEntry& e) { e.chronicle.moves[5].rules[0] = MessageCode{17}; });
                   }},
        DamageCase{"fourteen_cards_played",
                   [](auto& b) {
                       b = entryWith(
                           [](ReviewEntry& e) { e.chronicle.moves[0].cards.assign(14, 3); });
                   }},
        DamageCase{"points_past_limit",
                   [](auto& b) {
                       b = entryWith(
                           [](ReviewEntry& e) { e.totalPoints[0] = ScoreBook::limit + 1; });
                   }},
        DamageCase{"negative_game",
                   [](auto& b) { b = entryWith([](ReviewEntry& e) { e.game = -1; }); }}),
    caseName<DamageCase>);

class ReviewStoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    GameChronicle chronicle = smallGame();

    std::vector<int> gamesKept() const {
        std::vector<int> games;
        for (const ReviewEntry& entry : loadPastGames(folder.path()).games)
            games.push_back(entry.game);
        return games;
    }
};

TEST_F(ReviewStoreTest, KeepsTheLastHundredNewestFirst) {
    for (int game = 1; game <= 130; ++game) {
        ASSERT_TRUE(storeGameForReview(folder.path(), chronicle, recordOf(game, 1000 + game)));
    }
    std::vector<int> expected;
    for (int game = 130; game > 30; --game) expected.push_back(game);
    EXPECT_EQ(gamesKept(), expected);
    // Bounded: one file a slot, nothing left beside them.
    int files = 0;
    for ([[maybe_unused]] const auto& file :
         std::filesystem::directory_iterator(folder.path() / reviewFolderName))
        ++files;
    EXPECT_EQ(files, reviewSlots);
}

TEST_F(ReviewStoreTest, WhatAKillLeftBesideASlotGoesWithItsNextWrite) {
    const std::filesystem::path review = folder.path() / reviewFolderName;
    writeBytes(review / "rv05.am.a1b2c3", {1, 2, 3});
    writeBytes(review / "rv50.am.a1b2c3", {1, 2, 3});
    ASSERT_TRUE(storeGameForReview(folder.path(), chronicle, recordOf(105, 0)));
    EXPECT_FALSE(std::filesystem::exists(review / "rv05.am.a1b2c3"));
    EXPECT_TRUE(std::filesystem::exists(review / "rv05.am"));
    // Another slot's is left for that slot's own write.
    EXPECT_TRUE(std::filesystem::exists(review / "rv50.am.a1b2c3"));
}

TEST_F(ReviewStoreTest, ADamagedEntryIsSkippedAndCounted) {
    for (int game = 1; game <= 3; ++game)
        storeGameForReview(folder.path(), chronicle, recordOf(game, 1000 + game));
    std::vector<std::uint8_t> bytes = smallEntryBytes();
    bytes.resize(bytes.size() - 20);
    writeBytes(folder.path() / reviewFolderName / "rv02.am", bytes);
    const PastGames past = loadPastGames(folder.path());
    EXPECT_EQ(past.damaged, 1);
    ASSERT_EQ(past.games.size(), 2u);
    EXPECT_EQ(past.games[0].game, 3);
    EXPECT_EQ(past.games[1].game, 1);
}

TEST_F(ReviewStoreTest, AFolderThatCannotBeWrittenFailsQuietlyAndLoadsNothing) {
    // A plain file where the store's folder would be.
    writeBytes(folder.path() / reviewFolderName, {1, 2, 3});
    std::string failure;
    EXPECT_FALSE(storeGameForReview(folder.path(), chronicle, recordOf(1, 0), failure));
    EXPECT_FALSE(failure.empty());
    EXPECT_TRUE(loadPastGames(folder.path()).games.empty());
    EXPECT_TRUE(loadPastGames(folder.path() / "missing").games.empty());
}

// A link, a FIFO, a folder or another user's file in place of a kept game
// is refused, said in one line naming it and counted as unreadable; the
// slot's next game is not kept over it. It is left as it stands, what a
// link leads to is neither read nor written, and nothing waits on a FIFO.
TEST_F(ReviewStoreTest, WhatIsNotAFileOfThePlayersIsRefusedAndLeftAsItStands) {
    int index = 0;
    for (const PlantedCase& planted : plantedCases) {
        if (!canPlant(planted.what)) continue;
        SCOPED_TRACE(planted.name);
        const std::filesystem::path saved = folder.path() / ("saved" + std::to_string(++index));
        const std::filesystem::path elsewhere =
            folder.path() / ("elsewhere" + std::to_string(index));
        for (int game = 1; game <= 3; ++game)
            ASSERT_TRUE(storeGameForReview(saved, chronicle, recordOf(game, 1000 + game)));
        const std::filesystem::path path = saved / reviewFolderName / "rv05.am";
        plant(planted.what, path, elsewhere / "rv05.am",
              encodeReviewEntry(reviewEntryOf(chronicle, recordOf(5, 1005))));
        const std::string before = standing(path);
        const std::string outside = listing(elsewhere);

        if (planted.what == Planted::Fifo &&
            !returnsWithoutWaiting([&] { loadPastGames(saved); })) {
            ADD_FAILURE() << "waited on the FIFO";
            continue;
        }
        testing::internal::CaptureStderr();
        const PastGames past = loadPastGames(saved);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(past.damaged, 1);
        EXPECT_EQ(past.games.size(), 3u);
        EXPECT_EQ(past.games.front().game, 3);
        EXPECT_NE(said.find(path.string()), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

        std::string failure;
        EXPECT_FALSE(storeGameForReview(saved, chronicle, recordOf(105, 2000), failure));
        EXPECT_NE(failure.find(path.string()), std::string::npos) << failure;
        EXPECT_EQ(standing(path), before);
        EXPECT_EQ(listing(elsewhere), outside);
    }
}

// The review folder itself is the player's own: a link to a folder
// elsewhere, or another user's folder, is neither read nor written into.
TEST_F(ReviewStoreTest, AReviewFolderNotOfThePlayersIsRefused) {
    const std::filesystem::path elsewhere = folder.path() / "elsewhere";
    ASSERT_TRUE(storeGameForReview(elsewhere, chronicle, recordOf(5, 1005)));
    struct Case {
        const char* name;
        bool asRoot;
        void (*make)(const std::filesystem::path& review, const std::filesystem::path& elsewhere);
    };
    const Case cases[] = {
        {"LinkToAFolderElsewhere", false,
         [](const auto& review, const auto& other) {
             std::filesystem::create_symlink(other / reviewFolderName, review);
         }},
        {"AnotherUsersFolder", true,
         [](const auto& review, const auto& other) {
             std::filesystem::copy(other / reviewFolderName, review);
             ASSERT_EQ(chown(review.c_str(), 12345, 12345), 0);
         }},
    };
    for (const Case& c : cases) {
        if (c.asRoot && geteuid() != 0) continue;
        SCOPED_TRACE(c.name);
        const std::filesystem::path saved = folder.path() / c.name;
        const std::filesystem::path review = saved / reviewFolderName;
        std::filesystem::create_directories(saved);
        c.make(review, elsewhere);
        const std::string inside = listing(review);
        const std::string outside = listing(elsewhere / reviewFolderName);

        testing::internal::CaptureStderr();
        const PastGames past = loadPastGames(saved);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(past.games.empty());
        EXPECT_NE(said.find(review.string()), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        std::string failure;
        EXPECT_FALSE(storeGameForReview(saved, chronicle, recordOf(6, 1006), failure));
        EXPECT_NE(failure.find(review.string()), std::string::npos) << failure;
        EXPECT_EQ(listing(review), inside);
        EXPECT_EQ(listing(elsewhere / reviewFolderName), outside);
    }
}

std::vector<Card> sorted(std::vector<Card> cards) {
    std::sort(cards.begin(), cards.end());
    return cards;
}

std::vector<Card> range(Card from, Card to) {
    std::vector<Card> cards;
    for (Card card = from; card <= to; ++card) cards.push_back(card);
    return cards;
}

TEST(ReviewPosition, FollowsTheGameStepByStep) {
    const GameChronicle chronicle = smallGame();
    // The deal, then one step a move (there was no exchange).
    EXPECT_EQ(reviewStepCount(chronicle), 7);

    const ReviewPosition deal = reviewPositionAt(chronicle, 0);
    EXPECT_EQ(deal.move, nullptr);
    EXPECT_EQ(sorted(deal.hands[2]), range(26, 38));
    EXPECT_TRUE(deal.field.empty());

    // Seat 1 covered the 0 with its 14; seats 2 and 3 passed on it.
    const ReviewPosition passes = reviewPositionAt(chronicle, 4);
    EXPECT_EQ(passes.field, std::vector<Card>{14});
    EXPECT_EQ(passes.fieldOwner, 1);
    EXPECT_EQ(passes.passed, (std::array<bool, seatCount>{false, false, true, true}));
    EXPECT_EQ(sorted(passes.hands[0]), range(1, 12));
    EXPECT_EQ(passes.places, (std::array<int, seatCount>{-1, -1, -1, -1}));

    // A new trick clears the passes; the field keeps its play's own order.
    const ReviewPosition last = reviewPositionAt(chronicle, 6);
    EXPECT_EQ(last.field, (std::vector<Card>{16, 15}));
    EXPECT_EQ(last.passed, (std::array<bool, seatCount>{}));
    EXPECT_EQ(last.places, (std::array<int, seatCount>{-1, 0, -1, -1}));
    ASSERT_NE(last.move, nullptr);
    EXPECT_EQ(last.move->rules, std::vector<MessageCode>{MessageCode::EightCut});
    EXPECT_EQ(sorted(last.hands[1]), (std::vector<Card>{13, 17, 18, 19, 20, 21, 22, 23, 24, 25}));
}

TEST(ReviewPosition, AnExchangeHasAStepOfItsOwn) {
    GameChronicle chronicle = smallGame();
    chronicle.exchange = {{1, 2, 13}, {2, 1, 26}};
    std::swap(chronicle.exchangedPlaces[13], chronicle.exchangedPlaces[26]);
    EXPECT_EQ(reviewStepCount(chronicle), 8);
    const ReviewPosition exchanged = reviewPositionAt(chronicle, 1);
    EXPECT_TRUE(exchanged.exchange);
    EXPECT_EQ(exchanged.hands[1].size(), 13u);
    EXPECT_NE(std::find(exchanged.hands[2].begin(), exchanged.hands[2].end(), 13),
              exchanged.hands[2].end());
    EXPECT_EQ(reviewPositionAt(chronicle, 2).field, std::vector<Card>{0});
}

TEST(ReviewPosition, UpAndDownGoByTricks) {
    const GameChronicle chronicle = smallGame();
    // Steps 1..5 are the first trick, step 6 the second.
    struct Case {
        int from, next, previous;
    };
    for (const Case c :
         {Case{0, 1, 0}, Case{1, 6, 0}, Case{3, 6, 1}, Case{5, 6, 1}, Case{6, 6, 1}}) {
        EXPECT_EQ(nextTrickStep(chronicle, c.from), c.next) << "from " << c.from;
        EXPECT_EQ(previousTrickStep(chronicle, c.from), c.previous) << "from " << c.from;
    }
}

// The list and a game watched in it, on the recording platform, keys
// scripted frame by frame.
class PastGamesScreenTest : public TableFixture {
protected:
    TempFolder folder;

    void SetUp() override {
        loadGameResources(app);
        loadSystemResources(app);
        fillSineTable(state);
        state.savedFolder = folder.path().string();
        for (int number = 1; number <= 3; ++number)
            storeGameForReview(folder.path(), smallGame(),
                               recordOf(number, 1'700'000'000 + number));
    }
    // Where the pointer rests while keys are tapped.
    int mouseX = 0, mouseY = 0;
    void tap(int frame, int key) {
        recorder.inputFrom(frame, ScriptedInput{{key}, 0, mouseX, mouseY});
        recorder.inputFrom(frame + 1, ScriptedInput{{}, 0, mouseX, mouseY});
    }
    // The first frame that drew the text, or -1.
    int firstFrameShowing(const std::string& text, int from = 0) const {
        for (const DrawCall& draw : recorder.draws()) {
            if (draw.kind == DrawKind::Text && draw.text == text && draw.frame >= from)
                return draw.frame;
        }
        return -1;
    }
    bool shownOn(const std::string& text, int frame) const {
        for (const DrawCall& draw : recorder.draws()) {
            if (draw.kind == DrawKind::Text && draw.text == text && draw.frame == frame)
                return true;
        }
        return false;
    }
};

TEST_F(PastGamesScreenTest, KeysStepThroughAGameAndXLeavesTheTableAsItWas) {
    // What the table held before: it must be there again afterwards.
    setHand(0, {cardOf(5, 0), cardOf(9, 2)});
    state.speechBubbles[1].rows[0] = "before";
    state.speechBubbles[1].timer = 20;
    const RulesState tableBefore = state;

    tap(40, keyZ);      // the newest game, at its deal
    tap(45, keyRight);  // the first play
    tap(50, keyDown);   // the next trick: seat 1's 8切り, the last play
    tap(55, keyZ);      // takes its window away
    tap(60, keyHome);   // back to the deal
    tap(65, keyEnd);    // the last play again, its window up again
    tap(70, keyX);      // the list
    tap(75, keyX);      // out
    recorder.closeAtFrame = 400;
    showPastGames(app);

    EXPECT_TRUE(shownOn("3回戦 0/6手", 42));
    EXPECT_TRUE(shownOn("配られた手札", 42));
    EXPECT_TRUE(shownOn("3回戦 1/6手 1場目", 46));
    EXPECT_TRUE(shownOn("ＹＯＵ：1枚出した", 46));
    EXPECT_TRUE(shownOn("3回戦 6/6手 2場目", 51));
    // The 8切り's window, naming nothing but its rule's lines, and seat 1's
    // bubble calling it out.
    EXPECT_TRUE(shownOn("条件：８を出す。", 51));
    EXPECT_TRUE(shownOn("８切り！", 51));
    EXPECT_FALSE(shownOn("条件：８を出す。", 57));
    EXPECT_TRUE(shownOn("８切り！", 57));
    EXPECT_TRUE(shownOn("3回戦 0/6手", 61));
    EXPECT_TRUE(shownOn("条件：８を出す。", 66));
    // Back on the list, then gone: nothing drawn after the second X.
    EXPECT_TRUE(shownOn("- 過去のゲーム -", 72));
    EXPECT_EQ(firstFrameShowing("- 過去のゲーム -", 77), -1);

    EXPECT_EQ(state.hands, tableBefore.hands);
    EXPECT_EQ(state.handCount, tableBefore.handCount);
    EXPECT_EQ(state.field.size(), tableBefore.field.size());
    EXPECT_EQ(state.finishPlace, tableBefore.finishPlace);
    EXPECT_EQ(state.speechBubbles[1].rows[0], "before");
    EXPECT_EQ(state.speechBubbles[1].timer, 20);
    // No effect of the game is heard again: only the menus' own sounds.
    for (const SoundCall& sound : recorder.soundsPlayed())
        EXPECT_EQ(sound.path.find("data/res/game/se_"), std::string::npos) << sound.path;
}

// The series under way is never the viewer's canvas: at every frame of
// the watching (each step and window told as it comes) its points, hands,
// waiting message and bubbles are the ones it had.
TEST_F(PastGamesScreenTest, WatchingNeverTouchesTheSeriesUnderWay) {
    setHand(0, {cardOf(5, 0), cardOf(9, 2)});
    setHand(2, {cardOf(13, 3)});
    for (int seat = 0; seat < seatCount; ++seat) state.setTotalPoints(seat, 700 + seat);
    state.setGamePoints(1, 50);
    state.messageQueue = {MessageCode::Revolution};
    state.ruleFiredBy[14] = 3;
    state.speechBubbles[0].rows[0] = "live";
    state.speechBubbles[0].timer = 30;
    const RulesState table = state;
    const OpponentsState opponents = state;

    std::vector<std::string> told;
    app.sceneEntered = [&](std::string_view scene) { told.emplace_back(scene); };
    // The first part of the series seen changed, and at which moment.
    std::string changed;
    int framesChecked = 0;
    recorder.onFlip = [&] {
        if (told.empty() || told.back().rfind("past game step", 0) != 0) return;
        ++framesChecked;
        bool pointsKept = true;
        for (int seat = 0; seat < seatCount; ++seat) {
            pointsKept = pointsKept && state.totalPoints(seat) == table.totalPoints(seat) &&
                         state.gamePoints(seat) == table.gamePoints(seat);
        }
        bool bubblesKept = true;
        for (std::size_t b = 0; b < opponents.speechBubbles.size(); ++b) {
            bubblesKept = bubblesKept &&
                          state.speechBubbles[b].rows == opponents.speechBubbles[b].rows &&
                          state.speechBubbles[b].timer == opponents.speechBubbles[b].timer;
        }
        const std::pair<const char*, bool> parts[]{
            {"points", pointsKept},
            {"hands", state.hands == table.hands && state.handCount == table.handCount},
            {"messages",
             state.messageQueue == table.messageQueue && state.ruleFiredBy == table.ruleFiredBy},
            {"field", state.field == table.field},
            {"places", state.finishPlace == table.finishPlace},
            {"bubbles", bubblesKept},
        };
        for (const auto& [part, kept] : parts) {
            if (!kept && changed.empty()) changed = std::string(part) + " at " + told.back();
        }
    };
    tap(40, keyZ);    // the newest game, at its deal
    tap(45, keyEnd);  // its last play: seat 1's 8切り, window and bubble
    tap(50, keyZ);    // the window taken
    tap(55, keyX);
    tap(60, keyX);
    recorder.closeAtFrame = 400;
    showPastGames(app);
    recorder.onFlip = nullptr;

    EXPECT_TRUE(shownOn("条件：８を出す。", 47));
    EXPECT_TRUE(shownOn("８切り！", 47));
    EXPECT_NE(std::find(told.begin(), told.end(), "past game step 6, windows taken 1"), told.end());
    EXPECT_GE(framesChecked, 15);
    EXPECT_EQ(changed, "");
}

TEST_F(PastGamesScreenTest, APointerRestingOnARowLeavesTheKeysChoiceAlone) {
    // The pointer over the second row from the start; Down twice chooses
    // the third, the oldest game.
    mouseX = 320;
    mouseY = 80 + 28 + 10;
    recorder.inputFrom(0, ScriptedInput{{}, 0, mouseX, mouseY});
    tap(40, keyDown);
    tap(45, keyDown);
    tap(50, keyZ);
    tap(55, keyX);
    tap(60, keyX);
    recorder.closeAtFrame = 400;
    showPastGames(app);
    EXPECT_TRUE(shownOn("1回戦 0/6手", 52));
}

TEST_F(PastGamesScreenTest, TheExchangeShowsItsWindowAsAtTheTable) {
    GameChronicle chronicle = smallGame();
    chronicle.exchange = {{0, 3, 12}, {3, 0, 39}};
    std::swap(chronicle.exchangedPlaces[12], chronicle.exchangedPlaces[39]);
    storeGameForReview(folder.path(), chronicle, recordOf(4, 1'800'000'000));
    tap(40, keyZ);      // the newest game, at its deal
    tap(45, keyRight);  // the exchange
    tap(50, keyZ);      // takes its window away
    tap(55, keyX);
    tap(60, keyX);
    recorder.closeAtFrame = 400;
    showPastGames(app);
    EXPECT_TRUE(shownOn("カード交換のあと", 47));
    EXPECT_TRUE(shownOn("交換完了", 47));
    EXPECT_FALSE(shownOn("交換完了", 52));
}

TEST_F(PastGamesScreenTest, WithNoGamesKeptTheListSaysSo) {
    std::filesystem::remove_all(folder.path() / reviewFolderName);
    tap(40, keyX);
    recorder.closeAtFrame = 400;
    showPastGames(app);
    EXPECT_GE(firstFrameShowing("見返せるゲームはまだありません"), 0);
    EXPECT_EQ(firstFrameShowing("見返せるゲームはまだありません", 42), -1);
}

}  // namespace
}  // namespace kirari

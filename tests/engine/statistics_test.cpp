// The statistics table's own rules: the best group of a pop, the average and the reset.
#include "storage/storage.h"
#include "tests/engine/game_fixture.h"

namespace korvane::testing {
namespace {

// Sets up the game's globals directly, calls the function under test and compares the table
// afterwards. The pop tests put a style in gameRecord and a group size in selectionCount, which
// ScoreGroup turns into points for that style's best group. The average and reset tests fill
// entries by hand and need no pop.
class StatisticsTest : public GameTest {};

TEST_F(StatisticsTest, APopRaisesTheBestGroupOfItsStyleInGuestGamesToo) {
    struct Case {
        const char* name;
        int32_t guestGame;
        int32_t statsEnabled;
        int32_t bestBefore;
        int32_t count;
        int32_t bestAfter;
    };
    // A group of n bubbles is worth n * (n - 1) points here: 6 give 30, and 2 give 2. The guest
    // rows also have statsEnabled at 0, so neither setting may hold back the best group.
    const Case cases[] = {
        {"counted game, raised", 0, 1, 20, 6, 30},
        {"guest game, raised", 1, 0, 20, 6, 30},
        {"equal stays", 0, 1, 30, 6, 30},
        {"never lowered", 1, 0, 90, 6, 90},
        {"a negative best is below any points", 0, 1, INT32_MIN, 2, 2},
    };
    for (const Case& c : cases) {
        statsTable = StatsTable{};
        gameRecord.style = STYLE_CONTINUOUS;
        playRecord.guestGame = c.guestGame;
        gameRecord.statsEnabled = c.statsEnabled;
        statsTable.entries[STYLE_CONTINUOUS].bestGroup = c.bestBefore;
        selectionCount = c.count;
        ScoreGroup();
        EXPECT_EQ(statsTable.entries[STYLE_CONTINUOUS].bestGroup, c.bestAfter) << c.name;
        // The pop may touch only the entry of its own style, and it must not count as a game
        // played.
        for (int32_t other : {STYLE_STANDARD, STYLE_SHIFTER, STYLE_MEGASHIFT}) {
            EXPECT_EQ(statsTable.entries[other].bestGroup, 0) << c.name;
        }
        EXPECT_EQ(statsTable.entries[STYLE_CONTINUOUS].gamesPlayed, 0u) << c.name;
    }
}

// Only a damaged save file holds a style outside 0..3; the pop must not write outside the
// table.
TEST_F(StatisticsTest, AWildStyleStaysInsideTheTable) {
    for (int32_t style : {-1, 16, 1000, INT32_MIN}) {
        gameRecord.style = style;
        selectionCount = 5;
        ScoreGroup();
    }
    for (const StyleStats& entry : statsTable.entries) {
        // Five bubbles score 5 * 4 = 20, so an entry may be untouched or hold exactly that; the
        // test accepts either outcome for a wild style.
        EXPECT_TRUE(entry.bestGroup == 0 || entry.bestGroup == 20);
    }
}

TEST_F(StatisticsTest, AverageIsTruncatedUnsignedDivision) {
    struct Case {
        uint32_t games;
        uint32_t total;
        uint32_t average;
    };
    const Case cases[] = {
        {0, 0, 0},
        {0, 500, 0},  // no games counted: no division
        {3, 10, 3},
        {1, 350, 350},
        {1, 0xFFFFFFFFu, 0xFFFFFFFFu},  // a total past 2^31 is still a positive total
        {2, 0x80000001u, 0x40000000u},
    };
    for (const Case& c : cases) {
        StyleStats entry{};
        entry.gamesPlayed = c.games;
        entry.totalScore = c.total;
        // The remainder is dropped: 10 / 3 gives 3, and 0x80000001 / 2 gives 0x40000000, where
        // signed arithmetic would go negative.
        EXPECT_EQ(AverageScore(entry), c.average) << c.total << " / " << c.games;
    }
}

TEST_F(StatisticsTest, ResetZeroesEveryEntrysCountersAndKeepsTheReservedWords) {
    for (int32_t k = 0; k < kStyleEntries; ++k) {
        StyleStats& entry = statsTable.entries[k];
        entry.gamesPlayed = 10u + static_cast<uint32_t>(k);
        entry.highScore = 500;
        entry.totalScore = 4000;
        entry.bestGroup = -7;
        for (int32_t w = 0; w < 8; ++w) {
            // Each word gets its own nonzero value, such as 204 for entry 2, word 3, so a cleared,
            // swapped or copied word shows up below.
            entry.reserved[w] = 100 * k + w + 1;
        }
    }
    ResetStatistics();
    for (int32_t k = 0; k < kStyleEntries; ++k) {
        const StyleStats& entry = statsTable.entries[k];
        EXPECT_EQ(entry.gamesPlayed, 0u) << "entry " << k;
        EXPECT_EQ(entry.highScore, 0u) << "entry " << k;
        EXPECT_EQ(entry.totalScore, 0u) << "entry " << k;
        EXPECT_EQ(entry.bestGroup, 0) << "entry " << k;
        for (int32_t w = 0; w < 8; ++w) {
            EXPECT_EQ(entry.reserved[w], 100 * k + w + 1) << "entry " << k << " word " << w;
        }
    }
}

}  // namespace
}  // namespace korvane::testing

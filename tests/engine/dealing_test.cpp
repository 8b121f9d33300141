// Dealing a new game: the board, the reserve, the game's settings and the start report.
#include "tests/engine/game_fixture.h"

#include <cstring>

namespace korvane::testing {
namespace {

using plat::headless::SetRandom;
using plat::headless::StatusTexts;

// Deals games through StartNewGame and checks what that leaves in the global records: the board
// and its undo copy, the reserve, the scores and flags, and the status texts. Deal sets the
// preferred style and the seed before the game starts, since dealing reads both. Many tests first
// plant stale or impossible values, so that a field which dealing forgets to write shows up. The
// reserve tests with damaged settings call FillReserve directly, because a full deal would
// overwrite those settings first.
class DealingTest : public GameTest {
protected:
    void Deal(int32_t style, uint32_t seed) {
        preferences.preferredStyle = style;
        SetRandom({seed});
        StartNewGame();
    }
};

TEST_F(DealingTest, SameSeedAndStyleGiveTheSameBoardAndReserve) {
    for (int32_t style : {STYLE_STANDARD, STYLE_CONTINUOUS, STYLE_SHIFTER, STYLE_MEGASHIFT}) {
        Deal(style, 777);
        const Board first = board;
        const GameRecord firstGame = gameRecord;
        // The game in between is a standard one, which draws no reserve. For the styles that draw
        // none, the reserve therefore still compares equal afterwards; a feeding style here would
        // change it.
        Deal(STYLE_STANDARD, 12345);  // something else in between
        Deal(style, 777);
        // Comparing the raw bytes covers the whole storage, including cells outside the 11 x 11
        // area and the cells' positions, not just the kinds.
        EXPECT_EQ(std::memcmp(&first, &board, sizeof board), 0) << "style " << style;
        EXPECT_EQ(std::memcmp(firstGame.reserve, gameRecord.reserve, sizeof gameRecord.reserve), 0)
            << "style " << style;
        EXPECT_EQ(gameRecord.seed, 777u);
    }
}

TEST_F(DealingTest, DifferentSeedsGiveDifferentBoards) {
    Deal(STYLE_STANDARD, 1);
    const std::vector<std::string> first = BoardPicture();
    Deal(STYLE_STANDARD, 2);
    EXPECT_NE(BoardPicture(), first);
}

// The order of draws is what makes a seed name one game: the board column by column, top
// to bottom, then per reserve column its length and its entries from the bottom up.
TEST_F(DealingTest, DrawsInTheBindingOrder) {
    Deal(STYLE_CONTINUOUS, 4242);
    // Restarting the generator with the game's seed replays the deal: one call here must match one
    // draw there. A single extra, missing or reordered draw shifts everything after it. The
    // continuous style is used because it draws a reserve as well as a board.
    plat::srand(4242);
    for (int32_t i = 0; i < 11; ++i) {
        for (int32_t j = 0; j < 11; ++j) {
            ASSERT_EQ(CellAt(i, j).color, plat::rand() % 5) << CellName(i, j);
        }
    }
    // The replay expects exactly one board's worth of draws before the reserve. A board dealt
    // again would put more draws in between.
    ASSERT_EQ(HasMoves(), 1) << "the seed must deal a playable board at the first try";
    for (int32_t k = 0; k < kReserveColumns; ++k) {
        // The remainder is 0..10, so the length is 1..11: no column is drawn empty and none is
        // taller than the 11 rows.
        const int32_t length = plat::rand() % 11 + 1;
        for (int32_t j = 0; j < length; ++j) {
            ASSERT_EQ(gameRecord.reserve[k][j], plat::rand() % 5) << "reserve " << k << " entry " << j;
        }
    }
}

TEST_F(DealingTest, DealtBoardFillsTheUsedAreaAndNothingElse) {
    // Leftovers of an earlier game outside the used area must go.
    CellAt(15, 3) = Cell{2, 0, 0, 1, 1};
    CellAt(3, 20) = Cell{4, 0, 0, 1, 0};
    // The undo board is stored separately, so it gets its own leftover, here in the last cell of
    // the storage.
    UndoCellAt(21, 21) = UndoCell{1, 1};
    Deal(STYLE_STANDARD, 99);

    EXPECT_EQ(gameRecord.columns, 11);
    EXPECT_EQ(gameRecord.rows, 11);
    EXPECT_EQ(gameRecord.cellSize, 20);
    EXPECT_EQ(gameRecord.colorCount, 5);
    // Walks the whole 22 x 22 storage rather than the used area, or the leftovers planted above
    // would go unseen.
    for (int32_t i = 0; i < kStorageSize; ++i) {
        for (int32_t j = 0; j < kStorageSize; ++j) {
            const Cell& cell = CellAt(i, j);
            const UndoCell& undo = UndoCellAt(i, j);
            if (i < 11 && j < 11) {
                EXPECT_TRUE(cell.color >= 0 && cell.color <= 4) << CellName(i, j);
                EXPECT_EQ(cell.occupied, 1);
                EXPECT_EQ(cell.x, 9 + 20 * i);
                EXPECT_EQ(cell.y, 49 + 20 * j);
                // A fresh game's undo board is a copy of the board just dealt.
                EXPECT_EQ(undo.color, cell.color) << CellName(i, j);
                EXPECT_EQ(undo.occupied, 1);
            } else {
                EXPECT_EQ(cell.color, kEmpty) << CellName(i, j);
                EXPECT_EQ(cell.occupied, 0);
                EXPECT_EQ(undo.color, kEmpty);
                EXPECT_EQ(undo.occupied, 0);
            }
            // Holds inside and outside the used area; the leftover at (15,3) was planted with its
            // mark set.
            EXPECT_EQ(cell.marked, 0);
        }
    }
    EXPECT_EQ(CellAt(0, 0).x, 9);
    EXPECT_EQ(CellAt(0, 0).y, 49);
    EXPECT_EQ(CellAt(10, 10).x, 209);
    EXPECT_EQ(CellAt(10, 10).y, 249);
}

TEST_F(DealingTest, EverySeedTriedDealsABoardWithAMove) {
    // Besides small seeds, this takes 0 and two values with the top bit set, which would be
    // negative if handled as signed numbers.
    for (uint32_t seed : {0u, 1u, 2u, 3u, 0xFFFFFFFFu, 0x80000000u, 31337u}) {
        Deal(STYLE_STANDARD, seed);
        EXPECT_EQ(HasMoves(), 1) << "seed " << seed;
    }
}

TEST_F(DealingTest, NewGameResetsPlayAndReportsTheStart) {
    gameRecord.scores[0] = 500;
    undoScore = 40;
    undoAvailable = 1;
    playRecord.scoreSlot = 0;
    preferences.spareSetting = 7;
    // The lower-case pair is marked, and the count 2 and points 2 below agree with it, so the new
    // game starts over a complete selection.
    SetBoard({"aa", "BB"});
    selectionActive = 1;
    selectionCount = 2;
    selectionPoints = 2;

    Deal(STYLE_SHIFTER, 5);

    EXPECT_EQ(gameRecord.style, STYLE_SHIFTER);
    EXPECT_EQ(gameRecord.scores[0], 0);
    EXPECT_EQ(undoScore, 0);
    EXPECT_EQ(undoAvailable, 0);
    EXPECT_EQ(playRecord.spareSettingCopy, 7);
    EXPECT_EQ(playRecord.inGame, 1);
    EXPECT_EQ(selectionActive, 0);
    EXPECT_EQ(selectionCount, 0);
    EXPECT_EQ(selectionPoints, 0);
    // The whole list is compared, so a second text in the same part would fail as well.
    EXPECT_EQ(StatusTexts(0), std::vector<std::u16string>{u"Play!"});
    EXPECT_EQ(StatusTexts(1), std::vector<std::u16string>{u"Shifter"});
}

TEST_F(DealingTest, GuestModeDecidesWhetherTheGameCounts) {
    struct Case {
        int32_t guestMode;
        int32_t guestGame;
        int32_t statsEnabled;
    };
    for (const Case& c : {Case{1, 1, 0}, Case{0, 0, 1}}) {
        preferences.guestMode = c.guestMode;
        // Both flags start at the opposite of the expected value, so the case passes only if
        // dealing writes them. With guestMode 1, guestGame must go from 0 to 1 and statsEnabled
        // from 1 to 0.
        playRecord.guestGame = 1 - c.guestGame;
        gameRecord.statsEnabled = 1 - c.statsEnabled;
        Deal(STYLE_STANDARD, 3);
        EXPECT_EQ(playRecord.guestGame, c.guestGame) << "guestMode " << c.guestMode;
        EXPECT_EQ(gameRecord.statsEnabled, c.statsEnabled) << "guestMode " << c.guestMode;
    }
}

TEST_F(DealingTest, OnlyTheFeedingStylesDrawAReserve) {
    struct Case {
        int32_t style;
        bool draws;
    };
    for (const Case& c : {Case{STYLE_STANDARD, false}, Case{STYLE_CONTINUOUS, true},
                          Case{STYLE_SHIFTER, false}, Case{STYLE_MEGASHIFT, true}}) {
        for (auto& column : gameRecord.reserve) {
            for (int32_t& entry : column) {
                // 77 is neither a kind (0..4) nor kEmpty, so an entry still holding it was not
                // written.
                entry = 77;
            }
        }
        gameRecord.reserveIndex = 13;
        reserveIndexSaved = 9;
        Deal(c.style, 8);
        if (c.draws) {
            EXPECT_EQ(gameRecord.reserveIndex, 0) << "style " << c.style;
            EXPECT_EQ(reserveIndexSaved, 0);
            EXPECT_NE(gameRecord.reserve[0][0], 77);
        } else {
            EXPECT_EQ(gameRecord.reserveIndex, 13) << "style " << c.style;
            EXPECT_EQ(reserveIndexSaved, 9);
            EXPECT_EQ(gameRecord.reserve[0][0], 77);
            // Column 24, entry 10 is the last entry a deal of 11 rows could write, so together
            // with the first one it brackets the drawn range.
            EXPECT_EQ(gameRecord.reserve[24][10], 77);
        }
    }
}

TEST_F(DealingTest, EveryReserveColumnIsAStackFromTheBottom) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        for (auto& column : gameRecord.reserve) {
            for (int32_t& entry : column) {
                entry = 77;  // entries 11..21 must stay untouched
            }
        }
        Deal(STYLE_MEGASHIFT, seed);
        for (int32_t k = 0; k < kReserveColumns; ++k) {
            const int32_t* entries = gameRecord.reserve[k];
            int32_t length = 0;
            // The bound matters for a full column: its 11 bubbles leave no kEmpty to stop at, and
            // entry 11 holds 77. With length 4, entries 0..3 are kinds, 4..10 are kEmpty and
            // 11..21 stay 77.
            while (length < 11 && entries[length] != kEmpty) {
                EXPECT_TRUE(entries[length] >= 0 && entries[length] <= 4) << "column " << k;
                ++length;
            }
            EXPECT_GE(length, 1) << "column " << k;
            for (int32_t j = length; j < 11; ++j) {
                EXPECT_EQ(entries[j], kEmpty) << "column " << k << " entry " << j;
            }
            for (int32_t j = 11; j < kStorageSize; ++j) {
                EXPECT_EQ(entries[j], 77) << "column " << k << " entry " << j;
            }
        }
    }
}

// With no rows a reserve column's length cannot be drawn in range: each column is reported
// and left as it was, and nothing divides by zero.
TEST_F(DealingTest, ReserveWithoutRowsReportsAnInternalError) {
    gameRecord.rows = 0;
    gameRecord.colorCount = 5;
    gameRecord.reserveIndex = 7;
    preferences.playSounds = 1;
    gameRecord.reserve[3][0] = 4;
    FillReserve();
    // The index goes back to 0 even though no column could be drawn.
    EXPECT_EQ(gameRecord.reserveIndex, 0);
    EXPECT_EQ(gameRecord.reserve[3][0], 4);
    const std::vector<std::u16string> texts = StatusTexts(0);
    ASSERT_EQ(texts.size(), 25u);
    EXPECT_EQ(texts[0], u"INTERNAL nb ERROR!");
    // One sound and one pause of 2000 go with the report of each of the 25 columns.
    EXPECT_EQ(plat::headless::Sounds(), std::vector<std::u16string>(25, u"kvrn_end.wav"));
    EXPECT_EQ(plat::headless::Sleeps(), std::vector<uint32_t>(25, 2000));
}

// A damaged colorCount must neither divide by zero nor produce kinds without a bitmap.
TEST_F(DealingTest, ReserveKindsStayWithinTheBitmapsWhateverColorCountHolds) {
    gameRecord.rows = 11;
    // 0 would divide by zero, -3 is no usable count, and 9 would allow remainders 5..8, beyond the
    // five kinds.
    for (int32_t colorCount : {0, -3, 9}) {
        gameRecord.colorCount = colorCount;
        FillReserve();
        for (int32_t k = 0; k < kReserveColumns; ++k) {
            // Entry 0 is enough to look at: a drawn column has at least one bubble, and it lies at
            // the bottom.
            EXPECT_TRUE(gameRecord.reserve[k][0] >= 0 && gameRecord.reserve[k][0] <= 4)
                << "colorCount " << colorCount;
        }
    }
}

TEST_F(DealingTest, ClearMarksTouchesOnlyMarks) {
    SetBoard({"aB", "cd"});
    // ClearMarks must leave this count alone; resetting the selection's numbers is the job of
    // ClearSelection.
    selectionCount = 3;
    ClearMarks();
    EXPECT_EQ(BoardPicture(), (std::vector<std::string>{"AB", "CD"}));
    EXPECT_EQ(selectionCount, 3);
}

}  // namespace
}  // namespace korvane::testing

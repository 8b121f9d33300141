// Popping and settling: gravity, columns closing, row slides, reserve feeds, the pauses and
// every move drawn as it happens.
#include "display/display.h"
#include "tests/engine/game_fixture.h"

namespace korvane::testing {
namespace {

using plat::headless::ClearLog;
using plat::headless::Sleeps;

using Picture = std::vector<std::string>;

// Exercises what follows a tap on a selected group: RemoveMarked empties the marked cells,
// SettleBoard brings the board to rest, and ScoreGroup adds the points. Settling lets bubbles
// fall, closes empty columns to the right and then, depending on gameRecord.style, slides rows and
// refills columns from the reserve. Tests set up a picture and the reserve, settle, and compare
// the resulting picture. Where the order of moves matters they also compare the logged drawings
// and pauses, so the log has to be cleared just before settling.
class SettlingTest : public GameTest {
protected:
    // The base SetUp must run first: it resets the records, which would wipe colorCount. SetBoard
    // does not set it either, and a fresh reserve drawn while settling needs it to choose kinds.
    void SetUp() override {
        GameTest::SetUp();
        gameRecord.colorCount = 5;
    }

    // Pops the marked cells as a tap does, then logs only what settling draws.
    void RemoveMarkedThenSettle() {
        // RemoveMarked draws too, blanking the cells it empties, so the log is cleared between the
        // two steps.
        WithDc([](plat::HDC hdc) { RemoveMarked(hdc); });
        ClearLog();
        WithDc([](plat::HDC hdc) { SettleBoard(hdc); });
    }

    // Leaves the log as it is; a test that checks drawings or pauses clears it beforehand.
    void Settle() {
        WithDc([](plat::HDC hdc) { SettleBoard(hdc); });
    }
};

// Turns moves given as {from column, from row, to column, to row} into the drawings they cause,
// two per move: {0, 7, 0, 8} becomes "(0,8)", "(0,7)".
std::vector<std::string> Moves(std::vector<std::array<int32_t, 4>> moves) {
    std::vector<std::string> out;
    for (const auto& m : moves) {
        for (const std::string& cell : Move(m[0], m[1], m[2], m[3])) {
            out.push_back(cell);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Gravity

TEST_F(SettlingTest, BubblesAboveAGapComeDownLowestFirstEachTheWholeGap) {
    // Eight bubbles in rows 0..7 stand on three marked ones in rows 8..10, so each has three rows
    // to fall.
    SetBoard({"A", "B", "C", "D", "E", "A", "B", "C", "d", "e", "a"});
    RemoveMarkedThenSettle();

    // Moves carry kinds, not marks: the marks stay on the bottom cells until the caller
    // clears the selection.
    EXPECT_EQ(BoardPicture(), (Picture{".", ".", ".", "A", "B", "C", "D", "E", "a", "b", "c"}));
    std::vector<std::array<int32_t, 4>> expected;
    // The bubble in row 7 goes 7 to 8, 9 and 10 before the one in row 6 starts, which keeps the
    // cell below the moving bubble free. That makes 8 x 3 = 24 moves, or 48 drawings.
    for (int32_t row = 7; row >= 0; --row) {
        for (int32_t step = 0; step < 3; ++step) {
            expected.push_back({0, row + step, 0, row + step + 1});
        }
    }
    EXPECT_EQ(DrawnCells(), Moves(expected));
}

TEST_F(SettlingTest, GravityClosesEveryGapOfEveryColumn) {
    // Column 0 has two separate gaps: D falls one row and A two, landing on D. Column 1 falls two
    // rows as a block, and column 2 rests already.
    SetBoard({
        "AB.",
        ".C.",
        "D.E",
        "..A",
    });
    Settle();
    EXPECT_EQ(BoardPicture(), (Picture{
                                  "...",
                                  "...",
                                  "ABE",
                                  "DCA",
                              }));
}

// ---------------------------------------------------------------------------------------
// Columns closing to the right

TEST_F(SettlingTest, EmptiedColumnsCloseUpToTheRightInTheirOrder) {
    struct Case {
        const char* name;
        Picture before;
        Picture after;
    };
    // Columns keep their order and end up against the right border, with the empty ones on the
    // left. In the case of different heights, columns 0, 1, 5, 7 and 10 end in columns 6..10, with
    // A still on top of B. In the last case the only empty column is already at the left, so
    // nothing may move.
    const Case cases[] = {
        {"column 5",
         {"ABCDE.ABCDE", "BCDEA.BCDEA"},
         {".ABCDEABCDE", ".BCDEABCDEA"}},
        {"column 10",
         {"ABCDEABCDE.", "BCDEABCDEA."},
         {".ABCDEABCDE", ".BCDEABCDEA"}},
        {"columns 2 and 7",
         {"AB.CDEA.BCD", "BC.DEAB.CDE"},
         {"..ABCDEABCD", "..BCDEABCDE"}},
        {"columns of different heights",
         {"A..........", "BC...D.E..A"},
         {"......A....", "......BCDEA"}},
        {"column 0 empty already", {".ABC", ".ABC"}, {".ABC", ".ABC"}},
    };
    for (const Case& c : cases) {
        SetBoard(c.before);
        Settle();
        EXPECT_EQ(BoardPicture(), c.after) << c.name;
    }
}

TEST_F(SettlingTest, ColumnsMoveOnePerSweepTheNearestFirst) {
    SetBoard({"ABCDE.ABCDE", "BCDEA.BCDEA"});
    ClearLog();
    Settle();
    // Column 4 steps into the gap first, then 3 into the one it left, and so on; each
    // column moves from its top cell down.
    std::vector<std::array<int32_t, 4>> expected;
    // Two bubbles in each of five columns give ten moves, from {4, 0, 5, 0} to {0, 1, 1, 1}.
    for (int32_t column = 4; column >= 0; --column) {
        expected.push_back({column, 0, column + 1, 0});
        expected.push_back({column, 1, column + 1, 1});
    }
    EXPECT_EQ(DrawnCells(), Moves(expected));
}

// ---------------------------------------------------------------------------------------
// Row slides

TEST_F(SettlingTest, ShifterSlidesEveryRowRightAfterAPause) {
    gameRecord.style = STYLE_SHIFTER;
    // The full bottom row has nothing to slide and keeps all columns in use, so no column closes
    // and the drawings come from the top row alone.
    SetBoard({
        "..A..BC....",
        "ABCDEABCDEA",
    });
    ClearLog();
    Settle();

    EXPECT_EQ(BoardPicture(), (Picture{
                                  "........ABC",
                                  "ABCDEABCDEA",
                              }));
    // A sweep runs from left to right and carries a bubble as far as it can go. A bubble whose
    // right neighbour has not moved yet must wait for the next sweep, so A, B and C need three
    // sweeps to pack.
    const std::vector<std::string> expected = Concat({
        {"sleep 250"},
        // first sweep: A from 2 to 4 where B stops it; C from 6 to 10
        Moves({{2, 0, 3, 0}, {3, 0, 4, 0}, {6, 0, 7, 0}, {7, 0, 8, 0}, {8, 0, 9, 0}, {9, 0, 10, 0}}),
        // second sweep: B from 5 to 9
        Moves({{5, 0, 6, 0}, {6, 0, 7, 0}, {7, 0, 8, 0}, {8, 0, 9, 0}}),
        // third sweep: A from 4 to 8
        Moves({{4, 0, 5, 0}, {5, 0, 6, 0}, {6, 0, 7, 0}, {7, 0, 8, 0}}),
    });
    EXPECT_EQ(DrawnCells(), expected);
}

TEST_F(SettlingTest, RowSlidesLeaveTheBoardAtRest) {
    gameRecord.style = STYLE_SHIFTER;
    SetBoard({
        "A.....B....",
        "C.D..EA...B",
        "CADB.EADB.C",
    });
    Settle();
    // After gravity a row holds no more bubbles than the row below it, here 2, 5 and 9 from the
    // top. Packing the rows to the right therefore leaves nothing hanging, which this loop
    // confirms; the bottom row needs no check.
    for (int32_t i = 0; i < 11; ++i) {
        for (int32_t j = 0; j + 1 < 3; ++j) {
            EXPECT_FALSE(CellAt(i, j).occupied && !CellAt(i, j + 1).occupied) << CellName(i, j);
        }
    }
    // Columns 4 and 9 are empty and close first, which already packs the bottom row into columns
    // 2..10. Only then do the upper rows slide.
    EXPECT_EQ(BoardPicture(), (Picture{
                                  ".........AB",
                                  "......CDEAB",
                                  "..CADBEADBC",
                              }));
}

// While a bubble moves, the screen can be shown (and the program can end) between the two
// cells' drawings: by then the records have the bubble in its new cell only.
TEST_F(SettlingTest, AtEveryDrawingOfAMoveTheRecordsHoldEachBubbleOnce) {
    gameRecord.style = STYLE_SHIFTER;
    SetBoard({
        "A.....B....",
        "C.d..EA...B",
        "CADB.EADB.C",
    });
    WithDc([](plat::HDC hdc) { RemoveMarked(hdc); });
    // Counts occupied cells. A move that filled the new cell before emptying the old one would
    // show one too many in between, and the reverse order one too few.
    const auto bubbles = [] {
        int32_t count = 0;
        for (int32_t i = 0; i < UsedColumns(); ++i) {
            for (int32_t j = 0; j < UsedRows(); ++j) count += CellAt(i, j).occupied;
        }
        return count;
    };
    // Taken after the marked bubble has gone, since settling itself must not change the number in
    // this style.
    const int32_t before = bubbles();
    int32_t drawings = 0;
    // The callback runs while settling is still under way, so it sees the records in the middle of
    // a move and not just the final state.
    plat::headless::OnEachTrace([&](const plat::TraceEvent& event) {
        if (event.kind != plat::TraceEvent::Kind::BitBlt) return;
        ++drawings;
        EXPECT_EQ(bubbles(), before) << "at drawing " << drawings;
    });
    Settle();
    // The callback holds references to this test's local variables, so it must be taken off before
    // they go out of scope.
    plat::headless::OnEachTrace(nullptr);
    // Makes sure the check inside the callback really ran, many times over.
    EXPECT_GT(drawings, 20);
    EXPECT_EQ(bubbles(), before);
}

// ---------------------------------------------------------------------------------------
// Reserve feeds

TEST_F(SettlingTest, ContinuousRefillsTheEmptyColumnsFromTheNextReserveColumns) {
    gameRecord.style = STYLE_CONTINUOUS;
    SetBoard({
        "...........",
        "....ABCDEAB",
        "..ABCDEABCD",
    });
    // Columns 0 and 1 are empty, and the one nearer the bubbles is filled first. Column 1 takes
    // reserve column 5, B at the bottom with C on it, and column 0 takes reserve column 6, a
    // single D.
    gameRecord.reserveIndex = 5;
    SetReserveColumn(5, {1, 2, kEmpty});
    SetReserveColumn(6, {3, kEmpty, kEmpty});
    ClearLog();
    Settle();

    EXPECT_EQ(BoardPicture(), (Picture{
                                  "...........",
                                  ".C..ABCDEAB",
                                  "DBABCDEABCD",
                              }));
    EXPECT_EQ(gameRecord.reserveIndex, 7);
    // The saved index keeps the value from before the feed, while the live one has moved on by the
    // two columns used.
    EXPECT_EQ(reserveIndexSaved, 5);
    // Each refilled column is drawn from its top bubble down; no pause in this style.
    EXPECT_EQ(DrawnCells(), (std::vector<std::string>{"(1,1)", "(1,2)", "(0,2)"}));
}

TEST_F(SettlingTest, FeedingTheLastReserveColumnDrawsAFreshReserveAtOnce) {
    gameRecord.style = STYLE_CONTINUOUS;
    SetBoard({
        "...........",
        "..ABCDEABCD",
        "..ABCDEABCD",
    });
    // 24 is the last of the 25 reserve columns, but two board columns are empty, so the reserve
    // runs out halfway through the feed.
    gameRecord.reserveIndex = 24;
    SetReserveColumn(24, {4, 4, 4});
    plat::srand(1);
    Settle();

    // Column 1 took the old column 24; column 0 the first column of the new reserve.
    EXPECT_EQ(CellAt(1, 0).color, 4);
    EXPECT_EQ(CellAt(1, 1).color, 4);
    EXPECT_EQ(CellAt(1, 2).color, 4);
    for (int32_t e = 0; e < 3; ++e) {
        // Reserve entries run from the bottom up and rows from the top down, so entry 0 belongs in
        // row 2. Entries past the column's length compare equal too, because an empty cell also
        // holds kEmpty.
        EXPECT_EQ(CellAt(0, 2 - e).color, gameRecord.reserve[0][e]) << "entry " << e;
    }
    EXPECT_NE(gameRecord.reserve[0][0], kEmpty);
    EXPECT_EQ(gameRecord.reserveIndex, 1);
    // Not 24: the fresh reserve has replaced the column that index stood for.
    EXPECT_EQ(reserveIndexSaved, 0);
}

TEST_F(SettlingTest, AFeedEndingOnTheLastReserveColumnLeavesAFreshReserve) {
    gameRecord.style = STYLE_CONTINUOUS;
    SetBoard({".A", ".A"});
    gameRecord.reserveIndex = 24;
    reserveIndexSaved = 3;
    SetReserveColumn(24, {2, 2});
    // 9 is not a kind, so the range check at the end fails unless this column is drawn anew. The
    // fresh reserve is due even though no board column is waiting for it.
    SetReserveColumn(0, {9, 9});  // the old reserve's first column, to be replaced
    Settle();
    EXPECT_EQ(BoardPicture(), (Picture{"CA", "CA"}));
    EXPECT_EQ(gameRecord.reserveIndex, 0);
    EXPECT_EQ(reserveIndexSaved, 0);
    EXPECT_TRUE(gameRecord.reserve[0][0] >= 0 && gameRecord.reserve[0][0] <= 4);
}

TEST_F(SettlingTest, MegaShiftSlidesTheRefilledColumnsAfterASecondPause) {
    gameRecord.style = STYLE_MEGASHIFT;
    SetBoard({
        "........ABC",
        "..ABCDEABCD",
    });
    gameRecord.reserveIndex = 0;
    SetReserveColumn(0, {0, 1});
    SetReserveColumn(1, {2, kEmpty});
    ClearLog();
    Settle();

    // Column 1 gets A with B on top, and column 0 gets C. B then stands alone at the left of the
    // top row and slides six cells, from column 1 to column 7, where A stops it.
    EXPECT_EQ(BoardPicture(), (Picture{
                                  ".......BABC",
                                  "CAABCDEABCD",
                              }));
    const std::vector<std::string> expected = Concat({
        {"sleep 250"},  // the first slide finds the rows packed already
        {"(1,0)", "(1,1)", "(0,1)"},
        {"sleep 250"},
        Moves({{1, 0, 2, 0}, {2, 0, 3, 0}, {3, 0, 4, 0}, {4, 0, 5, 0}, {5, 0, 6, 0}, {6, 0, 7, 0}}),
    });
    EXPECT_EQ(DrawnCells(), expected);
    EXPECT_EQ(gameRecord.reserveIndex, 2);
}

// Column 0 stays empty because reserve column 3 has nothing to give. The index must still move to
// 4, or the next feed would come back to the same empty column.
TEST_F(SettlingTest, AReserveColumnWithoutBubblesStillAdvancesTheIndex) {
    gameRecord.style = STYLE_CONTINUOUS;
    SetBoard({"..A", ".BA"});
    gameRecord.reserveIndex = 3;
    SetReserveColumn(3, {kEmpty, kEmpty});
    Settle();
    EXPECT_EQ(BoardPicture(), (Picture{"..A", ".BA"}));
    EXPECT_EQ(gameRecord.reserveIndex, 4);
}

// Only a damaged save file holds a reserve index outside 0..24: a fresh reserve is drawn
// rather than reading outside the record.
TEST_F(SettlingTest, AReserveIndexOutOfRangeGetsAFreshReserve) {
    for (int32_t index : {25, 99, -1, INT32_MIN}) {
        gameRecord.style = STYLE_CONTINUOUS;
        SetBoard({"..", ".A"});
        gameRecord.reserveIndex = index;
        Settle();
        // A fresh reserve starts at index 0, and feeding the one empty column moves it to 1.
        EXPECT_EQ(gameRecord.reserveIndex, 1) << index;
        EXPECT_EQ(CellAt(0, 1).color, gameRecord.reserve[0][0]) << index;
    }
}

TEST_F(SettlingTest, TheStartupDemoSlidesButNeverFeeds) {
    for (int32_t style : {STYLE_CONTINUOUS, STYLE_MEGASHIFT}) {
        gameRecord.style = style;
        demoRunning = 1;
        // Closing the gap leaves column 0 empty, which either of these styles would refill outside
        // the demo.
        SetBoard({"A.B", "A.C"});
        gameRecord.reserveIndex = 4;
        reserveIndexSaved = 2;
        ClearLog();
        Settle();
        EXPECT_EQ(BoardPicture(), (Picture{".AB", ".AC"})) << style;
        EXPECT_EQ(gameRecord.reserveIndex, 4);
        EXPECT_EQ(reserveIndexSaved, 2);
        // The second mega shift pause belongs to the slide after a feed, so without a feed only
        // the first one remains.
        EXPECT_EQ(Sleeps(), style == STYLE_MEGASHIFT ? std::vector<uint32_t>{250} : std::vector<uint32_t>{});
    }
}

// ---------------------------------------------------------------------------------------
// Pauses and the picture, per style

TEST_F(SettlingTest, PausesPerStyle) {
    struct Case {
        int32_t style;
        std::vector<uint32_t> sleeps;
    };
    const Case cases[] = {
        {STYLE_STANDARD, {}},
        {STYLE_CONTINUOUS, {}},
        {STYLE_SHIFTER, {250}},
        {STYLE_MEGASHIFT, {250, 250}},
    };
    for (const Case& c : cases) {
        gameRecord.style = c.style;
        // After the pop, the A above falls into its place and no column ends up empty. The pauses
        // therefore follow from the style alone, whether or not anything is fed.
        SetBoard({"A.B", "aAC"});
        SetReserveColumn(0, {1});
        gameRecord.reserveIndex = 0;
        ClearLog();
        RemoveMarkedThenSettle();
        EXPECT_EQ(Sleeps(), c.sleeps) << "style " << c.style;
    }
}

// Whatever settling did, the window shows what the records hold: every move was drawn.
TEST_F(SettlingTest, TheScreenAfterEachPopMatchesARepaint) {
    for (int32_t style : {STYLE_STANDARD, STYLE_CONTINUOUS, STYLE_SHIFTER, STYLE_MEGASHIFT}) {
        preferences.preferredStyle = style;
        plat::headless::SetRandom({static_cast<uint32_t>(100 + style)});
        StartNewGame();
        WithDc([&](plat::HDC hdc) { PaintBoard(window, hdc); });
        // Stops early once no group is left; otherwise twelve pops per style are compared.
        for (int32_t pop = 0; pop < 12 && HasMoves(); ++pop) {
            // Pop the first group found, as a tap there would.
            bool popped = false;
            for (int32_t i = 0; i < 11 && !popped; ++i) {
                for (int32_t j = 0; j < 11 && !popped; ++j) {
                    if (!CellAt(i, j).occupied) {
                        continue;
                    }
                    SelectGroup(window, i, j);
                    // SelectGroup leaves the count at 0 for a lone bubble, so the scan goes on to
                    // the next cell.
                    if (selectionCount < 2) {
                        continue;
                    }
                    WithDc([](plat::HDC hdc) {
                        // The outline is wiped first, while the marked bubbles are still there to
                        // be redrawn. The sound and the score depend on selectionCount and the
                        // removal on the marks, so the selection may be cleared only after this
                        // block.
                        RedrawMarked(hdc);
                        PlayPopSound();
                        RemoveMarked(hdc);
                        SettleBoard(hdc);
                        ScoreGroup();
                    });
                    // Must come before the repaint below: PaintBoard draws an outline from the
                    // marks, and marks stay behind on emptied cells.
                    ClearSelection();
                    popped = true;
                }
            }
            // HasMoves found a touching pair, so the scan must have met a group of at least two.
            ASSERT_TRUE(popped);
            // Copied before PaintBoard runs, since the repaint would cover up a move that was
            // never drawn.
            const std::vector<uint32_t> drawn = BoardArea();
            WithDc([&](plat::HDC hdc) { PaintBoard(window, hdc); });
            ASSERT_EQ(drawn, BoardArea()) << "style " << style << " pop " << pop;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Removing the group, its sound and its score

TEST_F(SettlingTest, RemoveMarkedBlanksTheGroupColumnByColumnAndKeepsTheMarks) {
    SetBoard({"aB", "aa"});
    ClearLog();
    WithDc([](plat::HDC hdc) { RemoveMarked(hdc); });
    EXPECT_EQ(DrawnCells(), (std::vector<std::string>{"(0,0)", "(0,1)", "(1,1)"}));
    EXPECT_EQ(CellAt(0, 0).occupied, 0);
    EXPECT_EQ(CellAt(0, 0).color, kEmpty);
    EXPECT_EQ(CellAt(0, 0).marked, 1);
    EXPECT_EQ(CellAt(1, 1).marked, 1);
    // B now hangs over an empty cell: removing does not settle, that is left to SettleBoard.
    EXPECT_EQ(CellAt(1, 0).occupied, 1);
}

TEST_F(SettlingTest, BigGroupsPlayTheBigPop) {
    preferences.playSounds = 1;
    // 9 and 10 lie on either side of the change of sound; 121 is the whole 11 x 11 board.
    for (int32_t count : {2, 9, 10, 121}) {
        selectionCount = count;
        PlayPopSound();
    }
    EXPECT_EQ(plat::headless::Sounds(),
              (std::vector<std::u16string>{u"kvrn_pop.wav", u"kvrn_pop.wav", u"kvrn_woopop.wav",
                                           u"kvrn_woopop.wav"}));
}

TEST_F(SettlingTest, ScoreGroupAddsAndReportsTheGroupsPoints) {
    struct Case {
        int32_t count;
        int32_t points;
        const char16_t* text;
    };
    // A group of n is worth n x (n - 1), so 10 gives 10 x 9 = 90. The formula alone would give -4
    // x -5 = 20 for the negative count, which must score 0 instead.
    const Case cases[] = {
        {2, 2, u"You scored 2 points!"},
        {3, 6, u"You scored 6 points!"},
        {10, 90, u"You scored 90 points!"},
        {0, 0, u"You scored 0 points!"},
        {-4, 0, u"You scored 0 points!"},
    };
    for (const Case& c : cases) {
        // Starting from 1000 shows that the points are added to the score and do not replace it.
        gameRecord.scores[0] = 1000;
        selectionCount = c.count;
        ClearLog();
        ScoreGroup();
        EXPECT_EQ(gameRecord.scores[0], 1000 + c.points) << c.count;
        EXPECT_EQ(plat::headless::StatusTexts(0), std::vector<std::u16string>{c.text});
    }
}

TEST_F(SettlingTest, AScoreAtTheTopOfItsRangeWrapsInsteadOfOverflowing) {
    // Two bubbles add 2 points, one more than INT32_MAX can hold, so the sum lands on INT32_MIN.
    // Signed overflow is undefined in C++, so the wrap has to come from arithmetic that defines
    // it.
    gameRecord.scores[0] = INT32_MAX - 1;
    selectionCount = 2;
    ScoreGroup();
    EXPECT_EQ(gameRecord.scores[0], INT32_MIN);
}

// A damaged save file may leave a board with no rows or no columns in progress.
TEST_F(SettlingTest, SettlingAnEmptyExtentDoesNothing) {
    // This style has the most stages: a slide, a feed and a second slide.
    gameRecord.style = STYLE_MEGASHIFT;
    for (auto [columns, rows] : {std::pair{11, 0}, std::pair{0, 11}, std::pair{-3, -3}}) {
        gameRecord.columns = columns;
        gameRecord.rows = rows;
        ClearLog();
        Settle();
        // DrawnCells also lists pauses, so an empty list means that neither of the style's two
        // pauses happened.
        EXPECT_TRUE(DrawnCells().empty());
    }
}

}  // namespace
}  // namespace korvane::testing

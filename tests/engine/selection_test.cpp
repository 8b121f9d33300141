// Group selection: which cells a tap marks, what the group is worth and the outline drawn
// round it cell by cell.
#include "display/display.h"
#include "tests/engine/game_fixture.h"

namespace korvane::testing {
namespace {

using Picture = std::vector<std::string>;

class SelectionTest : public GameTest {
protected:
    void Paint() {
        WithDc([&](plat::HDC hdc) { PaintBoard(window, hdc); });
    }

    void SelectAndScore(int32_t column, int32_t row) {
        SelectGroup(window, column, row);
        UpdateSelectionPoints();
    }

    // The cells whose outline the Polyline calls since the last ClearLog drew, in order,
    // one entry per run of lines in the same cell.
    static std::vector<std::string> OutlinedCells() {
        std::vector<std::string> cells;
        for (const auto& entry : plat::headless::Log()) {
            if (entry.kind != plat::TraceEvent::Kind::Polyline) {
                continue;
            }
            const std::string cell = CellName((entry.a - 9) / 20, (entry.b - 49) / 20);
            if (cells.empty() || cells.back() != cell) {
                cells.push_back(cell);
            }
        }
        return cells;
    }
};

TEST_F(SelectionTest, MarksTheWholeGroupAndCountsItsPoints) {
    struct Case {
        const char* name;
        Picture board;
        int32_t column, row;
        Picture marked;
        int32_t count;
        int32_t points;
    };
    const Case cases[] = {
        {"pair", {"AAB", "BCD"}, 1, 0, {"aaB", "BCD"}, 2, 2},
        {"three in an L", {"AB", "AA"}, 0, 0, {"aB", "aa"}, 3, 6},
        {"ten", {"AAAAA", "AAAAA", "BBBBB"}, 4, 1, {"aaaaa", "aaaaa", "BBBBB"}, 10, 90},
        {"winding, not across corners",
         {"AAB", "BAB", "AAA", "BBA", "AEB"},
         0, 0,
         {"aaB", "BaB", "aaa", "BBa", "AEB"},
         7, 42},
        {"whole board of one kind", {"CCC", "CCC"}, 2, 1, {"ccc", "ccc"}, 6, 30},
    };
    for (const Case& c : cases) {
        SetBoard(c.board);
        ClearSelection();
        SelectAndScore(c.column, c.row);
        EXPECT_EQ(BoardPicture(), c.marked) << c.name;
        EXPECT_EQ(selectionCount, c.count) << c.name;
        EXPECT_EQ(selectionPoints, c.points) << c.name;
        EXPECT_EQ(selectionActive, 1) << c.name;
    }
}

TEST_F(SelectionTest, ALoneBubbleIsNoGroupAndDrawsNothing) {
    SetBoard({"ABA", "BAB"});
    SelectGroup(window, 1, 0);
    EXPECT_EQ(BoardPicture(), (Picture{"ABA", "BAB"}));
    EXPECT_EQ(selectionCount, 0);
    EXPECT_EQ(selectionActive, 0);
    EXPECT_TRUE(OutlinedCells().empty());
}

// Only a damaged save file leaves bubbles outside the used area; they never form a group.
TEST_F(SelectionTest, CellsOutsideTheUsedAreaSelectNothing) {
    SetBoard({"AA", "AA"});
    CellAt(5, 5) = Cell{0, 109, 149, 1, 0};
    CellAt(5, 6) = Cell{0, 109, 169, 1, 0};
    for (auto [column, row] : {std::pair{5, 5}, std::pair{-1, 0}, std::pair{0, 22}, std::pair{40, 3}}) {
        SelectGroup(window, column, row);
        EXPECT_EQ(selectionCount, 0);
        EXPECT_EQ(CellAt(5, 5).marked, 0);
    }
}

TEST_F(SelectionTest, EachCellDrawsItsEdgesTopBottomLeftRight) {
    SetBoard({"AA", "BC"});
    Paint();
    plat::headless::ClearLog();
    SelectGroup(window, 0, 0);
    struct Line {
        int32_t x0, y0, x1, y1;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> lines;
    for (const auto& entry : plat::headless::Log()) {
        if (entry.kind == plat::TraceEvent::Kind::Polyline) {
            EXPECT_EQ(entry.e, 2);
            lines.push_back({entry.a, entry.b, entry.c, entry.d});
        }
    }
    const std::vector<Line> expected = {
        // cell (1, 0), reached last, draws first: top, bottom, right
        {29, 49, 49, 49},
        {29, 68, 49, 68},
        {48, 49, 48, 69},
        // cell (0, 0): top, bottom, left
        {9, 49, 29, 49},
        {9, 68, 29, 68},
        {9, 49, 9, 69},
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(BoardBlackPixels(), BoxOutline(0, 0, 1, 0));
}

TEST_F(SelectionTest, TheDeepestCellOfTheSearchDrawsFirst) {
    SetBoard({"A", "A", "A"});
    SelectGroup(window, 0, 1);
    // From (0, 1) the search goes up first, then down; each cell draws once its own
    // search is done.
    EXPECT_EQ(OutlinedCells(), (std::vector<std::string>{"(0,0)", "(0,2)", "(0,1)"}));
}

TEST_F(SelectionTest, OutlinePixels) {
    struct Case {
        const char* name;
        Picture board;
        int32_t column, row;
        PixelSet outline;
    };
    const Case cases[] = {
        {"straight pair side by side", {"AAB", "BCD"}, 0, 0, BoxOutline(0, 0, 1, 0)},
        {"straight pair one above the other", {"AB", "AC"}, 0, 1, BoxOutline(0, 0, 0, 1)},
        {"two by two block, no corner pixels", {"AAB", "AAC", "BCD"}, 1, 1, BoxOutline(0, 0, 1, 1)},
        {"L of (0,1), (1,1), (1,0): corner at the top left of (1,1)",
         {"BA", "AA"},
         0, 1,
         Union({// cell (1,0): top, left, right
                HLine(29, 48, 49), VLine(29, 49, 68), VLine(48, 49, 68),
                // cell (0,1): top, bottom, left
                HLine(9, 28, 69), HLine(9, 28, 88), VLine(9, 69, 88),
                // cell (1,1): bottom, right and the corner pixel
                HLine(29, 48, 88), VLine(48, 69, 88), {{29, 69}}})},
        {"L of (0,0), (1,0), (0,1): corner at the bottom right of (0,0)",
         {"AA", "AB"},
         1, 0,
         Union({// cell (0,0): top, left and the corner pixel
                HLine(9, 28, 49), VLine(9, 49, 68), {{28, 68}},
                // cell (1,0): top, bottom, right
                HLine(29, 48, 49), HLine(29, 48, 68), VLine(48, 49, 68),
                // cell (0,1): bottom, left, right
                HLine(9, 28, 88), VLine(9, 69, 88), VLine(28, 69, 88)})},
    };
    for (const Case& c : cases) {
        ClearScreen();
        SetBoard(c.board);
        ClearSelection();
        Paint();
        SelectGroup(window, c.column, c.row);
        EXPECT_EQ(BoardBlackPixels(), c.outline) << c.name;
    }
}

// The outline drawn while a group is selected and the one a repaint draws from the marks
// are the same pixels.
TEST_F(SelectionTest, SelectionAndRepaintDrawTheSameOutline) {
    struct Case {
        const char* name;
        Picture board;
        int32_t column, row;
    };
    const Case cases[] = {
        {"ring round a hole", {"AAAB", "ABAB", "AAAB"}, 0, 0},
        {"plus", {"BABC", "AAAC", "BABC"}, 1, 1},
        {"U", {"ABAC", "ABAC", "AAAC"}, 2, 0},
        {"staircase", {"ABCD", "AACD", "BAAD", "BBAA"}, 0, 0},
        {"along the right and bottom borders", {"BCDA", "CDBA", "DAAA"}, 3, 0},
        {"whole board", {"EEEE", "EEEE", "EEEE"}, 2, 2},
        {"full board, one group of many", {"ABABABABABA", "AAAAAAAAAAA", "ABABABABABA"}, 5, 1},
    };
    for (const Case& c : cases) {
        ClearScreen();
        SetBoard(c.board);
        ClearSelection();
        Paint();
        SelectGroup(window, c.column, c.row);
        ASSERT_GE(selectionCount, 2) << c.name;
        const PixelSet selected = BoardBlackPixels();
        Paint();
        EXPECT_EQ(BoardBlackPixels(), selected) << c.name;
        EXPECT_FALSE(selected.empty()) << c.name;
    }
}

TEST_F(SelectionTest, RedrawingTheMarkedCellsWipesTheOutline) {
    SetBoard({"AAB", "ABB", "CCB"});
    Paint();
    const std::vector<uint32_t> plain = ScreenCopy();
    SelectGroup(window, 2, 2);
    ASSERT_NE(ScreenCopy(), plain);
    WithDc([](plat::HDC hdc) { RedrawMarked(hdc); });
    EXPECT_EQ(ScreenCopy(), plain);
    EXPECT_EQ(CellAt(2, 2).marked, 1) << "marks stay until the selection is cleared";
    EXPECT_EQ(selectionActive, 1);
}

}  // namespace
}  // namespace korvane::testing

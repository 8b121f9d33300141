// Board painting: the info line, the separator, the cells and the outline from the marks.
#include "display/display.h"
#include "tests/engine/game_fixture.h"

namespace korvane::testing {
namespace {

using plat::headless::ClearLog;
using plat::headless::Log;
using plat::TraceEvent;

using Picture = std::vector<std::string>;

// A logged drawing call cut down to the kind, rectangle and text that the info line tests compare.
// Expected and logged lists are matched element by element with this operator, so a missing, extra
// or reordered call also fails.
struct Drawn {
    TraceEvent::Kind kind;
    plat::RECT rect;
    std::u16string text;
    bool operator==(const Drawn& other) const {
        return kind == other.kind && rect.left == other.rect.left && rect.top == other.rect.top &&
               rect.right == other.rect.right && rect.bottom == other.rect.bottom && text == other.text;
    }
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. Every kind
// but FillRect prints as DrawText, which holds only while InfoLineDrawing lets just those two
// kinds through.
void PrintTo(const Drawn& d, std::ostream* os) {
    *os << (d.kind == TraceEvent::Kind::FillRect ? "FillRect " : "DrawText ") << d.rect.left << ","
        << d.rect.top << "," << d.rect.right << "," << d.rect.bottom << " '"
        << plat::headless::Utf8(d.text) << "'";
}

// The fills and texts logged since the last ClearLog.
std::vector<Drawn> InfoLineDrawing() {
    std::vector<Drawn> out;
    for (const auto& e : Log()) {
        if (e.kind == TraceEvent::Kind::FillRect || e.kind == TraceEvent::Kind::DrawText) {
            // For both kinds, a to d are read as left, top, right and bottom.
            out.push_back({e.kind, {e.a, e.b, e.c, e.d}, e.text});
        }
    }
    return out;
}

class PaintingTest : public GameTest {
protected:
    void Paint() {
        WithDc([&](plat::HDC hdc) { PaintBoard(window, hdc); });
    }
};

class PaintingWithoutCommandBarTest : public PaintingTest {
protected:
    // Replaces the inherited set-up to create the window without a command bar, so expected
    // positions here take 0 where the other tests take kCommandBarHeight.
    void SetUp() override { SetUpGame(WindowOptions{.commandBar = false, .statusBar = true}, TestBitmapsInstance()); }
};

// The six calls for the score and then the points, with h as the height taken by the command bar.
// Each field is filled, then gets its label over the full field and its number in a narrower
// rectangle with the same right edge. With h = 0 the score field covers x 20 to 105 and y 3 to 18,
// and its digits start at x 70.
std::vector<Drawn> ExpectedInfoLine(int32_t h, const char16_t* score, const char16_t* points) {
    const auto fill = TraceEvent::Kind::FillRect;
    const auto text = TraceEvent::Kind::DrawText;
    return {
        {fill, {20, h + 3, 105, h + 18}, u""},
        {text, {20, h + 3, 105, h + 18}, u"Score:"},
        {text, {70, h + 3, 105, h + 18}, score},
        {fill, {110, h + 3, 240, h + 18}, u""},
        {text, {110, h + 3, 240, h + 18}, u"Bubble Points:"},
        {text, {205, h + 3, 240, h + 18}, points},
    };
}

TEST_F(PaintingTest, InfoLineFieldsSitUnderTheCommandBar) {
    gameRecord.scores[0] = 1234;
    selectionPoints = 90;
    WithDc([&](plat::HDC hdc) {
        DrawScore(window, hdc);
        DrawSelectionPoints(window, hdc);
    });
    EXPECT_EQ(InfoLineDrawing(), ExpectedInfoLine(kCommandBarHeight, u"1234", u"90"));
}

TEST_F(PaintingWithoutCommandBarTest, InfoLineFieldsMoveUpWithoutACommandBar) {
    gameRecord.scores[0] = -5;
    selectionPoints = 0;
    WithDc([&](plat::HDC hdc) {
        DrawScore(window, hdc);
        DrawSelectionPoints(window, hdc);
    });
    EXPECT_EQ(InfoLineDrawing(), ExpectedInfoLine(0, u"-5", u"0"));
}

TEST_F(PaintingTest, ALongScoreIsCutOffAtTheEndOfItsField) {
    gameRecord.scores[0] = INT32_MIN;  // "-2147483648", far wider than the field
    WithDc([&](plat::HDC hdc) { DrawScore(window, hdc); });
    const int32_t top = kCommandBarHeight + 3;
    const int32_t bottom = kCommandBarHeight + 18;
    // Right and bottom bounds are exclusive, so this is the five-pixel gap before the points field
    // at x 110. The two checks after it make sure the gap is not empty merely because nothing was
    // drawn.
    EXPECT_TRUE(BlackPixels(105, top, 110, bottom).empty());
    EXPECT_FALSE(BlackPixels(95, top, 105, bottom).empty()) << "the digits run up to the edge";
    EXPECT_FALSE(BlackPixels(20, top, 60, bottom).empty()) << "\"Score:\" is written";
}

TEST_F(PaintingTest, TheSeparatorRunsTheWidthOfTheWindowUnderTheInfoLine) {
    WithDc([&](plat::HDC hdc) { DrawSeparator(window, hdc); });
    const int32_t y = kCommandBarHeight + 20;
    // BlackPixels leaves out its right bound while HLine includes its end, so 240 and 239 name the
    // same last column. The rows directly above and below must hold no black, which pins the line
    // to one pixel of thickness.
    EXPECT_EQ(BlackPixels(0, y, 240, y + 1), HLine(0, 239, y));
    EXPECT_TRUE(BlackPixels(0, y - 1, 240, y).empty());
    EXPECT_TRUE(BlackPixels(0, y + 1, 240, y + 2).empty());
}

TEST_F(PaintingWithoutCommandBarTest, TheSeparatorMovesUpWithoutACommandBar) {
    WithDc([&](plat::HDC hdc) { DrawSeparator(window, hdc); });
    EXPECT_EQ(BlackPixels(0, 0, 240, 40), HLine(0, 239, 20));
}

TEST_F(PaintingTest, EveryCellShowsItsBitmap) {
    SetBoard({"A.C", "BDE"});
    Paint();
    const plat::Screen& screen = plat::headless::ScreenNow();
    // Indexed by row and then column, like the picture, whereas CellName takes the column first.
    const uint32_t expected[2][3] = {
        {kKindColors[0], kWhite, kKindColors[2]},
        {kKindColors[1], kKindColors[3], kKindColors[4]},
    };
    for (int32_t j = 0; j < 2; ++j) {
        for (int32_t i = 0; i < 3; ++i) {
            // corners and centre of the cell's square
            for (auto [dx, dy] : {std::pair{0, 0}, std::pair{19, 19}, std::pair{10, 10}}) {
                // Cells are 20 pixels square from (9,49). Cell (2,1) starts at (49,69), so its
                // three samples are (49,69), (68,88) and (59,79).
                EXPECT_EQ(screen.At(9 + 20 * i + dx, 49 + 20 * j + dy), expected[j][i]) << CellName(i, j);
            }
        }
    }
    // Nothing of the board spills beyond its cells.
    EXPECT_EQ(screen.At(8, 60), kWhite);
    // Three columns end at x 68, so 69 is the first pixel to their right; likewise two rows end at
    // y 88, and 89 is the first below.
    EXPECT_EQ(screen.At(69, 60), kWhite);
    EXPECT_EQ(screen.At(20, 89), kWhite);
}

TEST_F(PaintingTest, CellsArePaintedColumnByColumn) {
    SetBoard({"AB", "C."});
    ClearLog();
    Paint();
    // Names are (column,row), so column 0 is finished from top to bottom before column 1 starts.
    // The empty cell (1,1) is drawn too.
    EXPECT_EQ(DrawnCells(), (std::vector<std::string>{"(0,0)", "(0,1)", "(1,0)", "(1,1)"}));
}

TEST_F(PaintingTest, OutlineFromTheMarks) {
    struct Case {
        const char* name;
        Picture board;
        int32_t selectionActive;
        PixelSet outline;
    };
    // A marked cell gets an edge on each side without a marked neighbour. In an L the cell at the
    // bend has neighbours on both inner sides and so no edge there, and a single pixel closes the
    // outline. For "aa" over "aB" that is (28,68), between the bottom edge of (1,0) starting at x
    // 29 and the right edge of (0,1) starting at y 69.
    const Case cases[] = {
        {"pair side by side", {"aaB", "BCD"}, 1, BoxOutline(0, 0, 1, 0)},
        {"two by two block: the outer square only", {"aaB", "aaC", "BCD"}, 1, BoxOutline(0, 0, 1, 1)},
        {"bottom-right corner: the border sides are edged", {"BCD", "Cdd", "Ddd"}, 1, BoxOutline(1, 1, 2, 2)},
        {"L: lower-right corner pixel of the cell with right and lower neighbours",
         {"aa", "aB"},
         1,
         Union({HLine(9, 28, 49), VLine(9, 49, 68), {{28, 68}},
                HLine(29, 48, 49), HLine(29, 48, 68), VLine(48, 49, 68),
                HLine(9, 28, 88), VLine(9, 69, 88), VLine(28, 69, 88)})},
        {"L: upper-left corner pixel", {"Ba", "aa"}, 1,
         Union({HLine(29, 48, 49), VLine(29, 49, 68), VLine(48, 49, 68),
                HLine(9, 28, 69), HLine(9, 28, 88), VLine(9, 69, 88),
                HLine(29, 48, 88), VLine(48, 69, 88), {{29, 69}}})},
        {"L: upper-right corner pixel", {"aB", "aa"}, 1,
         Union({HLine(9, 28, 49), VLine(9, 49, 68), VLine(28, 49, 68),
                VLine(9, 69, 88), HLine(9, 28, 88), {{28, 69}},
                HLine(29, 48, 69), HLine(29, 48, 88), VLine(48, 69, 88)})},
        {"L: lower-left corner pixel", {"aa", "Ba"}, 1,
         Union({HLine(9, 28, 49), HLine(9, 28, 68), VLine(9, 49, 68),
                HLine(29, 48, 49), VLine(48, 49, 68), {{29, 68}},
                VLine(29, 69, 88), VLine(48, 69, 88), HLine(29, 48, 88)})},
        {"marks without an active selection", {"aaB", "BCD"}, 0, {}},
        {"active selection without marks", {"AAB", "BCD"}, 1, {}},
    };
    for (const Case& c : cases) {
        // The boards differ in size, so an outline left from a 3 x 3 case could otherwise be
        // counted in the 2 x 2 case after it.
        ClearScreen();
        SetBoard(c.board);
        selectionActive = c.selectionActive;
        Paint();
        EXPECT_EQ(BoardBlackPixels(), c.outline) << c.name;
    }
}

TEST_F(PaintingTest, DuringTheDemoTheInfoLineIsLeftAsItWas) {
    gameRecord.scores[0] = 5;
    selectionPoints = 12;
    WithDc([&](plat::HDC hdc) {
        DrawScore(window, hdc);
        DrawSelectionPoints(window, hdc);
    });
    const PixelSet infoLine = BlackPixels(0, 0, 240, kCommandBarHeight + 19);
    // With no ink here, the later comparison would pass without proving that anything was kept.
    ASSERT_FALSE(infoLine.empty());

    demoRunning = 1;
    // Both values differ from those on screen, so a repaint of either field would change the
    // picture.
    gameRecord.scores[0] = 999;
    selectionPoints = 42;
    SetBoard({"aB", "aC"});
    selectionActive = 1;
    ClearLog();
    Paint();

    EXPECT_TRUE(InfoLineDrawing().empty());
    EXPECT_EQ(BlackPixels(0, 0, 240, kCommandBarHeight + 19), infoLine);
    // The separator, the cells and the outline are drawn all the same.
    EXPECT_EQ(BlackPixels(0, kCommandBarHeight + 20, 240, kCommandBarHeight + 21).size(), 240u);
    EXPECT_EQ(DrawnCells().size(), 4u);
    EXPECT_EQ(BoardBlackPixels(), BoxOutline(0, 0, 0, 1));
}

// Kinds and positions only a damaged save file holds still draw inside the records.
TEST_F(PaintingTest, DamagedCellsDrawSafely) {
    SetBoard({"AB", "CD"});
    // The five kinds are 0 to 4, so 9 and -7 fall on either side of the range. The mark on the
    // second cell brings it into RedrawMarked as well.
    CellAt(0, 0).color = 9;
    CellAt(1, 0).color = -7;
    CellAt(1, 0).marked = 1;
    // Positions at the limits of int32_t, where adding a cell's width or height to the largest
    // value would overflow.
    CellAt(0, 1).x = INT32_MIN;
    CellAt(1, 1).y = INT32_MAX;
    selectionActive = 1;
    Paint();
    WithDc([](plat::HDC hdc) { RedrawMarked(hdc); });
    const plat::Screen& screen = plat::headless::ScreenNow();
    EXPECT_EQ(screen.At(19, 59), kWhite) << "a kind without a bitmap shows as an empty cell";
    EXPECT_EQ(screen.At(39, 59), kWhite);

    // Drops the cells logged by the paint above, so the final check sees only the direct calls
    // below.
    ClearLog();
    plat::HDC hdc = plat::GetDC(window);
    plat::HDC memoryDc = plat::CreateCompatibleDC(hdc);
    // Column too large, row too large, column negative, and both at opposite extremes: neither
    // function may draw a cell for any of them.
    for (auto [column, row] : {std::pair{22, 0}, std::pair{0, 22}, std::pair{-1, 3}, std::pair{INT32_MAX, INT32_MIN}}) {
        DrawBubble(hdc, memoryDc, column, row);
        DrawBlank(hdc, memoryDc, column, row);
    }
    plat::DeleteDC(memoryDc);
    plat::ReleaseDC(window, hdc);
    EXPECT_TRUE(DrawnCells().empty());
}

TEST_F(PaintingTest, RedrawMarkedAndClearingLeavesWhatARepaintWithoutHighlightDraws) {
    SetBoard({"aaB", "aCB", "DDB"});
    selectionActive = 1;
    Paint();
    // Must come before ClearSelection, because the marks tell it which cells to redraw.
    WithDc([](plat::HDC hdc) { RedrawMarked(hdc); });
    ClearSelection();
    const std::vector<uint32_t> wiped = ScreenCopy();
    Paint();
    EXPECT_EQ(ScreenCopy(), wiped);
    // Equal pictures alone would also pass if both still showed the outline.
    EXPECT_TRUE(BoardBlackPixels().empty());
}

}  // namespace
}  // namespace korvane::testing

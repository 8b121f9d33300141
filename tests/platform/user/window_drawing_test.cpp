// Drawing: exact pixels of the primitives, bitmaps from a module's resources, clipping of
// any coordinates, text, and the composition of windows into the screen.
#include "platform/gdi/font_table.h"
#include "tests/platform/platform_test_support.h"

#include <algorithm>
#include <array>
#include <memory>

#include <array>

namespace plat::testing {
namespace {

using Lines = WindowTest;
using Fills = WindowTest;
using Bitmaps = WindowTest;
using Clipping = WindowTest;
using Text = WindowTest;
using Composition = WindowTest;
using Degenerate = WindowTest;

constexpr uint32_t kRed = 0xFF0000;
// This is also the colour that GRAY_BRUSH leaves on the screen, so fills with that brush are
// compared against it.
constexpr uint32_t kGrey = 0x808080;

// Each picture character stands for one colour. Loading a picture with a character that is not
// listed here ends the program, as the death test below relies on.
constexpr PaletteEntry kPalette[] = {{'.', kWhite}, {'#', kBlack}, {'r', kRed}, {'g', kGrey}};
// Fields begin with name, number, width and height; a bitmap is found by its name or, where that
// is null, by its number. A picture starts with a line break that is not a row. CORNERS has black
// and red swapped between its top and bottom corners, so a copy flipped left to right or top to
// bottom gives different pixels.
const BitmapResource kBitmaps[] = {
    {u"CORNERS", 0, 4, 3, 4, kPalette, R"(
#..r
.gg.
r..#
)"},
    {nullptr, 77, 2, 2, 4, kPalette, "\n##\n##"},
};
const ResourceTable kTable{kBitmaps, {}, {}};
// The address of this module is what the tests pass to LoadBitmapW as the place to look in.
const Module kModule{&kTable};

// Draw on a fresh main window through GetDC; the result is read from the composed screen.
template <typename Draw>
void OnMain(HWND main, Draw draw) {
    HDC dc = GetDC(main);
    // A failed assertion returns from this helper only, so the calling test goes on. An assertion
    // that fails inside draw likewise leaves just the lambda, and the context is still released
    // below.
    ASSERT_NE(dc, nullptr);
    draw(dc);
    ReleaseDC(main, dc);
}

// A memory context holding the CORNERS bitmap for as long as it lives.
struct MemoryBitmap {
    // Members are initialised in the order they are declared, and the selection below needs both
    // the context and the bitmap, so this order must stay.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = LoadBitmapW(&kModule, u"CORNERS");
    HGDIOBJ previous = SelectObject(dc, bitmap);
    ~MemoryBitmap() {
        // The old object goes back first, because a bitmap that is still selected cannot be
        // deleted.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// ---------------------------------------------------------------------------------------
// Polyline

TEST_F(Lines, LeaveOutTheirEndPointInEveryDirection) {
    const HWND main = Main();
    Pump();
    struct Case {
        const char* name;
        std::vector<POINT> points;
        // Rows run from top to bottom and each ends in a line break; '#' is black and '.' is
        // white.
        const char* picture;  // the 6 x 6 pixels at the top left
    };
    // The segment from (0,0) to (4,2) shows the rounding: columns 0 to 3 have the heights 0, 0.5,
    // 1 and 1.5 and land on rows 0, 0, 1 and 1, so a half stays on the row nearer the start. In
    // the corner case the first segment stops at x 2, the second starts at (3,0) and fills the
    // joint, and (3,3) is left out.
    const Case cases[] = {
        {"right", {{0, 1}, {4, 1}}, "......\n####..\n......\n......\n......\n......\n"},
        {"left", {{4, 1}, {0, 1}}, "......\n.####.\n......\n......\n......\n......\n"},
        {"down", {{2, 0}, {2, 3}}, "..#...\n..#...\n..#...\n......\n......\n......\n"},
        {"diagonal", {{0, 0}, {4, 4}}, "#.....\n.#....\n..#...\n...#..\n......\n......\n"},
        {"anti-diagonal up", {{4, 4}, {0, 0}}, "......\n.#....\n..#...\n...#..\n....#.\n......\n"},
        {"shallow", {{0, 0}, {4, 2}}, "##....\n..##..\n......\n......\n......\n......\n"},
        {"corner: joints drawn, last point not", {{0, 0}, {3, 0}, {3, 3}},
         "####..\n...#..\n...#..\n......\n......\n......\n"},
        {"one-pixel segment", {{5, 5}, {5, 6}}, "......\n......\n......\n......\n......\n.....#\n"},
        {"zero length draws nothing", {{2, 2}, {2, 2}}, "......\n......\n......\n......\n......\n......\n"},
    };
    for (const Case& c : cases) {
        // All cases share one window, so it is wiped to white first; otherwise the line of the
        // case before would show in the picture.
        OnMain(main, [](HDC dc) {
            const RECT all{0, 0, 240, 320};
            FillRect(dc, &all, GetStockObject(WHITE_BRUSH));
        });
        OnMain(main, [&](HDC dc) {
            EXPECT_TRUE(Polyline(dc, c.points.data(), static_cast<int32_t>(c.points.size())));
        });
        EXPECT_EQ(Picture(0, 0, 6, 6), c.picture) << c.name;
    }
}

TEST_F(Lines, DrawWithTheSelectedStockPenBlackByDefault) {
    const HWND main = Main();
    Pump();
    OnMain(main, [](HDC dc) {
        const RECT all{0, 0, 240, 320};
        // Grey lets both a black and a white line stand out.
        FillRect(dc, &all, GetStockObject(GRAY_BRUSH));
        const POINT line[] = {{0, 0}, {10, 0}};
        Polyline(dc, line, 2);
        // SelectObject returns the object it replaces, which shows that a fresh context starts
        // with the black pen.
        EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), GetStockObject(BLACK_PEN));
        const POINT second[] = {{0, 1}, {10, 1}};
        Polyline(dc, second, 2);
    });
    EXPECT_EQ(Pixel(3, 0), kBlack);
    EXPECT_EQ(Pixel(3, 1), kWhite);
    // The line ran from x 0 to 10 and leaves out its end point, so this pixel keeps the
    // background.
    EXPECT_EQ(Pixel(10, 0), kGrey);
}

// ---------------------------------------------------------------------------------------
// FillRect

TEST_F(Fills, LeaveOutTheRightAndBottomEdges) {
    const HWND main = Main();
    Pump();
    OnMain(main, [](HDC dc) {
        // Left and top are inside, right and bottom are not: this fills x 1 to 3 and y 1 to 2, six
        // pixels in all.
        const RECT r{1, 1, 4, 3};
        EXPECT_TRUE(FillRect(dc, &r, GetStockObject(BLACK_BRUSH)));
        const RECT empty{5, 5, 5, 9};
        FillRect(dc, &empty, GetStockObject(BLACK_BRUSH));
        const RECT inverted{5, 5, 2, 2};
        FillRect(dc, &inverted, GetStockObject(BLACK_BRUSH));
        // This rectangle covers rows 4 and 5 of the picture, which stay white because the null
        // brush paints nothing.
        const RECT none{0, 4, 6, 6};
        FillRect(dc, &none, GetStockObject(NULL_BRUSH));
    });
    EXPECT_EQ(Picture(0, 0, 6, 6), "......\n.###..\n.###..\n......\n......\n......\n");
}

// ---------------------------------------------------------------------------------------
// Bitmaps

TEST_F(Bitmaps, CopyFromALoadedResourceByNameOrNumber) {
    const HWND main = Main();
    Pump();
    OnMain(main, [](HDC dc) {
        HDC memory = CreateCompatibleDC(dc);
        const HBITMAP corners = LoadBitmapW(&kModule, u"CORNERS");
        ASSERT_NE(corners, nullptr);
        const HGDIOBJ previous = SelectObject(memory, corners);
        // A new memory context already has an object selected. It must be kept and put back, or
        // the loaded bitmap could not be deleted.
        ASSERT_NE(previous, nullptr);
        EXPECT_TRUE(BitBlt(dc, 10, 20, 4, 3, memory, 0, 0, SRCCOPY));
        // The source starts at column 2, row 1 of CORNERS, so the block is grey, white over white,
        // black.
        EXPECT_TRUE(BitBlt(dc, 30, 20, 2, 2, memory, 2, 1, SRCCOPY));  // from inside the picture
        EXPECT_EQ(SelectObject(memory, previous), corners);
        EXPECT_TRUE(DeleteObject(corners));
        // The second bitmap has no name; the macro packs its number into the name argument.
        const HBITMAP byNumber = LoadBitmapW(&kModule, MAKEINTRESOURCEW(77));
        ASSERT_NE(byNumber, nullptr);
        SelectObject(memory, byNumber);
        // Only the part of the block that the source has is copied. The destination beyond 2 x 2
        // keeps its white, as the 3 x 3 picture below shows.
        BitBlt(dc, 40, 20, 20, 20, memory, 0, 0, SRCCOPY);  // larger than the source: 2 x 2 copied
        SelectObject(memory, previous);
        DeleteObject(byNumber);
        DeleteDC(memory);
    });
    // Indexed by row and then column, in the same layout as the picture text of CORNERS.
    const uint32_t expected[3][4] = {{kBlack, kWhite, kWhite, kRed},
                                     {kWhite, kGrey, kGrey, kWhite},
                                     {kRed, kWhite, kWhite, kBlack}};
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(Pixel(10 + x, 20 + y), expected[y][x]) << x << "," << y;
    }
    EXPECT_EQ(Pixel(30, 20), kGrey);
    EXPECT_EQ(Pixel(31, 20), kWhite);
    EXPECT_EQ(Pixel(31, 21), kBlack);
    EXPECT_EQ(Picture(40, 20, 3, 3), "##.\n##.\n...\n");
}

TEST_F(Bitmaps, UnknownNamesAndModulesGiveNoBitmap) {
    // Four ways to miss: a name not in the table, a number not in it, no module at all, and the
    // common controls' own module. Each gives null instead of ending the program, unlike a
    // malformed picture.
    EXPECT_EQ(LoadBitmapW(&kModule, u"MISSING"), nullptr);
    EXPECT_EQ(LoadBitmapW(&kModule, MAKEINTRESOURCEW(78)), nullptr);
    EXPECT_EQ(LoadBitmapW(nullptr, u"CORNERS"), nullptr);
    EXPECT_EQ(LoadBitmapW(HINST_COMMCTRL, MAKEINTRESOURCEW(IDB_STD_SMALL_COLOR)), nullptr);
}

TEST_F(Bitmaps, DrawingIntoALoadedBitmapLeavesTheResourceAsItWas) {
    HDC memory = CreateCompatibleDC(nullptr);
    const HBITMAP first = LoadBitmapW(&kModule, u"CORNERS");
    const HGDIOBJ previous = SelectObject(memory, first);
    const RECT all{0, 0, 4, 3};
    // The whole first copy turns black. A second load that shared its pixels would come out black
    // too.
    FillRect(memory, &all, GetStockObject(BLACK_BRUSH));
    // The first bitmap has to leave the context before the second is selected, and it also has to
    // be unselected to be deleted at the end.
    SelectObject(memory, previous);
    const HBITMAP second = LoadBitmapW(&kModule, u"CORNERS");
    SelectObject(memory, second);
    const HWND main = Main();
    Pump();
    OnMain(main, [&](HDC dc) { BitBlt(dc, 0, 0, 4, 3, memory, 0, 0, SRCCOPY); });
    // Column 1 of the top row is '.' in the picture, so the second copy must still be white there.
    EXPECT_EQ(Pixel(1, 0), kWhite);
    SelectObject(memory, previous);
    DeleteObject(first);
    DeleteObject(second);
    DeleteDC(memory);
}

TEST_F(Bitmaps, ABitmapStillSelectedCannotBeDeleted) {
    HDC memory = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = LoadBitmapW(&kModule, u"CORNERS");
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    // The refusal must leave the bitmap as it was: after it is unselected, the same handle is
    // deleted with success.
    EXPECT_FALSE(DeleteObject(bitmap));
    SelectObject(memory, previous);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap)) << "deleted once only";
    DeleteDC(memory);
}

TEST_F(Bitmaps, ManyCellsDrawnOneAfterAnotherNeverRunOutOfHandles) {
    const HWND main = Main();
    Pump();
    // Every turn makes a window context, a memory context and a bitmap and gives all three back.
    // If one of them kept its slot, a limited handle table would fill up and the assertion would
    // name the turn.
    for (int i = 0; i < 5000; ++i) {
        HDC dc = GetDC(main);
        HDC memory = CreateCompatibleDC(dc);
        const HBITMAP b = LoadBitmapW(&kModule, u"CORNERS");
        const HGDIOBJ previous = SelectObject(memory, b);
        // The remainder keeps x between 0 and 199, so the four columns stay inside the 240 pixel
        // window.
        ASSERT_TRUE(BitBlt(dc, i % 200, 0, 4, 3, memory, 0, 0, SRCCOPY)) << i;
        SelectObject(memory, previous);
        DeleteObject(b);
        DeleteDC(memory);
        ReleaseDC(main, dc);
    }
}

using BitmapsDeathTest = WindowTest;

TEST_F(BitmapsDeathTest, AMalformedPictureStopsTheProgramNamingTheBitmap) {
    // One mistake for each entry: a second row of two characters where the width is 3, an 'x' that
    // the palette lacks, and two rows where the height is 1.
    static const BitmapResource bad[] = {
        {u"SHORTROW", 0, 3, 2, 4, kPalette, "\n###\n##\n"},
        {u"STRANGE", 0, 2, 1, 4, kPalette, "\n#x\n"},
        {u"TALL", 0, 2, 1, 4, kPalette, "\n##\n##\n"},
    };
    static const ResourceTable table{bad, {}, {}};
    static const Module module{&table};
    // The statement runs in a child process, so the test itself survives. The second argument is a
    // pattern that the child's error output must match, hence the bitmap's name in it.
    EXPECT_DEATH(LoadBitmapW(&module, u"SHORTROW"), "SHORTROW");
    EXPECT_DEATH(LoadBitmapW(&module, u"STRANGE"), "STRANGE.*palette");
    EXPECT_DEATH(LoadBitmapW(&module, u"TALL"), "TALL");
}

// ---------------------------------------------------------------------------------------
// Clipping

int32_t InkInside(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Right and bottom are left out. The screen is asked for once per pixel, so this is meant for
    // small areas such as the 20 x 20 child.
    int32_t ink = 0;
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) ink += ComposeScreen().At(x, y) == kBlack;
    }
    return ink;
}

TEST_F(Clipping, WildCoordinatesDrawOnlyWhatLandsInsideTheWindow) {
    const HWND main = Main();
    const HWND child = Child(main, 1, 100, 100, 20, 20);
    Pump();
    const MemoryBitmap corners;
    const HDC memory = corners.dc;
    constexpr int32_t kMin = INT32_MIN;
    constexpr int32_t kMax = INT32_MAX;
    // The four numbers are read in three ways below: as the edges of a rectangle, as the two ends
    // of a line, and as position and size of a block. {-10, -10, 30, 30} covers the whole child.
    // {kMin, 10, kMax, 11} is a single row whose width, 4294967295, does not fit in 32 signed
    // bits, so clipping must not rest on a plain subtraction.
    const std::array<std::array<int32_t, 4>, 7> wild{{{kMin, kMin, kMax, kMax},
                                                       {kMax, kMax, kMin, kMin},
                                                       {kMin, 0, kMin + 20, 20},
                                                       {kMax - 5, 5, kMax, 10},
                                                       {-10, -10, 30, 30},
                                                       {kMin, 10, kMax, 11},
                                                       {15, kMin, 16, kMax}}};
    OnMain(child, [&](HDC dc) {
        for (const auto& w : wild) {
            const RECT r{w[0], w[1], w[2], w[3]};
            FillRect(dc, &r, GetStockObject(BLACK_BRUSH));
            const POINT line[] = {{w[0], w[1]}, {w[2], w[3]}};
            Polyline(dc, line, 2);
            // Here the last two numbers are a width and a height, and the source position is as
            // wild as the destination, so both sides need clipping.
            BitBlt(dc, w[0], w[1], w[2], w[3], memory, w[0], w[1], SRCCOPY);
            BitBlt(dc, w[0], w[1], 20, 20, memory, 0, 0, SRCCOPY);
            // The window is its own source here, read from positions that mostly lie outside it.
            BitBlt(dc, 0, 0, 20, 20, dc, w[0], w[1], SRCCOPY);
            // DrawTextW takes a rectangle it may write to, so it gets a copy.
            RECT text = r;
            DrawTextW(dc, u"Clipped", -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
            DrawTextW(dc, u"Clipped words wrap", -1, &text, DT_WORDBREAK | DT_CENTER);
        }
    });
    // The child's 20 x 20 pixels took the drawing; nothing around them changed.
    for (int32_t y = 95; y < 125; ++y) {
        for (int32_t x = 95; x < 125; ++x) {
            const bool inside = x >= 100 && x < 120 && y >= 100 && y < 120;
            if (!inside) {
                // The area checked reaches five pixels past the child on every side. An assertion
                // is used so that one spill stops the test instead of reporting hundreds of
                // pixels.
                ASSERT_EQ(Pixel(x, y), kWhite) << x << "," << y;
            }
        }
    }
    // Without this check, code that drew nothing at all would pass the test.
    EXPECT_NE(InkInside(100, 100, 120, 120), 0) << "what lands inside is drawn";
}

TEST_F(Clipping, WindowPartlyOffTheScreenDrawsSafely) {
    const HWND main = Main();
    // The child covers x -30 to 69 and y 300 to 399, while the screen ends at x 239 and y 319.
    // Only its columns 30 to 99 and its rows 0 to 19 can show.
    const HWND child = Child(main, 1, -30, 300, 100, 100);
    Pump();
    OnMain(child, [](HDC dc) {
        const RECT all{0, 0, 100, 100};
        FillRect(dc, &all, GetStockObject(BLACK_BRUSH));
        // The line is as black as the fill and leaves no mark of its own; it is here to run from a
        // row below the screen to a column that is on it.
        const POINT line[] = {{0, 99}, {99, 0}};
        Polyline(dc, line, 2);
    });
    EXPECT_EQ(Pixel(0, 319), kBlack);
    EXPECT_EQ(Pixel(69, 319), kBlack);
    // The first column to the right of the child, which belongs to the main window.
    EXPECT_EQ(Pixel(70, 319), kWhite);
}

TEST_F(Clipping, BlitWithinOneWindowHandlesOverlap) {
    const HWND main = Main();
    Pump();
    OnMain(main, [](HDC dc) {
        for (int32_t y = 0; y < 4; ++y) {
            // One pixel per row: black, grey, black, grey from the top. The alternation is what
            // makes a wrong copying order visible.
            const RECT row{0, y, 1, y + 1};
            FillRect(dc, &row, GetStockObject(y % 2 == 0 ? BLACK_BRUSH : GRAY_BRUSH));
        }
        BitBlt(dc, 0, 1, 1, 4, dc, 0, 0, SRCCOPY);  // down by one row over itself
    });
    // Rows 1 to 4 hold the old rows 0 to 3, and row 0 is untouched. Copying from the top down
    // without care would read rows already overwritten and give five black pixels.
    EXPECT_EQ((std::vector<uint32_t>{Pixel(0, 0), Pixel(0, 1), Pixel(0, 2), Pixel(0, 3), Pixel(0, 4)}),
              (std::vector<uint32_t>{kBlack, kBlack, kGrey, kBlack, kGrey}));
}

// ---------------------------------------------------------------------------------------
// Degenerate input: nothing is drawn, the call gives its failure value, and nothing outside
// the objects is touched (the sanitizer build runs these too).

constexpr int32_t kMinInt = INT32_MIN;
constexpr int32_t kMaxInt = INT32_MAX;

struct DegenerateRect {
    const char* what;
    RECT rect;
};
// The extremes catch widths found by subtraction: kMinInt minus kMaxInt wraps around to 1 in 32
// bits, so an inverted rectangle would look one pixel wide. Comparing the edges has no such trap.
constexpr DegenerateRect kDegenerateRects[] = {
    {"inverted left to right", {50, 10, 20, 20}},
    {"inverted top to bottom", {10, 50, 20, 20}},
    {"inverted both ways", {50, 50, 20, 20}},
    {"no width", {10, 10, 10, 20}},
    {"no height", {10, 10, 20, 10}},
    {"all zero", {0, 0, 0, 0}},
    {"extremes inverted", {kMaxInt, kMaxInt, kMinInt, kMinInt}},
    {"extremes inverted left to right", {kMaxInt, kMinInt, kMinInt, kMaxInt}},
    {"no width at the minimum", {kMinInt, 0, kMinInt, 20}},
    {"no height at the maximum", {0, kMaxInt, 20, kMaxInt}},
};

TEST_F(Degenerate, RectanglesThatAreEmptyOrInvertedDrawNothingAndFail) {
    const HWND main = Main();
    Pump();
    for (const DegenerateRect& c : kDegenerateRects) {
        SCOPED_TRACE(c.what);
        // A copy of the whole screen from before the calls; the comparison below composes the
        // screen anew and would show a change in any pixel.
        const auto before = std::make_unique<Screen>(ComposeScreen());
        OnMain(main, [&](HDC dc) {
            EXPECT_EQ(FillRect(dc, &c.rect, GetStockObject(BLACK_BRUSH)), 0);
            RECT text = c.rect;
            EXPECT_EQ(DrawTextW(dc, u"Nothing", -1, &text, DT_SINGLELINE), 0);
            EXPECT_EQ(DrawTextW(dc, u"Nothing at all", -1, &text, DT_WORDBREAK | DT_CENTER), 0);
        });
        EXPECT_FALSE(InvalidateRect(main, &c.rect, TRUE));
        EXPECT_FALSE(ValidateRect(main, &c.rect));
        EXPECT_TRUE(std::equal(std::begin(before->pixels), std::end(before->pixels), ComposeScreen().pixels));
        // Everything seen so far is dropped, so that a paint message caused by the refused
        // InvalidateRect would be the only thing left to find.
        seen.clear();
        Pump();
        EXPECT_TRUE(Messages(main).empty()) << "nothing was invalidated";
    }
}

TEST_F(Degenerate, BlocksWithoutWidthOrHeightAndLinesWithoutTwoPointsDrawNothingAndFail) {
    const HWND main = Main();
    Pump();
    const MemoryBitmap corners;
    const HDC memory = corners.dc;
    // Each pair has at least one side that is zero or negative. The mixed extremes make sure that
    // a huge valid side does not hide a bad one.
    const std::array<std::array<int32_t, 2>, 7> sizes{
        {{-5, 10}, {10, -5}, {0, 10}, {10, 0}, {kMinInt, kMinInt}, {kMinInt, kMaxInt}, {kMaxInt, kMinInt}}};
    const POINT points[] = {{0, 0}, {30, 30}, {0, 30}};
    const auto before = std::make_unique<Screen>(ComposeScreen());
    OnMain(main, [&](HDC dc) {
        for (const auto& size : sizes) {
            EXPECT_FALSE(BitBlt(dc, 0, 0, size[0], size[1], memory, 0, 0, SRCCOPY)) << size[0] << " x " << size[1];
            // The same sizes again with the window as its own source, because a copy within one
            // window has overlap to deal with.
            EXPECT_FALSE(BitBlt(dc, 0, 0, size[0], size[1], dc, 5, 5, SRCCOPY)) << size[0] << " x " << size[1];
        }
        // A line needs two points. A negative count must fail as well and not be taken for a large
        // unsigned number.
        for (const int32_t count : {0, 1, -1, kMinInt}) EXPECT_FALSE(Polyline(dc, points, count)) << count;
        EXPECT_FALSE(Polyline(dc, nullptr, 2));
        // A line from a point to itself is a line of no length: it succeeds and draws nothing.
        const POINT same[] = {{7, 7}, {7, 7}};
        EXPECT_TRUE(Polyline(dc, same, 2));
    });
    EXPECT_TRUE(std::equal(std::begin(before->pixels), std::end(before->pixels), ComposeScreen().pixels));
    // The largest sizes are fine: they are clipped.
    OnMain(main, [&](HDC dc) { EXPECT_TRUE(BitBlt(dc, 0, 0, kMaxInt, kMaxInt, memory, 0, 0, SRCCOPY)); });
    // The top left pixel of CORNERS is black, so the block of the largest size really was copied
    // and not just accepted.
    EXPECT_EQ(Pixel(0, 0), kBlack);
}

TEST_F(Degenerate, NullStaleAndForeignHandlesFailWithoutReachingAnyObject) {
    const HWND main = Main();
    const HWND other = Child(main, 1, 100, 100, 50, 50);
    Pump();
    const RECT all{0, 0, 240, 320};
    const POINT line[] = {{0, 0}, {200, 200}};
    RECT text{0, 0, 240, 40};

    // A released context whose slot a context of another window has taken since.
    HDC stale = GetDC(main);
    // Releasing first frees the slot, so the next context may get it. The old handle must fail
    // even then.
    ASSERT_TRUE(ReleaseDC(main, stale));
    HDC live = GetDC(other);
    ASSERT_NE(live, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP staleBitmap = LoadBitmapW(&kModule, u"CORNERS");
    ASSERT_TRUE(DeleteObject(staleBitmap));
    const HBITMAP b = LoadBitmapW(&kModule, u"CORNERS");  // may take the same slot
    const HGDIOBJ previous = SelectObject(memory, b);
    // Handles made from a plain number and not by any call, to show that an unknown value is
    // refused and not followed as a pointer.
    const auto foreign = reinterpret_cast<HDC>(uintptr_t{0x5A5A5A5A});
    const auto foreignObject = reinterpret_cast<HGDIOBJ>(uintptr_t{0xA5A5A5A5});

    const auto before = std::make_unique<Screen>(ComposeScreen());
    // The cast gives the list elements one common type, which the loop needs. Each bad context is
    // tried as a destination and, with a live window context, also as a source.
    for (HDC dc : {static_cast<HDC>(nullptr), stale, foreign}) {
        EXPECT_EQ(FillRect(dc, &all, GetStockObject(BLACK_BRUSH)), 0);
        EXPECT_FALSE(Polyline(dc, line, 2));
        EXPECT_FALSE(BitBlt(dc, 0, 0, 20, 20, memory, 0, 0, SRCCOPY));
        EXPECT_FALSE(BitBlt(live, 0, 0, 20, 20, dc, 0, 0, SRCCOPY));
        EXPECT_EQ(DrawTextW(dc, u"Stale", -1, &text, DT_SINGLELINE), 0);
        EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), nullptr);
        EXPECT_EQ(ReleaseDC(main, dc), 0);
        EXPECT_FALSE(DeleteDC(dc));
    }
    EXPECT_EQ(CreateCompatibleDC(stale), nullptr);
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(nullptr), staleBitmap, foreignObject}) {
        // The same three kinds of bad handle, now as brush, as object to select and as object to
        // delete. If the stale bitmap's slot was taken by the newer one, the delete must not hit
        // that one.
        EXPECT_EQ(FillRect(live, &all, object), 0);
        EXPECT_EQ(SelectObject(live, object), nullptr);
        EXPECT_FALSE(DeleteObject(object));
    }
    EXPECT_EQ(SelectObject(memory, staleBitmap), nullptr);
    EXPECT_TRUE(std::equal(std::begin(before->pixels), std::end(before->pixels), ComposeScreen().pixels));

    // Stale window handles.
    ASSERT_TRUE(DestroyWindow(other));
    EXPECT_EQ(GetDC(other), nullptr);
    EXPECT_FALSE(InvalidateRect(other, nullptr, TRUE));
    EXPECT_FALSE(ValidateRect(other, nullptr));
    // The context outlives its window but can no longer draw.
    EXPECT_EQ(FillRect(live, &all, GetStockObject(BLACK_BRUSH)), 0) << "the context's window is gone";
    // The release still succeeds with the dead window's handle, so a caller can give the context
    // back after the window has gone.
    EXPECT_TRUE(ReleaseDC(other, live));
    SelectObject(memory, previous);
    DeleteObject(b);
    DeleteDC(memory);
}

// ---------------------------------------------------------------------------------------
// Text

// The columns and rows that hold ink (black) within a band of the screen.
RECT InkBounds(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The bounds start inverted, so the first black pixel replaces all four. Right and bottom lie
    // one past the ink: a last black column 104 gives 105. If there is no ink, left stays at
    // INT32_MAX and right at INT32_MIN.
    RECT ink{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    const Screen& screen = ComposeScreen();
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
            if (screen.At(x, y) != kBlack) continue;
            ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                   std::max(ink.bottom, y + 1)};
        }
    }
    return ink;
}

TEST_F(Text, SingleLineIsClippedToItsRectangleOnAnOpaqueWhiteBackground) {
    const HWND main = Main();
    Pump();
    OnMain(main, [](HDC dc) {
        const RECT all{0, 0, 240, 320};
        // On a grey window the white box behind the text can be told from the window's own
        // background.
        FillRect(dc, &all, GetStockObject(GRAY_BRUSH));
        RECT r{70, 29, 105, 44};
        EXPECT_EQ(DrawTextW(dc, u"1234567890", -1, &r, DT_SINGLELINE), SystemFont().height);
    });
    // The search area is larger than the text's rectangle, so ink that spilled over an edge would
    // be found.
    const RECT ink = InkBounds(60, 20, 120, 60);
    EXPECT_EQ(ink.left, 70 + 1) << "the digit 1 starts a pixel in";
    EXPECT_EQ(ink.right, 105) << "digits run to the edge and are cut there";
    EXPECT_GE(ink.top, 29);
    EXPECT_LE(ink.bottom, 44);
    EXPECT_EQ(Pixel(104, 30), kWhite) << "the background behind the text is white";
    EXPECT_EQ(Pixel(105, 30), kGrey) << "nothing at or past the right edge";
    EXPECT_EQ(Pixel(80, 28), kGrey) << "nothing above";
    EXPECT_EQ(Pixel(69, 30), kGrey) << "nothing to the left";
}

TEST_F(Text, CentredTextSitsInTheMiddleAndCalcRectMeasures) {
    const HWND main = Main();
    Pump();
    RECT measured{0, 0, 0, 0};
    // Measuring needs no context: the flag makes the call write the text's width and height into
    // the rectangle and draw nothing.
    EXPECT_EQ(DrawTextW(nullptr, u"Korvane", -1, &measured, DT_SINGLELINE | DT_CALCRECT), SystemFont().height);
    EXPECT_EQ(measured.right, TextWidth(u"Korvane", -1));
    EXPECT_EQ(measured.bottom, SystemFont().height);
    OnMain(main, [](HDC dc) {
        RECT left{0, 100, 240, 120};
        // The uncentred text gives the ink's offset inside its own box. Comparing the two pictures
        // cancels that offset and leaves just the shift.
        DrawTextW(dc, u"Korvane", -1, &left, DT_SINGLELINE);
        RECT centred{0, 200, 240, 240};
        DrawTextW(dc, u"Korvane", -1, &centred, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    });
    const RECT plain = InkBounds(0, 100, 240, 120);
    const RECT centred = InkBounds(0, 200, 240, 240);
    const int32_t shift = (240 - measured.right) / 2;
    EXPECT_EQ(centred.left, plain.left + shift);
    EXPECT_EQ(centred.right, plain.right + shift);
    // The second band is 40 pixels high. With a line height of 12, for example, the text would
    // start (40 - 12) / 2 = 14 pixels down.
    EXPECT_EQ(centred.top - 200, plain.top - 100 + (40 - SystemFont().height) / 2);
}

TEST_F(Text, WordBreakWrapsBetweenWordsWithinTheWidth) {
    // Wide enough for the first two words with two pixels to spare, so "Score!" has to go to a
    // second line.
    RECT box{0, 0, TextWidth(u"New High", -1) + 2, 0};
    const int32_t h = DrawTextW(nullptr, u"New High Score!", -1, &box, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, 2 * SystemFont().height);
    // Measuring narrows the box to its widest line, so the two spare pixels are gone.
    EXPECT_EQ(box.right, TextWidth(u"New High", -1));
    RECT narrow{0, 0, 5, 0};
    EXPECT_EQ(DrawTextW(nullptr, u"Statistics", -1, &narrow, DT_WORDBREAK | DT_CALCRECT), SystemFont().height)
        << "a word wider than the line stays whole";
    // Without the single-line flag a line break in the text starts a new line even when word wrap
    // is not asked for, so three letters give three lines.
    RECT lines{0, 0, 240, 0};
    EXPECT_EQ(DrawTextW(nullptr, u"a\nb\nc", -1, &lines, DT_CALCRECT), 3 * SystemFont().height);
}

TEST_F(Text, TheFontSuitsTheScreenAndTheDialogUnits) {
    const FontMetrics& f = SystemFont();
    EXPECT_GT(f.averageWidth, 5.5);
    EXPECT_LT(f.averageWidth, 7.0);
    // By the usual rule four horizontal units make one average character width, so 134 units are
    // 33.5 characters. At the upper bound of 7.0 tested above that is 234.5 pixels, just within
    // the screen.
    EXPECT_LE(DialogUnitsToPixelsX(134), 240) << "a dialog 134 units wide fits the screen";
    EXPECT_EQ(DialogUnitsToPixelsY(8), f.height);
    EXPECT_GE(f.height, 11);
    EXPECT_LE(f.height, 13);
    EXPECT_GT(TextWidth(u"WWW", -1), TextWidth(u"iii", -1)) << "proportional";
}

TEST_F(Text, GlyphsAreMonochrome) {
    const HWND main = Main();
    Pump();
    OnMain(main, [](HDC dc) {
        RECT r{0, 0, 240, 20};
        DrawTextW(dc, u"Bubble Points: 90", -1, &r, DT_SINGLELINE);
    });
    int32_t ink = 0;
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 240; ++x) {
            const uint32_t p = Pixel(x, y);
            // Any shade between black and white would mean smoothed edges, which the other text
            // tests could not count as ink.
            ASSERT_TRUE(p == kBlack || p == kWhite) << x << "," << y;
            ink += p == kBlack;
        }
    }
    // An empty band would pass the check above, so a minimum of ink is asked for.
    EXPECT_GT(ink, 50);
}

// Latin-1 is drawn from the font; anything past it (here a Cyrillic letter the font file
// does have) as the font's missing-glyph box, the same width as the box.
TEST_F(Text, CharactersOutsideLatin1DrawAsTheMissingGlyphBox) {
    const GlyphImage& box = kSystemFontTable.missing;
    ASSERT_GT(box.width, 2);
    ASSERT_GT(box.rows, 2);
    // The expected picture is built from the glyph's own data, in the same form that Picture
    // returns: one character per pixel and a line break after each row.
    std::string expected;
    for (int32_t y = 0; y < box.rows; ++y) {
        for (int32_t x = 0; x < box.width; ++x) expected += box.Ink(x, y) ? '#' : '.';
        expected += '\n';
    }
    EXPECT_EQ(expected.substr(0, static_cast<size_t>(box.width)), std::string(static_cast<size_t>(box.width), '#'))
        << "the box's top edge is solid";

    const HWND main = Main();
    Pump();
    // Text hangs from the top of its rectangle, here 20, and glyphs are placed from the baseline
    // that lies one ascent below it.
    const int32_t baseline = 20 + SystemFont().ascent;
    OnMain(main, [](HDC dc) {
        RECT r{10, 20, 240, 40};
        DrawTextW(dc, u"\u0416\u00E9", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
    });
    // The box starts box.left pixels after the pen position 10, and its top row lies box.top
    // pixels above the baseline.
    EXPECT_EQ(Picture(10 + box.left, baseline - box.top, box.width, box.rows), expected);
    EXPECT_EQ(TextWidth(u"\u0416", -1), box.advance);
    // The second character starts one advance after the first. Ink above half the ascent must come
    // from the accent, since a box or a plain e is told apart by that height.
    const RECT accented = InkBounds(10 + box.advance, 20, 240, 40);
    EXPECT_LT(accented.top, baseline - SystemFont().ascent / 2) << "the accent of the e is drawn";
    EXPECT_NE(TextWidth(u"\u00E9", -1), 0);
}

TEST_F(Text, ColourAndTransparentBackgroundForGreyedText) {
    const HWND main = Main();
    Pump();
    OnMain(main, [](HDC dc) {
        const RECT all{0, 0, 240, 320};
        FillRect(dc, &all, GetStockObject(LTGRAY_BRUSH));
        SetDCTextColour(dc, kGrey);
        // The last argument turns the background off, so the colour given with it plays no part
        // and the light grey fill must show between the letters.
        SetDCBackground(dc, 0, false);
        RECT r{0, 0, 240, 20};
        DrawTextW(dc, u"Undo", -1, &r, DT_SINGLELINE);
    });
    int32_t grey = 0;
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 60; ++x) {
            const uint32_t p = Pixel(x, y);
            // Just two colours may appear: the text colour and the fill of LTGRAY_BRUSH, 0xC0C0C0.
            ASSERT_TRUE(p == kGrey || p == 0xC0C0C0) << x << "," << y;
            grey += p == kGrey;
        }
    }
    EXPECT_GT(grey, 10);
}

// ---------------------------------------------------------------------------------------
// Composition

TEST_F(Composition, ChildrenOverParentsInCreationOrderPopupsOverTheMainWindow) {
    const HWND main = Main();
    const HWND first = Child(main, 1, 10, 10, 20, 20);
    const HWND second = Child(main, 2, 20, 20, 20, 20);
    // The position counts from the second child: 20 + 15 puts it at 35 on the screen, and its
    // parent ends at 39. Of its 20 x 20 pixels only 5 x 5 can show.
    const HWND grandchild = Child(second, 3, 15, 15, 20, 20);  // reaches past its parent
    const HWND popup = Popup(main, 100, 100, 50, 50);
    Pump();
    auto fill = [](HWND h, int32_t brush) {
        HDC dc = GetDC(h);
        // One rectangle of screen size serves all windows, because each context clips it to its
        // own window.
        const RECT all{0, 0, 240, 320};
        FillRect(dc, &all, GetStockObject(brush));
        ReleaseDC(h, dc);
    };
    // The popup is painted before the main window on purpose, so the order of drawing works
    // against the order of the windows.
    fill(popup, BLACK_BRUSH);
    fill(main, LTGRAY_BRUSH);  // drawing on the main window never reaches over the popup
    fill(first, GRAY_BRUSH);
    fill(second, BLACK_BRUSH);
    fill(grandchild, WHITE_BRUSH);
    EXPECT_EQ(Pixel(5, 5), 0xC0C0C0u);
    EXPECT_EQ(Pixel(15, 15), kGrey);
    EXPECT_EQ(Pixel(25, 25), kBlack) << "the later child is over the earlier";
    EXPECT_EQ(Pixel(36, 36), kWhite) << "grandchild inside its parent";
    // The grandchild would reach to 54, but past its parent's last pixel the main window shows.
    EXPECT_EQ(Pixel(41, 41), 0xC0C0C0u) << "grandchild clipped to its parent";
    EXPECT_EQ(Pixel(120, 120), kBlack);
    EXPECT_EQ(Pixel(99, 99), 0xC0C0C0u);
    // No message is pumped after this, so the pixel below comes from what was drawn on the main
    // window while the popup covered it.
    DestroyWindow(popup);
    EXPECT_EQ(Pixel(120, 120), 0xC0C0C0u) << "the main window's own pixels show again";
}

TEST_F(Composition, ChildrenBesideTheirParentsClientAreaShowNothing) {
    const HWND main = Main();
    const HWND parent = Child(main, 1, 50, 50, 100, 100);
    Pump();
    const auto before = std::make_unique<Screen>(ComposeScreen());
    // Left of, right of, above and below the parent, each overlapping it on the other axis.
    for (const RECT& r : {RECT{-80, 10, 50, 50}, RECT{120, 10, 50, 50}, RECT{10, -80, 50, 50}, RECT{10, 120, 50, 50}}) {
        // The last two numbers of the RECT are used as width and height here, not as edges. With
        // the parent at 50, a child at x 120 lies at 170 on the screen: it would be visible if it
        // were not clipped to the parent.
        const HWND child = Child(parent, 2, r.left, r.top, r.right, r.bottom);
        HDC dc = GetDC(child);
        const RECT all{0, 0, 50, 50};
        FillRect(dc, &all, GetStockObject(BLACK_BRUSH));
        ReleaseDC(child, dc);
        EXPECT_TRUE(std::equal(std::begin(before->pixels), std::end(before->pixels), ComposeScreen().pixels));
        // Gone before the next case, so the four children never stand side by side.
        DestroyWindow(child);
    }
}

}  // namespace
}  // namespace plat::testing

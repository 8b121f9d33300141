// The headless back end: pictures through PNG files and goldens, and its log.
#include "tests/platform/platform_test_support.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace plat::testing {
namespace {

using Headless = WindowTest;

// ---------------------------------------------------------------------------------------
// Headless back end

TEST_F(Headless, ScreensRoundTripThroughPngAndCompareWithGoldens) {
    const HWND main = Main();
    // The first paint is done before the block is drawn, so no pending background erase can cover
    // it.
    Pump();
    HDC dc = GetDC(main);
    const RECT block{10, 10, 30, 20};
    FillRect(dc, &block, GetStockObject(DKGRAY_BRUSH));
    ReleaseDC(main, dc);
    const std::string dir = ::testing::TempDir() + "korvane_png_test";
    std::filesystem::create_directories(dir);
    const std::string golden = dir + "/golden.png";
    // A leftover from an earlier run must not stand in for the picture saved below.
    std::filesystem::remove(golden);
    auto screen = std::make_unique<Screen>(headless::ScreenNow());
    ASSERT_TRUE(headless::SavePng(*screen, golden));
    auto loaded = std::make_unique<Screen>();
    ASSERT_TRUE(headless::LoadPng(golden, loaded.get()));
    EXPECT_TRUE(std::equal(std::begin(screen->pixels), std::end(screen->pixels), std::begin(loaded->pixels)));
    // An empty string means the pictures match; anything else describes the difference.
    EXPECT_EQ(headless::CompareWithGolden(*screen, golden), "");
    // Row 5, column 7: the report must count this one pixel and name it as (7, 5), x first.
    screen->pixels[5 * kScreenWidth + 7] = 0x123456;
    const std::string difference = headless::CompareWithGolden(*screen, golden);
    EXPECT_NE(difference.find("1 pixels differ"), std::string::npos) << difference;
    EXPECT_NE(difference.find("(7, 5)"), std::string::npos) << difference;
    EXPECT_TRUE(std::filesystem::exists(golden + ".actual.png"));
    EXPECT_NE(headless::CompareWithGolden(*screen, dir + "/missing.png"), "");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // LoadPng opens the file.
    std::ofstream(dir + "/not.png") << "not a picture";
    EXPECT_FALSE(headless::LoadPng(dir + "/not.png", loaded.get()));
    std::filesystem::remove_all(dir);
}

TEST_F(Headless, LogCopiesTextsAndCanBeSwitchedOff) {
    const HWND main = Main();
    const HWND bar = CreateStatusWindowW(WS_CHILD | WS_VISIBLE, u"", main, 42);
    std::u16string text = u"Play!";
    SendMessageW(bar, SB_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    text = u"gone";
    EXPECT_EQ(headless::StatusTexts(0).back(), u"Play!");
    // Emptied before logging stops, so an empty log below proves that neither the sleep nor the
    // text was recorded.
    headless::ClearLog();
    headless::SetLogging(false);
    Sleep(10);
    SendMessageW(bar, SB_SETTEXT, 0, reinterpret_cast<LPARAM>(u"quiet"));
    EXPECT_TRUE(headless::Log().empty());
    EXPECT_EQ(headless::VirtualTime(), 10u) << "the clock runs without the log";
    headless::SetLogging(true);
    // The two letters outside ASCII cover the two-byte form (U+00E9 as c3 a9) and the three-byte
    // form (U+20AC as e2 82 ac).
    EXPECT_EQ(headless::Utf8(u"Bubble \u00e9\u20ac"), "Bubble \xc3\xa9\xe2\x82\xac");
}

TEST_F(Headless, DrawingIsTracedWithItsWindowAndWhetherFromPaint) {
    const HWND main = Main();
    react = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        // Returning false hands every other message on to DefWindowProcW.
        if (m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        const POINT line[] = {{0, 46}, {240, 46}};
        Polyline(dc, line, 2);
        EndPaint(h, &ps);
        return true;
    };
    // Runs the paint handler, which makes log[0]. The two calls through GetDC below follow as
    // log[1] and log[2], and must not count as painting.
    Pump();
    HDC dc = GetDC(main);
    RECT r{20, 29, 105, 44};
    FillRect(dc, &r, GetStockObject(WHITE_BRUSH));
    DrawTextW(dc, u"Score:", -1, &r, DT_SINGLELINE);
    ReleaseDC(main, dc);
    const auto& log = headless::Log();
    // Creating the window and getting or releasing the context add no entries of their own.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, TraceEvent::Kind::Polyline);
    EXPECT_TRUE(log[0].fromPaint);
    // For this line a to d match its two end points, and e the number of points passed.
    EXPECT_EQ((std::vector<int32_t>{log[0].a, log[0].b, log[0].c, log[0].d, log[0].e}),
              (std::vector<int32_t>{0, 46, 240, 46, 2}));
    EXPECT_EQ(log[1].kind, TraceEvent::Kind::FillRect);
    EXPECT_FALSE(log[1].fromPaint);
    EXPECT_EQ(log[2].kind, TraceEvent::Kind::DrawText);
    EXPECT_EQ(log[2].hwnd, main);
    EXPECT_EQ(log[2].text, u"Score:");
}

}  // namespace
}  // namespace plat::testing

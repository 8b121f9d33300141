// The main window's own handlers: painting held back while the startup demo is due, and
// a new size laid out and repainted.
#include "tests/dialogs/korvane_fixture.h"

namespace korvane::testing {
namespace {

namespace headless = plat::headless;

using MainWindowTest = KorvaneTest;

TEST_F(MainWindowTest, PaintingWaitsOnlyWhileTheStartupDemoIsDue) {
    struct Case {
        int32_t atStartup;
        int32_t showStartupDemo;
        int32_t inGame;
        bool paints;
    };
    const Case cases[] = {
        {1, 1, 0, false},  // the demo is about to draw the window itself
        {1, 1, 1, true},
        {1, 0, 0, true},
        {0, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("atStartup " + std::to_string(c.atStartup) + ", demo " + std::to_string(c.showStartupDemo) +
                     ", inGame " + std::to_string(c.inGame));
        atStartup = c.atStartup;
        preferences.showStartupDemo = c.showStartupDemo;
        playRecord.inGame = c.inGame;
        plat::InvalidateRect(hwndMain, nullptr, plat::TRUE);
        headless::ClearLog();
        plat::UpdateWindow(hwndMain);
        bool painted = false;
        for (const auto& entry : headless::Log()) {
            painted |= entry.hwnd == hwndMain && entry.fromPaint;
        }
        EXPECT_EQ(painted, c.paints);
    }
}

TEST_F(MainWindowTest, ANewSizeRepaintsWithErasingAndLaysOutTheStatusBarAgain) {
    SetGame({"AAB", "CDE"}, 40);
    // A mark in the margin left of the board, where painting never draws: only erasing
    // takes it away.
    plat::HDC hdc = plat::GetDC(hwndMain);
    const plat::RECT mark{0, 200, 8, 210};
    plat::FillRect(hdc, &mark, plat::GetStockObject(plat::BLACK_BRUSH));
    plat::ReleaseDC(hwndMain, hdc);
    ASSERT_EQ(headless::ScreenNow().At(4, 205), 0u);
    hwndStatus = nullptr;

    EXPECT_EQ(plat::SendMessageW(hwndMain, plat::WM_SIZE, 0, plat::MAKELPARAM(240, 320)), 0);
    Settle();
    EXPECT_EQ(headless::ScreenNow().At(4, 205), 0xFFFFFFu);
    const plat::HWND statusBar = plat::GetDlgItem(hwndMain, ID_STATUSBAR);
    EXPECT_EQ(hwndStatus, statusBar);

    // The window grows shorter: the status bar follows its bottom edge.
    plat::MoveWindow(hwndMain, 0, 0, 240, 280, plat::TRUE);
    Settle();
    plat::RECT bar;
    plat::GetWindowRect(statusBar, &bar);
    EXPECT_EQ(bar.bottom, 280);
}

}  // namespace
}  // namespace korvane::testing

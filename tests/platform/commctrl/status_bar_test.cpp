// The common controls' bars built by the window system alone: the status bar with its parts,
// and the command bar's strip.
#include "tests/platform/platform_test_support.h"

#include <string>

namespace plat::testing {
namespace {

using StatusBar = WindowTest;
using CommandBar = WindowTest;

// ---------------------------------------------------------------------------------------
// Status bar and command bar

TEST_F(StatusBar, LiesAlongTheBottomShowsItsPartsAndCopiesItsTexts) {
    const HWND main = Main();
    INITCOMMONCONTROLSEX icc{8, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&icc));
    const HWND bar = CreateStatusWindowW(WS_CHILD | WS_VISIBLE, u"Welcome back!", main, 42);
    ASSERT_EQ(GetDlgItem(main, 42), bar);
    RECT r;
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 240);
    EXPECT_EQ(r.bottom, 320);
    EXPECT_EQ(r.bottom - r.top, SystemFont().height + 7) << "one line of text plus its borders";
    const int32_t edges[] = {169, -1};
    EXPECT_TRUE(SendMessageW(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges)));
    std::u16string style = u"Continuous";
    EXPECT_TRUE(SendMessageW(bar, SB_SETTEXT, 1, reinterpret_cast<LPARAM>(style.c_str())));
    style = u"overwritten by the caller";
    EXPECT_EQ(headless::StatusTexts(0), std::vector<std::u16string>{u"Welcome back!"});
    EXPECT_EQ(headless::StatusTexts(1), std::vector<std::u16string>{u"Continuous"});
    EXPECT_FALSE(SendMessageW(bar, SB_SETTEXT, 200, reinterpret_cast<LPARAM>(u"no such part")));
    EXPECT_FALSE(SendMessageW(bar, SB_SETPARTS, 0, reinterpret_cast<LPARAM>(edges)));
    EXPECT_FALSE(SendMessageW(bar, SB_SETPARTS, 2, 0));
    // Ink of both texts lies in their parts: the first left of x 169, the second right of it.
    Pump();
    auto inkBetween = [&](int32_t left, int32_t right) {
        int32_t ink = 0;
        for (int32_t y = r.top; y < r.bottom; ++y) {
            for (int32_t x = left; x < right; ++x) ink += Pixel(x, y) == kBlack;
        }
        return ink;
    };
    EXPECT_GT(inkBetween(0, 169), 20);
    EXPECT_GT(inkBetween(169, 240), 20);
    // The first part's sunken box ends at x 168 with its light right edge; the second's
    // starts at 169 with its shadowed left edge.
    EXPECT_EQ(Pixel(168, r.top + 5), 0xFFFFFFu);
    EXPECT_EQ(Pixel(169, r.top + 5), 0x808080u);
    headless::SavePng(headless::ScreenNow(), std::string(KORVANE_BINARY_DIR) + "/status_bar.png");
}

TEST_F(StatusBar, FollowsItsParentsNewSizeWhenToldWithWmSize) {
    const HWND main = Main();
    const HWND bar = CreateStatusWindowW(WS_CHILD | WS_VISIBLE, u"", main, 42);
    MoveWindow(main, 0, 0, 200, 300, TRUE);
    SendMessageW(bar, WM_SIZE, 0, 0);
    RECT r;
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.bottom, 300);
}

TEST_F(CommandBar, IsA26PixelLightGreyStripAcrossTheTop) {
    const HWND main = Main();
    const HWND bar = CommandBar_Create(nullptr, main, 40);
    ASSERT_EQ(GetDlgItem(main, 40), bar);
    EXPECT_EQ(CommandBar_Height(bar), 26);
    EXPECT_EQ(CommandBar_Height(nullptr), 0);
    Pump();
    EXPECT_EQ(Pixel(0, 0), 0xC0C0C0u);
    EXPECT_EQ(Pixel(239, 25), 0xC0C0C0u);
    EXPECT_EQ(Pixel(239, 26), kWhite);
}

}  // namespace
}  // namespace plat::testing

// Windows that come and go over a game: once one has gone, the screen shows what a full
// repaint of the windows below gives, whatever those windows' pixels held meanwhile.
#include "platform/commctrl/common_controls.h"
#include "platform/user/dialog_manager.h"
#include "tests/dialogs/korvane_fixture.h"
#include "tests/support/full_repaint.h"

#include <functional>

namespace korvane::testing {
namespace {

namespace headless = plat::headless;
using headless::Then;
using testing_support::DifferenceFromFullRepaint;

constexpr uint32_t kWiped = 0xFF00FF;

// On a device whose windows share one screen, what a window covers is gone from the windows
// below it. The test makes it so: the client pixels under the window, in every window below
// it, are painted over. Returns how many were.
int32_t WipeTree(plat::HWND hwnd, const plat::RECT& area) {
    plat::Window* w = plat::LookupWindow(hwnd);
    if (w == nullptr || !w->visible) return 0;
    const plat::RECT r = plat::ScreenRect(w);
    const plat::RECT client = plat::ClientScreenRect(w);
    const plat::RECT part{std::max({area.left, client.left, 0}), std::max({area.top, client.top, 0}),
                          std::min({area.right, client.right, plat::kScreenWidth}),
                          std::min({area.bottom, client.bottom, plat::kScreenHeight})};
    int32_t wiped = 0;
    for (int32_t y = part.top; y < part.bottom; ++y) {
        for (int32_t x = part.left; x < part.right; ++x) {
            w->pixels[static_cast<size_t>((y - r.top) * w->Width() + (x - r.left))] = kWiped;
            ++wiped;
        }
    }
    for (plat::HWND child : w->children) wiped += WipeTree(child, part);
    return wiped;
}

int32_t WipeUnder(plat::HWND top) {
    const plat::Window* w = plat::LookupWindow(top);
    if (w == nullptr) return 0;
    int32_t wiped = 0;
    for (plat::HWND h : plat::ZOrder()) {
        if (h == top) break;
        wiped += WipeTree(h, plat::ScreenRect(w));
    }
    return wiped;
}

plat::HWND Topmost() { return plat::ZOrder().back(); }

plat::POINT Centre(const plat::RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class ExposureTest : public KorvaneTest {
protected:
    // A game in progress with a highlighted group of C's, as the screen shows it.
    void SetUp() override {
        KorvaneTest::SetUp();
        SetGame({"AAB", "ccD", "EcB"}, 340);
        selectionActive = 1;
        selectionCount = 3;
        selectionPoints = 6;
        plat::InvalidateRect(hwndMain, nullptr, plat::TRUE);
        plat::UpdateWindow(hwndMain);
    }
    void TearDown() override { EXPECT_EQ(headless::PendingSteps(), 0u) << "the script was not used up"; }

    // Runs the paints now due, then compares the screen with a full repaint.
    void ExpectScreenAsRepainted() {
        Settle();
        EXPECT_GT(wiped, 0) << "nothing lay under the window";
        EXPECT_EQ(DifferenceFromFullRepaint(), "");
    }

    int32_t wiped = 0;
};

TEST_F(ExposureTest, Dialog) {
    Then([this] { wiped = WipeUnder(headless::TopDialog()); });
    headless::Key(plat::VK_ESCAPE);
    Command(IDM_ABOUT);
    ExpectScreenAsRepainted();
}

TEST_F(ExposureTest, MessageBox) {
    preferences.confirmEndGame = 1;
    Then([this] {
        EXPECT_EQ(headless::DialogCaption(), u"End Game?");
        wiped = WipeUnder(headless::TopDialog());
    });
    headless::TapMessageBoxButton(plat::IDNO);
    Command(IDM_END_GAME);
    EXPECT_EQ(playRecord.inGame, 1);
    ExpectScreenAsRepainted();
}

TEST_F(ExposureTest, Menu) {
    const plat::POINT game = Centre(plat::CommandBarTitles(plat::GetDlgItem(hwndMain, ID_COMMANDBAR))[0]);
    headless::Tap(game.x, game.y);
    Then([this] {
        ASSERT_TRUE(plat::MenuRunning());
        wiped = WipeUnder(Topmost());
    });
    headless::Key(plat::VK_ESCAPE);
    ExpectScreenAsRepainted();
    EXPECT_FALSE(plat::MenuRunning());
}

TEST_F(ExposureTest, DropDownList) {
    constexpr int32_t kStyleList = 1046;
    headless::TapControl(kStyleList);
    Then([this] {
        plat::RECT row;
        ASSERT_TRUE(plat::OpenListRowScreenRect(0, &row));
        wiped = WipeUnder(Topmost());
    });
    headless::Key(plat::VK_ESCAPE);  // closes the list, not the dialog
    Then([this] {
        plat::RECT row;
        EXPECT_FALSE(plat::OpenListRowScreenRect(0, &row));
        EXPECT_GT(wiped, 0);
        EXPECT_EQ(DifferenceFromFullRepaint(), "");
    });
    headless::Key(plat::VK_ESCAPE);
    Command(IDM_PREFERENCES);
    EXPECT_EQ(headless::TopDialog(), nullptr);
}

TEST_F(ExposureTest, Tooltip) {
    const std::vector<plat::RECT> buttons = plat::CommandBarButtons(plat::GetDlgItem(hwndMain, ID_COMMANDBAR));
    const plat::POINT undo = Centre(buttons[4]);
    plat::input::Hover(undo.x, undo.y);
    ASSERT_NE(plat::ShownTooltip(), nullptr);
    wiped = WipeUnder(plat::ShownTooltip());
    plat::input::HoverEnd();
    EXPECT_EQ(plat::ShownTooltip(), nullptr);
    ExpectScreenAsRepainted();
}

}  // namespace
}  // namespace korvane::testing

// Golden pictures of each dialog and of the End Game? question, as the player sees them.
// Everything outside the dialog is blanked, so the pictures change only when a dialog's
// look does. Rebaseline with KORVANE_REBASELINE=1 and look at the pictures before keeping.
#include "platform/user/window_system.h"
#include "tests/dialogs/korvane_fixture.h"

#include <cstdlib>
#include <functional>

namespace korvane::testing {

plat::Screen DialogOnly() {
    const plat::Screen& now = plat::headless::ScreenNow();
    plat::Screen out{};
    std::fill(std::begin(out.pixels), std::end(out.pixels), 0xFFFFFFu);
    // Every top-level window above the main one: the dialogs, message boxes and lists.
    const std::vector<plat::HWND>& order = plat::ZOrder();
    for (size_t i = 0; i < order.size(); ++i) {
        const plat::Window* w = plat::LookupWindow(order[i]);
        if (order[i] == hwndMain || w == nullptr || !w->visible) continue;
        const plat::RECT r = plat::ScreenRect(w);
        for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, plat::kScreenHeight); ++y) {
            for (int32_t x = std::max(r.left, 0); x < std::min(r.right, plat::kScreenWidth); ++x) {
                out.pixels[y * plat::kScreenWidth + x] = now.At(x, y);
            }
        }
    }
    return out;
}

std::string GoldenPath(const char* name) {
    return std::string(KORVANE_SOURCE_DIR) + "/tests/dialogs/golden/" + name + ".png";
}

namespace {

namespace headless = plat::headless;
using headless::Then;

class DialogGoldenTest : public KorvaneTest {
protected:
    // Opens a dialog with the command, runs the steps that bring it to the state to keep,
    // compares the picture, then closes it with Escape (twice, for a question on top).
    void Check(const char* name, plat::UINT command, std::function<void()> steps = {}, int32_t escapes = 1) {
        if (steps) steps();
        Then([name] {
            EXPECT_EQ(headless::CompareWithGolden(DialogOnly(), GoldenPath(name)), "") << name;
            if (std::getenv("KORVANE_SHOW_DIALOGS") != nullptr) {
                headless::SavePng(headless::ScreenNow(), std::string(KORVANE_BINARY_DIR) + "/" + name + ".screen.png");
            }
        });
        for (int32_t i = 0; i < escapes; ++i) headless::Key(plat::VK_ESCAPE);
        Command(command);
        EXPECT_EQ(headless::PendingSteps(), 0u);
    }
};

TEST_F(DialogGoldenTest, ScoreDialogWithANewHighScore) {
    statsTable.entries[0] = {4, 500, 1500, 0, {}};
    SetGame({"ABC"}, 1200);
    Check("score", IDM_END_GAME);
}

TEST_F(DialogGoldenTest, GuestScoreDialog) {
    SetGame({"ABCDEA"}, 96);
    gameRecord.statsEnabled = 0;
    playRecord.guestGame = 1;
    Check("guest_score", IDM_END_GAME);
}

TEST_F(DialogGoldenTest, StatisticsDialog) {
    statsTable.entries[0] = {12, 1480, 9876, 0, {}};
    statsTable.entries[1] = {3, 640, 1500, 0, {}};
    statsTable.entries[3] = {100, 99999, 4000000, 0, {}};
    Check("statistics", IDM_STATISTICS);
}

TEST_F(DialogGoldenTest, ResetStatisticsQuestion) {
    Check("reset_question", IDM_STATISTICS, [] { headless::TapControl(1061); }, 2);
}

TEST_F(DialogGoldenTest, PreferencesDialogWithItsListOpen) {
    preferences = {1, 0, 1, 0, STYLE_CONTINUOUS, 0, {}};
    Check("preferences", IDM_PREFERENCES, [] { headless::TapControl(1046); }, 2);
}

TEST_F(DialogGoldenTest, PreferencesDialog) {
    preferences = {1, 0, 1, 1, STYLE_MEGASHIFT, 0, {}};
    Check("preferences_closed", IDM_PREFERENCES);
}

// Once keys are used, the focused control is marked: Tab to Display Startup Demo, Space ticks it.
TEST_F(DialogGoldenTest, PreferencesDialogWithAFocusedCheckBox) {
    preferences = {1, 0, 1, 0, STYLE_CONTINUOUS, 0, {}};
    Check("preferences_focus", IDM_PREFERENCES, [] {
        headless::Key(plat::VK_TAB);
        headless::Key(plat::VK_SPACE);
    });
}

TEST_F(DialogGoldenTest, AboutDialog) { Check("about", IDM_ABOUT); }

TEST_F(DialogGoldenTest, EndGameQuestion) {
    preferences.confirmEndGame = 1;
    SetGame({"AAB", "CDE"}, 40);
    Check("end_game_question", IDM_END_GAME);
}

}  // namespace
}  // namespace korvane::testing

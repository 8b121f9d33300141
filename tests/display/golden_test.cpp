// The whole picture of a dealt board with a highlighted group, drawn with the program's
// own bitmaps, against a stored screenshot. KORVANE_REBASELINE=1 rewrites the picture.
#include "display/display.h"
#include "resources/resources.h"
#include "tests/engine/game_fixture.h"

namespace korvane::testing {
namespace {

class GoldenTest : public GameTest {
protected:
    void SetUp() override { SetUpGame(WindowOptions{}, ProgramInstance()); }
};

TEST_F(GoldenTest, DealtBoardWithAHighlightedGroup) {
    preferences.preferredStyle = STYLE_STANDARD;
    plat::headless::SetRandom({20261213});
    StartNewGame();

    // Highlight the largest group, so the outline shows its corners.
    int32_t bestColumn = 0;
    int32_t bestRow = 0;
    int32_t bestCount = 0;
    for (int32_t i = 0; i < 11; ++i) {
        for (int32_t j = 0; j < 11; ++j) {
            SelectGroup(window, i, j);
            if (selectionCount > bestCount) {
                bestCount = selectionCount;
                bestColumn = i;
                bestRow = j;
            }
            ClearSelection();
        }
    }
    ASSERT_GE(bestCount, 4);

    plat::HDC hdc = plat::GetDC(window);
    PaintBoard(window, hdc);
    SelectGroup(window, bestColumn, bestRow);
    UpdateSelectionPoints();
    DrawSelectionPoints(window, hdc);
    plat::ReleaseDC(window, hdc);

    const std::string golden = KORVANE_SOURCE_DIR "/tests/display/golden/dealt_board.png";
    EXPECT_EQ(plat::headless::CompareWithGolden(plat::headless::ScreenNow(), golden), "");
}

}  // namespace
}  // namespace korvane::testing

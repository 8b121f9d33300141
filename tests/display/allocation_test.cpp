// Drawing a cell allocates nothing: bitmaps and device contexts come from fixed tables.
// Every allocation of this test program is counted.
#include "display/display.h"
#include "tests/engine/game_fixture.h"
#include "tests/support/count_allocations.h"

using korvane::testing_support::allocations;

namespace korvane::testing {
namespace {

class AllocationTest : public GameTest {};

TEST_F(AllocationTest, DrawingCellsAndSettlingAllocateNothing) {
    SetBoard({"aAB", "aBC", "DD."});
    selectionActive = 1;
    selectionCount = 3;
    gameRecord.style = STYLE_SHIFTER;
    plat::HDC hdc = plat::GetDC(window);
    PaintBoard(window, hdc);  // the first use of a bitmap or a glyph may decode it
    plat::headless::SetLogging(false);

    const long before = allocations;
    plat::HDC memoryDc = plat::CreateCompatibleDC(hdc);
    for (int32_t round = 0; round < 10; ++round) {
        DrawBubble(hdc, memoryDc, 1, 1);
        DrawBlank(hdc, memoryDc, 2, 2);
    }
    plat::DeleteDC(memoryDc);
    PaintBoard(window, hdc);
    RedrawMarked(hdc);
    RemoveMarked(hdc);
    SettleBoard(hdc);
    const long during = allocations - before;

    plat::headless::SetLogging(true);
    plat::ReleaseDC(window, hdc);
    EXPECT_EQ(during, 0);
}

}  // namespace
}  // namespace korvane::testing

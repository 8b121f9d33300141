// The startup demo: the letters H and I in bubbles, underlined, popped in three stages.
#include "display/display.h"
#include "engine/engine.h"

namespace korvane {

using namespace plat;

namespace {

constexpr int32_t kDemoSize = 11;
constexpr int32_t kDemoCellSize = 20;
constexpr DWORD kPause = 250;

constexpr int32_t kKindH = 0;
constexpr int32_t kKindI = 2;
constexpr int32_t kKindUnderline = 4;
constexpr int32_t kUnderlineRow = 8;

struct PatternCell {
    int32_t column;
    int32_t row;
    int32_t kind;
};

constexpr PatternCell kPattern[] = {
    // H: two strokes and the bar
    {2, 3, kKindH}, {2, 4, kKindH}, {2, 5, kKindH}, {2, 6, kKindH}, {2, 7, kKindH},
    {5, 3, kKindH}, {5, 4, kKindH}, {5, 5, kKindH}, {5, 6, kKindH}, {5, 7, kKindH},
    {3, 5, kKindH}, {4, 5, kKindH},
    // I
    {7, 3, kKindI}, {7, 4, kKindI}, {7, 5, kKindI}, {7, 6, kKindI}, {7, 7, kKindI},
    // the underline
    {2, 8, kKindUnderline}, {3, 8, kKindUnderline}, {4, 8, kKindUnderline},
    {5, 8, kKindUnderline}, {6, 8, kKindUnderline}, {7, 8, kKindUnderline},
};

// Marks every bubble of one kind, connected or not, and counts them.
void MarkKind(int32_t kind) {
    for (int32_t i = 0; i < UsedColumns(); ++i) {
        for (int32_t j = 0; j < UsedRows(); ++j) {
            Cell& cell = CellAt(i, j);
            if (cell.occupied && cell.color == kind) {
                cell.marked = 1;
                ++selectionCount;
            }
        }
    }
}

void Pop(HDC hdc) {
    PlayPopSound();
    RemoveMarked(hdc);
    SettleBoard(hdc);
    ClearSelection();
}

}  // namespace

void RunStartupDemo() {
    demoRunning = 1;
    HDC hdc = GetDC(hwndMain);

    playRecord.scoreSlot = 0;
    gameRecord.scores[0] = 0;
    gameRecord.columns = kDemoSize;
    gameRecord.cellSize = kDemoCellSize;
    gameRecord.rows = kDemoSize;

    ClearSelection();
    ClearBoard();
    UpdateWindow(hwndMain);
    UpdateWindow(hwndStatus);
    DrawScore(hwndMain, hdc);
    DrawSelectionPoints(hwndMain, hdc);

    for (int32_t i = 0; i < kDemoSize; ++i) {
        for (int32_t j = 0; j < kDemoSize; ++j) {
            CellAt(i, j).x = kBoardLeft + kDemoCellSize * i;
            CellAt(i, j).y = kBoardTop + kDemoCellSize * j;
        }
    }
    for (const PatternCell& p : kPattern) {
        CellAt(p.column, p.row).color = p.kind;
        CellAt(p.column, p.row).occupied = 1;
    }
    PaintBoard(hwndMain, hdc);
    Sleep(kPause);

    // Stage 1, the underline: marked directly, so its count stays 0.
    for (int32_t i = 2; i <= 7; ++i) CellAt(i, kUnderlineRow).marked = 1;
    selectionActive = 1;
    PaintBoard(hwndMain, hdc);
    Sleep(kPause);
    Pop(hdc);
    Sleep(kPause);

    // Stage 2, the I.
    MarkKind(kKindI);
    selectionActive = 1;
    PaintBoard(hwndMain, hdc);
    Sleep(kPause);
    Pop(hdc);
    Sleep(kPause);

    // Stage 3, the H.
    MarkKind(kKindH);
    selectionActive = 1;
    PaintBoard(hwndMain, hdc);
    Sleep(kPause);
    Pop(hdc);

    ReleaseDC(hwndMain, hdc);
    demoRunning = 0;
}

}  // namespace korvane

// A tap on the board: highlight a group, pop the highlighted one, or drop the highlight.
#include "app/app.h"
#include "display/display.h"
#include "engine/engine.h"

namespace korvane {

using namespace plat;

namespace {

void TakeUndoSnapshot() {
    for (int32_t i = 0; i < UsedColumns(); ++i) {
        for (int32_t j = 0; j < UsedRows(); ++j) {
            UndoCellAt(i, j).color = CellAt(i, j).color;
            UndoCellAt(i, j).occupied = CellAt(i, j).occupied;
        }
    }
    undoScore = Score();
    undoAvailable = 1;
}

}  // namespace

LRESULT OnTap(HWND hwnd, UINT, WPARAM, LPARAM lParam) {
    if (!playRecord.inGame) {
        SetStatusText(u"Tap the '!' button to play!");
        return 0;
    }
    const int32_t x = LOWORD(static_cast<uintptr_t>(lParam));
    const int32_t y = HIWORD(static_cast<uintptr_t>(lParam));
    if (y < kBoardTop) return 0;
    // The save file loader guarantees a positive cell size for a game in progress.
    if (gameRecord.cellSize <= 0) return 0;

    // Truncation toward zero puts the 9-pixel margin left of the board into column 0.
    const int32_t column = (x - kBoardLeft) / gameRecord.cellSize;
    const int32_t row = (y - kBoardTop) / gameRecord.cellSize;
    // Taps far right or far below map to cells beyond the storage; they count as empty.
    const bool onStorage = InStorage(column, row);

    HDC hdc = GetDC(hwnd);
    if (selectionActive == 1) {
        RedrawMarked(hdc);
        if (onStorage && CellAt(column, row).marked) {
            TakeUndoSnapshot();
            if (HWND commandBar = GetDlgItem(hwnd, ID_COMMANDBAR)) {
                SendMessageW(commandBar, TB_ENABLEBUTTON, IDM_UNDO, 1);
                SetMenuItemEnabled(IDM_UNDO, 1);
            }
            PlayPopSound();
            RemoveMarked(hdc);
            SettleBoard(hdc);
            ScoreGroup();
            DrawScore(hwnd, hdc);
        }
        ClearSelection();
        UpdateSelectionPoints();
        DrawSelectionPoints(hwnd, hdc);
    } else {
        if (onStorage && CellAt(column, row).occupied) SelectGroup(hwnd, column, row);
        if (selectionCount >= 2 && demoRunning == 0) {
            UpdateSelectionPoints();
            DrawSelectionPoints(hwnd, hdc);
        }
    }
    ReleaseDC(hwnd, hdc);

    if (!HasMoves()) CmdEndGame(hwnd, 0, nullptr, 0);
    return 0;
}

}  // namespace korvane

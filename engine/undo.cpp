// Taking back the last pop.
#include "app/app.h"
#include "engine/engine.h"

namespace korvane {

using namespace plat;

LRESULT CmdUndo(HWND hwnd, UINT, HWND, UINT) {
    if (!playRecord.inGame || !undoAvailable) {
        SetStatusText(u"Nothing to undo!");
        return 0;
    }
    if (selectionActive) ClearSelection();
    selectionPoints = 0;
    Score() = undoScore;
    for (int32_t i = 0; i < UsedColumns(); ++i) {
        for (int32_t j = 0; j < UsedRows(); ++j) {
            CellAt(i, j).color = UndoCellAt(i, j).color;
            CellAt(i, j).occupied = UndoCellAt(i, j).occupied;
        }
    }
    // Feeding only reads the reserve, so going back to the old position is enough.
    if (FeedsFromReserve(gameRecord.style)) {
        gameRecord.reserveIndex = reserveIndexSaved;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    PlaySoundCue(SOUND_UNDO);
    SetStatusText(u"Undone!");
    undoAvailable = 0;
    if (HWND commandBar = GetDlgItem(hwnd, ID_COMMANDBAR)) {
        SendMessageW(commandBar, TB_ENABLEBUTTON, IDM_UNDO, 0);
        SetMenuItemEnabled(IDM_UNDO, 0);
    }
    return 0;
}

}  // namespace korvane

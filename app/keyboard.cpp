// Keyboard play and shortcuts, for a player at a desktop: a translation step in the message
// loop, in the manner of an accelerator table, so the window's routing tables stay as they
// are and every key ends in something the pen or the menu already does.
//
// - Ctrl+N, Ctrl+Z and Ctrl+Q post New Game, Undo and Exit as the menu posts them, and only
//   while the menu shows the item enabled.
// - The arrow keys move a cursor over the board's cells; Enter or Space taps the cursor's
//   cell at its centre, as the pen would. The cursor is the window system's keyboard frame,
//   drawn where the screen is composed, so what the game draws is never touched; the pen
//   takes it away.
// F1 (help) and F10 (the menu) are the window system's, through DefWindowProcW.
#include "app/app.h"
#include "engine/records.h"

#include <algorithm>
#include <cstdint>

namespace korvane {

using namespace plat;

namespace {

struct Shortcut {
    UINT key;  // with Ctrl held
    UINT command;
};

constexpr Shortcut kShortcuts[] = {
    {'N', IDM_NEW_GAME},
    {'Z', IDM_UNDO},
    {'Q', IDM_EXIT},
};

// The cursor's cell: (0, 0) at first, and kept while the cursor is hidden, so that the next
// arrow key shows it where it was.
int32_t cursorColumn = 0;
int32_t cursorRow = 0;

bool Held(UINT key) { return GetKeyState(static_cast<int32_t>(key)) < 0; }

// Enabled as the menu shows it (the buttons agree with the menu).
bool CommandEnabled(UINT command) {
    HWND commandBar = GetDlgItem(hwndMain, ID_COMMANDBAR);
    if (!commandBar) return false;
    return GetMenuState(CommandBar_GetMenu(commandBar, 0), command, MF_BYCOMMAND) == MF_ENABLED;
}

// A game in progress on a board that has cells: only then is there a cursor.
bool BoardInPlay() {
    return playRecord.inGame && demoRunning == 0 && UsedColumns() > 0 && UsedRows() > 0 &&
           gameRecord.cellSize > 0;
}

bool CursorShown() { return GetKeyboardFrame(hwndMain, nullptr) != FALSE; }

// On the board: the same column and row, or the nearest the board has.
void ClampCursor() {
    cursorColumn = std::clamp(cursorColumn, 0, UsedColumns() - 1);
    cursorRow = std::clamp(cursorRow, 0, UsedRows() - 1);
}

const Cell& CursorCell() { return CellAt(cursorColumn, cursorRow); }

// The frame round the cursor's cell, where the board draws that cell.
void ShowCursor() {
    ClampCursor();
    const Cell& cell = CursorCell();
    const auto edge = [](int32_t from) {
        return static_cast<LONG>(std::min<int64_t>(int64_t{from} + gameRecord.cellSize, INT32_MAX));
    };
    const RECT square{cell.x, cell.y, edge(cell.x), edge(cell.y)};
    SetKeyboardFrame(hwndMain, &square);
}

// An arrow key: the first shows the cursor where it is, each further one moves it a cell,
// never off the board.
void MoveCursor(int32_t columns, int32_t rows) {
    if (!BoardInPlay()) return;
    if (CursorShown()) {
        cursorColumn += columns;
        cursorRow += rows;
    }
    ShowCursor();
}

// Enter or Space: the pen's tap on the centre of the cursor's cell, to the same handler.
void TapCursorCell() {
    if (!BoardInPlay() || !CursorShown()) return;
    ClampCursor();
    const Cell& cell = CursorCell();
    const int64_t x = int64_t{cell.x} + gameRecord.cellSize / 2;
    const int64_t y = int64_t{cell.y} + gameRecord.cellSize / 2;
    // A tap names its point in two 16-bit halves: a cell no pen could tap is not tapped.
    if (x < 0 || y < 0 || x > 0xFFFF || y > 0xFFFF) return;
    const LPARAM point = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
    SendMessageW(hwndMain, WM_LBUTTONDOWN, 1, point);
    SendMessageW(hwndMain, WM_LBUTTONUP, 0, point);
}

}  // namespace

void ResetBoardCursor() {
    cursorColumn = 0;
    cursorRow = 0;
}

bool TranslateGameKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || !hwndMain) return false;
    if (msg.hwnd != hwndMain && GetParent(msg.hwnd) != hwndMain) return false;
    // Alt combinations are the desktop's.
    if (Held(VK_MENU)) return false;
    if (Held(VK_CONTROL)) {
        for (const Shortcut& shortcut : kShortcuts) {
            if (msg.wParam != shortcut.key) continue;
            if (CommandEnabled(shortcut.command)) {
                PostMessageW(hwndMain, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(shortcut.command), 0), 0);
            }
            return true;
        }
        return false;
    }
    switch (msg.wParam) {
    case VK_LEFT:
        MoveCursor(-1, 0);
        return true;
    case VK_RIGHT:
        MoveCursor(1, 0);
        return true;
    case VK_UP:
        MoveCursor(0, -1);
        return true;
    case VK_DOWN:
        MoveCursor(0, 1);
        return true;
    case VK_RETURN:
    case VK_SPACE:
        TapCursorCell();
        return true;
    default:
        return false;
    }
}

void KeepBoardCursorOnBoard() {
    if (!CursorShown()) return;
    if (BoardInPlay()) {
        ShowCursor();
    } else {
        SetKeyboardFrame(hwndMain, nullptr);
    }
}

}  // namespace korvane

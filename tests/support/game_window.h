// A main window like the game's, headless: the class "Korvane" with a white background and
// the given window procedure, filling the device screen; and the game's two bars on it.
#pragma once

#include "app/app.h"
#include "engine/engine.h"
#include "engine/records.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "resources/resources.h"

#include <string>
#include <vector>

namespace korvane::testing_support {

// Registers the class, creates the window and records it in hwndMain. Null on failure.
inline plat::HWND CreateGameWindow(plat::WNDPROC windowProc, plat::HINSTANCE instance) {
    plat::WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = plat::GetStockObject(plat::WHITE_BRUSH);
    windowClass.lpszClassName = u"Korvane";
    if (!plat::RegisterClassW(&windowClass)) return nullptr;
    hwndMain = plat::CreateWindowExW(0, u"Korvane", u"Korvane", plat::WS_VISIBLE, plat::CW_USEDEFAULT,
                                     plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT,
                                     nullptr, nullptr, instance, nullptr);
    return hwndMain;
}

// A plain 26-pixel command bar, as the info line's place depends on it.
inline plat::HWND AddCommandBar(plat::HWND window) {
    return plat::CommandBar_Create(hInstance, window, ID_COMMANDBAR);
}

// The status bar with the game's two parts, recorded in hwndStatus.
inline plat::HWND AddStatusBar(plat::HWND window) {
    hwndStatus = plat::CreateStatusWindowW(static_cast<plat::LONG>(plat::WS_CHILD | plat::WS_VISIBLE), u"",
                                           window, ID_STATUSBAR);
    const int32_t edges[2] = {169, -1};
    plat::SendMessageW(hwndStatus, plat::SB_SETPARTS, 2, reinterpret_cast<plat::LPARAM>(edges));
    return hwndStatus;
}

// A fresh headless run with the program's resources and its window as the program has it
// (command bar on top, status bar below), logging off: for measuring, not for asserting.
inline plat::HWND SetUpQuietGameWindow() {
    plat::headless::Install();
    plat::headless::SetLogging(false);
    ResetAllRecords();
    hInstance = ProgramInstance();
    plat::HWND window = CreateGameWindow(plat::DefWindowProcW, hInstance);
    AddCommandBar(window);
    AddStatusBar(window);
    return window;
}

// One character of a board picture into a cell: '.' empty, 'A'..'E' kinds 0..4, lower
// case 'a'..'e' the same kinds marked. The cell takes its place on the 20-pixel grid.
inline void SetCellFromPicture(int32_t column, int32_t row, char c) {
    Cell& cell = CellAt(column, row);
    cell.x = 9 + 20 * column;
    cell.y = 49 + 20 * row;
    if (c >= 'A' && c <= 'E') {
        cell.color = c - 'A';
        cell.occupied = 1;
    } else if (c >= 'a' && c <= 'e') {
        cell.color = c - 'a';
        cell.occupied = 1;
        cell.marked = 1;
    }
}

// An 11 x 11 board as a new game lays it out, with the picture's rows along its bottom (the
// last string is the bottom row) and every other cell empty; characters as above.
inline void SetElevenByElevenBoard(const std::vector<std::string>& rows) {
    ClearBoard();
    gameRecord.columns = 11;
    gameRecord.rows = 11;
    gameRecord.cellSize = 20;
    const int32_t firstRow = 11 - static_cast<int32_t>(rows.size());
    for (int32_t i = 0; i < 11; ++i) {
        for (int32_t j = 0; j < 11; ++j) {
            const int32_t r = j - firstRow;
            const bool drawn = r >= 0 && i < static_cast<int32_t>(rows[static_cast<size_t>(r)].size());
            SetCellFromPicture(i, j, drawn ? rows[static_cast<size_t>(r)][static_cast<size_t>(i)] : '.');
        }
    }
}

}  // namespace korvane::testing_support

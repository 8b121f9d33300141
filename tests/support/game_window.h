// A main window like the game's, headless: the class "Korvane" with a white background and
// the given window procedure, filling the device screen; and the game's two bars on it.
#pragma once

#include "app/app.h"
#include "engine/records.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "resources/resources.h"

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

}  // namespace korvane::testing_support

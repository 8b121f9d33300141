// The main window's procedure: every message and every command is routed through a
// constant table searched in order.
#include "app/app.h"
#include "dialogs/dialogs.h"
#include "display/display.h"
#include "engine/engine.h"

namespace korvane {

using namespace plat;

namespace {

using MessageHandler = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using CommandHandler = LRESULT (*)(HWND, UINT, HWND, UINT);

struct MessageRow {
    UINT message;
    MessageHandler handler;
};

struct CommandRow {
    UINT command;
    CommandHandler handler;
};

// A message the handheld may send the window, from a platform event its documentation does
// not name; the window answers it with 0 and does nothing else.
constexpr UINT kPlatformMessage1034 = 1034;

constexpr MessageRow MessageTable[] = {
    {WM_CREATE, OnCreate},   {WM_COMMAND, OnCommand},     {WM_PAINT, OnPaint},
    {WM_SIZE, OnSize},       {WM_HIBERNATE, OnIgnore},    {WM_ACTIVATE, OnActivate},
    {WM_LBUTTONDOWN, OnTap}, {WM_DESTROY, OnDestroy},     {WM_HELP, OnHelp},
    {kPlatformMessage1034, OnIgnore},
};

constexpr CommandRow CommandTable[] = {
    {IDM_ABOUT, CmdAbout},           {IDM_NEW_GAME, CmdNewGame},       {IDM_END_GAME, CmdEndGame},
    {IDM_PREFERENCES, CmdPreferences}, {IDM_STATISTICS, CmdStatistics}, {IDM_UNDO, CmdUndo},
    {IDM_EXIT, CmdExit},
};

}  // namespace

LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    for (const MessageRow& row : MessageTable) {
        if (row.message == message) return row.handler(hwnd, message, wParam, lParam);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM lParam) {
    const UINT command = LOWORD(wParam);
    for (const CommandRow& row : CommandTable) {
        if (row.command == command) {
            return row.handler(hwnd, command, reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        }
    }
    return 0;
}

LRESULT OnPaint(HWND hwnd, UINT, WPARAM, LPARAM) {
    PAINTSTRUCT paint{};
    HDC hdc = BeginPaint(hwnd, &paint);
    // While the startup demo is due or running it draws the window itself.
    const bool demoDue = atStartup == 1 && preferences.showStartupDemo && !playRecord.inGame;
    if (!demoDue) PaintBoard(hwnd, hdc);
    EndPaint(hwnd, &paint);
    return 0;
}

LRESULT OnSize(HWND hwnd, UINT, WPARAM, LPARAM) {
    hwndStatus = GetDlgItem(hwnd, ID_STATUSBAR);
    if (hwndStatus) SendMessageW(hwndStatus, WM_SIZE, 0, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnActivate(HWND, UINT, WPARAM wParam, LPARAM) {
    if (LOWORD(wParam) != WA_INACTIVE) HideInputPanel();
    return 0;
}

LRESULT OnHelp(HWND, UINT, WPARAM, LPARAM) {
    WCHAR commandLine[] = u"file:korvane.htm";
    CreateProcessW(u"peghelp.exe", commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                   nullptr, nullptr);
    return 0;
}

LRESULT OnDestroy(HWND, UINT, WPARAM, LPARAM) {
    PostQuitMessage(0);
    return 0;
}

LRESULT CmdExit(HWND, UINT, HWND, UINT) {
    PostQuitMessage(0);
    return 0;
}

LRESULT OnIgnore(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace korvane

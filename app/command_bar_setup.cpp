// The command bar with its menu and buttons, the status bar, and the rules that enable or
// grey New Game, End Game and Undo.
#include "app/app.h"
#include "engine/engine.h"
#include "resources/resources.h"

namespace korvane {

using namespace plat;

namespace {

// Images 15..17 of the command bar's strip follow the 15 standard ones.
constexpr int32_t kImageNewGame = 15;
constexpr int32_t kImageEndGame = 16;
constexpr int32_t kImageStats = 17;

// Rows 1 and 2 get their states when the bar is created.
TBBUTTON CommandBarButtons[8] = {
    {0, 0, 0, TBSTYLE_SEP, 0, 0},
    {kImageNewGame, IDM_NEW_GAME, 0, TBSTYLE_BUTTON, 0, 0},
    {kImageEndGame, IDM_END_GAME, 0, TBSTYLE_BUTTON, 0, 0},
    {0, 0, 0, TBSTYLE_SEP, 0, 0},
    {STD_UNDO, IDM_UNDO, 0, TBSTYLE_BUTTON, 0, 0},
    {0, 0, 0, TBSTYLE_SEP, 0, 0},
    {kImageStats, IDM_STATISTICS, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
    {STD_PROPERTIES, IDM_PREFERENCES, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
};

// The first, empty text stands for the menu bar; then one per button, separators skipped.
const WCHAR* const CommandBarTooltips[6] = {u"",     u"New Game",   u"End Game",
                                            u"Undo", u"Statistics", u"Preferences"};

constexpr const WCHAR* kButtonBitmaps[] = {u"BTN_NEW_GAME", u"BTN_END_GAME", u"BTN_STATS"};

}  // namespace

LRESULT OnCreate(HWND hwnd, UINT, WPARAM, LPARAM) {
    HWND commandBar = CommandBar_Create(hInstance, hwnd, ID_COMMANDBAR);
    CommandBar_InsertMenubar(commandBar, hInstance, IDR_MAIN_MENU, 0);

    CommandBarButtons[1].fsState = playRecord.inGame ? 0 : TBSTATE_ENABLED;
    CommandBarButtons[2].fsState = playRecord.inGame ? TBSTATE_ENABLED : 0;

    CommandBar_AddBitmap(commandBar, HINST_COMMCTRL, IDB_STD_SMALL_COLOR, 15, 0, 0);
    for (const WCHAR* name : kButtonBitmaps) {
        HBITMAP bitmap = LoadBitmapW(hInstance, name);
        CommandBar_AddBitmap(commandBar, nullptr, bitmap, 1, 0, 0);
    }
    SendMessageW(commandBar, TB_ADDBUTTONS, 8, reinterpret_cast<LPARAM>(CommandBarButtons));
    SendMessageW(commandBar, TB_SETTOOLTIPS, 6, reinterpret_cast<LPARAM>(CommandBarTooltips));

    const WCHAR* greeting;
    if (playRecord.inGame) {
        greeting = u"Welcome back!";
    } else if (preferences.showStartupDemo) {
        greeting = u"Welcome to Korvane!";
    } else {
        CmdNewGame(hwnd, 0, nullptr, 0);
        greeting = u"Play!";
    }

    hwndStatus = CreateStatusWindowW(WS_CHILD | WS_VISIBLE, greeting, hwnd, ID_STATUSBAR);
    const int32_t partEdges[2] = {169, -1};
    SendMessageW(hwndStatus, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(partEdges));
    ShowStyleName(hwndStatus);
    return 0;
}

void UpdateCommandStates(HWND hwnd) {
    HWND commandBar = GetDlgItem(hwnd, ID_COMMANDBAR);
    if (!commandBar) return;

    const int32_t undoOn = playRecord.inGame && undoAvailable ? 1 : 0;
    SendMessageW(commandBar, TB_ENABLEBUTTON, IDM_UNDO, undoOn);
    SetMenuItemEnabled(IDM_UNDO, undoOn);

    const UINT greyed = playRecord.inGame ? IDM_NEW_GAME : IDM_END_GAME;
    const UINT enabled = playRecord.inGame ? IDM_END_GAME : IDM_NEW_GAME;
    SendMessageW(commandBar, TB_ENABLEBUTTON, greyed, 0);
    SendMessageW(commandBar, TB_ENABLEBUTTON, enabled, 1);
    SetMenuItemEnabled(greyed, 0);
    SetMenuItemEnabled(enabled, 1);
}

void SetMenuItemEnabled(UINT commandId, int32_t enable) {
    // Reached through hwndMain, so nothing happens while the main window is being created.
    HWND commandBar = GetDlgItem(hwndMain, ID_COMMANDBAR);
    if (!commandBar) return;
    HMENU menu = CommandBar_GetMenu(commandBar, 0);
    EnableMenuItem(menu, LOWORD(commandId), MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

LRESULT CmdNewGame(HWND hwnd, UINT, HWND, UINT) {
    if (playRecord.inGame) return 0;
    HideInputPanel();
    StartNewGame();
    UpdateCommandStates(hwnd);
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

}  // namespace korvane

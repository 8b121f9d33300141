// The common controls, the top layer of the window system: the command bar with its menus
// and tooltips, and the status bar; what their files share. They stand on the user layer's
// windows and messages and on the graphics layer's drawing, and nothing below calls them.
//
// Shape of the thing:
// - Each control is a file that registers its own window class (RegisterSystemClass);
//   InitCommonControlsEx registers them all (common_controls.cpp), as the handheld's does,
//   and so does ResetWindowSystem.
// - A menu is a list of popups copied from a menu resource, kept in a small fixed pool. An
//   HMENU is the menu's slot and a generation, as a window's handle is, so a handle of a menu
//   freed since is refused even when a new menu has taken its slot.
// - A tap on a popup title runs the menu as the handheld did: a loop of its own takes the
//   messages until the menu closes, so the pen goes to the menu wherever it lands and a tap
//   outside only closes it. The chosen command is posted to the bar's parent afterwards.
//   F10 reaches the bar as a message from the window system (kMsgMenuKey), which the bar
//   answers by opening its first popup from the keyboard.
// - Tooltips are one small window at a time. The window system tells the control under the
//   pointer that the pointer rests there (kMsgHover); the command bar shows the tooltip of
//   the button or title there. The hook the common controls install for new host input
//   (SetInputHook) hides it again on the next pen, key or move of the pointer.
#pragma once

#include "platform/user/window_system.h"

#include <string>
#include <vector>

namespace plat {

// ---------------------------------------------------------------------------------------
// Menus

struct MenuItem {
    std::u16string text;
    UINT id = 0;
    bool separator = false;
    bool grayed = false;
};

struct MenuPopup {
    std::u16string title;
    std::vector<MenuItem> items;
};

struct Menu {
    bool used = false;
    std::vector<MenuPopup> popups;
};

// A new menu holding a copy of a module's menu resource, or null.
HMENU LoadMenuFromResource(HINSTANCE instance, int32_t menuId);
void FreeMenu(HMENU menu);
// The menu a handle names, or null for a null, foreign or freed handle.
Menu* LookupMenu(HMENU menu);
LRESULT MenuDropDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
inline constexpr const char16_t* kMenuDropDownClass = u"MenuDropDown";

// Open popup `popup` of the bar's menu under its title and run the menu until it closes.
// Returns at once when the menu is already running. Opened from the keyboard, its first
// item that can be chosen is lit at once.
void TrackMenubar(HWND bar, int32_t popup, bool fromKeyboard = false);
// The popup whose title is shown open on this bar, or -1.
int32_t OpenPopupOf(HWND bar);
// Whether a menu is running anywhere (the pointer's rests are not reported meanwhile).
bool MenuRunning();

// ---------------------------------------------------------------------------------------
// The command bar, and what the menu asks of it

LRESULT CommandBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
inline constexpr const char16_t* kCommandBarClass = u"CommandBar";

// The bar's popup titles as screen rectangles, in order.
std::vector<RECT> CommandBarTitles(HWND bar);
// Where the bar's buttons are (separators included, in order), as screen rectangles.
std::vector<RECT> CommandBarButtons(HWND bar);
HMENU CommandBarMenu(HWND bar);
// Draw the bar again at once (a title opened or closed).
void RedrawCommandBar(HWND bar);

// ---------------------------------------------------------------------------------------
// Tooltips

// Show a tooltip with the text just below the anchor (a screen rectangle), above every
// window of the anchor's top-level window. An empty text shows none.
void ShowTooltip(HWND anchorWindow, const RECT& anchor, const std::u16string& text);
void HideTooltip();
// The tooltip's window while one is shown, else null.
HWND ShownTooltip();
LRESULT TooltipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
inline constexpr const char16_t* kTooltipClass = u"Tooltip";

// ---------------------------------------------------------------------------------------
// The status bar

LRESULT StatusBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
inline constexpr const char16_t* kStatusBarClass = u"StatusBar";

// ---------------------------------------------------------------------------------------
// Registering and resetting (common_controls.cpp)

// Every common control's class, each registered by its own file, and the input hook that
// hides tooltips: what InitCommonControlsEx does for the bar classes.
void RegisterCommonControls();
void RegisterCommandBarClass();
void RegisterMenuDropDownClass();
void RegisterTooltipClass();
void RegisterStatusBarClass();
// The common controls' part of ResetWindowSystem: no menu, none open, no tooltip; handles
// from before stay dead.
void ResetCommonControls();
void ResetMenus();
void ResetTooltips();

}  // namespace plat

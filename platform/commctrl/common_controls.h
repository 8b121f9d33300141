// The command bar's insides, shared by its files: the menus (menus.cpp), the strip with its
// buttons (command_bar.cpp) and the tooltips (tooltips.cpp).
//
// Shape of the thing:
// - A menu is a list of popups copied from a menu resource, kept in a small fixed pool so
//   an HMENU is checked before use and a stale one is refused.
// - A tap on a popup title runs the menu as the handheld did: a loop of its own takes the
//   messages until the menu closes, so the pen goes to the menu wherever it lands and a tap
//   outside only closes it. The chosen command is posted to the bar's parent afterwards.
// - Tooltips are one small window at a time, shown when the back end reports that the
//   pointer rests (input::Hover) and hidden on the next input.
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

// Open popup `popup` of the bar's menu under its title and run the menu until it closes.
// Returns at once when the menu is already running. Opened from the keyboard, its first
// item that can be chosen is lit at once.
void TrackMenubar(HWND bar, int32_t popup, bool fromKeyboard = false);
// F10: the first popup of the menu of a top-level window's command bar, from the keyboard.
// Nothing when the window has no command bar with a menu.
void OpenMenuFromKeyboard(HWND topLevel);
// The popup whose title is shown open on this bar, or -1.
int32_t OpenPopupOf(HWND bar);
// Whether a menu is running anywhere (the pointer's rests are not reported meanwhile).
bool MenuRunning();

// ---------------------------------------------------------------------------------------
// What the menu asks of the bar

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

// The pointer rests on the bar at a point in its client coordinates.
void CommandBarHover(HWND bar, int32_t x, int32_t y);

}  // namespace plat

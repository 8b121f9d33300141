// The application shell: start-up and shutdown, the main window and its routing tables,
// the command bar and command states, the status line, sound cues and the input panel.
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace korvane {

// Child windows of the main window
inline constexpr int32_t ID_COMMANDBAR = 40;
inline constexpr int32_t ID_STATUSBAR = 42;

// Commands
inline constexpr plat::UINT IDM_NEW_GAME = 101;
inline constexpr plat::UINT IDM_END_GAME = 102;
inline constexpr plat::UINT IDM_ABOUT = 103;
inline constexpr plat::UINT IDM_PREFERENCES = 104;
inline constexpr plat::UINT IDM_UNDO = 106;
inline constexpr plat::UINT IDM_STATISTICS = 107;
inline constexpr plat::UINT IDM_EXIT = 110;

// Sound cues
inline constexpr int32_t SOUND_POP = 2000;
inline constexpr int32_t SOUND_BIG_POP = 2001;
inline constexpr int32_t SOUND_GAME_OVER = 2002;
inline constexpr int32_t SOUND_HIGH_SCORE = 2003;
inline constexpr int32_t SOUND_UNDO = 2006;

extern const plat::WCHAR* const StyleNames[4];

// Start-up, main loop and shutdown
int32_t RunApplication(plat::HINSTANCE instance, plat::HINSTANCE previous, plat::LPWSTR commandLine,
                       int32_t showCommand);
int32_t InitApplication(plat::HINSTANCE instance);
plat::HWND CreateMainWindow(plat::HINSTANCE instance, plat::LPWSTR commandLine, int32_t showCommand);
int32_t ShutdownApplication(int32_t exitCode);
void ResetTransientState();

// Main window and routing
plat::LRESULT MainWindowProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam,
                             plat::LPARAM lParam);
plat::LRESULT OnCommand(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);
plat::LRESULT OnPaint(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);
plat::LRESULT OnSize(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);
plat::LRESULT OnActivate(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);
plat::LRESULT OnHelp(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);
plat::LRESULT OnDestroy(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);
plat::LRESULT OnIgnore(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);
plat::LRESULT CmdExit(plat::HWND, plat::UINT, plat::HWND, plat::UINT);

// Command bar and command states
plat::LRESULT OnCreate(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);
void UpdateCommandStates(plat::HWND hwnd);
void SetMenuItemEnabled(plat::UINT commandId, int32_t enable);
plat::LRESULT CmdNewGame(plat::HWND hwnd, plat::UINT id, plat::HWND control, plat::UINT code);

// Keyboard play and shortcuts: the message loop offers every message to TranslateGameKey
// first (true: used up, not to be dispatched); the window system calls
// KeepBoardCursorOnBoard before every picture it shows, so the cursor follows the board.
// ResetBoardCursor puts the board cursor back on its first cell, at start-up.
bool TranslateGameKey(const plat::MSG& msg);
void KeepBoardCursorOnBoard();
void ResetBoardCursor();

// Status line, sound cues and input panel
void SetStatusText(const plat::WCHAR* text);
void ShowStyleName(plat::HWND statusBar);
void PlaySoundCue(int32_t cue);
void HideInputPanel();

}  // namespace korvane

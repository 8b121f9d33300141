// The user layer of the window system: windows, messages, window painting, dialogs, the
// standard controls and message boxes, over the graphics and system layers; what its files
// share, and what the common controls above it build on.
//
// Shape of the thing:
// - Windows live in one fixed table. An HWND is not a pointer but an encoded slot number and
//   generation, so a handle outlives its window harmlessly: LookupWindow(hwnd) returns null
//   for a destroyed window, and no freed memory is ever reached through a stale handle.
// - Every window owns its pixels (the whole window, non-client part included). Drawing
//   changes them at once, through contexts of the graphics layer that reach the window's
//   pixels afresh each time (painting.cpp); the device screen is composed from them on
//   demand: top-level windows bottom to top, each with its children over it in creation
//   order, every child clipped to its parent's client area.
// - Top-level windows keep a z-order; a window owned by another is kept above its owner.
//   The active window is the topmost visible top-level window.
// - A window that is destroyed, hidden, moved or made smaller invalidates, with erase, what
//   it uncovers in the windows below it (windows.cpp), so the kept pixels never show
//   anything a full repaint would not.
// - A loop takes posted messages, then the quit, then input, then paints. Host input waits
//   in a queue of its own and becomes a message only when taken (messages.cpp), and only
//   for a window that was there when the input came. A key is taken with the modifiers held
//   with it (GetKeyState); taking a key turns the keyboard cues on, taking pen input turns
//   them off.
// - The keyboard frame is drawn over its window where the screen is composed, never into
//   the window's pixels (windows.cpp).
// - Window classes: those the program registers, then the system's own, which each control
//   registers from its own file (RegisterSystemClass): the dialog and the standard controls
//   the first time a class is looked up (RegisterStandardClasses), the common controls when
//   they are initialised. The window table names no control.
// - Nothing here calls the common controls above. What they need of this layer comes to
//   them as messages their windows answer (kMsgMenuKey for F10, kMsgHover for the pointer's
//   rests) and through a hook they install for new host input (SetInputHook).
//
// Adding a control: write its procedure in a file of its own with a routine that registers
// its class (RegisterSystemClass), and call that routine where its layer registers its
// classes (RegisterStandardClasses here, RegisterCommonControls for the common controls);
// keep its state in Window::controlState with Window::freeControlState to release it
// (called when the slot is released, also by a reset, which sends no messages). Adding a
// module with state: give it a reset routine and call it from its layer's reset.
#pragma once

#include "platform/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/platform.h"
#include "platform/system/system.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// ---------------------------------------------------------------------------------------
// Messages of our own, for the system's controls. Numbers from 0x8000 up so they never meet
// the program's (the game answers 1023 and 1034 itself).
inline constexpr UINT kMsgEnableChanged = 0x8001;  // wParam = 1 when now enabled
// The control's focus mark appears or goes (see ShowsFocusMark): draw it again.
inline constexpr UINT kMsgFocusMarkChanged = 0x8002;
// A push button became, or stopped being, its dialog's default: draw it again.
inline constexpr UINT kMsgDefaultChanged = 0x8003;
// F10 in a top-level window: offered to its shown, enabled children in creation order until
// one answers TRUE. A control with a menu opens it from the keyboard and answers TRUE.
inline constexpr UINT kMsgMenuKey = 0x8004;
// The pointer rests on the window at a point of its client area (lParam: MAKELPARAM of x, y),
// with the pen up or held down: a control with tooltips shows the one for that point.
inline constexpr UINT kMsgHover = 0x8005;

// ---------------------------------------------------------------------------------------
// Windows

// How a class of the system's sizes its non-client frame from the window's styles.
using NonClientInsetsProc = RECT (*)(DWORD style, DWORD exStyle);

struct WindowClass {
    std::u16string name;
    WNDPROC proc = nullptr;
    HBRUSH background = nullptr;  // erases the update region at BeginPaint; null: no erase
    NonClientInsetsProc insets = nullptr;
    HINSTANCE instance = nullptr;
    UINT style = 0;
    bool builtin = false;  // one of the system's own
};

// Register one of the system's own classes, as a control's file does for its control; a
// class of that name already registered stays as it is. False when the table is full.
bool RegisterSystemClass(const WindowClass& windowClass);
// The dialog's class and the standard controls' (dialog_manager.cpp): registered the first
// time a class is looked up after the window system starts or is reset.
void RegisterStandardClasses();

struct Window {
    HWND handle = nullptr;  // this window's own handle (slot and generation)
    const WindowClass* windowClass = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    int32_t id = 0;           // children: the id given as the menu argument
    HWND parent = nullptr;    // children only
    HWND owner = nullptr;     // top-level windows only
    RECT rect{};              // in the parent's client coordinates (screen for top-level)
    RECT nonClient{};         // insets of the client area from the window's edges
    std::vector<uint32_t> pixels;  // the whole window, 0xRRGGBB, row after row
    std::u16string text;
    bool enabled = true;
    bool visible = false;
    bool destroying = false;
    RECT update{};            // client coordinates; empty when nothing is to paint
    bool updateErase = false;
    std::vector<HWND> children;  // creation order: later ones are drawn over earlier ones
    LPVOID createParam = nullptr;
    uint64_t serial = 0;      // creation order among all windows
    void* controlState = nullptr;
    void (*freeControlState)(void*) = nullptr;

    int32_t Width() const { return rect.right - rect.left; }
    int32_t Height() const { return rect.bottom - rect.top; }
    int32_t ClientWidth() const { return Width() - nonClient.left - nonClient.right; }
    int32_t ClientHeight() const { return Height() - nonClient.top - nonClient.bottom; }
};

// The live window a handle names, or null (null, foreign or destroyed handles).
Window* LookupWindow(HWND hwnd);
// The top-level window a window belongs to (itself for a top-level window).
HWND TopLevelOf(HWND hwnd);
// Top-level windows bottom to top.
const std::vector<HWND>& ZOrder();
// The topmost visible top-level window, or null.
HWND ActiveWindow();
// The serial the next window made will get: every window there now has a lower one.
uint64_t NextWindowSerial();
// Bring a top-level window to the top of the z-order, with its owned windows above it.
void RaiseTopLevel(HWND hwnd);
// The screen rectangles of a window and of its client area.
RECT ScreenRect(const Window* w);
RECT ClientScreenRect(const Window* w);
// Shown, and every ancestor shown.
bool IsReallyVisible(const Window* w);
// The topmost visible window under a device point (children over parents), or null.
HWND WindowFromDevicePoint(int32_t x, int32_t y);
// Change a window's frame insets (keeps its window rectangle; WM_SIZE with the new client).
void SetNonClientInsets(HWND hwnd, const RECT& insets);
// The index `step` places on from `from` among `count` (more than 0), round the ends; from
// none (outside 0..count-1) a step forward lands on the first and a step back on the last.
// For keys that move round a ring: the focus in a dialog, the items and popups of a menu.
int32_t WrapAround(int32_t from, int32_t step, int32_t count);

// Keyboard cues: the focus mark of dialog controls and the keyboard frame are for a player
// using the keys. The cues come on when a key is taken from the input queue and go off when
// pen input is; going off also takes the keyboard frame away (SetKeyboardFrame).
void SetKeyboardCues(bool on);
// Whether a control shows its focus mark now: it has the focus and the cues are on. A
// control is sent kMsgFocusMarkChanged whenever that changes.
bool ShowsFocusMark(HWND hwnd);

// Something on the screen may have changed: a window's pixels, or where or whether it shows.
void MarkScreenChanged();
// Show the composed screen through the back end if something changed since it was last
// shown. Called when the program is about to wait or pause, and after UpdateWindow.
void PresentIfChanged();

// Run messages until done becomes true. Returns false, leaving WM_QUIT queued, when a quit
// is posted first, so a modal loop can end and let the outer loop see it.
bool RunModalLoop(const bool& done);

// A routine called as host input comes that ends whatever the pointer's rest showed: a pen
// going down, a key, the pointer moving on or resting somewhere new. Null for none; the
// common controls install one that hides their tooltip.
void SetInputHook(void (*hook)());

// ---------------------------------------------------------------------------------------
// Window painting (painting.cpp)

// A device context for the whole window, frame included (captions, borders): coordinates
// are window coordinates. Release with ReleaseDC.
HDC GetWindowFrameDC(HWND hwnd);

// A control's drawing routine, and the two ways it runs: answering WM_PAINT (the update
// region is validated even when nothing can be drawn), or at once when the control's state
// changed, through a fresh context released afterwards.
using DrawProc = void (*)(HWND hwnd, HDC dc);
LRESULT PaintWith(HWND hwnd, DrawProc draw);
void RedrawWith(HWND hwnd, DrawProc draw);

// Another running copy of the program (single_copy.cpp): what FindWindowW answers when no
// window of this process matches, and how SetForegroundWindow reaches it.
HWND FindOtherCopyWindow(LPCWSTR className, LPCWSTR windowName);
bool IsOtherCopyWindow(HWND hwnd);
BOOL RaiseOtherCopy();

// ---------------------------------------------------------------------------------------
// The user layer's part of ResetWindowSystem: no window, class, queued message or input,
// every file's state as at start (windows.cpp, messages.cpp).
void ResetWindows();
void ResetMessages();

}  // namespace plat

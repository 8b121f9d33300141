// Modal dialogs, their controls and message boxes: what the files dialog_manager.cpp,
// controls.cpp and message_box.cpp share, and what the headless dialog script reads.
//
// A dialog is a top-level window of the class kDialogClass, owned by the window that opened
// it, whose procedure calls the program's dialog procedure first and falls back on the
// default dialog handling. Its modal state lives on the stack of the call that runs it, so
// a dialog destroyed from outside (its owner going away) still ends its loop cleanly.
#pragma once

#include "platform/user/window_system.h"

namespace plat {

inline constexpr const char16_t* kDialogClass = u"Dialog";
inline constexpr const char16_t* kStaticClass = u"Static";
inline constexpr const char16_t* kButtonClass = u"Button";
inline constexpr const char16_t* kComboBoxClass = u"ComboBox";
inline constexpr const char16_t* kComboListClass = u"ComboLBox";

// Button notification in the high word of WM_COMMAND's wParam.
inline constexpr WORD BN_CLICKED = 0;

LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The controls of dialogs register their classes (controls.cpp), for RegisterStandardClasses.
void RegisterDialogControls();
// The frame of a dialog: a thin border and the caption bar.
RECT DialogInsets(DWORD style, DWORD exStyle);

// The dialog manager, for message boxes. A dialog window is made with its client area at a
// screen position (kept on the screen), then filled with controls; RunModalDialog disables
// the owner, runs the nested loop until EndDialog and returns the dialog's result.
struct ModalDialog;
HWND CreateDialogWindow(ModalDialog& modal, LPCWSTR caption, DWORD style, DWORD exStyle,
                        const RECT& clientOnScreen, HWND owner, DLGPROC proc, HINSTANCE instance);
// A control in the dialog's client coordinates (pixels). createParam reaches the control's
// WM_CREATE: for a bitmap static, the module its bitmap is loaded from.
HWND CreateDialogControl(HWND dialog, const char16_t* className, DWORD style, const RECT& rect,
                         int32_t id, LPCWSTR text, LPVOID createParam);
INT_PTR RunModalDialog(ModalDialog& modal, HWND dialog, LPARAM initParam);

struct ModalDialog {
    DLGPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    INT_PTR result = 0;
    bool done = false;
    int32_t pressedBox = 0;  // IDOK or IDCANCEL while the pen is down on a caption box
};

// Whether a window is a dialog (or message box) window.
bool IsDialogWindow(HWND hwnd);
// The topmost visible dialog or message box, or null.
HWND TopmostDialog();
// The screen rectangle of a caption box (IDOK or IDCANCEL) of a dialog; false when the
// dialog has no such box.
bool CaptionBoxScreenRect(HWND dialog, int32_t box, RECT* rect);
// The open drop-down list and the screen rectangle of one of its rows; false when no list
// is open or the row does not exist.
bool OpenListRowScreenRect(int32_t index, RECT* rect);

// The default push button, the one Enter presses and the heavier frame marks: the focused
// push button while the focus is on one of the dialog's push buttons, else the dialog's own
// (BS_DEFPUSHBUTTON); null when there is neither. Outside dialogs, the BS_DEFPUSHBUTTON one.
HWND DefaultButtonOf(HWND dialog);
// The focus moved from one window to another: the push buttons whose frame changes with it
// are drawn again.
void DefaultButtonFollowsFocus(HWND previous, HWND now);

// Sizes shared by the controls and the message box.
int32_t ButtonHeight();

}  // namespace plat

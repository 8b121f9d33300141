// Another running copy of the program, as FindWindowW and SetForegroundWindow see it.
//
// The desktop runs one copy per user. When a lookup finds no window in this process but
// the back end knows of another copy, the lookup answers with a handle that stands for that
// copy's main window; bringing it to the front asks that copy to raise its own window.
#include "platform/user/window_system.h"

#include <string_view>

namespace plat {

namespace {

// The only window another copy shows the desktop is its main window, whose class and title
// are both the program's name.
constexpr std::u16string_view kProgramName = u"Korvane";

// Never a window of this process: the slot bits of a window handle are never all zero.
const HWND kOtherCopyWindow = reinterpret_cast<HWND>(uintptr_t{0x4B56} << 16);

bool Matches(LPCWSTR name) { return name == nullptr || (!IS_INTRESOURCE(name) && name == kProgramName); }

}  // namespace

HWND FindOtherCopyWindow(LPCWSTR className, LPCWSTR windowName) {
    Backend* backend = GetBackend();
    if (backend == nullptr || !Matches(className) || !Matches(windowName)) return nullptr;
    return backend->OtherCopyRunning() ? kOtherCopyWindow : nullptr;
}

bool IsOtherCopyWindow(HWND hwnd) { return hwnd == kOtherCopyWindow; }

BOOL RaiseOtherCopy() {
    Backend* backend = GetBackend();
    return backend != nullptr && backend->RaiseOtherCopy() ? TRUE : FALSE;
}

}  // namespace plat

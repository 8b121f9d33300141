// The command bar: a light grey strip across the top of its parent.
#include "platform/core/window_system.h"

namespace plat {

namespace {
constexpr int32_t kCommandBarHeight = 26;
}

LRESULT CommandBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CommandBar_Create(HINSTANCE /*instance*/, HWND parent, int32_t id) {
    RECT client;
    if (!GetClientRect(parent, &client)) return nullptr;
    return CreateWindowExW(0, kCommandBarClass, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                           kCommandBarHeight, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                           nullptr, nullptr);
}

int32_t CommandBar_Height(HWND commandBar) {
    const Window* w = LookupWindow(commandBar);
    return w != nullptr ? w->Height() : 0;
}

}  // namespace plat

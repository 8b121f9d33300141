// The program's entry point: the desktop window, and for now a plain white main window
// with its message loop.
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

using namespace plat;

namespace {

LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int main() {
    if (!sdl::Start()) {
        return 1;
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = MainWindowProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"Korvane";
    RegisterClassW(&wc);
    CreateWindowExW(0, u"Korvane", u"Korvane", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    sdl::Stop();
    return static_cast<int>(msg.wParam);
}

// The common controls' status bar: a strip along the bottom of its parent, split into
// parts that each show one text in a sunken box.
#include "platform/commctrl/common_controls.h"

#include <algorithm>
#include <array>
#include <string>

namespace plat {

namespace {

constexpr size_t kMaxParts = 16;
constexpr uint32_t kFace = 0xC0C0C0;
constexpr uint32_t kShadow = 0x808080;
constexpr uint32_t kLight = 0xFFFFFF;
constexpr int32_t kBoxTop = 2;     // the strip's own edge above the boxes
constexpr int32_t kTextInset = 3;  // from a box's outer edge to its text

struct StatusBar {
    int32_t parts = 1;
    std::array<int32_t, kMaxParts> rights{-1};
    std::array<std::u16string, kMaxParts> texts;
};

StatusBar* StateOf(HWND hwnd) {
    Window* w = LookupWindow(hwnd);
    return w != nullptr ? static_cast<StatusBar*>(w->controlState) : nullptr;
}

// One line of the system font with a box and a strip edge around it.
int32_t BarHeight() { return SystemFont().height + kBoxTop + 2 * 2 + 1; }

void Draw(HWND hwnd, HDC dc) {
    const StatusBar* bar = StateOf(hwnd);
    RECT client;
    if (bar == nullptr || dc == nullptr || !GetClientRect(hwnd, &client)) return;
    FillRectColour(dc, &client, kFace);
    const RECT topEdge{0, 0, client.right, 1};
    FillRectColour(dc, &topEdge, kLight);
    SetDCBackground(dc, kFace, false);
    int32_t left = 0;
    for (int32_t i = 0; i < bar->parts && left < client.right; ++i) {
        int32_t right = bar->rights[static_cast<size_t>(i)];
        if (right < 0 || right > client.right) right = client.right;
        if (right <= left) continue;
        const RECT box{left, kBoxTop, right, client.bottom - 1};
        // Sunken: shadow above and to the left, light below and to the right.
        const RECT edges[] = {{box.left, box.top, box.right, box.top + 1},
                              {box.left, box.top, box.left + 1, box.bottom},
                              {box.left, box.bottom - 1, box.right, box.bottom},
                              {box.right - 1, box.top, box.right, box.bottom}};
        for (int k = 0; k < 4; ++k) FillRectColour(dc, &edges[k], k < 2 ? kShadow : kLight);
        RECT text{box.left + kTextInset, box.top + 1, box.right - kTextInset, box.bottom - 1};
        DrawTextW(dc, bar->texts[static_cast<size_t>(i)].c_str(), -1, &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        left = right;  // each part starts where the one before it ends
    }
}

void Layout(HWND hwnd) {
    const Window* w = LookupWindow(hwnd);
    RECT parent;
    if (w == nullptr || !GetClientRect(w->parent, &parent)) return;
    const int32_t h = BarHeight();
    const RECT want{0, parent.bottom - h, parent.right, parent.bottom};
    const RECT& now = w->rect;
    if (now.left != want.left || now.top != want.top || now.right != want.right ||
        now.bottom != want.bottom) {
        MoveWindow(hwnd, want.left, want.top, want.right - want.left, h, FALSE);  // sizes again
        return;
    }
    RedrawWith(hwnd, Draw);
}

void SetText(HWND hwnd, size_t part, LPCWSTR text) {
    StatusBar* bar = StateOf(hwnd);
    if (bar == nullptr) return;
    bar->texts[part] = text != nullptr ? text : u"";
    TraceToBackend(TraceEvent{TraceEvent::Kind::Status, hwnd, static_cast<int32_t>(part), 0, 0, 0, 0,
                              bar->texts[part].c_str(), false});
    RedrawWith(hwnd, Draw);
}

}  // namespace

LRESULT StatusBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        Window* w = LookupWindow(hwnd);
        if (w->controlState != nullptr) return 0;  // sent again: the bar stays as it is
        w->controlState = new StatusBar;
        w->freeControlState = [](void* p) { delete static_cast<StatusBar*>(p); };
        if (!w->text.empty()) SetText(hwnd, 0, w->text.c_str());
        Layout(hwnd);
        return 0;
    }
    case WM_SIZE:
        // The parent tells the bar its own size changed; the bar finds its new place.
        Layout(hwnd);
        return 0;
    case WM_PAINT:
        return PaintWith(hwnd, Draw);
    case WM_SETTEXT:
        SetText(hwnd, 0, reinterpret_cast<LPCWSTR>(lParam));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case SB_SETPARTS: {
        StatusBar* bar = StateOf(hwnd);
        const auto* rights = reinterpret_cast<const int32_t*>(lParam);
        if (bar == nullptr || rights == nullptr || wParam == 0 || wParam > kMaxParts) return FALSE;
        bar->parts = static_cast<int32_t>(wParam);
        std::copy_n(rights, wParam, bar->rights.begin());
        RedrawWith(hwnd, Draw);
        return TRUE;
    }
    case SB_SETTEXT: {
        const size_t part = wParam & 0xFF;
        if (StateOf(hwnd) == nullptr || part >= kMaxParts) return FALSE;
        SetText(hwnd, part, reinterpret_cast<LPCWSTR>(lParam));
        return TRUE;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void RegisterStatusBarClass() {
    RegisterSystemClass({kStatusBarClass, StatusBarProc, GetStockObject(LTGRAY_BRUSH), nullptr, nullptr, 0, true});
}

HWND CreateStatusWindowW(LONG style, LPCWSTR text, HWND parent, UINT id) {
    return CreateWindowExW(0, kStatusBarClass, text, static_cast<DWORD>(style) | WS_CHILD, 0, 0, 0, 0,
                           parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
}

}  // namespace plat

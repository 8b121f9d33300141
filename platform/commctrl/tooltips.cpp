// Tooltips: a small light box with a short text near a button, shown when the pointer rests
// on it (the control there is told, kMsgHover) and gone on the next input (the input hook).
#include "platform/commctrl/common_controls.h"

#include <algorithm>

namespace plat {

namespace {

constexpr uint32_t kFill = 0xFFFFE1;
constexpr uint32_t kBorder = 0x000000;
constexpr uint32_t kText = 0x000000;
constexpr int32_t kPadX = 3;
constexpr int32_t kPadY = 2;
constexpr int32_t kGap = 2;  // between the anchor and the box

HWND tooltip = nullptr;  // one at a time; a stale handle is harmless

void Draw(HWND hwnd, HDC dc) {
    const Window* w = LookupWindow(hwnd);
    RECT client;
    if (w == nullptr || dc == nullptr || !GetClientRect(hwnd, &client)) return;
    FillRectColour(dc, &client, kBorder);
    const RECT inside{1, 1, client.right - 1, client.bottom - 1};
    FillRectColour(dc, &inside, kFill);
    RECT text{inside.left + kPadX, inside.top, inside.right, inside.bottom};
    SetDCBackground(dc, kFill, false);
    SetDCTextColour(dc, kText);
    DrawTextW(dc, w->text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

}  // namespace

void ShowTooltip(HWND anchorWindow, const RECT& anchor, const std::u16string& text) {
    HideTooltip();
    if (text.empty() || LookupWindow(anchorWindow) == nullptr) return;
    const int32_t width = std::min(TextWidth(text.c_str(), -1) + 2 * kPadX + 2, kScreenWidth);
    const int32_t height = SystemFont().height + 2 * kPadY;
    const int32_t x = std::clamp(anchor.left, 0, kScreenWidth - width);
    int32_t y = anchor.bottom + kGap;
    if (y + height > kScreenHeight) y = anchor.top - kGap - height;  // no room below: above
    y = std::clamp(y, 0, kScreenHeight - height);
    tooltip = CreateWindowExW(0, kTooltipClass, text.c_str(), WS_POPUP | WS_VISIBLE, x, y, width, height,
                              TopLevelOf(anchorWindow), nullptr, nullptr, nullptr);
    if (tooltip == nullptr) return;
    HDC dc = GetDC(tooltip);
    Draw(tooltip, dc);
    ReleaseDC(tooltip, dc);
    ValidateRect(tooltip, nullptr);
}

void HideTooltip() {
    const HWND old = tooltip;
    tooltip = nullptr;
    if (LookupWindow(old) != nullptr) DestroyWindow(old);
}

HWND ShownTooltip() { return LookupWindow(tooltip) != nullptr ? tooltip : nullptr; }

LRESULT TooltipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) return PaintWith(hwnd, Draw);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The class, and the hook that hides the tooltip when new host input comes.
void RegisterTooltipClass() {
    RegisterSystemClass({kTooltipClass, TooltipProc, GetStockObject(WHITE_BRUSH), nullptr, nullptr, 0, true});
    SetInputHook(HideTooltip);
}

void ResetTooltips() { tooltip = nullptr; }

}  // namespace plat

// What the screen shows against what a full repaint gives: every shown window invalidated
// with erase and painted again, bottom to top, each before its children. Window frames
// (captions, borders) are drawn only by their windows' own code and are left as they are.
#pragma once

#include "platform/user/window_system.h"
#include "platform/headless/headless.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace korvane::testing_support {

inline void RepaintTree(plat::HWND hwnd) {
    const plat::Window* w = plat::LookupWindow(hwnd);
    if (w == nullptr || !w->visible) return;
    plat::InvalidateRect(hwnd, nullptr, plat::TRUE);
    plat::UpdateWindow(hwnd);
    const plat::Window* still = plat::LookupWindow(hwnd);
    if (still == nullptr) return;
    const std::vector<plat::HWND> children = still->children;
    for (plat::HWND child : children) RepaintTree(child);
}

// Empty when the two pictures are alike, else how many pixels differ and where.
inline std::string Difference(const plat::Screen& a, const plat::Screen& b) {
    int32_t differing = 0;
    plat::RECT box{plat::kScreenWidth, plat::kScreenHeight, -1, -1};
    for (int32_t y = 0; y < plat::kScreenHeight; ++y) {
        for (int32_t x = 0; x < plat::kScreenWidth; ++x) {
            if (a.At(x, y) == b.At(x, y)) continue;
            ++differing;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
        }
    }
    if (differing == 0) return "";
    return std::to_string(differing) + " pixels differ within x " + std::to_string(box.left) + ".." +
           std::to_string(box.right) + ", y " + std::to_string(box.top) + ".." + std::to_string(box.bottom);
}

// Repaints every window and tells how the screen before it differed from the screen after.
// Call it once the paints already due have run (from a script step, or after the loop).
inline std::string DifferenceFromFullRepaint() {
    const auto before = std::make_unique<plat::Screen>(plat::headless::ScreenNow());
    for (plat::HWND h : std::vector<plat::HWND>(plat::ZOrder())) RepaintTree(h);
    return Difference(*before, plat::headless::ScreenNow());
}

}  // namespace korvane::testing_support

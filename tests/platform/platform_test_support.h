// Shared fixture of the window system's tests: a fresh headless system, a window class
// whose procedure records every message it gets, and helpers for pixels.
#pragma once

#include "platform/user/window_system.h"
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace plat::testing {

// One message as a window procedure saw it; depth counts procedures running underneath,
// so a message sent from inside another handler shows depth 1.
struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int depth;
};

inline std::vector<Seen> seen;
inline int procDepth = 0;
// Per-test reactions: return true to answer the message instead of DefWindowProcW.
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> react;

inline LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    seen.push_back({hwnd, message, wParam, lParam, procDepth});
    ++procDepth;
    LRESULT result = 0;
    const bool handled = react && react(hwnd, message, wParam, lParam, &result);
    if (!handled) result = DefWindowProcW(hwnd, message, wParam, lParam);
    --procDepth;
    return result;
}

inline constexpr const char16_t* kClass = u"Recorder";
inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kBlack = 0x000000;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Install();
        seen.clear();
        procDepth = 0;
        react = nullptr;
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.hbrBackground = GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = kClass;
        ASSERT_TRUE(RegisterClassW(&wc));
    }
    void TearDown() override {
        react = nullptr;
        ResetWindowSystem();
    }

    static HWND Main(DWORD style = WS_VISIBLE) {
        return CreateWindowExW(0, kClass, u"Main", style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    }
    static HWND Child(HWND parent, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h,
                      DWORD style = WS_CHILD | WS_VISIBLE) {
        return CreateWindowExW(0, kClass, u"", style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }
    static HWND Popup(HWND owner, int32_t x, int32_t y, int32_t w, int32_t h) {
        return CreateWindowExW(0, kClass, u"Popup", WS_POPUP | WS_VISIBLE, x, y, w, h, owner, nullptr,
                               nullptr, nullptr);
    }

    // Run posted messages and paints until none is left (the script must be empty).
    static void Pump() {
        bool done = false;
        headless::Then([&] { done = true; });
        RunModalLoop(done);
    }

    static std::vector<UINT> Messages(HWND hwnd) {
        std::vector<UINT> out;
        for (const Seen& s : seen) {
            if (s.hwnd == hwnd) out.push_back(s.message);
        }
        return out;
    }

    static uint32_t Pixel(int32_t x, int32_t y) { return ComposeScreen().At(x, y); }

    // A window's client pixels as text, '#' for black and '.' for anything else, for
    // pictures small enough to read in a test.
    static std::string Picture(int32_t left, int32_t top, int32_t width, int32_t height) {
        const Screen& screen = ComposeScreen();
        std::string out;
        for (int32_t y = top; y < top + height; ++y) {
            for (int32_t x = left; x < left + width; ++x) out += screen.At(x, y) == kBlack ? '#' : '.';
            out += '\n';
        }
        return out;
    }
};

}  // namespace plat::testing

// Messages: sending, the posted queue, the message loop and its nested form, the update
// region, the default window procedure and the host's input.
#include "platform/core/window_system.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {

// A fixed ring: posting never allocates, and a runaway poster meets a bound.
constexpr size_t kQueueCapacity = 4096;
// The live messages are the queueCount entries from queueHead on, wrapping at the end: with
// queueHead 4095 and queueCount 2 they sit in slots 4095 and 0.
std::array<MSG, kQueueCapacity> queue;
size_t queueHead = 0;
size_t queueCount = 0;

// The quit is a flag and not a queue entry, so a full queue cannot lose it and TakeReady can hold
// it back until the posted messages are gone. A second PostQuitMessage before it is taken only
// replaces the code.
bool quitPending = false;
int32_t quitCode = 0;

HWND penWindow = nullptr;  // the window that got the pen down, until the pen is lifted
POINT lastPenPoint{0, 0};

// The window must match exactly; a child of hwnd does not pass. A range of 0 to 0 lets every
// message through, otherwise both ends are included.
bool InFilter(const MSG& m, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (hwnd != nullptr && m.hwnd != hwnd) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return m.message >= filterMin && m.message <= filterMax;
}

MSG& QueueAt(size_t i) { return queue[(queueHead + i) % kQueueCapacity]; }

// Closes the gap from the front, so the order stays: removing index 2 from A B C D moves B and A
// up one place, then the head steps past the old first slot, leaving A B D. What followed the
// removed message now starts at index i.
void RemoveQueued(size_t i) {
    for (size_t j = i; j > 0; --j) QueueAt(j) = QueueAt(j - 1);
    queueHead = (queueHead + 1) % kQueueCapacity;
    --queueCount;
}

bool TakePosted(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    size_t i = 0;
    while (i < queueCount) {
        // A copy, since RemoveQueued overwrites this slot before the message is handed out.
        const MSG m = QueueAt(i);
        // Messages for windows destroyed since they were posted are dropped.
        if (m.hwnd != nullptr && LookupWindow(m.hwnd) == nullptr) {
            // i stays put here: the next message has just moved to this index.
            RemoveQueued(i);
        } else if (InFilter(m, hwnd, filterMin, filterMax)) {
            RemoveQueued(i);
            *msg = m;
            return true;
        } else {
            ++i;
        }
    }
    return false;
}

// Depth first, a parent before its children. An invisible window hides its whole subtree, whose
// update regions stay pending. With a filter the search still goes down through other windows, but
// only the filter window itself can be returned.
HWND FindPaintIn(HWND hwnd, HWND filter) {
    const Window* w = LookupWindow(hwnd);
    if (w == nullptr || !w->visible) return nullptr;
    if (!IsEmptyRect(w->update) && (filter == nullptr || filter == hwnd)) return hwnd;
    for (HWND c : w->children) {
        if (HWND found = FindPaintIn(c, filter)) return found;
    }
    return nullptr;
}

HWND FindWindowToPaint(HWND filter) {
    for (HWND h : ZOrder()) {
        if (HWND found = FindPaintIn(h, filter)) return found;
    }
    return nullptr;
}

// The next message ready without waiting: posted ones, then the quit, then a paint.
bool TakeReady(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool takeQuit) {
    if (TakePosted(msg, hwnd, filterMin, filterMax)) return true;
    if (quitPending) {
        // A nested loop leaves the flag set for the loop outside it, and gets no paint while the
        // quit is pending.
        if (!takeQuit) return false;
        quitPending = false;
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<intptr_t>(quitCode)), 0,
                   GetTickCount(), lastPenPoint};
        return true;
    }
    // Only the message range is tested here; FindWindowToPaint applies the window filter. The
    // update region is not cleared, so the same paint is offered again until someone validates the
    // window.
    if (InFilter(MSG{nullptr, WM_PAINT, 0, 0, 0, {}}, nullptr, filterMin, filterMax)) {
        if (HWND h = FindWindowToPaint(hwnd)) {
            *msg = MSG{h, WM_PAINT, 0, 0, GetTickCount(), lastPenPoint};
            return true;
        }
    }
    return false;
}

// The screen is composed and presented only when no message is ready, so the drawing of a whole
// run of messages appears together.
void WaitForMore() {
    Backend* backend = GetBackend();
    if (backend == nullptr) {
        std::fputs("korvane: a message loop would wait, but no back end is installed\n", stderr);
        std::abort();
    }
    backend->Present(ComposeScreen());
    backend->WaitForInput();
}

// A point left of or above the client area is negative and wraps in its 16-bit half: -3 becomes
// 0xFFFD, so a receiver must read each half as signed.
LPARAM ClientPointParam(const Window* w, int32_t x, int32_t y) {
    const RECT client = ClientScreenRect(w);
    return MAKELPARAM(static_cast<WORD>(x - client.left), static_cast<WORD>(y - client.top));
}

// An empty rectangle adds nothing; without these checks an empty {0, 0, 0, 0} would stretch the
// result to the origin.
RECT UnionRect(const RECT& a, const RECT& b) {
    if (IsEmptyRect(a)) return b;
    if (IsEmptyRect(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace

void ResetMessages() {
    queueHead = 0;
    queueCount = 0;
    quitPending = false;
    quitCode = 0;
    penWindow = nullptr;
    lastPenPoint = {0, 0};
}

// ---------------------------------------------------------------------------------------
// Sending and posting

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The window procedure runs at once, ahead of anything queued. w is not used after the call,
    // as the procedure may destroy its window.
    const Window* w = LookupWindow(hwnd);
    if (w == nullptr || w->proc == nullptr) return 0;
    return w->proc(hwnd, message, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is accepted: GetMessageW can return such a message, but DispatchMessageW
    // ignores it.
    if (hwnd != nullptr && LookupWindow(hwnd) == nullptr) return FALSE;
    if (queueCount == kQueueCapacity) return FALSE;
    queue[(queueHead + queueCount) % kQueueCapacity] =
        MSG{hwnd, message, wParam, lParam, GetTickCount(), lastPenPoint};
    ++queueCount;
    return TRUE;
}

void PostQuitMessage(int32_t exitCode) {
    quitPending = true;
    quitCode = exitCode;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (msg == nullptr) return FALSE;
    while (!TakeReady(msg, hwnd, filterMin, filterMax, true)) WaitForMore();
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* /*msg*/) { return TRUE; }

LRESULT DispatchMessageW(const MSG* msg) {
    if (msg == nullptr || msg->hwnd == nullptr) return 0;
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// done is a reference because a handler run by DispatchMessageW is what changes it. False means a
// quit came first; it is still pending for the outer loop.
bool RunModalLoop(const bool& done) {
    while (!done) {
        // Must come before TakeReady, which reports nothing ready for a held-back quit once the
        // queue is empty, and the loop would then wait for input.
        if (quitPending) return false;
        MSG msg;
        if (TakeReady(&msg, nullptr, 0, 0, false)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            WaitForMore();
        }
    }
    return true;
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = LookupWindow(hwnd);
    if (w == nullptr) return 0;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Nothing is drawn; the pair validates the window, or TakeReady would keep offering this
        // paint.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT: {
        const auto text = reinterpret_cast<LPCWSTR>(lParam);
        w->text = text != nullptr ? text : u"";
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        if (buffer == nullptr || wParam == 0) return 0;
        // wParam counts the terminator: a buffer of 5 gets 4 characters of a longer text and a
        // zero, and 4 is returned. The test for 0 above keeps wParam - 1 from wrapping.
        const size_t n = std::min<size_t>(w->text.size(), wParam - 1);
        std::copy_n(w->text.data(), n, buffer);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_KEYDOWN:
        if (wParam == VK_F1) SendMessageW(TopLevelOf(hwnd), WM_HELP, 0, 0);
        return 0;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------
// The update region: one rectangle, the bounding box of what was invalidated.

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    Window* w = LookupWindow(hwnd);
    if (w == nullptr) return FALSE;
    const RECT client{0, 0, w->ClientWidth(), w->ClientHeight()};
    RECT r = rect != nullptr ? *rect : client;
    r = {std::max(r.left, client.left), std::max(r.top, client.top), std::min(r.right, client.right),
         std::min(r.bottom, client.bottom)};
    if (IsEmptyRect(r)) return TRUE;
    // Two distant areas grow into one: {0, 0, 10, 10} and {50, 50, 60, 60} give {0, 0, 60, 60}.
    w->update = UnionRect(w->update, r);
    // Sticky: a later call without erase does not withdraw an earlier request.
    if (erase) w->updateErase = true;
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = LookupWindow(hwnd);
    if (w == nullptr) return FALSE;
    RECT& u = w->update;
    if (rect == nullptr) {
        u = {};
    } else {
        const RECT& v = *rect;
        const bool coversX = v.left <= u.left && v.right >= u.right;
        const bool coversY = v.top <= u.top && v.bottom >= u.bottom;
        // Only what leaves a rectangle behind can be taken away from a rectangle.
        if (coversX && coversY) {
            u = {};
        } else if (coversX && v.top <= u.top && v.bottom > u.top) {
            // Trims a strip off the top: an update of {0, 0, 100, 50} validated with {0, 0, 100,
            // 20} leaves {0, 20, 100, 50}. A rectangle in the middle matches no branch and changes
            // nothing.
            u.top = v.bottom;
        } else if (coversX && v.bottom >= u.bottom && v.top < u.bottom) {
            u.bottom = v.top;
        } else if (coversY && v.left <= u.left && v.right > u.left) {
            u.left = v.right;
        } else if (coversY && v.right >= u.right && v.left < u.right) {
            u.right = v.left;
        }
    }
    if (IsEmptyRect(u)) {
        u = {};
        w->updateErase = false;
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    const Window* w = LookupWindow(hwnd);
    if (w == nullptr) return FALSE;
    // Sent, not posted, so the paint happens before this call returns and ahead of queued
    // messages.
    if (IsReallyVisible(w) && !IsEmptyRect(w->update)) SendMessageW(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// Host input

namespace input {

void PenDown(int32_t x, int32_t y) {
    HoverEnd();
    // Set before posting, since PostMessageW stamps this point into the message.
    lastPenPoint = {x, y};
    const HWND target = WindowFromDevicePoint(x, y);
    const Window* w = LookupWindow(target);
    const Window* top = LookupWindow(TopLevelOf(target));
    if (w == nullptr || top == nullptr || !w->enabled || !top->enabled) return;
    penWindow = target;
    PostMessageW(target, WM_LBUTTONDOWN, 1, ClientPointParam(w, x, y));
}

// Moves go to the window that got the pen down, even when the pen has left it.
void PenMove(int32_t x, int32_t y) {
    lastPenPoint = {x, y};
    const Window* w = LookupWindow(penWindow);
    if (w == nullptr) return;
    PostMessageW(penWindow, WM_MOUSEMOVE, 1, ClientPointParam(w, x, y));
}

void PenUp(int32_t x, int32_t y) {
    lastPenPoint = {x, y};
    const HWND target = penWindow;
    // Cleared before the lookup, so the stroke ends even if its window has been destroyed.
    penWindow = nullptr;
    const Window* w = LookupWindow(target);
    if (w == nullptr) return;
    PostMessageW(target, WM_LBUTTONUP, 0, ClientPointParam(w, x, y));
}

void KeyDown(UINT virtualKey) {
    HoverEnd();
    const HWND active = ActiveWindow();
    HWND target = active;
    const HWND focus = GetFocus();
    // The focus window gets the key only if it is visible, enabled and inside the active window;
    // otherwise the active window does.
    if (const Window* f = LookupWindow(focus);
        f != nullptr && IsReallyVisible(f) && f->enabled && TopLevelOf(focus) == active) {
        target = focus;
    }
    if (target != nullptr) PostMessageW(target, WM_KEYDOWN, virtualKey, 1);
}

void CloseRequest() {
    if (HWND main = MainTopLevel()) PostMessageW(main, WM_CLOSE, 0, 0);
}

void Activate(bool active) {
    if (HWND target = ActiveWindow()) {
        PostMessageW(target, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
    }
}

}  // namespace input

LRESULT PaintWith(HWND hwnd, DrawProc draw) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc != nullptr) draw(hwnd, dc);
    EndPaint(hwnd, &ps);
    return 0;
}

// Draws at once, outside a paint, and does not itself validate anything, so a pending WM_PAINT
// still comes.
void RedrawWith(HWND hwnd, DrawProc draw) {
    HDC dc = GetDC(hwnd);
    if (dc != nullptr) draw(hwnd, dc);
    ReleaseDC(hwnd, dc);
}

}  // namespace plat

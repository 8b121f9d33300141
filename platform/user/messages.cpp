// Messages: sending, the posted queue, the input queue, the message loop and its nested
// form, pauses, the default window procedure and the host's input.
//
// A loop takes what is ready in a fixed order: posted messages first, then the quit, then
// input, then paints. Input waits in a queue of its own and becomes a message only when it
// is taken, so everything a tap caused (a button's posted command) runs before the next
// tap is even looked at, and the next tap goes to whatever window is under the pen by then,
// as long as that window was there when the tap came: a tap or key given during a pop acts
// on the board afterwards, but never on a dialog that came up meanwhile and that the player
// had not seen.
#include "platform/user/window_system.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {

// A fixed ring: posting never allocates, and a runaway poster meets a bound.
constexpr size_t kQueueCapacity = 4096;
std::array<MSG, kQueueCapacity> queue;
size_t queueHead = 0;
size_t queueCount = 0;

bool quitPending = false;
int32_t quitCode = 0;

// Host input as it came, not yet turned into messages. Pen moves in a row are merged, so
// a long wait (a settling board) fills the queue only with what matters.
struct Input {
    enum class Kind : uint8_t { PenDown, PenMove, PenUp, Key, Close, Activate };
    Kind kind;
    POINT point;  // the pen's device point (pen input only)
    UINT key;     // the virtual key, or 1/0 for becoming active or inactive
    DWORD time;
    uint32_t modifiers;  // input::kShift and the others held with a key
    uint64_t windowsThen = 0;  // NextWindowSerial() when it came: older windows were there
};
constexpr size_t kInputCapacity = 1024;
std::array<Input, kInputCapacity> inputs;
size_t inputHead = 0;
size_t inputCount = 0;

HWND penWindow = nullptr;  // the window that got the pen down, until the pen is lifted
POINT lastPenPoint{0, 0};
uint32_t keyModifiers = 0;  // held with the key last taken; none once pen input is taken
void (*inputHook)() = nullptr;  // see SetInputHook

bool InFilter(const MSG& m, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (hwnd != nullptr && m.hwnd != hwnd) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return m.message >= filterMin && m.message <= filterMax;
}

MSG& QueueAt(size_t i) { return queue[(queueHead + i) % kQueueCapacity]; }

void RemoveQueued(size_t i) {
    for (size_t j = i; j > 0; --j) QueueAt(j) = QueueAt(j - 1);
    queueHead = (queueHead + 1) % kQueueCapacity;
    --queueCount;
}

bool TakePosted(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    size_t i = 0;
    while (i < queueCount) {
        const MSG m = QueueAt(i);
        // Messages for windows destroyed since they were posted are dropped.
        if (m.hwnd != nullptr && LookupWindow(m.hwnd) == nullptr) {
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

// A device point in a window's client coordinates, as a pen message carries it: two 16-bit
// halves. The pen may be anywhere once it is down, so the difference is taken in 64 bits.
LPARAM ClientPointParam(const Window* w, POINT device) {
    const RECT client = ClientScreenRect(w);
    return MAKELPARAM(static_cast<WORD>(int64_t{device.x} - client.left),
                      static_cast<WORD>(int64_t{device.y} - client.top));
}

void Enqueue(const Input& in) {
    if (in.kind == Input::Kind::PenMove && inputCount > 0) {
        Input& last = inputs[(inputHead + inputCount - 1) % kInputCapacity];
        if (last.kind == Input::Kind::PenMove) {
            last = in;
            last.windowsThen = NextWindowSerial();
            return;
        }
    }
    if (inputCount == kInputCapacity) return;  // a runaway host: the newest is dropped
    Input& queued = inputs[(inputHead + inputCount) % kInputCapacity];
    queued = in;
    queued.windowsThen = NextWindowSerial();
    ++inputCount;
}

// The message an input becomes now, or false when it goes nowhere (no window under the
// pen, a disabled window, no pen down, a window made since the pen or key input came).
// Changes nothing.
bool MessageFor(const Input& in, MSG* msg) {
    HWND target = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    POINT point = lastPenPoint;
    switch (in.kind) {
    case Input::Kind::PenDown: {
        target = WindowFromDevicePoint(in.point.x, in.point.y);
        const Window* w = LookupWindow(target);
        const Window* top = LookupWindow(TopLevelOf(target));
        if (w == nullptr || top == nullptr || !w->enabled || !top->enabled) return false;
        message = WM_LBUTTONDOWN;
        wParam = 1;
        lParam = ClientPointParam(w, in.point);
        point = in.point;
        break;
    }
    case Input::Kind::PenMove:
    case Input::Kind::PenUp: {
        const Window* w = LookupWindow(penWindow);
        if (w == nullptr) return false;
        target = penWindow;
        message = in.kind == Input::Kind::PenMove ? WM_MOUSEMOVE : WM_LBUTTONUP;
        wParam = in.kind == Input::Kind::PenMove ? 1 : 0;
        lParam = ClientPointParam(w, in.point);
        point = in.point;
        break;
    }
    case Input::Kind::Key: {
        const HWND active = ActiveWindow();
        target = active;
        const HWND focus = GetFocus();
        if (const Window* f = LookupWindow(focus);
            f != nullptr && IsReallyVisible(f) && f->enabled && TopLevelOf(focus) == active) {
            target = focus;
        }
        message = WM_KEYDOWN;
        wParam = in.key;
        lParam = 1;
        break;
    }
    case Input::Kind::Close:
        target = MainTopLevel();
        message = WM_CLOSE;
        break;
    case Input::Kind::Activate:
        target = ActiveWindow();
        message = WM_ACTIVATE;
        wParam = in.key != 0 ? WA_ACTIVE : WA_INACTIVE;
        break;
    }
    const Window* t = LookupWindow(target);
    if (t == nullptr) return false;
    const bool fromPlayer = in.kind != Input::Kind::Close && in.kind != Input::Kind::Activate;
    if (fromPlayer && t->serial >= in.windowsThen) return false;
    *msg = MSG{target, message, wParam, lParam, in.time, point};
    return true;
}

// The oldest input that goes somewhere, as a message; input that goes nowhere is dropped on
// the way. Input that does not pass the filter stays queued, and so does all after it.
bool TakeInput(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    while (inputCount > 0) {
        const Input in = inputs[inputHead];
        MSG m;
        const bool goes = MessageFor(in, &m);
        if (goes && !InFilter(m, hwnd, filterMin, filterMax)) return false;
        inputHead = (inputHead + 1) % kInputCapacity;
        --inputCount;
        if (in.kind == Input::Kind::PenDown || in.kind == Input::Kind::PenMove ||
            in.kind == Input::Kind::PenUp) {
            lastPenPoint = in.point;
            keyModifiers = 0;
            SetKeyboardCues(false);
        } else if (in.kind == Input::Kind::Key) {
            keyModifiers = in.modifiers;
            SetKeyboardCues(true);
        }
        if (in.kind == Input::Kind::PenDown && goes) penWindow = m.hwnd;
        if (in.kind == Input::Kind::PenUp) penWindow = nullptr;
        if (goes) {
            *msg = m;
            return true;
        }
    }
    return false;
}

// The next message ready without waiting: posted ones, then the quit, then input, then a
// paint.
bool TakeReady(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool takeQuit) {
    if (TakePosted(msg, hwnd, filterMin, filterMax)) return true;
    if (quitPending) {
        if (!takeQuit) return false;
        quitPending = false;
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<intptr_t>(quitCode)), 0,
                   GetTickCount(), lastPenPoint};
        return true;
    }
    if (TakeInput(msg, hwnd, filterMin, filterMax)) return true;
    if (InFilter(MSG{nullptr, WM_PAINT, 0, 0, 0, {}}, nullptr, filterMin, filterMax)) {
        if (HWND h = FindWindowToPaint(hwnd)) {
            *msg = MSG{h, WM_PAINT, 0, 0, GetTickCount(), lastPenPoint};
            return true;
        }
    }
    return false;
}

void WaitForMore() {
    Backend* backend = GetBackend();
    if (backend == nullptr) {
        std::fputs("korvane: a message loop would wait, but no back end is installed\n", stderr);
        std::abort();
    }
    PresentIfChanged();
    backend->WaitForInput();
}

void CallInputHook() {
    if (inputHook != nullptr) inputHook();
}

// F10: offered to the top-level window's shown, enabled children until one opens its menu.
void OfferMenuKey(HWND topLevel) {
    const Window* w = LookupWindow(topLevel);
    if (w == nullptr) return;
    const std::vector<HWND> children = w->children;
    for (HWND child : children) {
        const Window* c = LookupWindow(child);
        if (c != nullptr && c->visible && c->enabled && SendMessageW(child, kMsgMenuKey, 0, 0) != 0) return;
    }
}

}  // namespace

void ResetMessages() {
    queueHead = 0;
    queueCount = 0;
    inputHead = 0;
    inputCount = 0;
    quitPending = false;
    quitCode = 0;
    penWindow = nullptr;
    lastPenPoint = {0, 0};
    keyModifiers = 0;
    inputHook = nullptr;
}

void SetInputHook(void (*hook)()) { inputHook = hook; }

// ---------------------------------------------------------------------------------------
// Sending and posting

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const Window* w = LookupWindow(hwnd);
    if (w == nullptr || w->proc == nullptr) return 0;
    return w->proc(hwnd, message, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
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

SHORT GetKeyState(int32_t virtualKey) {
    uint32_t flag = 0;
    switch (virtualKey) {
    case VK_SHIFT:
        flag = input::kShift;
        break;
    case VK_CONTROL:
        flag = input::kControl;
        break;
    case VK_MENU:
        flag = input::kAlt;
        break;
    default:
        return 0;
    }
    return (keyModifiers & flag) != 0 ? static_cast<SHORT>(-0x8000) : SHORT{0};
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (msg == nullptr || msg->hwnd == nullptr) return 0;
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

bool RunModalLoop(const bool& done) {
    while (!done) {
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
        const size_t n = std::min<size_t>(w->text.size(), wParam - 1);
        std::copy_n(w->text.data(), n, buffer);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_KEYDOWN:
        if (wParam == VK_F1) SendMessageW(hwnd, WM_HELP, 0, 0);
        if (wParam == VK_F10) OfferMenuKey(TopLevelOf(hwnd));
        return 0;
    case WM_HELP:
        // Up from a control to its dialog, from a dialog to its owner, until a window
        // answers it: the program's main window opens its help.
        if (const HWND up = GetParent(hwnd)) SendMessageW(up, WM_HELP, wParam, lParam);
        return 0;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------
// Pauses

void Sleep(DWORD milliseconds) {
    Backend* backend = GetBackend();
    if (backend == nullptr) return;
    // What was drawn before a pause is seen during it.
    PresentIfChanged();
    TraceToBackend(TraceEvent{TraceEvent::Kind::Sleep, nullptr, static_cast<int32_t>(milliseconds), 0, 0,
                              0, 0, nullptr, false});
    backend->Sleep(milliseconds);
}

// ---------------------------------------------------------------------------------------
// Host input

namespace input {

void PenDown(int32_t x, int32_t y) {
    CallInputHook();
    Enqueue({Input::Kind::PenDown, {x, y}, 0, GetTickCount(), 0});
}

void PenMove(int32_t x, int32_t y) { Enqueue({Input::Kind::PenMove, {x, y}, 0, GetTickCount(), 0}); }

void PenUp(int32_t x, int32_t y) { Enqueue({Input::Kind::PenUp, {x, y}, 0, GetTickCount(), 0}); }

void KeyDown(UINT virtualKey, uint32_t modifiers) {
    CallInputHook();
    Enqueue({Input::Kind::Key, {}, virtualKey, GetTickCount(), modifiers & (kShift | kControl | kAlt)});
}

void CloseRequest() { Enqueue({Input::Kind::Close, {}, 0, GetTickCount(), 0}); }

void Activate(bool active) {
    Enqueue({Input::Kind::Activate, {}, active ? 1u : 0u, GetTickCount(), 0});
}

// The pointer's rest goes to the window under it, which shows what it has for that point
// (the command bar, a tooltip); whatever an earlier rest showed goes first.
void Hover(int32_t x, int32_t y) {
    CallInputHook();
    const HWND target = WindowFromDevicePoint(x, y);
    const Window* w = LookupWindow(target);
    if (w == nullptr) return;
    const RECT client = ClientScreenRect(w);
    SendMessageW(target, kMsgHover, 0,
                 MAKELPARAM(static_cast<WORD>(x - client.left), static_cast<WORD>(y - client.top)));
}

void HoverEnd() { CallInputHook(); }

}  // namespace input

}  // namespace plat

// Windows: the table that holds them, classes, creation and destruction, geometry,
// z-order, exposure, hit testing and the composition of the device screen.
#include "platform/user/window_system.h"
#include "platform/user/dialog_manager.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace plat {

namespace {

constexpr size_t kMaxWindows = 256;
constexpr size_t kMaxClasses = 32;
constexpr size_t kMaxSystemClasses = 16;
// A window larger than this in either direction would only cost memory: nothing beyond the
// device screen is ever seen.
constexpr int32_t kMaxWindowExtent = 2048;

// A handle is (generation << 12) | (slot + 1): never null, and a handle of a destroyed
// window differs from every later one in the same slot.
constexpr uintptr_t kSlotBits = 12;
static_assert(kMaxWindows < (uintptr_t{1} << kSlotBits));

struct Slot {
    Window window;
    bool alive = false;
    uintptr_t generation = 1;
};

std::array<Slot, kMaxWindows> slots;
std::array<WindowClass, kMaxClasses> classes;  // the program's, registered at run time
std::array<WindowClass, kMaxSystemClasses> systemClasses;  // the system's own controls'
bool standardClassesRegistered = false;
std::vector<HWND> zOrder;                      // top-level windows, bottom to top
HWND focusWindow = nullptr;
uint64_t nextSerial = 1;
bool screenChanged = true;
bool keyboardCues = false;

// The keyboard frame: on a window, around a rectangle of its client area.
struct KeyboardFrame {
    HWND hwnd = nullptr;
    RECT rect{};
};
KeyboardFrame keyboardFrame;
// Asked before the screen is shown while a frame is set, so that its owner can move it or
// take it away as what it marks changes, also in the middle of a handler (a pause).
void (*keyboardFrameCheck)() = nullptr;
// Its rings from the rectangle outwards: a white ring keeps the blue one apart from
// whatever black lies along the rectangle's edge, and a third, blue again, makes it heavy
// enough to find at a glance. No picture of the game uses the blue.
constexpr uint32_t kFrameRings[] = {0xFFFFFF, 0x1060FF, 0x1060FF};
// Rectangles beyond this are cut to it before the rings are worked out, so the sums stay
// small; nothing beyond it is ever on the screen.
constexpr int32_t kFrameExtent = 4 * kMaxWindowExtent;

bool SameText(LPCWSTR a, const std::u16string& b) { return a != nullptr && b == a; }

template <size_t N>
const WindowClass* FindIn(const std::array<WindowClass, N>& table, LPCWSTR name) {
    for (const WindowClass& c : table) {
        if (c.proc != nullptr && SameText(name, c.name)) return &c;
    }
    return nullptr;
}

// The program's classes first, then the system's. The dialog's and the standard controls'
// are registered on the first look after a start or a reset, as the handheld's window
// manager registers its own when it starts.
const WindowClass* FindClass(LPCWSTR name) {
    if (name == nullptr || IS_INTRESOURCE(name)) return nullptr;
    if (!standardClassesRegistered) {
        standardClassesRegistered = true;
        RegisterStandardClasses();
    }
    if (const WindowClass* c = FindIn(classes, name)) return c;
    return FindIn(systemClasses, name);
}

int32_t ClampExtent(int32_t v) { return std::clamp(v, 0, kMaxWindowExtent); }

// Size the pixel buffer to the window, keeping what overlaps and filling the rest with the
// class background (white when the class has none).
void ResizePixels(Window* w, int32_t oldWidth, int32_t oldHeight) {
    MarkScreenChanged();
    uint32_t fill = 0xFFFFFF;
    if (w->windowClass != nullptr) BrushColour(w->windowClass->background, &fill);
    std::vector<uint32_t> fresh(static_cast<size_t>(w->Width()) * static_cast<size_t>(w->Height()),
                                fill);
    const int32_t keepW = std::min(oldWidth, w->Width());
    const int32_t keepH = std::min(oldHeight, w->Height());
    for (int32_t y = 0; y < keepH; ++y) {
        std::copy_n(w->pixels.begin() + static_cast<ptrdiff_t>(y) * oldWidth, keepW,
                    fresh.begin() + static_cast<ptrdiff_t>(y) * w->Width());
    }
    w->pixels.swap(fresh);
}

// Keep the insets inside the window so the client size never goes negative.
void FitInsets(Window* w) {
    RECT& n = w->nonClient;
    n.left = std::clamp(n.left, 0, w->Width());
    n.right = std::clamp(n.right, 0, w->Width() - n.left);
    n.top = std::clamp(n.top, 0, w->Height());
    n.bottom = std::clamp(n.bottom, 0, w->Height() - n.top);
}

LPARAM ClientSizeParam(const Window* w) {
    return MAKELPARAM(static_cast<WORD>(w->ClientWidth()), static_cast<WORD>(w->ClientHeight()));
}

void ReleaseSlot(Window* w) {
    MarkScreenChanged();
    const HWND h = w->handle;
    Slot& slot = slots[(reinterpret_cast<uintptr_t>(h) & ((uintptr_t{1} << kSlotBits) - 1)) - 1];
    if (Window* parent = LookupWindow(w->parent)) {
        std::erase(parent->children, h);
    }
    std::erase(zOrder, h);
    if (focusWindow == h) focusWindow = nullptr;
    if (w->freeControlState != nullptr && w->controlState != nullptr) {
        w->freeControlState(w->controlState);
    }
    slot.window = Window{};
    slot.alive = false;
    ++slot.generation;
}

void RaiseOne(HWND hwnd) {
    MarkScreenChanged();
    std::erase(zOrder, hwnd);
    zOrder.push_back(hwnd);
    // Owned windows follow their owner up, in their present order.
    std::vector<HWND> owned;
    for (HWND other : zOrder) {
        const Window* o = LookupWindow(other);
        if (o != nullptr && o->owner == hwnd) owned.push_back(other);
    }
    for (HWND o : owned) RaiseOne(o);
}

HWND ChildFromPoint(HWND hwnd, int32_t x, int32_t y) {
    const Window* w = LookupWindow(hwnd);
    const RECT client = ClientScreenRect(w);
    if (x < client.left || x >= client.right || y < client.top || y >= client.bottom) return hwnd;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        const Window* c = LookupWindow(*it);
        if (c == nullptr || !c->visible) continue;
        const RECT r = ScreenRect(c);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
            return ChildFromPoint(*it, x, y);
        }
    }
    return hwnd;
}

// Exposure. A window that is destroyed, hidden, moved or made smaller stops covering part
// of the screen; every shown window below it that the part overlaps gets it invalidated,
// with erase, clipped to its client area, and paints it again on its next WM_PAINT. The
// windows keep their pixels as the compositor's cache, but once the paints have run the
// screen shows what a full repaint of the windows below gives. Frames (captions, borders)
// are drawn only by their windows' own code and keep their pixels.

constexpr RECT kScreenArea{0, 0, kScreenWidth, kScreenHeight};

// The part of the screen a shown window covers: its rectangle inside every ancestor's
// client area and the screen.
RECT CoveredArea(const Window* w) {
    RECT r = Intersect(ScreenRect(w), kScreenArea);
    for (const Window* c = w; (c->style & WS_CHILD) != 0;) {
        const Window* parent = LookupWindow(c->parent);
        if (parent == nullptr) break;
        r = Intersect(r, ClientScreenRect(parent));
        c = parent;
    }
    return IsEmptyRect(r) ? RECT{} : r;
}

// The bounding box of what of `a` lies outside `b`.
RECT Uncovered(const RECT& a, const RECT& b) {
    const RECT both = Intersect(a, b);
    if (IsEmptyRect(a) || IsEmptyRect(both)) return a;
    const bool spansX = b.left <= a.left && b.right >= a.right;
    const bool spansY = b.top <= a.top && b.bottom >= a.bottom;
    if (spansX && spansY) return {};
    if (spansX && b.top <= a.top) return {a.left, b.bottom, a.right, a.bottom};
    if (spansX && b.bottom >= a.bottom) return {a.left, a.top, a.right, b.top};
    if (spansY && b.left <= a.left) return {b.right, a.top, a.right, a.bottom};
    if (spansY && b.right >= a.right) return {a.left, a.top, b.left, a.bottom};
    return a;
}

// Invalidates, with erase, what of a screen area falls in a shown window's client area;
// returns that part (empty when none).
RECT InvalidateClientPart(HWND hwnd, const RECT& area) {
    const Window* w = LookupWindow(hwnd);
    if (w == nullptr || !w->visible) return {};
    const RECT client = ClientScreenRect(w);
    const RECT part = Intersect(area, client);
    if (IsEmptyRect(part)) return {};
    const RECT local{part.left - client.left, part.top - client.top, part.right - client.left,
                     part.bottom - client.top};
    InvalidateRect(hwnd, &local, TRUE);
    return part;
}

// The same for a window and, within its client area, each of its shown children.
void InvalidateTree(HWND hwnd, const RECT& area) {
    const RECT part = InvalidateClientPart(hwnd, area);
    if (IsEmptyRect(part)) return;
    for (HWND child : LookupWindow(hwnd)->children) InvalidateTree(child, part);
}

// A window no longer covers `area` (screen coordinates): the windows below it get it back.
// A child's are its parent and the siblings made before it; a top-level window's are the
// top-level windows under it in the z-order, with their children.
void ExposeBelow(const Window* w, const RECT& area) {
    if (IsEmptyRect(area)) return;
    if ((w->style & WS_CHILD) != 0) {
        const Window* parent = LookupWindow(w->parent);
        if (parent == nullptr) return;
        InvalidateClientPart(parent->handle, area);
        for (HWND sibling : parent->children) {
            if (sibling == w->handle) break;
            InvalidateTree(sibling, area);
        }
        return;
    }
    for (HWND h : zOrder) {
        if (h == w->handle) break;
        InvalidateTree(h, area);
    }
}

void FillOnScreen(Screen& screen, const RECT& area, const RECT& clip, uint32_t rgb) {
    const RECT r = Intersect(area, clip);
    for (int32_t y = r.top; y < r.bottom; ++y) {
        for (int32_t x = r.left; x < r.right; ++x) screen.pixels[y * kScreenWidth + x] = rgb;
    }
}

// The keyboard frame over a window's own pixels, under its children and everything above
// it, inside the window's client area; not while the window, or the top-level window it is
// part of, takes no input.
void ComposeKeyboardFrame(Screen& screen, const Window* w, const RECT& clip) {
    if (keyboardFrame.hwnd != w->handle || !w->enabled) return;
    if (const Window* top = LookupWindow(TopLevelOf(w->handle)); top == nullptr || !top->enabled) return;
    const RECT client = ClientScreenRect(w);
    const RECT inside = Intersect(clip, client);
    if (IsEmptyRect(inside)) return;
    const RECT& local = keyboardFrame.rect;
    RECT ring{client.left + local.left, client.top + local.top, client.left + local.right,
              client.top + local.bottom};
    for (uint32_t rgb : kFrameRings) {
        ring = {ring.left - 1, ring.top - 1, ring.right + 1, ring.bottom + 1};
        const RECT edges[] = {{ring.left, ring.top, ring.right, ring.top + 1},
                              {ring.left, ring.bottom - 1, ring.right, ring.bottom},
                              {ring.left, ring.top + 1, ring.left + 1, ring.bottom - 1},
                              {ring.right - 1, ring.top + 1, ring.right, ring.bottom - 1}};
        for (const RECT& e : edges) FillOnScreen(screen, e, inside, rgb);
    }
}

void ComposeWindow(Screen& screen, const Window* w, const RECT& clip) {
    const RECT r = ScreenRect(w);
    const RECT visible = Intersect(r, clip);
    // Nothing of it shows, and its children show only inside it.
    if (IsEmptyRect(visible)) return;
    for (int32_t y = visible.top; y < visible.bottom; ++y) {
        const uint32_t* from = w->pixels.data() +
                               static_cast<ptrdiff_t>(y - r.top) * w->Width() + (visible.left - r.left);
        std::copy(from, from + (visible.right - visible.left),
                  screen.pixels + static_cast<ptrdiff_t>(y) * kScreenWidth + visible.left);
    }
    ComposeKeyboardFrame(screen, w, visible);
    const RECT childClip = Intersect(ClientScreenRect(w), clip);
    for (HWND child : w->children) {
        const Window* c = LookupWindow(child);
        if (c != nullptr && c->visible) ComposeWindow(screen, c, childClip);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Internal API

Window* LookupWindow(HWND hwnd) {
    const auto value = reinterpret_cast<uintptr_t>(hwnd);
    const uintptr_t index = value & ((uintptr_t{1} << kSlotBits) - 1);
    if (index == 0 || index > kMaxWindows) return nullptr;
    Slot& slot = slots[index - 1];
    if (!slot.alive || slot.window.handle != hwnd) return nullptr;
    return &slot.window;
}

HWND TopLevelOf(HWND hwnd) {
    const Window* w = LookupWindow(hwnd);
    while (w != nullptr && (w->style & WS_CHILD) != 0) {
        const Window* parent = LookupWindow(w->parent);
        if (parent == nullptr) break;
        w = parent;
    }
    return w != nullptr ? w->handle : nullptr;
}

const std::vector<HWND>& ZOrder() { return zOrder; }

HWND ActiveWindow() {
    for (auto it = zOrder.rbegin(); it != zOrder.rend(); ++it) {
        const Window* w = LookupWindow(*it);
        if (w != nullptr && w->visible) return *it;
    }
    return nullptr;
}

HWND MainTopLevel() {
    const Window* first = nullptr;
    for (HWND h : zOrder) {
        const Window* w = LookupWindow(h);
        if (w != nullptr && (first == nullptr || w->serial < first->serial)) first = w;
    }
    return first != nullptr ? first->handle : nullptr;
}

uint64_t NextWindowSerial() { return nextSerial; }

void RaiseTopLevel(HWND hwnd) {
    if (LookupWindow(hwnd) == nullptr) return;
    RaiseOne(TopLevelOf(hwnd));
}

RECT ScreenRect(const Window* w) {
    RECT r = w->rect;
    if ((w->style & WS_CHILD) != 0) {
        if (const Window* parent = LookupWindow(w->parent)) {
            const RECT origin = ClientScreenRect(parent);
            r.left += origin.left;
            r.right += origin.left;
            r.top += origin.top;
            r.bottom += origin.top;
        }
    }
    return r;
}

RECT ClientScreenRect(const Window* w) {
    const RECT r = ScreenRect(w);
    return {r.left + w->nonClient.left, r.top + w->nonClient.top, r.right - w->nonClient.right,
            r.bottom - w->nonClient.bottom};
}

bool IsReallyVisible(const Window* w) {
    while (w != nullptr) {
        if (!w->visible) return false;
        if ((w->style & WS_CHILD) == 0) return true;
        w = LookupWindow(w->parent);
    }
    return false;
}

HWND WindowFromDevicePoint(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return nullptr;
    for (auto it = zOrder.rbegin(); it != zOrder.rend(); ++it) {
        const Window* w = LookupWindow(*it);
        if (w == nullptr || !w->visible) continue;
        const RECT r = ScreenRect(w);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return ChildFromPoint(*it, x, y);
    }
    return nullptr;
}

void SetNonClientInsets(HWND hwnd, const RECT& insets) {
    Window* w = LookupWindow(hwnd);
    if (w == nullptr) return;
    w->nonClient = insets;
    FitInsets(w);
    SendMessageW(hwnd, WM_SIZE, 0, ClientSizeParam(w));
}

void MarkScreenChanged() { screenChanged = true; }

void PresentIfChanged() {
    Backend* backend = GetBackend();
    if (backend == nullptr) return;
    if (keyboardFrame.hwnd != nullptr && keyboardFrameCheck != nullptr) keyboardFrameCheck();
    if (!screenChanged) return;
    screenChanged = false;
    backend->Present(ComposeScreen());
}

const Screen& ComposeScreen() {
    static Screen screen;
    std::fill(std::begin(screen.pixels), std::end(screen.pixels), 0x000000u);
    const RECT all{0, 0, kScreenWidth, kScreenHeight};
    for (HWND h : zOrder) {
        const Window* w = LookupWindow(h);
        if (w != nullptr && w->visible) ComposeWindow(screen, w, all);
    }
    return screen;
}

bool RegisterSystemClass(const WindowClass& windowClass) {
    if (windowClass.proc == nullptr || windowClass.name.empty()) return false;
    if (FindIn(systemClasses, windowClass.name.c_str()) != nullptr) return true;
    for (WindowClass& c : systemClasses) {
        if (c.proc == nullptr) {
            c = windowClass;
            c.builtin = true;
            return true;
        }
    }
    return false;
}

void ResetWindows() {
    for (Slot& slot : slots) {
        if (!slot.alive) continue;
        if (slot.window.freeControlState != nullptr && slot.window.controlState != nullptr) {
            slot.window.freeControlState(slot.window.controlState);
        }
        slot.window = Window{};
        slot.alive = false;
        ++slot.generation;  // handles from before the reset stay dead
    }
    classes.fill(WindowClass{});
    systemClasses.fill(WindowClass{});
    standardClassesRegistered = false;
    zOrder.clear();
    focusWindow = nullptr;
    screenChanged = true;
    keyboardCues = false;
    keyboardFrame = KeyboardFrame{};
    keyboardFrameCheck = nullptr;
}

// ---------------------------------------------------------------------------------------
// Keyboard cues and the keyboard frame

namespace {

void TellFocusMarkChanged(HWND hwnd) {
    if (LookupWindow(hwnd) != nullptr) SendMessageW(hwnd, kMsgFocusMarkChanged, 0, 0);
}

}  // namespace

void SetKeyboardCues(bool on) {
    if (!on) SetKeyboardFrame(nullptr, nullptr);
    if (on == keyboardCues) return;
    keyboardCues = on;
    TellFocusMarkChanged(GetFocus());
}

int32_t WrapAround(int32_t from, int32_t step, int32_t count) {
    if (from < 0 || from >= count) from = step > 0 ? -1 : count;
    return ((from + step) % count + count) % count;
}

bool ShowsFocusMark(HWND hwnd) { return keyboardCues && hwnd != nullptr && hwnd == GetFocus(); }

BOOL SetKeyboardFrame(HWND hwnd, const RECT* rect) {
    if (rect == nullptr) {
        // Off the given window, or off whichever has it for a null window.
        if (hwnd != nullptr && hwnd != keyboardFrame.hwnd) return FALSE;
        if (keyboardFrame.hwnd != nullptr) MarkScreenChanged();
        keyboardFrame = KeyboardFrame{};
        return TRUE;
    }
    if (LookupWindow(hwnd) == nullptr || IsEmptyRect(*rect)) return FALSE;
    const RECT r{std::clamp(rect->left, -kFrameExtent, kFrameExtent),
                 std::clamp(rect->top, -kFrameExtent, kFrameExtent),
                 std::clamp(rect->right, -kFrameExtent, kFrameExtent),
                 std::clamp(rect->bottom, -kFrameExtent, kFrameExtent)};
    const KeyboardFrame now{hwnd, r};
    if (now.hwnd != keyboardFrame.hwnd || std::memcmp(&now.rect, &keyboardFrame.rect, sizeof r) != 0) {
        MarkScreenChanged();
    }
    keyboardFrame = now;
    return TRUE;
}

void SetKeyboardFrameCheck(void (*check)()) { keyboardFrameCheck = check; }

BOOL GetKeyboardFrame(HWND hwnd, RECT* rect) {
    if (hwnd == nullptr || hwnd != keyboardFrame.hwnd || LookupWindow(hwnd) == nullptr) return FALSE;
    if (rect != nullptr) *rect = keyboardFrame.rect;
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// Classes and windows

BOOL RegisterClassW(const WNDCLASSW* wc) {
    if (wc == nullptr || wc->lpfnWndProc == nullptr || wc->lpszClassName == nullptr ||
        IS_INTRESOURCE(wc->lpszClassName) || wc->lpszClassName[0] == 0) {
        return FALSE;
    }
    for (const WindowClass& c : classes) {
        if (c.proc != nullptr && SameText(wc->lpszClassName, c.name)) return FALSE;
    }
    for (WindowClass& c : classes) {
        if (c.proc == nullptr) {
            c = WindowClass{wc->lpszClassName, wc->lpfnWndProc, wc->hbrBackground, nullptr,
                            wc->hInstance, wc->style, false};
            return TRUE;
        }
    }
    return FALSE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int32_t x,
                     int32_t y, int32_t width, int32_t height, HWND parent, HMENU menuOrId,
                     HINSTANCE /*instance*/, LPVOID param) {
    const WindowClass* wc = FindClass(className);
    if (wc == nullptr) return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    const Window* parentWindow = LookupWindow(parent);
    if (child && parentWindow == nullptr) return nullptr;
    if (!child && parent != nullptr && parentWindow == nullptr) return nullptr;
    // A window on its way out takes no new children or popups: nothing would destroy them.
    if (parentWindow != nullptr && parentWindow->destroying) return nullptr;

    size_t index = 0;
    while (index < kMaxWindows && slots[index].alive) ++index;
    if (index == kMaxWindows) return nullptr;
    Slot& slot = slots[index];
    slot.alive = true;
    Window& w = slot.window;
    w = Window{};
    w.handle = reinterpret_cast<HWND>((slot.generation << kSlotBits) | (index + 1));
    const HWND hwnd = w.handle;
    w.windowClass = wc;
    w.proc = wc->proc;
    w.style = style;
    w.exStyle = exStyle;
    w.enabled = (style & WS_DISABLED) == 0;
    w.visible = (style & WS_VISIBLE) != 0;
    w.createParam = param;
    w.serial = nextSerial++;
    if (windowName != nullptr && !IS_INTRESOURCE(windowName)) w.text = windowName;

    if (child) {
        w.parent = parent;
        w.id = static_cast<int32_t>(reinterpret_cast<intptr_t>(menuOrId));
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
    } else {
        w.owner = parent;
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) {
            width = kScreenWidth;
            height = kScreenHeight;
        }
    }
    if (y == CW_USEDEFAULT) y = 0;
    if (height == CW_USEDEFAULT) height = 0;
    x = std::clamp(x, -kMaxWindowExtent, kMaxWindowExtent);
    y = std::clamp(y, -kMaxWindowExtent, kMaxWindowExtent);
    w.rect = {x, y, x + ClampExtent(width), y + ClampExtent(height)};
    if (wc->insets != nullptr) w.nonClient = wc->insets(style, exStyle);
    FitInsets(&w);
    ResizePixels(&w, 0, 0);

    if (child) {
        LookupWindow(parent)->children.push_back(hwnd);
    } else {
        zOrder.push_back(hwnd);
    }

    if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    const Window* created = LookupWindow(hwnd);
    if (created == nullptr) return nullptr;
    SendMessageW(hwnd, WM_SIZE, 0, ClientSizeParam(created));
    created = LookupWindow(hwnd);
    if (created == nullptr) return nullptr;
    if (created->visible) InvalidateRect(hwnd, nullptr, TRUE);
    return hwnd;
}

// Owned windows and children go first, each told with WM_DESTROY; then the window itself,
// which therefore finds no children left in its own WM_DESTROY.
BOOL DestroyWindow(HWND hwnd) {
    Window* w = LookupWindow(hwnd);
    if (w == nullptr || w->destroying) return FALSE;
    w->destroying = true;
    const RECT covered = IsReallyVisible(w) ? CoveredArea(w) : RECT{};
    std::vector<HWND> owned;
    for (HWND other : zOrder) {
        const Window* o = LookupWindow(other);
        if (o != nullptr && o->owner == hwnd) owned.push_back(other);
    }
    for (HWND o : owned) DestroyWindow(o);
    const std::vector<HWND> children = LookupWindow(hwnd)->children;
    for (HWND c : children) DestroyWindow(c);
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    if (Window* still = LookupWindow(hwnd)) {
        ExposeBelow(still, covered);
        ReleaseSlot(still);
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return LookupWindow(hwnd) != nullptr ? TRUE : FALSE; }

BOOL ShowWindow(HWND hwnd, int32_t showCommand) {
    Window* w = LookupWindow(hwnd);
    if (w == nullptr) return FALSE;
    const bool was = w->visible;
    const bool show = showCommand != SW_HIDE;
    const RECT covered = !show && IsReallyVisible(w) ? CoveredArea(w) : RECT{};
    w->visible = show;
    if (show != was) MarkScreenChanged();
    if (show && !was) InvalidateRect(hwnd, nullptr, TRUE);
    ExposeBelow(w, covered);
    if (!show && focusWindow != nullptr) {
        // The focus does not stay in a hidden window.
        for (HWND f = focusWindow; f != nullptr; f = GetParent(f)) {
            if (f == hwnd) {
                focusWindow = nullptr;
                break;
            }
            if (const Window* fw = LookupWindow(f); fw == nullptr || (fw->style & WS_CHILD) == 0) break;
        }
    }
    return was ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = LookupWindow(hwnd);
    if (w == nullptr) return FALSE;
    const bool wasDisabled = !w->enabled;
    const bool now = enable != FALSE;
    if (w->enabled != now) {
        w->enabled = now;
        if (keyboardFrame.hwnd != nullptr) MarkScreenChanged();  // it shows only while enabled
        SendMessageW(hwnd, kMsgEnableChanged, now ? 1 : 0, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    const Window* w = LookupWindow(hwnd);
    return w != nullptr && w->enabled ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height, BOOL repaint) {
    Window* w = LookupWindow(hwnd);
    if (w == nullptr) return FALSE;
    const int32_t oldW = w->Width();
    const int32_t oldH = w->Height();
    const int32_t oldClientW = w->ClientWidth();
    const int32_t oldClientH = w->ClientHeight();
    const bool shown = IsReallyVisible(w);
    const RECT coveredBefore = shown ? CoveredArea(w) : RECT{};
    x = std::clamp(x, -kMaxWindowExtent, kMaxWindowExtent);
    y = std::clamp(y, -kMaxWindowExtent, kMaxWindowExtent);
    w->rect = {x, y, x + ClampExtent(width), y + ClampExtent(height)};
    MarkScreenChanged();
    if (w->Width() != oldW || w->Height() != oldH) {
        ResizePixels(w, oldW, oldH);
        FitInsets(w);
        // What lies outside the new client area cannot be waiting to be painted.
        w->update = {std::max(w->update.left, 0), std::max(w->update.top, 0),
                     std::min(w->update.right, w->ClientWidth()),
                     std::min(w->update.bottom, w->ClientHeight())};
    }
    // What the window newly takes in is its own to paint, on the class background.
    RECT grown{};
    if (w->ClientWidth() > oldClientW) grown = {oldClientW, 0, w->ClientWidth(), w->ClientHeight()};
    if (w->ClientHeight() > oldClientH) {
        grown = IsEmptyRect(grown) ? RECT{0, oldClientH, w->ClientWidth(), w->ClientHeight()}
                                   : RECT{0, 0, w->ClientWidth(), w->ClientHeight()};
    }
    if (!IsEmptyRect(grown)) InvalidateRect(hwnd, &grown, TRUE);
    if (shown) ExposeBelow(w, Uncovered(coveredBefore, CoveredArea(w)));
    SendMessageW(hwnd, WM_SIZE, 0, ClientSizeParam(w));
    if (repaint) InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

HWND GetDlgItem(HWND parent, int32_t id) {
    const Window* p = LookupWindow(parent);
    if (p == nullptr) return nullptr;
    for (HWND c : p->children) {
        const Window* w = LookupWindow(c);
        if (w != nullptr && w->id == id) return c;
    }
    return nullptr;
}

HWND GetParent(HWND hwnd) {
    const Window* w = LookupWindow(hwnd);
    if (w == nullptr) return nullptr;
    return (w->style & WS_CHILD) != 0 ? w->parent : w->owner;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    for (HWND h : zOrder) {
        const Window* w = LookupWindow(h);
        if (w == nullptr) continue;
        if (className != nullptr && !SameText(className, w->windowClass->name)) continue;
        if (windowName != nullptr && !SameText(windowName, w->text)) continue;
        return h;
    }
    return FindOtherCopyWindow(className, windowName);
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (IsOtherCopyWindow(hwnd)) return RaiseOtherCopy();
    if (LookupWindow(hwnd) == nullptr) return FALSE;
    RaiseTopLevel(hwnd);
    if (Backend* backend = GetBackend()) backend->Raise();
    return TRUE;
}

HWND SetFocus(HWND hwnd) {
    const HWND previous = LookupWindow(focusWindow) != nullptr ? focusWindow : nullptr;
    if (hwnd != nullptr && LookupWindow(hwnd) == nullptr) return nullptr;
    focusWindow = hwnd;
    if (hwnd == previous) return previous;
    // The focus mark moves along, when it shows at all, and a dialog's default button with it.
    if (keyboardCues) {
        TellFocusMarkChanged(previous);
        TellFocusMarkChanged(hwnd);
    }
    DefaultButtonFollowsFocus(previous, hwnd);
    return previous;
}

HWND GetFocus() { return LookupWindow(focusWindow) != nullptr ? focusWindow : nullptr; }

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (LookupWindow(hwnd) == nullptr) return FALSE;
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int32_t GetWindowTextW(HWND hwnd, LPWSTR buffer, int32_t maxCount) {
    if (buffer == nullptr || maxCount <= 0) return 0;
    buffer[0] = 0;
    if (LookupWindow(hwnd) == nullptr) return 0;
    return static_cast<int32_t>(
        SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    const Window* w = LookupWindow(hwnd);
    if (w == nullptr || rect == nullptr) return FALSE;
    *rect = {0, 0, w->ClientWidth(), w->ClientHeight()};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    const Window* w = LookupWindow(hwnd);
    if (w == nullptr || rect == nullptr) return FALSE;
    *rect = ScreenRect(w);
    return TRUE;
}

}  // namespace plat

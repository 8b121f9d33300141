// Menus: the pool behind HMENU, EnableMenuItem, the drop-down window and the loop that runs
// an open menu.
#include "platform/commctrl/common_controls.h"

#include <algorithm>
#include <array>

namespace plat {

namespace {

constexpr size_t kMaxMenus = 8;

// A handle is (generation << 4) | (slot + 1), as a window's is: never null, and a handle of a
// freed menu differs from every later one in the same slot.
constexpr uintptr_t kSlotBits = 4;
static_assert(kMaxMenus < (uintptr_t{1} << kSlotBits));

struct MenuSlot {
    Menu menu;
    HMENU handle = nullptr;  // while the slot is used
    uintptr_t generation = 1;
};
std::array<MenuSlot, kMaxMenus> menus;

constexpr uint32_t kFace = 0xC0C0C0;
constexpr uint32_t kBorder = 0x000000;
constexpr uint32_t kHighlight = 0x404040;
constexpr uint32_t kHighlightText = 0xFFFFFF;
constexpr uint32_t kText = 0x000000;
constexpr uint32_t kGrayText = 0x808080;
constexpr uint32_t kEmboss = 0xFFFFFF;
constexpr int32_t kFrame = 1;            // the border around the items
constexpr int32_t kTextPad = 12;         // from an item's edges to its text
constexpr int32_t kSeparatorHeight = 7;
constexpr int32_t kMinWidth = 72;

// The one menu that may be open at a time.
struct Tracking {
    bool running = false;
    HWND bar = nullptr;
    HWND dropDown = nullptr;
    int32_t popup = -1;
    int32_t highlight = -1;  // item under the pen, -1 for none
};
Tracking tracking;

int32_t ItemHeight(const MenuItem& item) {
    return item.separator ? kSeparatorHeight : SystemFont().height + 6;
}

const MenuPopup* OpenPopup() {
    const Menu* m = LookupMenu(CommandBarMenu(tracking.bar));
    if (m == nullptr || tracking.popup < 0 || static_cast<size_t>(tracking.popup) >= m->popups.size()) {
        return nullptr;
    }
    return &m->popups[static_cast<size_t>(tracking.popup)];
}

void DropDownSize(const MenuPopup& popup, int32_t* width, int32_t* height) {
    int32_t widest = 0;
    int32_t total = 0;
    for (const MenuItem& item : popup.items) {
        if (!item.separator) widest = std::max(widest, TextWidth(item.text.c_str(), -1));
        total += ItemHeight(item);
    }
    *width = std::min(std::max(widest + 2 * kTextPad + 2 * kFrame, kMinWidth), kScreenWidth);
    *height = std::min(total + 2 * kFrame, kScreenHeight);
}

// The item at a client point of the drop-down, or -1.
int32_t ItemAt(const MenuPopup& popup, int32_t x, int32_t y, int32_t width) {
    if (x < kFrame || x >= width - kFrame) return -1;
    int32_t top = kFrame;
    for (size_t i = 0; i < popup.items.size(); ++i) {
        const int32_t h = ItemHeight(popup.items[i]);
        if (y >= top && y < top + h) return static_cast<int32_t>(i);
        top += h;
    }
    return -1;
}

bool Selectable(const MenuPopup& popup, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= popup.items.size()) return false;
    const MenuItem& item = popup.items[static_cast<size_t>(index)];
    return !item.separator && !item.grayed;
}

void DrawDropDown(HWND hwnd, HDC dc) {
    const MenuPopup* popup = OpenPopup();
    RECT client;
    if (dc == nullptr || !GetClientRect(hwnd, &client)) return;
    FillRectColour(dc, &client, kBorder);
    const RECT inside{kFrame, kFrame, client.right - kFrame, client.bottom - kFrame};
    FillRectColour(dc, &inside, kFace);
    if (popup == nullptr) return;
    int32_t top = kFrame;
    for (size_t i = 0; i < popup->items.size(); ++i) {
        const MenuItem& item = popup->items[i];
        const int32_t h = ItemHeight(item);
        if (item.separator) {
            // An etched line: shadow over light.
            const int32_t y = top + h / 2 - 1;
            const RECT shadow{inside.left + 2, y, inside.right - 2, y + 1};
            const RECT light{inside.left + 2, y + 1, inside.right - 2, y + 2};
            FillRectColour(dc, &shadow, kGrayText);
            FillRectColour(dc, &light, kEmboss);
        } else {
            const bool lit = static_cast<int32_t>(i) == tracking.highlight && !item.grayed;
            const RECT row{inside.left, top, inside.right, top + h};
            if (lit) FillRectColour(dc, &row, kHighlight);
            RECT text{row.left + kTextPad, row.top, row.right - kTextPad, row.bottom};
            const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
            SetDCBackground(dc, kFace, false);
            if (item.grayed) {
                // Greyed: grey text over a light copy one pixel down and right.
                RECT emboss{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
                SetDCTextColour(dc, kEmboss);
                DrawTextW(dc, item.text.c_str(), -1, &emboss, format);
                SetDCTextColour(dc, kGrayText);
            } else {
                SetDCTextColour(dc, lit ? kHighlightText : kText);
            }
            DrawTextW(dc, item.text.c_str(), -1, &text, format);
        }
        top += h;
    }
}

void RedrawDropDown() {
    if (LookupWindow(tracking.dropDown) == nullptr) return;
    HDC dc = GetDC(tracking.dropDown);
    DrawDropDown(tracking.dropDown, dc);
    ReleaseDC(tracking.dropDown, dc);
}

void SetHighlight(int32_t item) {
    if (item == tracking.highlight) return;
    tracking.highlight = item;
    RedrawDropDown();
}

void CloseDropDown() {
    const HWND old = tracking.dropDown;
    tracking.dropDown = nullptr;
    tracking.highlight = -1;
    if (LookupWindow(old) != nullptr) DestroyWindow(old);
}

// Open the drop-down of one popup under its title, kept inside the screen.
void OpenDropDown(int32_t popupIndex) {
    CloseDropDown();
    tracking.popup = popupIndex;
    const MenuPopup* popup = OpenPopup();
    const std::vector<RECT> titles = CommandBarTitles(tracking.bar);
    if (popup == nullptr || static_cast<size_t>(popupIndex) >= titles.size()) return;
    const RECT& title = titles[static_cast<size_t>(popupIndex)];
    int32_t width = 0;
    int32_t height = 0;
    DropDownSize(*popup, &width, &height);
    const int32_t x = std::clamp(title.left, 0, kScreenWidth - width);
    const int32_t y = std::clamp(title.bottom, 0, kScreenHeight - height);
    tracking.dropDown = CreateWindowExW(0, kMenuDropDownClass, nullptr, WS_POPUP | WS_VISIBLE, x, y, width,
                                        height, TopLevelOf(tracking.bar), nullptr, nullptr, nullptr);
    RedrawDropDown();
}

int32_t TitleAt(const std::vector<RECT>& titles, int32_t x, int32_t y) {
    for (size_t i = 0; i < titles.size(); ++i) {
        const RECT& r = titles[i];
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return static_cast<int32_t>(i);
    }
    return -1;
}

bool IsPenMessage(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE || message == WM_LBUTTONUP;
}

// Where a pen message happened on the device screen.
POINT DevicePoint(const MSG& msg) {
    const Window* w = LookupWindow(msg.hwnd);
    const RECT client = w != nullptr ? ClientScreenRect(w) : RECT{};
    return {client.left + static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(msg.lParam))),
            client.top + static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(msg.lParam)))};
}

enum class Outcome { KeepOpen, Close, Choose };

// The item that can be chosen `step` (1 or -1) from `from` onwards, round the popup's end;
// from -1 the first (or last). -1 when no item can be chosen.
int32_t NextSelectable(const MenuPopup& popup, int32_t from, int32_t step) {
    const auto count = static_cast<int32_t>(popup.items.size());
    for (int32_t k = 1; k <= count; ++k) {
        const int32_t i = WrapAround(from, step * k, count);
        if (Selectable(popup, i)) return i;
    }
    return -1;
}

void LightFirstItem() {
    if (const MenuPopup* popup = OpenPopup()) SetHighlight(NextSelectable(*popup, -1, 1));
}

// One key while the menu is open: Up and Down move along the items, Left and Right to the
// popups beside, Enter chooses, Escape and F10 close, F1 asks the bar's window for help and
// leaves the menu open. Other keys do nothing.
Outcome OnKey(const MSG& msg, UINT* chosen) {
    const MenuPopup* popup = OpenPopup();
    switch (msg.wParam) {
    case VK_ESCAPE:
    case VK_F10:
        return Outcome::Close;
    case VK_F1:
        SendMessageW(tracking.bar, WM_HELP, 0, 0);
        return Outcome::KeepOpen;
    case VK_UP:
    case VK_DOWN:
        if (popup != nullptr) SetHighlight(NextSelectable(*popup, tracking.highlight, msg.wParam == VK_DOWN ? 1 : -1));
        return Outcome::KeepOpen;
    case VK_LEFT:
    case VK_RIGHT: {
        const auto count = static_cast<int32_t>(CommandBarTitles(tracking.bar).size());
        if (count == 0) return Outcome::KeepOpen;
        OpenDropDown(WrapAround(tracking.popup, msg.wParam == VK_RIGHT ? 1 : -1, count));
        RedrawCommandBar(tracking.bar);
        LightFirstItem();
        return Outcome::KeepOpen;
    }
    case VK_RETURN:
        if (popup != nullptr && Selectable(*popup, tracking.highlight)) {
            *chosen = popup->items[static_cast<size_t>(tracking.highlight)].id;
            return Outcome::Choose;
        }
        return Outcome::KeepOpen;
    default:
        return Outcome::KeepOpen;
    }
}

// One pen message while the menu is open. *chosen gets the command of a chosen item.
Outcome OnPen(const MSG& msg, UINT* chosen) {
    const POINT p = DevicePoint(msg);
    const std::vector<RECT> titles = CommandBarTitles(tracking.bar);
    const int32_t title = TitleAt(titles, p.x, p.y);
    const Window* drop = LookupWindow(tracking.dropDown);
    const MenuPopup* popup = OpenPopup();
    bool inDropDown = false;
    int32_t item = -1;
    if (drop != nullptr && popup != nullptr) {
        const RECT r = ScreenRect(drop);
        inDropDown = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
        if (inDropDown) item = ItemAt(*popup, p.x - r.left, p.y - r.top, drop->Width());
    }

    switch (msg.message) {
    case WM_LBUTTONDOWN:
        if (inDropDown) break;
        if (title == tracking.popup) return Outcome::Close;  // its own title again
        if (title >= 0) {
            OpenDropDown(title);
            RedrawCommandBar(tracking.bar);
            return Outcome::KeepOpen;
        }
        return Outcome::Close;  // elsewhere: the tap only closes the menu
    case WM_MOUSEMOVE:
        // Dragging along the bar opens the popup under the pen.
        if (title >= 0 && title != tracking.popup && (msg.wParam & 1) != 0) {
            OpenDropDown(title);
            RedrawCommandBar(tracking.bar);
            return Outcome::KeepOpen;
        }
        break;
    case WM_LBUTTONUP:
        SetHighlight(-1);
        if (inDropDown && popup != nullptr && Selectable(*popup, item)) {
            *chosen = popup->items[static_cast<size_t>(item)].id;
            return Outcome::Choose;
        }
        return Outcome::KeepOpen;
    default:
        break;
    }
    // The pen is down inside the drop-down or moving: light the item under it.
    const bool penDown = msg.message == WM_LBUTTONDOWN || (msg.wParam & 1) != 0;
    SetHighlight(penDown && popup != nullptr && Selectable(*popup, item) ? item : -1);
    return Outcome::KeepOpen;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The pool

HMENU LoadMenuFromResource(HINSTANCE instance, int32_t menuId) {
    if (instance == nullptr || instance == HINST_COMMCTRL || instance->resources == nullptr) return nullptr;
    const MenuResource* found = nullptr;
    for (const MenuResource& r : instance->resources->menus) {
        if (r.id == menuId) found = &r;
    }
    if (found == nullptr) return nullptr;
    for (size_t index = 0; index < kMaxMenus; ++index) {
        MenuSlot& slot = menus[index];
        if (slot.menu.used) continue;
        Menu& m = slot.menu;
        m = Menu{};
        m.used = true;
        slot.handle = reinterpret_cast<HMENU>((slot.generation << kSlotBits) | (index + 1));
        for (const MenuPopupResource& p : found->popups) {
            MenuPopup popup;
            popup.title = p.title != nullptr ? p.title : u"";
            for (const MenuItemResource& item : p.items) {
                MenuItem copy;
                copy.separator = item.text == nullptr;
                copy.text = item.text != nullptr ? item.text : u"";
                copy.id = item.id;
                popup.items.push_back(std::move(copy));
            }
            m.popups.push_back(std::move(popup));
        }
        return slot.handle;
    }
    return nullptr;
}

Menu* LookupMenu(HMENU menu) {
    const uintptr_t index = reinterpret_cast<uintptr_t>(menu) & ((uintptr_t{1} << kSlotBits) - 1);
    if (index == 0 || index > kMaxMenus) return nullptr;
    MenuSlot& slot = menus[index - 1];
    return slot.menu.used && slot.handle == menu ? &slot.menu : nullptr;
}

void FreeMenu(HMENU menu) {
    Menu* m = LookupMenu(menu);
    if (m == nullptr) return;
    MenuSlot& slot = menus[(reinterpret_cast<uintptr_t>(menu) & ((uintptr_t{1} << kSlotBits) - 1)) - 1];
    slot.menu = Menu{};
    slot.handle = nullptr;
    ++slot.generation;
}

void ResetMenus() {
    // Generations go on counting, so no handle from before the reset comes back to life.
    for (MenuSlot& slot : menus) {
        if (slot.menu.used) FreeMenu(slot.handle);
    }
    tracking = Tracking{};
}

BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags) {
    Menu* m = LookupMenu(menu);
    if (m == nullptr) return -1;
    for (MenuPopup& popup : m->popups) {
        for (MenuItem& item : popup.items) {
            if (item.separator || item.id != id) continue;
            const BOOL previous = item.grayed ? static_cast<BOOL>(MF_GRAYED) : static_cast<BOOL>(MF_ENABLED);
            item.grayed = (flags & MF_GRAYED) != 0;
            if (tracking.running && CommandBarMenu(tracking.bar) == menu) RedrawDropDown();
            return previous;
        }
    }
    return -1;  // no such command in the menu
}

UINT GetMenuState(HMENU menu, UINT id, UINT /*flags*/) {
    if (const Menu* m = LookupMenu(menu)) {
        for (const MenuPopup& popup : m->popups) {
            for (const MenuItem& item : popup.items) {
                if (!item.separator && item.id == id) return item.grayed ? MF_GRAYED : MF_ENABLED;
            }
        }
    }
    return static_cast<UINT>(-1);
}

// ---------------------------------------------------------------------------------------
// The open menu

int32_t OpenPopupOf(HWND bar) {
    return tracking.running && tracking.bar == bar && tracking.dropDown != nullptr ? tracking.popup : -1;
}

bool MenuRunning() { return tracking.running; }

void TrackMenubar(HWND bar, int32_t popup, bool fromKeyboard) {
    if (tracking.running || LookupMenu(CommandBarMenu(bar)) == nullptr) return;
    // Whatever way the loop ends (a test's script running out included), nothing stays open.
    struct Cleanup {
        ~Cleanup() {
            CloseDropDown();
            const HWND b = tracking.bar;
            tracking = Tracking{};
            if (LookupWindow(b) != nullptr) RedrawCommandBar(b);
        }
    };
    tracking = Tracking{true, bar, nullptr, -1, -1};
    Cleanup cleanup;
    HideTooltip();
    OpenDropDown(popup);
    RedrawCommandBar(bar);
    if (fromKeyboard) LightFirstItem();

    UINT chosen = 0;
    Outcome outcome = Outcome::KeepOpen;
    while (outcome == Outcome::KeepOpen) {
        if (LookupWindow(tracking.bar) == nullptr || LookupWindow(tracking.dropDown) == nullptr ||
            LookupMenu(CommandBarMenu(tracking.bar)) == nullptr) {
            return;  // the bar or its window went away meanwhile
        }
        MSG msg;
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int32_t>(msg.wParam));  // for the loop outside
            return;
        }
        if (IsPenMessage(msg.message)) {
            outcome = OnPen(msg, &chosen);
        } else if (msg.message == WM_KEYDOWN) {
            outcome = OnKey(msg, &chosen);
        } else if (msg.message == WM_ACTIVATE && LOWORD(msg.wParam) == WA_INACTIVE) {
            outcome = Outcome::Close;  // the desktop window lost the focus
        } else {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    const HWND parent = GetParent(tracking.bar);
    if (outcome == Outcome::Choose) {
        PostMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    }
}

void RegisterMenuDropDownClass() {
    RegisterSystemClass({kMenuDropDownClass, MenuDropDownProc, GetStockObject(LTGRAY_BRUSH), nullptr, nullptr, 0, true});
}

LRESULT MenuDropDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // A drop-down left over from a menu that has closed draws nothing.
        return PaintWith(hwnd, [](HWND h, HDC dc) {
            if (h == tracking.dropDown) DrawDropDown(h, dc);
        });
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace plat

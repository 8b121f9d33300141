// The controls of dialogs: static texts and pictures, push buttons, automatic check boxes
// and the drop-down list with its popup.
//
// Each control draws itself at once when its state changes and again on WM_PAINT, black on
// white with grey frames, and tells its dialog of a tap with WM_COMMAND.
#include "platform/user/dialog_manager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace plat {

namespace {

constexpr uint32_t kInk = 0x000000;
constexpr uint32_t kPaper = 0xFFFFFF;
constexpr uint32_t kGreyInk = 0x808080;
constexpr uint32_t kPressedBox = 0xC0C0C0;
constexpr int32_t kCheckBoxSize = 11;
constexpr int32_t kCheckTextGap = 4;
constexpr int32_t kFieldInset = 3;     // from a field's edge to its text
constexpr int32_t kFieldPad = 6;       // a list field's height beyond one line of text
constexpr int32_t kRowPad = 2;         // a list row's height beyond one line of text
constexpr int32_t kFocusInset = 3;     // from a push button's edges to its focus mark
constexpr WORD CBN_SELCHANGE = 1;

// ---------------------------------------------------------------------------------------
// Shared pieces

POINT ClientPoint(LPARAM lParam) {
    return {static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
            static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)))};
}

bool Inside(HWND hwnd, POINT p) {
    RECT r;
    return GetClientRect(hwnd, &r) && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void Frame(HDC dc, const RECT& r, int32_t thickness, uint32_t rgb) {
    const RECT edges[] = {{r.left, r.top, r.right, r.top + thickness},
                          {r.left, r.bottom - thickness, r.right, r.bottom},
                          {r.left, r.top, r.left + thickness, r.bottom},
                          {r.right - thickness, r.top, r.right, r.bottom}};
    for (const RECT& e : edges) FillRectColour(dc, &e, rgb);
}


void NotifyParent(HWND control, WORD code) {
    const Window* w = LookupWindow(control);
    if (w == nullptr) return;
    SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code),
                 reinterpret_cast<LPARAM>(control));
}

// The focus mark: a dotted rectangle, every other pixel, drawn only while the control shows
// it (ShowsFocusMark). It goes over the control's background only, never through its text.
void DrawFocusMark(HWND hwnd, HDC dc, const RECT& r, uint32_t background) {
    Surface s{};
    if (!ShowsFocusMark(hwnd) || IsEmptyRect(r) || !ResolveSurface(dc, &s)) return;
    const uint32_t ink = background == kPaper ? kInk : kPaper;
    auto put = [&](int32_t x, int32_t y) {
        const int32_t bx = x + s.originX;
        const int32_t by = y + s.originY;
        if (bx < s.clip.left || bx >= s.clip.right || by < s.clip.top || by >= s.clip.bottom) return;
        uint32_t& pixel = s.pixels[static_cast<ptrdiff_t>(by) * s.stride + bx];
        if (pixel == background) pixel = ink;
    };
    for (int32_t x = r.left; x < r.right; x += 2) {
        put(x, r.top);
        put(x, r.bottom - 1);
    }
    for (int32_t y = r.top; y < r.bottom; y += 2) {
        put(r.left, y);
        put(r.right - 1, y);
    }
}

// Enter, Escape and Tab belong to the dialog, whichever of its controls has the focus.
bool ForwardDialogKey(HWND control, WPARAM key, LPARAM lParam) {
    if (key != VK_RETURN && key != VK_ESCAPE && key != VK_TAB) return false;
    SendMessageW(GetParent(control), WM_KEYDOWN, key, lParam);
    return true;
}

template <typename State>
State* StateOf(HWND hwnd) {
    Window* w = LookupWindow(hwnd);
    return w != nullptr ? static_cast<State*>(w->controlState) : nullptr;
}

// A control's state, made at WM_CREATE; a WM_CREATE sent again later keeps it.
template <typename State>
void AttachState(HWND hwnd) {
    Window* w = LookupWindow(hwnd);
    if (w->controlState != nullptr) return;
    w->controlState = new State;
    w->freeControlState = [](void* p) { delete static_cast<State*>(p); };
}

// ---------------------------------------------------------------------------------------
// Static: text wrapped at word boundaries, left or centred; or a picture (SS_BITMAP) named
// by the text and loaded from the module given at creation.

bool IsPicture(const Window* w) { return (w->style & SS_TYPEMASK) == SS_BITMAP; }

HINSTANCE PictureModule(const Window* w) { return static_cast<HINSTANCE>(w->createParam); }

void DrawStatic(HWND hwnd, HDC dc) {
    const Window* w = LookupWindow(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRectColour(dc, &client, kPaper);
    if (IsPicture(w)) {
        HBITMAP picture = LoadBitmapW(PictureModule(w), w->text.c_str());
        int32_t width = 0;
        int32_t height = 0;
        if (picture == nullptr || !BitmapSize(picture, &width, &height)) return;
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(memory, picture);
        BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
        DeleteDC(memory);
        DeleteObject(picture);
        return;
    }
    SetDCTextColour(dc, w->enabled ? kInk : kGreyInk);
    SetDCBackground(dc, kPaper, false);
    const UINT align = (w->style & SS_TYPEMASK) == SS_CENTER ? DT_CENTER : DT_LEFT;
    DrawTextW(dc, w->text.c_str(), -1, &client, align | DT_WORDBREAK);
}

// ---------------------------------------------------------------------------------------
// Buttons: push buttons (the dialog's default one with a heavier frame, see DefaultButtonOf)
// and automatic check boxes.

struct ButtonState {
    bool checked = false;
    bool penDown = false;  // the pen went down on the button and is not yet lifted
    bool pressed = false;  // ... and is over it now
};

bool IsCheckBox(const Window* w) { return (w->style & BS_TYPEMASK) == BS_AUTOCHECKBOX; }

void DrawPushButton(const Window* w, const ButtonState& s, HDC dc, const RECT& client) {
    const bool isDefault = DefaultButtonOf(w->parent) == w->handle;
    FillRectColour(dc, &client, s.pressed ? kInk : kPaper);
    Frame(dc, client, isDefault ? 2 : 1, w->enabled ? kInk : kGreyInk);
    SetDCTextColour(dc, s.pressed ? kPaper : (w->enabled ? kInk : kGreyInk));
    SetDCBackground(dc, kPaper, false);
    RECT text = client;
    DrawTextW(dc, w->text.c_str(), -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    const int32_t inset = kFocusInset;
    DrawFocusMark(w->handle, dc, {inset, inset, client.right - inset, client.bottom - inset},
                  s.pressed ? kInk : kPaper);
}

void DrawCheckBox(const Window* w, const ButtonState& s, HDC dc, const RECT& client) {
    FillRectColour(dc, &client, kPaper);
    const uint32_t ink = w->enabled ? kInk : kGreyInk;
    const int32_t top = (client.bottom - kCheckBoxSize) / 2;
    const RECT box{0, top, kCheckBoxSize, top + kCheckBoxSize};
    const RECT inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    FillRectColour(dc, &inner, s.pressed ? kPressedBox : kPaper);
    Frame(dc, box, 1, ink);
    if (s.checked) {
        // A tick two pixels thick, in the context's pen (black): down from the left, then up.
        for (int32_t t = 0; t < 2; ++t) {
            const POINT tick[] = {{box.left + 2, top + 4 + t}, {box.left + 4, top + 6 + t},
                                  {box.left + 9, top + 1 + t}};
            Polyline(dc, tick, 3);
        }
    }
    SetDCTextColour(dc, ink);
    SetDCBackground(dc, kPaper, false);
    RECT text{kCheckBoxSize + kCheckTextGap, 0, client.right, client.bottom};
    DrawTextW(dc, w->text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER);
    // Round the label, a pixel clear of it; a label that fills the control leaves the
    // mark's right side beyond its edge, unseen, rather than through its last letter.
    const int32_t height = SystemFont().height;
    const int32_t textTop = (client.bottom - height) / 2;
    const RECT mark{text.left - 2, textTop - 1, text.left + TextWidth(w->text.c_str(), -1) + 2,
                    std::min(textTop + height + 1, client.bottom)};
    DrawFocusMark(w->handle, dc, mark, kPaper);
}

void DrawButton(HWND hwnd, HDC dc) {
    const Window* w = LookupWindow(hwnd);
    const ButtonState* s = StateOf<ButtonState>(hwnd);
    RECT client;
    if (w == nullptr || s == nullptr || !GetClientRect(hwnd, &client)) return;
    if (IsCheckBox(w)) {
        DrawCheckBox(w, *s, dc, client);
    } else {
        DrawPushButton(w, *s, dc, client);
    }
}

// ---------------------------------------------------------------------------------------
// Drop-down list: a field showing the chosen item and an arrow; a tap opens the list below
// it (above, when the screen ends first) as a popup over everything, which takes the pen
// until an item is chosen or a tap lands elsewhere.

struct ComboState {
    std::vector<std::u16string> items;
    int32_t selection = -1;
    int32_t hot = -1;          // the row under the pen while the list is open
    int32_t listHeight = 0;    // the most the open list may take, from the template
    HWND list = nullptr;       // the open list
};

HWND openList = nullptr;  // the one list open at a time, for the dialog script

int32_t FieldHeight() { return SystemFont().height + kFieldPad; }
int32_t RowHeight() { return SystemFont().height + kRowPad; }

void ShowSelection(HWND combo, ComboState& s) {
    Window* w = LookupWindow(combo);
    w->text = s.selection >= 0 ? s.items[static_cast<size_t>(s.selection)] : std::u16string();
}

void DrawCombo(HWND hwnd, HDC dc) {
    const Window* w = LookupWindow(hwnd);
    const ComboState* s = StateOf<ComboState>(hwnd);
    RECT client;
    if (w == nullptr || s == nullptr || !GetClientRect(hwnd, &client)) return;
    const uint32_t ink = w->enabled ? kInk : kGreyInk;
    const bool open = LookupWindow(s->list) != nullptr;
    FillRectColour(dc, &client, kPaper);
    Frame(dc, client, 1, ink);
    // The arrow's square at the right, shaded while the list is open.
    const int32_t side = client.bottom;
    const RECT arrowBox{client.right - side, 0, client.right, client.bottom};
    const RECT arrowInner{arrowBox.left + 1, 1, arrowBox.right - 1, arrowBox.bottom - 1};
    FillRectColour(dc, &arrowInner, open ? kPressedBox : kPaper);
    const RECT divider{arrowBox.left, 0, arrowBox.left + 1, client.bottom};
    FillRectColour(dc, &divider, ink);
    const int32_t half = 3;
    const int32_t cx = (arrowBox.left + arrowBox.right) / 2;
    const int32_t cy = client.bottom / 2 - 1;
    for (int32_t row = 0; row <= half; ++row) {
        const RECT line{cx - half + row, cy - 1 + row, cx + half - row + 1, cy + row};
        FillRectColour(dc, &line, ink);
    }
    SetDCTextColour(dc, ink);
    SetDCBackground(dc, kPaper, false);
    RECT text{kFieldInset, 1, arrowBox.left - kFieldInset, client.bottom - 1};
    DrawTextW(dc, w->text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    DrawFocusMark(hwnd, dc, {2, 2, arrowBox.left - 1, client.bottom - 2}, kPaper);
}

HWND ComboOfList(HWND list) {
    const Window* w = LookupWindow(list);
    return w != nullptr ? static_cast<HWND>(w->createParam) : nullptr;
}

void DrawList(HWND list, HDC dc) {
    const ComboState* s = StateOf<ComboState>(ComboOfList(list));
    RECT client;
    if (s == nullptr || !GetClientRect(list, &client)) return;
    FillRectColour(dc, &client, kPaper);
    Frame(dc, client, 1, kInk);
    const int32_t rowHeight = RowHeight();
    for (size_t i = 0; i < s->items.size(); ++i) {
        const int32_t top = 1 + static_cast<int32_t>(i) * rowHeight;
        if (top >= client.bottom - 1) break;
        const RECT row{1, top, client.right - 1, std::min(top + rowHeight, client.bottom - 1)};
        const bool hot = static_cast<int32_t>(i) == s->hot;
        FillRectColour(dc, &row, hot ? kInk : kPaper);
        SetDCTextColour(dc, hot ? kPaper : kInk);
        SetDCBackground(dc, kPaper, false);
        RECT text{row.left + kFieldInset - 1, row.top, row.right - kFieldInset, row.bottom};
        DrawTextW(dc, s->items[i].c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

// The list row under a device point, or -1.
int32_t RowAt(HWND list, const ComboState& s, POINT device) {
    const Window* w = LookupWindow(list);
    if (w == nullptr) return -1;
    const RECT r = ClientScreenRect(w);
    if (device.x < r.left + 1 || device.x >= r.right - 1 || device.y < r.top + 1 ||
        device.y >= r.bottom - 1) {
        return -1;
    }
    const int32_t row = (device.y - r.top - 1) / RowHeight();
    return row < static_cast<int32_t>(s.items.size()) ? row : -1;
}

bool InWindow(HWND hwnd, POINT device) {
    const Window* w = LookupWindow(hwnd);
    if (w == nullptr) return false;
    const RECT r = ScreenRect(w);
    return device.x >= r.left && device.x < r.right && device.y >= r.top && device.y < r.bottom;
}

void SetHot(HWND combo, int32_t hot) {
    ComboState* s = StateOf<ComboState>(combo);
    if (s == nullptr || s->hot == hot) return;
    s->hot = hot;
    RedrawWith(s->list, DrawList);
}

// Up and Down in the list: the row above or below, stopping at the first and the last;
// from none, the first.
int32_t RowStep(const ComboState& s, int32_t from, int32_t step) {
    const auto last = static_cast<int32_t>(s.items.size()) - 1;
    return from < 0 ? 0 : std::clamp(from + step, 0, last);
}

// Up and Down on the closed list: the row above or below becomes the selection.
void StepSelection(HWND combo, ComboState& s, int32_t step) {
    if (s.items.empty()) return;
    const int32_t next = RowStep(s, s.selection, step);
    if (next == s.selection) return;
    s.selection = next;
    ShowSelection(combo, s);
    RedrawWith(combo, DrawCombo);
    NotifyParent(combo, CBN_SELCHANGE);
}

// Open the list and take the pen until it closes: the list's own loop sees every tap and
// key first, so a tap outside the list closes it without reaching what lies under it.
void DropDown(HWND combo) {
    ComboState* s = StateOf<ComboState>(combo);
    const Window* w = LookupWindow(combo);
    if (s == nullptr || w == nullptr || s->items.empty() || LookupWindow(s->list) != nullptr) return;

    const RECT field = ScreenRect(w);
    const int32_t wanted = static_cast<int32_t>(s->items.size()) * RowHeight() + 2;
    const int32_t height = std::min(wanted, std::max(s->listHeight, RowHeight() + 2));
    int32_t top = field.bottom;
    if (top + height > kScreenHeight) top = field.top - height;
    s->hot = s->selection;
    s->list = CreateWindowExW(0, kComboListClass, nullptr, WS_POPUP | WS_VISIBLE, field.left, top,
                              field.right - field.left, height, TopLevelOf(combo), nullptr, nullptr,
                              combo);
    if (s->list == nullptr) return;
    const HWND list = s->list;
    openList = list;
    RedrawWith(list, DrawList);
    RedrawWith(combo, DrawCombo);

    bool penInList = false;
    int32_t chosen = -1;
    bool open = true;
    while (open && IsWindow(list) && IsWindow(combo)) {
        MSG msg;
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int32_t>(msg.wParam));  // for the loops outside
            break;
        }
        s = StateOf<ComboState>(combo);
        if (s == nullptr) break;
        switch (msg.message) {
        case WM_LBUTTONDOWN:
            penInList = InWindow(list, msg.pt);
            if (!penInList) {
                open = false;
            } else {
                SetHot(combo, RowAt(list, *s, msg.pt));
            }
            break;
        case WM_MOUSEMOVE:
            if (penInList) SetHot(combo, RowAt(list, *s, msg.pt));
            break;
        case WM_LBUTTONUP:
            // The lift that ends the opening tap is not a choice.
            if (penInList) {
                chosen = RowAt(list, *s, msg.pt);
                if (chosen >= 0) open = false;
                penInList = false;
            }
            break;
        case WM_KEYDOWN:
            if (msg.wParam == VK_F1) SendMessageW(combo, WM_HELP, 0, 0);
            if (msg.wParam == VK_ESCAPE) open = false;
            if (msg.wParam == VK_RETURN) {
                chosen = s->hot;
                open = false;
            }
            if (msg.wParam == VK_UP || msg.wParam == VK_DOWN) {
                SetHot(combo, RowStep(*s, s->hot, msg.wParam == VK_DOWN ? 1 : -1));
            }
            break;
        default:
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            break;
        }
    }

    if (openList == list) openList = nullptr;
    DestroyWindow(list);
    s = StateOf<ComboState>(combo);
    if (s == nullptr) return;
    s->list = nullptr;
    s->hot = -1;
    const bool changed = chosen >= 0 && chosen != s->selection;
    if (chosen >= 0) s->selection = chosen;
    ShowSelection(combo, *s);
    RedrawWith(combo, DrawCombo);
    if (changed) NotifyParent(combo, CBN_SELCHANGE);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Window procedures

int32_t ButtonHeight() { return SystemFont().height + 8; }

void RegisterDialogControls() {
    const HBRUSH paper = GetStockObject(WHITE_BRUSH);
    RegisterSystemClass({kStaticClass, StaticProc, paper, nullptr, nullptr, 0, true});
    RegisterSystemClass({kButtonClass, ButtonProc, paper, nullptr, nullptr, 0, true});
    RegisterSystemClass({kComboBoxClass, ComboBoxProc, paper, nullptr, nullptr, 0, true});
    RegisterSystemClass({kComboListClass, ComboListProc, paper, nullptr, nullptr, 0, true});
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        // A picture takes the size of its bitmap.
        const Window* w = LookupWindow(hwnd);
        if (!IsPicture(w)) return 0;
        HBITMAP picture = LoadBitmapW(PictureModule(w), w->text.c_str());
        int32_t width = 0;
        int32_t height = 0;
        if (picture != nullptr && BitmapSize(picture, &width, &height)) {
            MoveWindow(hwnd, w->rect.left, w->rect.top, width, height, FALSE);
        }
        DeleteObject(picture);
        return 0;
    }
    case WM_PAINT:
        return PaintWith(hwnd, DrawStatic);
    case WM_SETTEXT: {
        const LRESULT done = DefWindowProcW(hwnd, message, wParam, lParam);
        RedrawWith(hwnd, DrawStatic);
        return done;
    }
    case kMsgEnableChanged:
        RedrawWith(hwnd, DrawStatic);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ButtonState* s = StateOf<ButtonState>(hwnd);
    switch (message) {
    case WM_CREATE:
        AttachState<ButtonState>(hwnd);
        return 0;
    case WM_PAINT:
        return PaintWith(hwnd, DrawButton);
    case BM_GETCHECK:
        return s != nullptr && s->checked ? 1 : 0;
    case BM_SETCHECK:
        if (s != nullptr) {
            s->checked = wParam != 0;
            RedrawWith(hwnd, DrawButton);
        }
        return 0;
    case WM_LBUTTONDOWN:
        if (s == nullptr) return 0;
        s->penDown = true;
        s->pressed = true;
        if ((LookupWindow(hwnd)->style & WS_TABSTOP) != 0) SetFocus(hwnd);
        RedrawWith(hwnd, DrawButton);
        return 0;
    case WM_MOUSEMOVE:
        if (s != nullptr && s->penDown && s->pressed != Inside(hwnd, ClientPoint(lParam))) {
            s->pressed = !s->pressed;
            RedrawWith(hwnd, DrawButton);
        }
        return 0;
    case WM_LBUTTONUP: {
        if (s == nullptr || !s->penDown) return 0;
        s->penDown = false;
        s->pressed = false;
        const bool inside = Inside(hwnd, ClientPoint(lParam));
        if (inside && IsCheckBox(LookupWindow(hwnd))) s->checked = !s->checked;
        RedrawWith(hwnd, DrawButton);
        // Last: the dialog may end or destroy the button in answer.
        if (inside) NotifyParent(hwnd, BN_CLICKED);
        return 0;
    }
    case WM_KEYDOWN:
        if (ForwardDialogKey(hwnd, wParam, lParam)) return 0;
        // Space: as a tap on the button, the check box's tick turned over first.
        if (wParam == VK_SPACE && s != nullptr && !s->penDown) {
            if (IsCheckBox(LookupWindow(hwnd))) {
                s->checked = !s->checked;
                RedrawWith(hwnd, DrawButton);
            }
            NotifyParent(hwnd, BN_CLICKED);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SETTEXT: {
        const LRESULT done = DefWindowProcW(hwnd, message, wParam, lParam);
        RedrawWith(hwnd, DrawButton);
        return done;
    }
    case kMsgFocusMarkChanged:
    case kMsgDefaultChanged:
        RedrawWith(hwnd, DrawButton);
        return 0;
    case kMsgEnableChanged:
        if (s != nullptr && wParam == 0) *s = ButtonState{s->checked, false, false};
        RedrawWith(hwnd, DrawButton);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboState* s = StateOf<ComboState>(hwnd);
    switch (message) {
    case WM_CREATE: {
        AttachState<ComboState>(hwnd);
        // The template's height counts the list; the field itself is one line high.
        const Window* w = LookupWindow(hwnd);
        StateOf<ComboState>(hwnd)->listHeight = std::max(0, w->Height() - FieldHeight());
        MoveWindow(hwnd, w->rect.left, w->rect.top, w->Width(), FieldHeight(), FALSE);
        return 0;
    }
    case WM_PAINT:
        return PaintWith(hwnd, DrawCombo);
    case CB_ADDSTRING: {
        if (s == nullptr) return CB_ERR;
        const auto text = reinterpret_cast<LPCWSTR>(lParam);
        s->items.emplace_back(text != nullptr ? text : u"");
        return static_cast<LRESULT>(s->items.size() - 1);
    }
    case CB_SETCURSEL:
        if (s == nullptr) return CB_ERR;
        // Anything but an item's index leaves the list without a selection.
        s->selection = wParam < s->items.size() ? static_cast<int32_t>(wParam) : -1;
        ShowSelection(hwnd, *s);
        RedrawWith(hwnd, DrawCombo);
        return s->selection >= 0 ? s->selection : CB_ERR;
    case CB_GETCURSEL:
        return s != nullptr && s->selection >= 0 ? s->selection : CB_ERR;
    case WM_SETTEXT:
        return FALSE;  // the field shows the chosen item and nothing else
    case WM_LBUTTONDOWN:
        if ((LookupWindow(hwnd)->style & WS_TABSTOP) != 0) SetFocus(hwnd);
        DropDown(hwnd);
        return 0;
    case WM_KEYDOWN:
        if (ForwardDialogKey(hwnd, wParam, lParam)) return 0;
        if ((wParam == VK_UP || wParam == VK_DOWN) && s != nullptr) {
            StepSelection(hwnd, *s, wParam == VK_DOWN ? 1 : -1);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case kMsgEnableChanged:
    case kMsgFocusMarkChanged:
        RedrawWith(hwnd, DrawCombo);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) return PaintWith(hwnd, DrawList);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool OpenListRowScreenRect(int32_t index, RECT* rect) {
    const Window* w = LookupWindow(openList);
    const ComboState* s = StateOf<ComboState>(ComboOfList(openList));
    if (w == nullptr || s == nullptr || index < 0 || index >= static_cast<int32_t>(s->items.size())) {
        return false;
    }
    const RECT client = ClientScreenRect(w);
    const int32_t top = client.top + 1 + index * RowHeight();
    if (top + RowHeight() > client.bottom - 1) return false;
    *rect = {client.left + 1, top, client.right - 1, top + RowHeight()};
    return true;
}

}  // namespace plat

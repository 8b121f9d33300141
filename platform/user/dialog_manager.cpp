// The dialog manager: resources found by number, dialogs built from templates, the caption
// with its close and OK boxes, the default dialog handling and the nested modal loop.
#include "platform/user/dialog_manager.h"

#include <algorithm>

namespace plat {

namespace {

constexpr uint32_t kBorder = 0x000000;
constexpr uint32_t kCaption = 0x404040;
constexpr uint32_t kCaptionText = 0xFFFFFF;
constexpr uint32_t kBoxPressed = 0xFFFFFF;
constexpr int32_t kFrame = 1;        // the thin frame of a modal dialog
constexpr int32_t kCaptionPad = 6;   // caption height beyond one line of text
constexpr int32_t kBoxGap = 2;       // between the caption's boxes and round them
constexpr int32_t kCaptionTextInset = 4;

int32_t CaptionHeight() { return SystemFont().height + kCaptionPad; }

bool HasFrame(DWORD style) { return (style & (DS_MODALFRAME | WS_BORDER)) != 0; }
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

ModalDialog* ModalOf(HWND hwnd) {
    const Window* w = LookupWindow(hwnd);
    if (w == nullptr || w->windowClass == nullptr || w->windowClass->proc != DialogWindowProc) {
        return nullptr;
    }
    return static_cast<ModalDialog*>(w->createParam);
}

// The caption's boxes in window coordinates, from the right: close, then OK.
bool CaptionBoxRect(const Window* w, int32_t box, RECT* rect) {
    if (!HasCaption(w->style)) return false;
    const int32_t frame = HasFrame(w->style) ? kFrame : 0;
    const int32_t top = frame + kBoxGap;
    const int32_t bottom = frame + CaptionHeight() - kBoxGap;
    int32_t right = w->Width() - frame - kBoxGap;
    if ((w->style & WS_SYSMENU) != 0) {
        const RECT close{right - (bottom - top), top, right, bottom};
        if (box == IDCANCEL) {
            *rect = close;
            return true;
        }
        right = close.left - kBoxGap;
    }
    if ((w->exStyle & WS_EX_CAPTIONOKBTN) != 0 && box == IDOK) {
        *rect = {right - (TextWidth(u"OK", -1) + 8), top, right, bottom};
        return true;
    }
    return false;
}

void DrawCaptionBox(HDC dc, const Window* w, int32_t box, bool pressed) {
    RECT r;
    if (!CaptionBoxRect(w, box, &r)) return;
    const uint32_t ink = pressed ? kCaption : kCaptionText;
    FillRectColour(dc, &r, pressed ? kBoxPressed : kCaption);
    const RECT edges[] = {{r.left, r.top, r.right, r.top + 1},
                          {r.left, r.bottom - 1, r.right, r.bottom},
                          {r.left, r.top, r.left + 1, r.bottom},
                          {r.right - 1, r.top, r.right, r.bottom}};
    for (const RECT& e : edges) FillRectColour(dc, &e, kCaptionText);
    if (box == IDOK) {
        SetDCTextColour(dc, ink);
        SetDCBackground(dc, kCaption, false);
        RECT text = r;
        DrawTextW(dc, u"OK", -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        return;
    }
    // A cross, two pixels thick, inset from the box's edges.
    const int32_t inset = 4;
    const int32_t size = r.right - r.left - 2 * inset;
    for (int32_t i = 0; i < size; ++i) {
        for (int32_t t = 0; t < 2 && i + t < size; ++t) {
            const RECT a{r.left + inset + i + t, r.top + inset + i, r.left + inset + i + t + 1,
                         r.top + inset + i + 1};
            const RECT b{r.right - inset - 1 - i - t, r.top + inset + i, r.right - inset - i - t,
                         r.top + inset + i + 1};
            FillRectColour(dc, &a, ink);
            FillRectColour(dc, &b, ink);
        }
    }
}

// The non-client part: frame, caption bar, caption text and boxes. Drawn when the dialog is
// made and whenever its caption or a box changes; the window keeps the pixels.
void DrawFrame(HWND hwnd) {
    const Window* w = LookupWindow(hwnd);
    if (w == nullptr) return;
    const ModalDialog* modal = ModalOf(hwnd);
    HDC dc = GetWindowFrameDC(hwnd);
    const int32_t width = w->Width();
    const int32_t height = w->Height();
    if (HasFrame(w->style)) {
        const RECT edges[] = {{0, 0, width, 1},
                              {0, height - 1, width, height},
                              {0, 0, 1, height},
                              {width - 1, 0, width, height}};
        for (const RECT& e : edges) FillRectColour(dc, &e, kBorder);
    }
    if (HasCaption(w->style)) {
        const int32_t frame = HasFrame(w->style) ? kFrame : 0;
        const RECT bar{frame, frame, width - frame, frame + CaptionHeight()};
        FillRectColour(dc, &bar, kCaption);
        int32_t textRight = bar.right - kBoxGap;
        for (int32_t box : {IDCANCEL, IDOK}) {
            RECT r;
            if (CaptionBoxRect(w, box, &r)) {
                textRight = std::min(textRight, static_cast<int32_t>(r.left - kBoxGap));
                DrawCaptionBox(dc, w, box, modal != nullptr && modal->pressedBox == box);
            }
        }
        SetDCTextColour(dc, kCaptionText);
        SetDCBackground(dc, kCaption, false);
        RECT text{bar.left + kCaptionTextInset, bar.top, textRight, bar.bottom};
        DrawTextW(dc, w->text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    ReleaseDC(hwnd, dc);
}

// A pen position in client coordinates, as the window system posts it: two signed halves.
POINT ClientPoint(LPARAM lParam) {
    return {static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
            static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)))};
}

// Which caption box a client point falls in, or 0.
int32_t CaptionBoxAt(const Window* w, POINT p) {
    const int32_t x = p.x + w->nonClient.left;
    const int32_t y = p.y + w->nonClient.top;
    for (int32_t box : {IDCANCEL, IDOK}) {
        RECT r;
        if (CaptionBoxRect(w, box, &r) && x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
            return box;
        }
    }
    return 0;
}

void SendCommand(HWND dialog, int32_t id, HWND control) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(control));
}

bool IsPushButton(const Window* w, DWORD kind) {
    return w != nullptr && w->windowClass->proc == ButtonProc && (w->style & BS_TYPEMASK) == kind;
}

// The default push button of a dialog were the focus on `focus` (see DefaultButtonOf). In
// any other window it is the BS_DEFPUSHBUTTON one, wherever the focus is.
HWND DefaultButtonFor(HWND dialog, HWND focus) {
    const Window* w = LookupWindow(dialog);
    if (w == nullptr) return nullptr;
    const Window* f = LookupWindow(focus);
    if (f != nullptr && f->parent == dialog && IsDialogWindow(dialog) &&
        (IsPushButton(f, BS_PUSHBUTTON) || IsPushButton(f, BS_DEFPUSHBUTTON))) {
        return focus;
    }
    for (HWND child : w->children) {
        if (IsPushButton(LookupWindow(child), BS_DEFPUSHBUTTON)) return child;
    }
    return nullptr;
}

// Enter: the default push button's command, or IDOK when the dialog has none.
void PressDefaultButton(HWND dialog) {
    const HWND button = DefaultButtonOf(dialog);
    const Window* b = LookupWindow(button);
    if (b == nullptr) {
        SendCommand(dialog, IDOK, nullptr);
    } else if (b->enabled && b->visible) {
        SendCommand(dialog, b->id, button);
    }
}

// Tab and Shift+Tab: the focus to the next or the previous control that takes it (a tab
// stop, shown and enabled), in the order the controls were made, round from the last to the
// first; to the first (or last) when no control of the dialog has it.
void MoveFocus(HWND dialog, bool backwards) {
    const Window* w = LookupWindow(dialog);
    if (w == nullptr) return;
    std::vector<HWND> stops;
    for (HWND child : w->children) {
        const Window* c = LookupWindow(child);
        if (c != nullptr && (c->style & WS_TABSTOP) != 0 && c->visible && c->enabled) stops.push_back(child);
    }
    if (stops.empty()) return;
    const auto count = static_cast<int32_t>(stops.size());
    const auto focus = static_cast<int32_t>(std::find(stops.begin(), stops.end(), GetFocus()) - stops.begin());
    SetFocus(stops[static_cast<size_t>(WrapAround(focus, backwards ? -1 : 1, count))]);
}

LRESULT DefaultDialogHandling(HWND hwnd, ModalDialog* modal, UINT message, WPARAM wParam,
                              LPARAM lParam) {
    Window* w = LookupWindow(hwnd);
    switch (message) {
    case WM_CLOSE:
        SendCommand(hwnd, IDCANCEL, nullptr);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            PressDefaultButton(hwnd);
            return 0;
        }
        if (wParam == VK_ESCAPE) {
            SendCommand(hwnd, IDCANCEL, GetDlgItem(hwnd, IDCANCEL));
            return 0;
        }
        if (wParam == VK_TAB) {
            MoveFocus(hwnd, GetKeyState(static_cast<int32_t>(VK_SHIFT)) < 0);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        modal->pressedBox = CaptionBoxAt(w, ClientPoint(lParam));
        if (modal->pressedBox != 0) DrawFrame(hwnd);
        return 0;
    case WM_LBUTTONUP: {
        const int32_t box = modal->pressedBox;
        if (box == 0) return 0;
        modal->pressedBox = 0;
        DrawFrame(hwnd);
        if (CaptionBoxAt(w, ClientPoint(lParam)) == box) SendCommand(hwnd, box, nullptr);
        return 0;
    }
    case WM_SETTEXT: {
        const LRESULT done = DefWindowProcW(hwnd, message, wParam, lParam);
        DrawFrame(hwnd);
        return done;
    }
    case WM_DESTROY:
        modal->done = true;
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

HWND FirstTabStop(HWND dialog) {
    const Window* w = LookupWindow(dialog);
    if (w == nullptr) return nullptr;
    for (HWND child : w->children) {
        const Window* c = LookupWindow(child);
        if (c != nullptr && (c->style & WS_TABSTOP) != 0 && c->visible && c->enabled) return child;
    }
    return nullptr;
}

const char16_t* ControlClassName(ControlClass windowClass) {
    switch (windowClass) {
    case ControlClass::Button:
        return kButtonClass;
    case ControlClass::Static:
        return kStaticClass;
    case ControlClass::ComboBox:
        return kComboBoxClass;
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Internal API

void RegisterStandardClasses() {
    RegisterSystemClass({kDialogClass, DialogWindowProc, GetStockObject(WHITE_BRUSH), DialogInsets, nullptr, 0, true});
    RegisterDialogControls();
}

RECT DialogInsets(DWORD style, DWORD /*exStyle*/) {
    const int32_t frame = HasFrame(style) ? kFrame : 0;
    const int32_t caption = HasCaption(style) ? CaptionHeight() : 0;
    return {frame, frame + caption, frame, frame};
}

bool IsDialogWindow(HWND hwnd) { return ModalOf(hwnd) != nullptr; }

HWND DefaultButtonOf(HWND dialog) { return DefaultButtonFor(dialog, GetFocus()); }

void DefaultButtonFollowsFocus(HWND previous, HWND now) {
    auto follow = [&](HWND dialog) {
        if (!IsDialogWindow(dialog)) return;
        const HWND before = DefaultButtonFor(dialog, previous);
        const HWND after = DefaultButtonFor(dialog, now);
        if (before == after) return;
        SendMessageW(before, kMsgDefaultChanged, 0, 0);
        SendMessageW(after, kMsgDefaultChanged, 0, 0);
    };
    follow(GetParent(previous));
    if (GetParent(now) != GetParent(previous)) follow(GetParent(now));
}

HWND TopmostDialog() {
    const std::vector<HWND>& order = ZOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Window* w = LookupWindow(*it);
        if (w != nullptr && w->visible && IsDialogWindow(*it)) return *it;
    }
    return nullptr;
}

bool CaptionBoxScreenRect(HWND dialog, int32_t box, RECT* rect) {
    const Window* w = LookupWindow(dialog);
    RECT r;
    if (w == nullptr || !IsDialogWindow(dialog) || !CaptionBoxRect(w, box, &r)) return false;
    const RECT screen = ScreenRect(w);
    *rect = {screen.left + r.left, screen.top + r.top, screen.left + r.right, screen.top + r.bottom};
    return true;
}

HWND CreateDialogWindow(ModalDialog& modal, LPCWSTR caption, DWORD style, DWORD exStyle,
                        const RECT& clientOnScreen, HWND owner, DLGPROC proc, HINSTANCE instance) {
    modal.proc = proc;
    modal.instance = instance;
    // Shown once it is initialised; a dialog is never a child.
    style = (style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    const RECT insets = DialogInsets(style, exStyle);
    int32_t width = clientOnScreen.right - clientOnScreen.left + insets.left + insets.right;
    int32_t height = clientOnScreen.bottom - clientOnScreen.top + insets.top + insets.bottom;
    // Kept on the screen: moved as far as needed, shrunk only when larger than the screen.
    width = std::clamp(width, 0, kScreenWidth);
    height = std::clamp(height, 0, kScreenHeight);
    const int32_t x = std::clamp(clientOnScreen.left - insets.left, 0, kScreenWidth - width);
    const int32_t y = std::clamp(clientOnScreen.top - insets.top, 0, kScreenHeight - height);
    const HWND dialog = CreateWindowExW(exStyle, kDialogClass, caption, style, x, y, width, height,
                                        TopLevelOf(owner), nullptr, instance, &modal);
    if (dialog != nullptr) DrawFrame(dialog);
    return dialog;
}

HWND CreateDialogControl(HWND dialog, const char16_t* className, DWORD style, const RECT& rect,
                         int32_t id, LPCWSTR text, LPVOID createParam) {
    return CreateWindowExW(0, className, text, style | WS_CHILD, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, dialog,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, createParam);
}

INT_PTR RunModalDialog(ModalDialog& modal, HWND dialog, LPARAM initParam) {
    const HWND owner = GetParent(dialog);
    const HWND previousFocus = GetFocus();
    const bool disableOwner = owner != nullptr && IsWindowEnabled(owner);
    if (disableOwner) EnableWindow(owner, FALSE);

    // Undone however the dialog ends, also when a test's script throws out of the loop: the
    // dialog must not outlive the modal state it points at.
    struct Restore {
        HWND dialog, owner, previousFocus;
        bool enableOwner;
        ~Restore() {
            if (enableOwner) EnableWindow(owner, TRUE);
            if (IsWindow(dialog)) DestroyWindow(dialog);
            if (IsWindow(owner)) {
                RaiseTopLevel(owner);
                SendMessageW(owner, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
            }
            if (IsWindow(previousFocus)) SetFocus(previousFocus);
        }
    } restore{dialog, owner, previousFocus, disableOwner};

    const HWND firstTabStop = FirstTabStop(dialog);
    const LRESULT focusFirst = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop),
                                            initParam);
    if (IsWindow(dialog) && !modal.done) {
        if (focusFirst != 0 && firstTabStop != nullptr) SetFocus(firstTabStop);
        ShowWindow(dialog, SW_SHOW);
        // A quit posted meanwhile ends the dialog as if it were cancelled; the quit stays
        // queued for the program's own loop.
        RunModalLoop(modal.done);
    }
    return modal.result;
}

LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ModalDialog* modal = ModalOf(hwnd);
    if (modal == nullptr || message == WM_CREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (modal->proc != nullptr) {
        const INT_PTR handled = modal->proc(hwnd, message, wParam, lParam);
        // What WM_INITDIALOG answers decides the focus; other handled messages are done.
        if (message == WM_INITDIALOG) return handled;
        if (handled != 0 && message != WM_DESTROY) return handled;
    } else if (message == WM_INITDIALOG) {
        return TRUE;
    }
    return DefaultDialogHandling(hwnd, modal, message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------
// Resources

// A found resource is named by the address of its entry in the module's table, so finding
// one keeps no state; LoadResource looks the address up again in the same module.
HRSRC FindResourceW(HINSTANCE instance, LPCWSTR name, LPCWSTR type) {
    if (instance == nullptr || instance == HINST_COMMCTRL || instance->resources == nullptr ||
        name == nullptr) {
        return nullptr;
    }
    const ResourceTable& table = *instance->resources;
    const auto number = static_cast<int32_t>(reinterpret_cast<uintptr_t>(name));
    if (type == RT_DIALOG) {
        if (!IS_INTRESOURCE(name)) return nullptr;
        for (const DialogResource& d : table.dialogs) {
            if (d.id == number) return reinterpret_cast<HRSRC>(&d);
        }
    } else if (type == RT_MENU) {
        if (!IS_INTRESOURCE(name)) return nullptr;
        for (const MenuResource& m : table.menus) {
            if (m.id == number) return reinterpret_cast<HRSRC>(&m);
        }
    } else if (type == RT_BITMAP) {
        return reinterpret_cast<HRSRC>(FindBitmapResource(instance, name));
    }
    return nullptr;
}

// A dialog gives its DLGTEMPLATE, a menu its MenuResource, a bitmap its BitmapResource.
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
    if (instance == nullptr || instance == HINST_COMMCTRL || instance->resources == nullptr ||
        resource == nullptr) {
        return nullptr;
    }
    const ResourceTable& table = *instance->resources;
    const void* const found = resource;
    for (const DialogResource& d : table.dialogs) {
        if (found == &d) return d.dialogTemplate;
    }
    for (const MenuResource& m : table.menus) {
        if (found == &m) return &m;
    }
    for (const BitmapResource& b : table.bitmaps) {
        if (found == &b) return &b;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Dialogs

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner,
                                DLGPROC dialogProc, LPARAM initParam) {
    if (dialogTemplate == nullptr) return -1;
    const DLGTEMPLATE& t = *dialogTemplate;
    // The template's place is the window's, in the owner's client area.
    RECT origin{0, 0, 0, 0};
    if (const Window* o = LookupWindow(TopLevelOf(owner))) origin = ClientScreenRect(o);
    const RECT insets = DialogInsets(t.style, t.exStyle);
    const int32_t left = origin.left + DialogUnitsToPixelsX(t.x) + insets.left;
    const int32_t top = origin.top + DialogUnitsToPixelsY(t.y) + insets.top;
    const RECT client{left, top, left + DialogUnitsToPixelsX(std::max<int16_t>(t.cx, 0)),
                      top + DialogUnitsToPixelsY(std::max<int16_t>(t.cy, 0))};

    ModalDialog modal;
    const HWND dialog =
        CreateDialogWindow(modal, t.caption, t.style, t.exStyle, client, owner, dialogProc, instance);
    if (dialog == nullptr) return -1;
    for (const DialogItemTemplate& item : t.items) {
        const char16_t* className = ControlClassName(item.windowClass);
        if (className == nullptr) continue;
        // Edges converted one by one, so controls that meet in units meet in pixels.
        const RECT r{DialogUnitsToPixelsX(item.x), DialogUnitsToPixelsY(item.y),
                     DialogUnitsToPixelsX(item.x + std::max<int16_t>(item.cx, 0)),
                     DialogUnitsToPixelsY(item.y + std::max<int16_t>(item.cy, 0))};
        CreateDialogControl(dialog, className, item.style, r, item.id, item.text,
                            const_cast<Module*>(instance));
    }
    return RunModalDialog(modal, dialog, initParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    ModalDialog* modal = ModalOf(dialog);
    if (modal == nullptr) return FALSE;
    modal->result = result;
    modal->done = true;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

BOOL SetDlgItemTextW(HWND dialog, int32_t id, LPCWSTR text) {
    return SetWindowTextW(GetDlgItem(dialog, id), text);
}

LRESULT SendDlgItemMessageW(HWND dialog, int32_t id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageW(GetDlgItem(dialog, id), message, wParam, lParam);
}

}  // namespace plat

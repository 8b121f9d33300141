// The command bar: one light grey strip across the top of its parent holding the menu bar
// (its popup titles at the left) and a row of picture buttons with tooltips.
#include "platform/commctrl/common_controls.h"
#include "platform/commctrl/standard_images.h"

#include <algorithm>
#include <array>

namespace plat {

namespace {

// Items are 22 pixels tall from row 2, so they end at row 24 and leave two rows of plain face
// above and two below.
constexpr int32_t kCommandBarHeight = 26;
constexpr int32_t kItemTop = 2;  // titles and buttons sit between the strip's edges
constexpr int32_t kTitlePad = 6;
constexpr int32_t kButtonWidth = 23;
constexpr int32_t kButtonHeight = 22;
constexpr int32_t kSeparatorWidth = 6;
constexpr int32_t kImageSize = 16;
// Bounds on what a caller can pile onto one bar.
constexpr size_t kMaxImages = 64;
constexpr size_t kMaxButtons = 32;
constexpr size_t kMaxTooltips = kMaxButtons + 1;

// Colours are 0xRRGGBB, the form Put writes straight into a surface's pixels and IsInk takes
// apart.
constexpr uint32_t kFace = 0xC0C0C0;
constexpr uint32_t kLight = 0xFFFFFF;
constexpr uint32_t kShadow = 0x808080;
constexpr uint32_t kText = 0x000000;
constexpr uint32_t kOpenTitle = 0x404040;
constexpr uint32_t kOpenTitleText = 0xFFFFFF;

using Image = std::array<uint32_t, kImageSize * kImageSize>;

// One bar's state. WM_CREATE allocates it and hangs it on the window's controlState, and the
// window's freeControlState deletes it. It owns its menu, so replacing the menu must free the old
// one.
struct CommandBar {
    HMENU menu = nullptr;
    std::vector<Image> images;  // one strip: an image's index is the order it was added in
    std::vector<TBBUTTON> buttons;
    std::vector<std::u16string> tooltips;  // the menu bar's first, then one per button
    // An index into buttons, or -1 for none. It stays good between messages because buttons are
    // only ever appended.
    int32_t pressed = -1;                  // the button the pen went down on
    bool pressedInside = false;            // and whether the pen is on it now

    ~CommandBar() { FreeMenu(menu); }
};

// The class procedure is compared before the cast because controlState is an untyped pointer that
// means something else for another kind of window. The result is also null for a bar whose
// WM_CREATE has not run yet, so callers outside CommandBarProc must check it.
CommandBar* StateOf(HWND hwnd) {
    Window* w = LookupWindow(hwnd);
    if (w == nullptr || w->windowClass == nullptr || w->windowClass->proc != CommandBarProc) return nullptr;
    return static_cast<CommandBar*>(w->controlState);
}

// Right and bottom edges are excluded, so neighbours that share an edge never both claim a point:
// with buttons at 0..23 and 23..46, x = 23 belongs to the second.
bool Contains(const RECT& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Where the titles and buttons go, in client coordinates: titles first, then the buttons
// in order, separators as gaps.
struct Layout {
    // Titles match the menu's popups by index. The buttons list below has an entry for separators
    // too, so its indices match bar.buttons.
    std::vector<RECT> titles;
    std::vector<RECT> buttons;
};

// Worked out afresh on every call, so drawing and hit testing agree after a menu or button is
// added. For example, a title with text 30 wide takes 0..42, a button after it 42..65, a separator
// 65..71 and the next button 71..94. Nothing is wrapped or cut at the bar's right end.
Layout LayOut(const CommandBar& bar) {
    Layout layout;
    int32_t x = 0;
    if (const Menu* menu = LookupMenu(bar.menu)) {
        for (const MenuPopup& popup : menu->popups) {
            const int32_t w = TextWidth(popup.title.c_str(), -1) + 2 * kTitlePad;
            layout.titles.push_back({x, kItemTop, x + w, kItemTop + kButtonHeight});
            x += w;
        }
    }
    for (const TBBUTTON& b : bar.buttons) {
        const int32_t w = (b.fsStyle & TBSTYLE_SEP) != 0 ? kSeparatorWidth : kButtonWidth;
        layout.buttons.push_back({x, kItemTop, x + w, kItemTop + kButtonHeight});
        x += w;
    }
    return layout;
}

bool IsButton(const TBBUTTON& b) { return (b.fsStyle & TBSTYLE_SEP) == 0; }
bool IsEnabled(const TBBUTTON& b) { return (b.fsState & TBSTATE_ENABLED) != 0; }

// Finds disabled buttons as well, since they still have tooltips; a caller that wants to press one
// must check IsEnabled itself. Separators and empty space give -1.
int32_t ButtonAt(const CommandBar& bar, const Layout& layout, int32_t x, int32_t y) {
    for (size_t i = 0; i < bar.buttons.size(); ++i) {
        if (IsButton(bar.buttons[i]) && Contains(layout.buttons[i], x, y)) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t TitleAt(const Layout& layout, int32_t x, int32_t y) {
    for (size_t i = 0; i < layout.titles.size(); ++i) {
        if (Contains(layout.titles[i], x, y)) return static_cast<int32_t>(i);
    }
    return -1;
}

// Takes client coordinates; adding the origin turns them into surface coordinates, which is what
// the clip rectangle is in. The clip test is the only thing that keeps a write inside the visible
// part of the surface.
void Put(const Surface& s, int32_t x, int32_t y, uint32_t rgb) {
    const int32_t bx = x + s.originX;
    const int32_t by = y + s.originY;
    if (Contains(s.clip, bx, by)) s.pixels[static_cast<ptrdiff_t>(by) * s.stride + bx] = rgb;
}

// Dark enough to count as the picture's drawing when the picture is greyed.
bool IsInk(uint32_t rgb) {
    if (rgb == kFace) return false;
    const uint32_t r = (rgb >> 16) & 0xFF;
    const uint32_t g = (rgb >> 8) & 0xFF;
    const uint32_t b = rgb & 0xFF;
    // Weighted brightness from 0 to 255, with the lower half counting as ink: 0x800000 gives 299 *
    // 128 / 1000 = 38 and is ink, while 0x808080 gives exactly 128 and is not.
    return (299 * r + 587 * g + 114 * b) / 1000 < 128;
}

void DrawButton(HDC dc, const Surface& s, const RECT& r, const Image* image, bool enabled, bool down) {
    // The order decides the corners: the bottom and right edges are filled last, so they own the
    // top right and bottom left pixels.
    const RECT edges[] = {{r.left, r.top, r.right, r.top + 1},
                          {r.left, r.top, r.left + 1, r.bottom},
                          {r.left, r.bottom - 1, r.right, r.bottom},
                          {r.right - 1, r.top, r.right, r.bottom}};
    // Raised: light above and to the left; pressed: the other way round.
    for (int k = 0; k < 4; ++k) FillRectColour(dc, &edges[k], (k < 2) != down ? kLight : kShadow);
    if (image == nullptr) return;
    // Centring leaves (23 - 16) / 2 = 3 pixels at the left and (22 - 16) / 2 = 3 at the top; a
    // pressed button shifts its picture to 4 and 4, so it seems to sink.
    const int32_t left = r.left + (kButtonWidth - kImageSize) / 2 + (down ? 1 : 0);
    const int32_t top = r.top + (kButtonHeight - kImageSize) / 2 + (down ? 1 : 0);
    if (enabled) {
        for (int32_t y = 0; y < kImageSize; ++y) {
            for (int32_t x = 0; x < kImageSize; ++x) Put(s, left + x, top + y, (*image)[y * kImageSize + x]);
        }
        return;
    }
    // Greyed: the picture's dark lines embossed, grey over a light copy one pixel lower right.
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t y = 0; y < kImageSize; ++y) {
            for (int32_t x = 0; x < kImageSize; ++x) {
                if (!IsInk((*image)[y * kImageSize + x])) continue;
                // The light copy goes down in the first pass, so where it meets the picture's own
                // lines the grey of the second pass wins.
                if (pass == 0) {
                    Put(s, left + x + 1, top + y + 1, kLight);
                } else {
                    Put(s, left + x, top + y, kShadow);
                }
            }
        }
    }
}

// Paints the whole bar from its state and keeps nothing, so the handlers change the state first
// and then pass this to RedrawWith; WM_PAINT uses it through PaintWith.
void Draw(HWND hwnd, HDC dc) {
    const CommandBar* bar = StateOf(hwnd);
    RECT client;
    Surface s{};
    if (bar == nullptr || dc == nullptr || !GetClientRect(hwnd, &client) || !ResolveSurface(dc, &s)) return;
    FillRectColour(dc, &client, kFace);

    const Layout layout = LayOut(*bar);
    const Menu* menu = LookupMenu(bar->menu);
    // When no popup is open this is -1, which matches no title below.
    const int32_t open = OpenPopupOf(hwnd);
    for (size_t i = 0; menu != nullptr && i < layout.titles.size(); ++i) {
        RECT r = layout.titles[i];
        const bool isOpen = static_cast<int32_t>(i) == open;
        if (isOpen) FillRectColour(dc, &r, kOpenTitle);
        SetDCBackground(dc, kFace, false);
        SetDCTextColour(dc, isOpen ? kOpenTitleText : kText);
        DrawTextW(dc, menu->popups[i].title.c_str(), -1, &r,
                  DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    }
    for (size_t i = 0; i < bar->buttons.size(); ++i) {
        const TBBUTTON& b = bar->buttons[i];
        if (!IsButton(b)) continue;
        // A button may name an image that has not been added yet, or none; it then gets its frame
        // without a picture until AddImages redraws the bar.
        const Image* image = b.iBitmap >= 0 && static_cast<size_t>(b.iBitmap) < bar->images.size()
                                 ? &bar->images[static_cast<size_t>(b.iBitmap)]
                                 : nullptr;
        // Sliding the pen off a held button shows it raised again, though it stays the pressed one
        // until the pen lifts.
        const bool down = static_cast<int32_t>(i) == bar->pressed && bar->pressedInside;
        DrawButton(dc, s, layout.buttons[i], image, IsEnabled(b), down);
    }
}

POINT ClientPoint(LPARAM lParam) {
    // The casts to int16_t keep the sign: a pen dragged 5 pixels left of the bar arrives as 0xFFFB
    // and must read as -5, not 65531.
    return {static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
            static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)))};
}

RECT ToScreen(HWND hwnd, const RECT& r) {
    const Window* w = LookupWindow(hwnd);
    const RECT origin = w != nullptr ? ClientScreenRect(w) : RECT{};
    return {r.left + origin.left, r.top + origin.top, r.right + origin.left, r.bottom + origin.top};
}

// CommandBarProc has already checked that the bar has its state, so this and the other message
// handlers use StateOf without a null test.
void OnPenDown(HWND hwnd, POINT p) {
    CommandBar* bar = StateOf(hwnd);
    HideTooltip();
    const Layout layout = LayOut(*bar);
    if (const int32_t title = TitleAt(layout, p.x, p.y); title >= 0) {
        // Messages are handled inside this call and could change or destroy the bar, so neither
        // bar nor layout may be used after it.
        TrackMenubar(hwnd, title);  // runs until the menu closes
        return;
    }
    const int32_t b = ButtonAt(*bar, layout, p.x, p.y);
    // A miss or a disabled button leaves pressed at -1, which makes the following moves and the
    // pen's release do nothing here.
    if (b < 0 || !IsEnabled(bar->buttons[static_cast<size_t>(b)])) return;
    bar->pressed = b;
    bar->pressedInside = true;
    RedrawWith(hwnd, Draw);
}

void OnPenMove(HWND hwnd, POINT p) {
    CommandBar* bar = StateOf(hwnd);
    if (bar->pressed < 0) return;
    const bool inside = Contains(LayOut(*bar).buttons[static_cast<size_t>(bar->pressed)], p.x, p.y);
    // Redraw only when the pen crosses the button's edge, not on each move within or outside it.
    if (inside == bar->pressedInside) return;
    bar->pressedInside = inside;
    RedrawWith(hwnd, Draw);
}

void OnPenUp(HWND hwnd, POINT p) {
    CommandBar* bar = StateOf(hwnd);
    HideTooltip();
    if (bar->pressed < 0) return;
    // Read at release, not at the press, so the enabled test below sees any change made while the
    // pen was down.
    const TBBUTTON b = bar->buttons[static_cast<size_t>(bar->pressed)];
    const bool inside = Contains(LayOut(*bar).buttons[static_cast<size_t>(bar->pressed)], p.x, p.y);
    // Cleared before the redraw, or the button would be painted as still held.
    bar->pressed = -1;
    bar->pressedInside = false;
    RedrawWith(hwnd, Draw);
    // Greyed while the pen was down: nothing.
    if (inside && IsEnabled(b)) {
        // Posted rather than sent, so the parent acts on the command after this handler has
        // returned. The low word carries the command id, cut to 16 bits, and the high word is 0.
        PostMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b.idCommand), 0),
                     reinterpret_cast<LPARAM>(hwnd));
    }
}

// Takes all the buttons or none: with 30 on the bar, a call for 3 more is refused. Comparing with
// the room left, instead of adding count to the size, keeps a huge count from wrapping round; the
// size never exceeds kMaxButtons, so the subtraction cannot wrap either.
LRESULT AddButtons(HWND hwnd, WPARAM count, LPARAM lParam) {
    CommandBar* bar = StateOf(hwnd);
    const auto* buttons = reinterpret_cast<const TBBUTTON*>(lParam);
    if (buttons == nullptr || count > kMaxButtons - bar->buttons.size()) return FALSE;
    bar->buttons.insert(bar->buttons.end(), buttons, buttons + count);
    RedrawWith(hwnd, Draw);
    return TRUE;
}

// Replaces the whole list with copies of the texts. A count of 0 clears it, and texts beyond
// kMaxTooltips are dropped without failing the call.
LRESULT SetTooltips(HWND hwnd, WPARAM count, LPARAM lParam) {
    CommandBar* bar = StateOf(hwnd);
    const auto* texts = reinterpret_cast<const LPCWSTR*>(lParam);
    if (texts == nullptr && count != 0) return FALSE;
    bar->tooltips.clear();
    for (size_t i = 0; i < std::min<size_t>(count, kMaxTooltips); ++i) {
        // A null entry still takes its place as an empty text, so that later texts stay matched to
        // their buttons.
        bar->tooltips.emplace_back(texts[i] != nullptr ? texts[i] : u"");
    }
    return TRUE;
}

// FALSE means either disabled or no such button. The id goes through UINT so that a negative one
// is not sign-extended into a wider WPARAM.
LRESULT IsButtonEnabled(HWND hwnd, WPARAM id) {
    for (const TBBUTTON& b : StateOf(hwnd)->buttons) {
        if (IsButton(b) && static_cast<WPARAM>(static_cast<UINT>(b.idCommand)) == id) {
            return IsEnabled(b) ? TRUE : FALSE;
        }
    }
    return FALSE;
}

// Changes the first button with this id and returns TRUE even if it was already in the wanted
// state. FALSE means no button has the id.
LRESULT EnableButton(HWND hwnd, WPARAM id, LPARAM enable) {
    CommandBar* bar = StateOf(hwnd);
    for (TBBUTTON& b : bar->buttons) {
        if (!IsButton(b) || static_cast<WPARAM>(static_cast<UINT>(b.idCommand)) != id) continue;
        // Only the low word is the flag: 1 enables, while 0x10000 disables.
        if (LOWORD(static_cast<uintptr_t>(enable)) != 0) {
            b.fsState = static_cast<BYTE>(b.fsState | TBSTATE_ENABLED);
        } else {
            b.fsState = static_cast<BYTE>(b.fsState & ~TBSTATE_ENABLED);
        }
        RedrawWith(hwnd, Draw);
        return TRUE;
    }
    return FALSE;
}

// Cut a bitmap into 16 x 16 images and add them to the bar's strip.
int32_t AddImages(HWND hwnd, HBITMAP bitmap, int32_t count) {
    // Returns the index of the first new image, to which a caller adds an offset to get a button's
    // iBitmap, or -1 with nothing added. This is reached from outside the window procedure, so the
    // state must be checked here.
    CommandBar* bar = StateOf(hwnd);
    int32_t width = 0;
    int32_t height = 0;
    if (bar == nullptr || !BitmapSize(bitmap, &width, &height)) return -1;
    // Only whole images count: a bitmap 40 wide gives 2 and its last 8 columns are ignored. A
    // count of 0 or less takes all there are.
    int32_t n = width / kImageSize;
    if (count > 0) n = std::min(n, count);
    if (n <= 0 || static_cast<size_t>(n) > kMaxImages - bar->images.size()) return -1;
    HDC memory = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    Surface source{};
    if (previous == nullptr || !ResolveSurface(memory, &source)) {
        DeleteDC(memory);
        return -1;
    }
    const auto first = static_cast<int32_t>(bar->images.size());
    for (int32_t i = 0; i < n; ++i) {
        Image image;
        // Rows that a bitmap lower than 16 pixels does not have stay in the bar's face colour and
        // so blend in.
        image.fill(kFace);
        for (int32_t y = 0; y < std::min(height, kImageSize); ++y) {
            for (int32_t x = 0; x < kImageSize; ++x) {
                image[static_cast<size_t>(y * kImageSize + x)] =
                    source.pixels[static_cast<ptrdiff_t>(y) * source.stride + i * kImageSize + x];
            }
        }
        bar->images.push_back(image);
    }
    // Put the old object back before the context goes, so that the bitmap is no longer selected
    // when the caller deletes it.
    SelectObject(memory, previous);
    DeleteDC(memory);
    RedrawWith(hwnd, Draw);
    return first;
}

// The common controls as a module of their own, so their images load like any bitmap.
HINSTANCE CommonControls() {
    // The table refers to this array and the module to the table, so all three are static: built
    // once, in this order, on the first call, and valid for as long as the handle may be used. The
    // name set here must match the one CommandBar_AddBitmap asks for.
    static const BitmapResource images[] = {[] {
        BitmapResource r = StandardSmallImages();
        r.name = u"IDB_STD_SMALL_COLOR";
        return r;
    }()};
    static const ResourceTable table{images, {}, {}};
    static const Module module{&table};
    return &module;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// What the menus and tooltips ask of the bar

std::vector<RECT> CommandBarTitles(HWND bar) {
    std::vector<RECT> out;
    if (const CommandBar* state = StateOf(bar)) {
        // The loop refers directly to a member of the temporary Layout, which keeps the whole
        // temporary alive until the loop ends.
        for (const RECT& r : LayOut(*state).titles) out.push_back(ToScreen(bar, r));
    }
    return out;
}

std::vector<RECT> CommandBarButtons(HWND bar) {
    std::vector<RECT> out;
    if (const CommandBar* state = StateOf(bar)) {
        for (const RECT& r : LayOut(*state).buttons) out.push_back(ToScreen(bar, r));
    }
    return out;
}

HMENU CommandBarMenu(HWND bar) {
    const CommandBar* state = StateOf(bar);
    return state != nullptr ? state->menu : nullptr;
}

void RedrawCommandBar(HWND bar) {
    if (StateOf(bar) != nullptr) RedrawWith(bar, Draw);
}

// ---------------------------------------------------------------------------------------

namespace {

// The pointer rests on the bar at a point in its client coordinates: the tooltip of the
// menu bar or of the button there.
void OnHover(HWND hwnd, POINT p) {
    const int32_t x = p.x;
    const int32_t y = p.y;
    const CommandBar* bar = StateOf(hwnd);
    // No tooltip while a menu runs or while the bar's top-level window is disabled, as it is
    // behind a modal dialog.
    if (bar == nullptr || MenuRunning() || !IsWindowEnabled(TopLevelOf(hwnd))) return;
    const Layout layout = LayOut(*bar);
    // The first text belongs to the menu bar, then one to each button, separators skipped.
    size_t tip = 0;
    RECT anchor{};
    if (TitleAt(layout, x, y) >= 0) {
        // Every title shares one text, so the anchor spans them all, from the first title's left
        // to the last one's right. A hit on a title means the list is not empty.
        anchor = {layout.titles.front().left, layout.titles.front().top, layout.titles.back().right,
                  layout.titles.back().bottom};
    } else if (const int32_t b = ButtonAt(*bar, layout, x, y); b >= 0) {
        // Counts the real buttons up to and including this one. With a button, a separator and a
        // button, resting on the last gives 2, which skips the menu bar's text at 0 and the first
        // button's at 1.
        for (int32_t i = 0; i <= b; ++i) tip += IsButton(bar->buttons[static_cast<size_t>(i)]) ? 1 : 0;
        anchor = layout.buttons[static_cast<size_t>(b)];
    } else {
        return;
    }
    // A bar given fewer texts than it has buttons shows nothing for the rest.
    if (tip < bar->tooltips.size()) ShowTooltip(hwnd, ToScreen(hwnd, anchor), bar->tooltips[tip]);
}

// F10: the bar's first popup, from the keyboard. FALSE when it has no menu.
LRESULT OnMenuKey(HWND hwnd) {
    if (LookupMenu(CommandBarMenu(hwnd)) == nullptr) return FALSE;
    // Returns only when the menu has closed, so the answer to the key comes after that.
    TrackMenubar(hwnd, 0, true);
    return TRUE;
}

}  // namespace

void RegisterCommandBarClass() {
    RegisterSystemClass({kCommandBarClass, CommandBarProc, GetStockObject(LTGRAY_BRUSH), nullptr, nullptr, 0, true});
}

LRESULT CommandBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        Window* w = LookupWindow(hwnd);
        // A second allocation would leak the first state along with its menu, images and buttons.
        if (w->controlState != nullptr) return 0;  // sent again: the bar stays as it is
        w->controlState = new CommandBar;
        // The window holds only an untyped pointer, so it is given a function that knows the real
        // type and runs the destructor, which frees the menu.
        w->freeControlState = [](void* p) { delete static_cast<CommandBar*>(p); };
        return 0;
    }
    // WM_CREATE has to be dealt with before this test, because until then there is no state. Past
    // this point the handlers can rely on it.
    if (StateOf(hwnd) == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        return PaintWith(hwnd, Draw);
    case WM_LBUTTONDOWN:
        OnPenDown(hwnd, ClientPoint(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnPenMove(hwnd, ClientPoint(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnPenUp(hwnd, ClientPoint(lParam));
        return 0;
    case kMsgHover:
        OnHover(hwnd, ClientPoint(lParam));
        return 0;
    case kMsgMenuKey:
        return OnMenuKey(hwnd);
    case TB_ADDBUTTONS:
        return AddButtons(hwnd, wParam, lParam);
    case TB_SETTOOLTIPS:
        return SetTooltips(hwnd, wParam, lParam);
    case TB_ENABLEBUTTON:
        return EnableButton(hwnd, wParam, lParam);
    case TB_ISBUTTONENABLED:
        return IsButtonEnabled(hwnd, wParam);
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// The bar takes the parent's client width as it is at this moment, so the parent needs its size
// first. For a child window the menu argument carries the control's id. Null when the parent has
// no client rectangle to give.
HWND CommandBar_Create(HINSTANCE /*instance*/, HWND parent, int32_t id) {
    RECT client;
    if (!GetClientRect(parent, &client)) return nullptr;
    return CreateWindowExW(0, kCommandBarClass, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                           kCommandBarHeight, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                           nullptr, nullptr);
}

int32_t CommandBar_Height(HWND commandBar) {
    const Window* w = LookupWindow(commandBar);
    return w != nullptr ? w->Height() : 0;
}

BOOL CommandBar_InsertMenubar(HWND commandBar, HINSTANCE instance, WORD menuId, WORD /*button*/) {
    CommandBar* bar = StateOf(commandBar);
    if (bar == nullptr) return FALSE;
    // The new menu is loaded before the old one is freed, so a failed load leaves the bar with the
    // menu it had.
    const HMENU menu = LoadMenuFromResource(instance, menuId);
    if (menu == nullptr) return FALSE;
    FreeMenu(bar->menu);
    bar->menu = menu;
    RedrawWith(commandBar, Draw);
    return TRUE;
}

HMENU CommandBar_GetMenu(HWND commandBar, WORD /*button*/) { return CommandBarMenu(commandBar); }

int32_t CommandBar_AddBitmap(HWND commandBar, HINSTANCE instance, int32_t bitmapId, int32_t imageCount,
                             int32_t /*imageWidth*/, int32_t /*imageHeight*/) {
    // HINST_COMMCTRL is a marker for the controls' own pictures, of which there is this one set;
    // it is exchanged below for the module that CommonControls builds.
    if (instance == HINST_COMMCTRL && bitmapId != IDB_STD_SMALL_COLOR) return -1;
    const HBITMAP bitmap = instance == HINST_COMMCTRL
                               ? LoadBitmapW(CommonControls(), u"IDB_STD_SMALL_COLOR")
                               : LoadBitmapW(instance, MAKEINTRESOURCEW(bitmapId));
    if (bitmap == nullptr) return -1;
    const int32_t first = AddImages(commandBar, bitmap, imageCount);
    // AddImages copies the pixels, so the bitmap loaded here can go whether or not the images were
    // added.
    DeleteObject(bitmap);
    return first;
}

int32_t CommandBar_AddBitmap(HWND commandBar, HINSTANCE /*instance*/, HBITMAP bitmap, int32_t imageCount,
                             int32_t /*imageWidth*/, int32_t /*imageHeight*/) {
    // Here the bitmap remains the caller's to delete. The width and height arguments are ignored,
    // and the strip is cut into 16 x 16 images whatever they say.
    return AddImages(commandBar, bitmap, imageCount);
}

}  // namespace plat

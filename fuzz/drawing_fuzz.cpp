// Arbitrary sequences of drawing, region, window and message calls with arbitrary
// arguments, on a fresh headless window system for every input: rectangles, points and
// sizes anywhere in 32 bits, any raster operation, texts with any length that stays inside
// their buffer, null, stale and foreign handles, windows of every class created, destroyed,
// shown, hidden and moved, input of every kind (keys with any modifiers), the keyboard
// frame, and the nested loops of menus, drop-down lists, dialogs and message boxes. Whatever
// the calls, nothing may read or write outside the window system's objects (the sanitizers
// watch) and nothing may hang.
//
// Pointers are the one thing kept sound: a pointer argument is null or points at a buffer
// as large as the call is told, as the interface asks of every caller.
#include "platform/backend.h"
#include "platform/user/window_system.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "resources/resources.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace plat;

// Bounds that keep one input's memory and time small; the window system's own bounds
// stay as they are.
constexpr size_t kMaxCreations = 16;
// This counts loads tried in one input, not bitmaps alive: Draw raises the count before
// LoadBitmapW, and deleting a bitmap gives no room back.
constexpr size_t kMaxBitmaps = 32;
// Continue runs calls at depths 0 to 5; at depth 6 it only posts a quit.
constexpr int kMaxNesting = 6;
// AnyText makes buffers one character longer than this, and the buffers for reading text back are
// exactly this long. The lengths passed to calls are bounded by the same number, so change them
// together.
constexpr size_t kTextCapacity = 300;

constexpr const char16_t* kClass = u"Fuzz";
constexpr const char16_t* kClasses[] = {kClass,    u"StatusBar", u"CommandBar",   u"Dialog", u"Static",
                                        u"Button", u"ComboBox",  u"ComboLBox",    u"MenuDropDown",
                                        u"Tooltip", u"Nobody"};
constexpr const char16_t* kBitmapNames[] = {u"BUBBLE20A", u"BUBBLE20E",    u"BLANK20WHITE", u"BTN_NEW_GAME",
                                            u"BTN_STATS", u"BMP_ABOUT",    u"IDB_STD_SMALL_COLOR",
                                            u"",          u"NO_SUCH_BITMAP"};
// Messages whose lParam is a pointer; they are sent only with sound pointers.
constexpr UINT kPointerMessages[] = {WM_SETTEXT,  WM_GETTEXT,     SB_SETTEXT, SB_SETPARTS,
                                     TB_ADDBUTTONS, TB_SETTOOLTIPS, CB_ADDSTRING};
// AnyMessage returns these without comparing them with kPointerMessages, and they go out with any
// number as lParam. A message whose lParam the window system reads through belongs in the list
// above, with a case in SendPointerMessage.
constexpr UINT kMessages[] = {WM_NULL,        WM_CREATE,      WM_DESTROY,       WM_SIZE,
                              WM_ACTIVATE,    WM_PAINT,       WM_CLOSE,         WM_QUIT,
                              WM_HELP,        WM_KEYDOWN,     WM_KEYUP,         WM_CHAR,
                              WM_INITDIALOG,  WM_COMMAND,     WM_MOUSEMOVE,     WM_LBUTTONDOWN,
                              WM_LBUTTONUP,   BM_GETCHECK,    BM_SETCHECK,      CB_GETCURSEL,
                              CB_SETCURSEL,   TB_ENABLEBUTTON, TB_ISBUTTONENABLED, WM_HIBERNATE,
                              kMsgEnableChanged, kMsgMenuKey,   kMsgHover};

// State of one input, shared by all the calls below and by Continue, which the window system calls
// without arguments. It is replaced as a whole before and after each input, so nothing carries
// over.
struct Run {
    // Points at a local of LLVMFuzzerTestOneInput, so it is valid only while that function runs.
    FuzzedDataProvider* data = nullptr;
    std::vector<HWND> windows;  // every window made in this input, destroyed ones too
    std::vector<HDC> contexts;  // every context, released ones too
    std::vector<HGDIOBJ> objects;
    std::vector<bool*> pumps;   // the open pumps of this harness, innermost last
    // Counts attempts, failed ones too, and never goes down. The main window is not counted.
    size_t creations = 0;
    size_t bitmaps = 0;
    int nesting = 0;
};
Run run;

FuzzedDataProvider& Data() { return *run.data; }

bool Flip() { return Data().ConsumeBool(); }

int32_t AnyInt() { return Data().ConsumeIntegral<int32_t>(); }

// Mostly near the screen, sometimes at the ends of 32 bits.
int32_t Coordinate() {
    // Five of the eight values stay near the screen. The extremes are there for sums that leave 32
    // bits: a box at x = INT32_MAX with a width of 360 has its right edge beyond the range. Once
    // the input is used up the provider returns the low end of each range, so this gives
    // INT32_MIN.
    switch (Data().ConsumeIntegralInRange(0, 7)) {
    case 0:
        return INT32_MIN;
    case 1:
        return INT32_MAX;
    case 2:
        return AnyInt();
    default:
        return Data().ConsumeIntegralInRange(-40, 360);
    }
}

RECT AnyRect() { return {Coordinate(), Coordinate(), Coordinate(), Coordinate()}; }

// A rectangle in the storage given, or null.
RECT* AnyRectOrNull(RECT& storage) {
    // The storage is filled even when null is returned. It belongs to the caller and has to
    // outlive the call that gets the pointer.
    storage = AnyRect();
    return Flip() ? &storage : nullptr;
}

// A place and a size, each anywhere.
struct Box {
    int32_t x, y, width, height;
};
// Values in braces are evaluated left to right, unlike function arguments, so the input's bytes
// always map to x, y, width and height in that order.
Box AnyBox() { return {Coordinate(), Coordinate(), Coordinate(), Coordinate()}; }

// One value in six gives null, one gives a made-up 32-bit number, and the other four give a handle
// from the list. Entries are never taken out of the lists, which is how destroyed windows and
// released contexts keep coming up. With the input used up the answer is null.
template <typename Handle>
Handle Pick(const std::vector<Handle>& made) {
    switch (Data().ConsumeIntegralInRange(0, 5)) {
    case 0:
        return nullptr;
    case 1:
        return reinterpret_cast<Handle>(static_cast<uintptr_t>(Data().ConsumeIntegral<uint32_t>()));
    default:
        if (made.empty()) return nullptr;
        return made[Data().ConsumeIntegralInRange<size_t>(0, made.size() - 1)];
    }
}

HWND AnyWindow() { return Pick(run.windows); }
HDC AnyContext() { return Pick(run.contexts); }

HGDIOBJ AnyObject() {
    // The range starts at -1, below the first stock object, so a bad index is tried too.
    if (Data().ConsumeIntegralInRange(0, 3) == 0) return GetStockObject(Data().ConsumeIntegralInRange(-1, 9));
    return Pick(run.objects);
}

// Failed creations are dropped here, since Pick supplies null by itself. The same window may be
// kept several times; that only makes it more likely to be picked.
void Keep(HWND hwnd) {
    if (hwnd != nullptr) run.windows.push_back(hwnd);
}

HINSTANCE AnyModule() {
    switch (Data().ConsumeIntegralInRange(0, 2)) {
    case 0:
        return nullptr;
    case 1:
        return HINST_COMMCTRL;
    default:
        return korvane::ProgramInstance();
    }
}

// A text with its terminator in a buffer of kTextCapacity + 1 characters.
std::u16string AnyText() {
    const size_t length = Data().ConsumeIntegralInRange<size_t>(0, kTextCapacity);
    std::u16string text;
    for (size_t i = 0; i < length && Data().remaining_bytes() > 0; ++i) {
        // The second choice can be any 16-bit unit, so a text may hold a zero in the middle or
        // half of a surrogate pair.
        text.push_back(Flip() ? static_cast<char16_t>(Data().ConsumeIntegralInRange(0x20, 0x7E))
                              : Data().ConsumeIntegral<char16_t>());
    }
    // At most 300 characters were added, so growing to 301 always leaves at least one zero at the
    // end. A text of 5 characters gets 296 zeros, and a call told any length up to 300 still reads
    // inside the buffer.
    text.resize(kTextCapacity + 1, u'\0');
    return text;
}

// Mostly the keys something answers (dialogs, menus, lists, the F keys), sometimes any.
UINT AnyKey() {
    constexpr UINT kKeys[] = {VK_RETURN, VK_ESCAPE, VK_TAB,  VK_SPACE, VK_LEFT, VK_UP,
                              VK_RIGHT,  VK_DOWN,   VK_F1,   VK_F10,   'N',     'Z'};
    if (Flip()) return kKeys[Data().ConsumeIntegralInRange<size_t>(0, std::size(kKeys) - 1)];
    return Data().ConsumeIntegral<UINT>();
}

// Callers pair the result with arbitrary numbers as wParam and lParam, so a pointer message drawn
// by chance has to be replaced. WM_NULL takes its place rather than a second draw, which keeps the
// bytes used per message bounded.
UINT AnyMessage() {
    if (Flip()) return kMessages[Data().ConsumeIntegralInRange<size_t>(0, std::size(kMessages) - 1)];
    const UINT message = Data().ConsumeIntegral<UINT>();
    for (UINT pointerMessage : kPointerMessages) {
        if (message == pointerMessage) return WM_NULL;
    }
    return message;
}

// Any command closes the dialog, with the command's number as its result, so a button press is
// enough to leave the dialog's loop. FALSE leaves all other messages to the default handling.
INT_PTR FuzzDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND) return EndDialog(dialog, static_cast<INT_PTR>(LOWORD(wParam)));
    return FALSE;
}

LRESULT FuzzWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Declared early because the calls recurse: RunOps runs Loop, a loop that would wait runs
// Continue, and Continue runs RunOps again. Paint calls it directly as well.
void RunOps(size_t count);

// What the headless back end runs when a loop would wait: the next calls of the input,
// made from inside that loop. With the input used up (or nested too deep), a quit ends
// every loop.
void Continue() {
    headless::Then(Continue);  // for a loop that one of these calls opens
    // The nesting count is the number of Continue calls now on the stack, each made from inside a
    // loop that an earlier call opened. Without this limit an input that keeps opening dialogs
    // could use up the stack.
    if (Data().remaining_bytes() == 0 || run.nesting >= kMaxNesting) {
        PostQuitMessage(0);
        return;
    }
    ++run.nesting;
    // Drawing the count alone takes a byte, so each pass shortens the input. However often the
    // loops come back here, the branch above that posts the quit is reached in the end.
    RunOps(Data().ConsumeIntegralInRange<size_t>(1, 8));
    --run.nesting;
}

// ---------------------------------------------------------------------------------------
// The calls

void CreateAny() {
    if (run.creations >= kMaxCreations) return;
    // Counted before the attempt, so failed creations use up the allowance too.
    ++run.creations;
    switch (Data().ConsumeIntegralInRange(0, 5)) {
    case 0:
        // The temporary text lives until the end of the full expression, so its pointer holds for
        // the whole call but not after it.
        Keep(CreateStatusWindowW(static_cast<LONG>(Data().ConsumeIntegral<uint32_t>()),
                                 Flip() ? AnyText().c_str() : nullptr, AnyWindow(), Data().ConsumeIntegral<UINT>()));
        return;
    case 1: {
        // The bar is not checked: if creation fails, Keep drops the null, but the menu and bitmap
        // calls below still run on it.
        const HWND bar = CommandBar_Create(AnyModule(), AnyWindow(), AnyInt());
        Keep(bar);
        CommandBar_InsertMenubar(bar, AnyModule(), static_cast<WORD>(Flip() ? korvane::IDR_MAIN_MENU : AnyInt()), 0);
        if (Flip()) {
            CommandBar_AddBitmap(bar, AnyModule(), Flip() ? IDB_STD_SMALL_COLOR : AnyInt(), AnyInt(), 0, 0);
        } else {
            // Without a module, the bitmap's handle is passed in place of a resource number.
            CommandBar_AddBitmap(bar, nullptr, AnyObject(), AnyInt(), 0, 0);
        }
        return;
    }
    // Four of the six values land here, so most attempts make a window of a class from the list.
    default: {
        const char16_t* className = kClasses[Data().ConsumeIntegralInRange<size_t>(0, std::size(kClasses) - 1)];
        // Half of the styles are arbitrary bits; the rest are plain visible child or popup
        // windows, so that enough windows can be seen, painted and tapped.
        const DWORD style = Flip() ? Data().ConsumeIntegral<DWORD>()
                                   : (Flip() ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE);
        const Box b = AnyBox();
        const HWND parent = AnyWindow();
        // For a child window the menu argument carries its id. The 16-bit range is the one
        // GetDlgItem, SendDlgItemMessageW and SetDlgItemTextW draw from below, so a lookup can hit
        // a window made here.
        const auto id = reinterpret_cast<HMENU>(static_cast<intptr_t>(Data().ConsumeIntegral<int16_t>()));
        const std::u16string text = AnyText();
        Keep(CreateWindowExW(Data().ConsumeIntegral<DWORD>(), className, Flip() ? text.c_str() : nullptr, style,
                             b.x, b.y, b.width, b.height, parent, id, nullptr, nullptr));
        return;
    }
    }
}

void ChangeWindow() {
    const HWND hwnd = AnyWindow();
    switch (Data().ConsumeIntegralInRange(0, 13)) {
    case 0:
        DestroyWindow(hwnd);
        return;
    case 1:
        ShowWindow(hwnd, Data().ConsumeIntegralInRange(-1, 6));
        return;
    case 2: {
        const Box b = AnyBox();
        MoveWindow(hwnd, b.x, b.y, b.width, b.height, Flip());
        return;
    }
    case 3:
        EnableWindow(hwnd, Flip());
        return;
    case 4:
        SetFocus(hwnd);
        return;
    case 5:
        SetForegroundWindow(hwnd);
        return;
    case 6:
        SetWindowTextW(hwnd, Flip() ? AnyText().c_str() : nullptr);
        return;
    case 7: {
        std::array<WCHAR, kTextCapacity> buffer{};
        // The count may be negative or zero but is never above 300, the size of the buffer.
        GetWindowTextW(hwnd, Flip() ? buffer.data() : nullptr,
                       Data().ConsumeIntegralInRange<int32_t>(-3, static_cast<int32_t>(buffer.size())));
        return;
    }
    case 8: {
        RECT r;
        if (Flip()) {
            GetClientRect(hwnd, Flip() ? &r : nullptr);
        } else {
            GetWindowRect(hwnd, Flip() ? &r : nullptr);
        }
        return;
    }
    case 9:
        // This also brings in windows the harness did not create itself, such as the controls of a
        // dialog, so later calls can be aimed at them.
        Keep(GetDlgItem(hwnd, Data().ConsumeIntegral<int16_t>()));
        Keep(GetParent(hwnd));
        return;
    case 10:
        FindWindowW(Flip() ? kClass : nullptr, Flip() ? AnyText().c_str() : nullptr);
        return;
    case 11: {
        RECT r;
        SetKeyboardFrame(hwnd, AnyRectOrNull(r));
        // A check that takes the frame away before the screen is shown, or none.
        SetKeyboardFrameCheck(Flip() ? +[] { SetKeyboardFrame(nullptr, nullptr); } : nullptr);
        return;
    }
    case 12: {
        RECT r;
        GetKeyboardFrame(hwnd, Flip() ? &r : nullptr);
        GetKeyState(AnyInt());
        return;
    }
    default:
        // The window is any one from the list, so this can end an open dialog from inside its own
        // loop, or hit a window that is no dialog at all.
        EndDialog(hwnd, AnyInt());
        return;
    }
}

// A message with a pointer in lParam, with a sound pointer.
LRESULT SendPointerMessage(HWND hwnd, UINT message) {
    // These messages are sent and never posted: PostMessageW returns before the message is
    // handled, and by then the text and the arrays in this function would be gone.
    std::u16string text = AnyText();
    const LPARAM textParam = Flip() ? reinterpret_cast<LPARAM>(text.c_str()) : 0;
    switch (message) {
    case WM_GETTEXT: {
        std::array<WCHAR, kTextCapacity> buffer{};
        // Here wParam is the capacity of the buffer, so it must not exceed the buffer's 300
        // characters.
        return SendMessageW(hwnd, message, Data().ConsumeIntegralInRange<WPARAM>(0, buffer.size()),
                            Flip() ? reinterpret_cast<LPARAM>(buffer.data()) : 0);
    }
    case SB_SETPARTS: {
        std::array<int32_t, 20> edges{};
        // All 20 edges are filled whatever count is passed, so the count can be drawn freely up to
        // 20. The values are in no order and may run backwards.
        for (int32_t& e : edges) e = Coordinate();
        return SendMessageW(hwnd, message, Data().ConsumeIntegralInRange<WPARAM>(0, edges.size()),
                            Flip() ? reinterpret_cast<LPARAM>(edges.data()) : 0);
    }
    case TB_ADDBUTTONS: {
        std::array<TBBUTTON, 40> buttons{};
        const size_t count = Data().ConsumeIntegralInRange<size_t>(0, buttons.size());
        // Only the buttons counted are filled, and the same count goes into wParam, so the
        // receiver is told of no entry beyond them.
        for (size_t i = 0; i < count; ++i) {
            buttons[i] = {Data().ConsumeIntegralInRange(-2, 20), Data().ConsumeIntegral<int16_t>(),
                          Data().ConsumeIntegral<BYTE>(), Data().ConsumeIntegral<BYTE>(), 0, 0};
        }
        return SendMessageW(hwnd, message, count, Flip() ? reinterpret_cast<LPARAM>(buttons.data()) : 0);
    }
    case TB_SETTOOLTIPS: {
        std::array<LPCWSTR, 40> texts{};
        const size_t count = Data().ConsumeIntegralInRange<size_t>(0, texts.size());
        // All entries that are not null share one text, which lives until the message has been
        // answered.
        for (size_t i = 0; i < count; ++i) texts[i] = Flip() ? text.c_str() : nullptr;
        return SendMessageW(hwnd, message, count, Flip() ? reinterpret_cast<LPARAM>(texts.data()) : 0);
    }
    default:  // WM_SETTEXT, SB_SETTEXT, CB_ADDSTRING: a text or null
        return SendMessageW(hwnd, message, static_cast<WPARAM>(Data().ConsumeIntegral<uint32_t>()), textParam);
    }
}

// Cases 1 to 3 pass bare numbers as parameters and so must take their message from AnyMessage;
// pointer messages go through case 0.
void Message() {
    const HWND hwnd = AnyWindow();
    switch (Data().ConsumeIntegralInRange(0, 4)) {
    case 0:
        SendPointerMessage(hwnd, kPointerMessages[Data().ConsumeIntegralInRange<size_t>(0, std::size(kPointerMessages) - 1)]);
        return;
    case 1: {
        const UINT message = AnyMessage();
        SendMessageW(hwnd, message, static_cast<WPARAM>(Data().ConsumeIntegral<uint64_t>()),
                     static_cast<LPARAM>(Data().ConsumeIntegral<int64_t>()));
        return;
    }
    case 2: {
        // A posted message waits in the queue until some loop takes it, by which time its window
        // may have been destroyed.
        const UINT message = AnyMessage();
        PostMessageW(hwnd, message, static_cast<WPARAM>(Data().ConsumeIntegral<uint64_t>()),
                     static_cast<LPARAM>(Data().ConsumeIntegral<int64_t>()));
        return;
    }
    case 3: {
        const UINT message = AnyMessage();
        SendDlgItemMessageW(hwnd, Data().ConsumeIntegral<int16_t>(), message,
                            static_cast<WPARAM>(Data().ConsumeIntegral<uint32_t>()), AnyInt());
        return;
    }
    default:
        SetDlgItemTextW(hwnd, Data().ConsumeIntegral<int16_t>(), Flip() ? AnyText().c_str() : nullptr);
        return;
    }
}

void Input() {
    // The point is drawn before the choice, so keys, activation and closing use up its bytes too.
    const int32_t x = Coordinate();
    const int32_t y = Coordinate();
    switch (Data().ConsumeIntegralInRange(0, 8)) {
    case 0:
        input::PenDown(x, y);
        return;
    case 1:
        input::PenMove(x, y);
        return;
    case 2:
        input::PenUp(x, y);
        return;
    case 3:
        // A whole tap at one point. Separate pen calls draw their own coordinates and would seldom
        // meet in the same place.
        input::PenDown(x, y);
        input::PenUp(x, y);
        return;
    case 4:
        input::KeyDown(AnyKey(), Data().ConsumeIntegral<uint32_t>());
        return;
    case 5:
        input::CloseRequest();
        return;
    case 6:
        input::Activate(Flip());
        return;
    case 7:
        input::Hover(x, y);
        return;
    default:
        input::HoverEnd();
        return;
    }
}

void Draw() {
    HDC dc = AnyContext();
    switch (Data().ConsumeIntegralInRange(0, 8)) {
    case 0: {
        RECT r;
        FillRect(dc, AnyRectOrNull(r), AnyObject());
        return;
    }
    case 1: {
        std::array<POINT, 64> points{};
        const size_t filled = Data().ConsumeIntegralInRange<size_t>(0, points.size());
        for (size_t i = 0; i < filled; ++i) points[i] = {Coordinate(), Coordinate()};
        // The count goes up to the number of points filled, not the size of the array: with 10
        // points filled it is between -2 and 10.
        Polyline(dc, Flip() ? points.data() : nullptr,
                 Data().ConsumeIntegralInRange<int32_t>(-2, static_cast<int32_t>(filled)));
        return;
    }
    case 2: {
        const Box b = AnyBox();
        const HDC source = AnyContext();
        const int32_t sx = Coordinate();
        const int32_t sy = Coordinate();
        BitBlt(dc, b.x, b.y, b.width, b.height, source, sx, sy, Flip() ? SRCCOPY : Data().ConsumeIntegral<DWORD>());
        return;
    }
    case 3: {
        const std::u16string text = AnyText();
        RECT r;
        RECT* rect = AnyRectOrNull(r);
        // A length of -1 asks for the text up to its terminator, which AnyText guarantees; the
        // largest, 300, stays within its 301 characters.
        const int32_t length = Data().ConsumeIntegralInRange<int32_t>(-3, static_cast<int32_t>(kTextCapacity));
        DrawTextW(dc, Flip() ? text.c_str() : nullptr, length, rect, Data().ConsumeIntegral<UINT>());
        return;
    }
    case 4:
        SelectObject(dc, AnyObject());
        return;
    case 5:
        // The handle stays in the list, so a deleted object can be selected, filled with or
        // deleted again later. Stock objects are tried here as well.
        DeleteObject(AnyObject());
        return;
    case 6:
        if (run.bitmaps < kMaxBitmaps) {
            ++run.bitmaps;
            const LPCWSTR name = Flip() ? kBitmapNames[Data().ConsumeIntegralInRange<size_t>(0, std::size(kBitmapNames) - 1)]
                                        : MAKEINTRESOURCEW(Data().ConsumeIntegral<int16_t>());
            if (HBITMAP b = LoadBitmapW(AnyModule(), name)) run.objects.push_back(b);
        }
        return;
    case 7:
        if (Flip()) {
            DeleteDC(dc);
        } else {
            // The window is picked independently of the context, so the two often do not belong
            // together.
            ReleaseDC(AnyWindow(), dc);
        }
        return;
    default:
        if (HDC made = Flip() ? GetDC(AnyWindow()) : CreateCompatibleDC(dc)) run.contexts.push_back(made);
        return;
    }
}

void Paint() {
    const HWND hwnd = AnyWindow();
    switch (Data().ConsumeIntegralInRange(0, 4)) {
    case 0: {
        RECT r;
        InvalidateRect(hwnd, AnyRectOrNull(r), Flip());
        return;
    }
    case 1: {
        RECT r;
        ValidateRect(hwnd, AnyRectOrNull(r));
        return;
    }
    case 2:
        UpdateWindow(hwnd);
        return;
    case 3: {
        // Zeroed because BeginPaint may get null while EndPaint gets the structure; EndPaint then
        // reads zeros and not leftovers of the stack.
        PAINTSTRUCT ps{};
        // The context stays in the list after EndPaint, so later calls also try it once painting
        // is over.
        if (HDC dc = BeginPaint(hwnd, Flip() ? &ps : nullptr)) run.contexts.push_back(dc);
        // These calls may destroy the very window being painted, so EndPaint can meet a stale
        // handle.
        if (Flip()) RunOps(Data().ConsumeIntegralInRange<size_t>(0, 3));  // drawing while painting
        EndPaint(hwnd, Flip() ? &ps : nullptr);
        return;
    }
    default:
        ComposeScreen();
        return;
    }
}

// Loops of their own: a pump of this harness, dialogs, message boxes and menus.
void Loop() {
    switch (Data().ConsumeIntegralInRange(0, 5)) {
    case 0: {
        bool done = false;
        // The flag is a local, so it must leave the list as soon as the loop returns. Loops return
        // in the reverse order of opening, so the last entry is always the innermost pump still
        // running.
        run.pumps.push_back(&done);
        RunModalLoop(done);
        run.pumps.pop_back();
        return;
    }
    case 1:
        if (!run.pumps.empty()) *run.pumps.back() = true;  // the innermost pump ends once back in it
        return;
    case 2: {
        const HINSTANCE module = korvane::ProgramInstance();
        // The range is wider than a list of known dialogs would be, and the result is not checked,
        // so an id without a template goes on into the two calls below.
        const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(Data().ConsumeIntegralInRange(999, 1081)), RT_DIALOG);
        const auto* dialogTemplate = static_cast<const DLGTEMPLATE*>(LoadResource(module, found));
        // The dialog's loop is kept going by Continue. It ends through FuzzDialogProc, through an
        // EndDialog made by ChangeWindow, or through a quit; with no procedure given, only the
        // window system's own handling and the last two are left.
        DialogBoxIndirectParamW(module, dialogTemplate, AnyWindow(), Flip() ? FuzzDialogProc : nullptr, AnyInt());
        return;
    }
    case 3: {
        const std::u16string text = AnyText();
        const std::u16string caption = AnyText();
        MessageBoxW(AnyWindow(), Flip() ? text.c_str() : nullptr, Flip() ? caption.c_str() : nullptr,
                    Data().ConsumeIntegral<UINT>());
        return;
    }
    case 4:
        // A quit in the middle of an input, which can end an open loop before its own condition is
        // met.
        PostQuitMessage(AnyInt());
        return;
    default: {
        const HMENU menu = CommandBar_GetMenu(AnyWindow(), 0);
        EnableMenuItem(menu, Data().ConsumeIntegralInRange<UINT>(100, 111), Data().ConsumeIntegral<UINT>());
        GetMenuState(menu, Data().ConsumeIntegral<UINT>(), 0);
        CommandBar_Height(AnyWindow());
        return;
    }
    }
}

// The count is an upper limit. All levels read the same input, so a nested run takes bytes away
// from the outer one, and once they are gone every level stops. Each round takes at least one byte
// for its choice, which is why even SIZE_MAX ends.
void RunOps(size_t count) {
    for (size_t i = 0; i < count && Data().remaining_bytes() > 0; ++i) {
        switch (Data().ConsumeIntegralInRange(0, 6)) {
        case 0:
            CreateAny();
            break;
        case 1:
            ChangeWindow();
            break;
        case 2:
            Message();
            break;
        case 3:
            Input();
            break;
        case 4:
            Draw();
            break;
        case 5:
            Paint();
            break;
        default:
            Loop();
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    // Comes first: the class and the windows below have to be made in the fresh window system,
    // which is also why the class is registered for each input.
    headless::Install();
    headless::SetLogging(false);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = FuzzWindowProc;
    windowClass.hbrBackground = GetStockObject(WHITE_BRUSH);
    windowClass.lpszClassName = kClass;
    RegisterClassW(&windowClass);
    run = Run{};
    // Has to be set before Continue is armed or any call runs, since all of them draw from it.
    run.data = &data;
    // The main window, as a program has one.
    Keep(CreateWindowExW(0, kClass, u"Korvane", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr));
    headless::Then(Continue);
    // Runs until the input is used up.
    RunOps(SIZE_MAX);
    // Whatever loop is left would only wait: the input is used up.
    ResetWindowSystem();
    // Drops the pointer to the local provider, and with it the handles of a window system that has
    // just been reset.
    run = Run{};
    return 0;
}

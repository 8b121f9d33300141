// Keys in the window system: which host keys reach the program, the modifiers a key's
// message is handled with, the keyboard frame over a window, and the focus mark of controls.
#include "platform/user/dialog_manager.h"
#include "platform/shared/keys.h"
#include "tests/platform/platform_test_support.h"

#include <array>
#include <cstring>
#include <memory>

namespace plat::testing {
namespace {

constexpr uint32_t kShift = input::kShift;
constexpr uint32_t kCtrl = input::kControl;
constexpr uint32_t kAlt = input::kAlt;

// ---------------------------------------------------------------------------------------
// The host's keys

TEST(HostKeys, OnlyTheProgramsKeysReachItOnlyArrowsRepeatAndAltIsTheDesktops) {
    struct Case {
        UINT key;
        uint32_t modifiers;
        bool repeat;
        bool reaches;
    };
    const Case cases[] = {
        {VK_F1, 0, false, true},          {VK_F10, 0, false, true},
        {VK_RETURN, 0, false, true},      {VK_ESCAPE, 0, false, true},
        {VK_TAB, 0, false, true},         {VK_TAB, kShift, false, true},
        {VK_SPACE, 0, false, true},       {VK_LEFT, 0, false, true},
        {VK_UP, kShift, false, true},     {VK_RIGHT, kCtrl, false, true},
        {VK_DOWN, 0, false, true},
        // Held down: the arrows repeat, nothing else does.
        {VK_LEFT, 0, true, true},         {VK_DOWN, 0, true, true},
        {VK_RETURN, 0, true, false},      {VK_SPACE, 0, true, false},
        {VK_TAB, 0, true, false},         {'Z', kCtrl, true, false},
        // Letters only with Ctrl.
        {'N', kCtrl, false, true},        {'Z', kCtrl | kShift, false, true},
        {'Q', kCtrl, false, true},        {'A', kCtrl, false, true},
        {'N', 0, false, false},           {'Z', kShift, false, false},
        // Alt combinations are the desktop's.
        {VK_F1, kAlt, false, false},      {VK_RETURN, kAlt, false, false},
        {'N', kCtrl | kAlt, false, false}, {VK_LEFT, kAlt, true, false},
        // Keys the program has no use for, and keys that are only modifiers.
        {0, 0, false, false},             {0x7A /* F11 */, 0, false, false},
        {0x7B /* F12 */, 0, false, false}, {'1', kCtrl, false, false},
        {VK_SHIFT, kShift, false, false}, {VK_CONTROL, kCtrl, false, false},
        {VK_MENU, kAlt, false, false},    {0xFFFFFFFF, kCtrl, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shared::keys::Reaches(c.key, c.modifiers, c.repeat), c.reaches)
            << "key " << c.key << " modifiers " << c.modifiers << " repeat " << c.repeat;
    }
}

class Keys : public WindowTest {};

TEST_F(Keys, ADeliveredKeyIsHandledWithItsModifiersAndPenInputHasNone) {
    const HWND main = Main();
    Pump();
    seen.clear();
    std::vector<std::array<SHORT, 4>> states;  // Shift, Ctrl, Alt, and a key that is no modifier
    react = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_KEYDOWN || message == WM_LBUTTONDOWN) {
            states.push_back({GetKeyState(static_cast<int32_t>(VK_SHIFT)), GetKeyState(static_cast<int32_t>(VK_CONTROL)),
                              GetKeyState(static_cast<int32_t>(VK_MENU)), GetKeyState('Z')});
        }
        return false;
    };
    EXPECT_FALSE(shared::keys::Deliver('Z', kAlt | kCtrl, false)) << "left to the desktop";
    EXPECT_TRUE(shared::keys::Deliver('Z', kCtrl | kShift, false));
    headless::Key(VK_TAB, kShift);
    headless::Key(VK_TAB, kAlt);
    headless::Tap(10, 100);
    headless::Key(VK_TAB);
    Pump();
    const std::vector<std::array<SHORT, 4>> expected = {
        {-0x8000, -0x8000, 0, 0}, {-0x8000, 0, 0, 0}, {0, 0, -0x8000, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    EXPECT_EQ(states, expected);
    EXPECT_EQ(Messages(main), (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN, WM_KEYDOWN, WM_LBUTTONDOWN,
                                                 WM_LBUTTONUP, WM_KEYDOWN}));
    EXPECT_EQ(seen[0].wParam, static_cast<WPARAM>('Z'));
}

// ---------------------------------------------------------------------------------------
// The keyboard frame

constexpr uint32_t kBlue = 0x1060FF;

// The frame round (20, 30)-(40, 50) of a window at the screen's origin: a white ring just
// outside the rectangle and two blue ones outside that.
void ExpectFrameRound(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const Screen& s = ComposeScreen();
    for (int32_t x = left; x < right; ++x) {
        EXPECT_EQ(s.At(x, top - 1), kWhite) << x;
        EXPECT_EQ(s.At(x, top - 2), kBlue) << x;
        EXPECT_EQ(s.At(x, bottom + 2), kBlue) << x;
    }
    for (int32_t y = top - 3; y < bottom + 3; ++y) {
        EXPECT_EQ(s.At(left - 3, y), kBlue) << y;
        EXPECT_EQ(s.At(right + 2, y), kBlue) << y;
    }
    EXPECT_NE(s.At(left - 4, top), kBlue);
    EXPECT_NE(s.At(right + 3, top), kBlue);
}

int32_t BluePixels() {
    int32_t n = 0;
    for (uint32_t p : ComposeScreen().pixels) n += p == kBlue ? 1 : 0;
    return n;
}

// Pixels of black everywhere, so the white ring shows too.
void Blacken(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    const RECT all{0, 0, 240, 320};
    FillRect(dc, &all, GetStockObject(BLACK_BRUSH));
    ReleaseDC(hwnd, dc);
}

TEST_F(Keys, TheFrameIsDrawnWhereTheScreenIsComposedAndNeverIntoTheWindow) {
    const HWND main = Main();
    Pump();
    Blacken(main);
    auto before = std::make_unique<Screen>(ComposeScreen());
    const std::vector<uint32_t> pixels = LookupWindow(main)->pixels;

    const RECT cell{20, 30, 40, 50};
    ASSERT_TRUE(SetKeyboardFrame(main, &cell));
    RECT got{};
    ASSERT_TRUE(GetKeyboardFrame(main, &got));
    EXPECT_EQ(std::memcmp(&got, &cell, sizeof got), 0);
    ExpectFrameRound(20, 30, 40, 50);
    EXPECT_EQ(BluePixels(), (4 * 24 - 4) + (4 * 26 - 4));
    EXPECT_EQ(ComposeScreen().At(30, 40), kBlack) << "the rectangle itself shows the window";
    EXPECT_EQ(LookupWindow(main)->pixels, pixels);

    // Moved: drawn at the new place only. Taken away: the window's picture as it was.
    const RECT next{60, 30, 80, 50};
    ASSERT_TRUE(SetKeyboardFrame(main, &next));
    ExpectFrameRound(60, 30, 80, 50);
    EXPECT_EQ(BluePixels(), (4 * 24 - 4) + (4 * 26 - 4));
    ASSERT_TRUE(SetKeyboardFrame(main, nullptr));
    EXPECT_FALSE(GetKeyboardFrame(main, nullptr));
    EXPECT_EQ(std::memcmp(ComposeScreen().pixels, before->pixels, sizeof before->pixels), 0);
}

TEST_F(Keys, TheFrameIsUnderTheWindowsChildrenAndEveryWindowAboveAndInsideItsClientArea) {
    const HWND main = Main();
    const HWND child = Child(main, 1, 0, 0, 30, 320);  // over the frame's left side
    Pump();
    const RECT cell{20, 30, 40, 50};
    ASSERT_TRUE(SetKeyboardFrame(main, &cell));
    EXPECT_NE(ComposeScreen().At(17, 40), kBlue);
    EXPECT_EQ(ComposeScreen().At(42, 40), kBlue);
    const HWND popup = Popup(main, 10, 20, 50, 50);
    Pump();
    EXPECT_EQ(BluePixels(), 0);
    DestroyWindow(popup);
    DestroyWindow(child);
    Pump();
    ExpectFrameRound(20, 30, 40, 50);

    // At the screen's edge and far beyond it: what lies inside the window, and nothing else.
    const RECT corner{0, 0, 10, 10};
    ASSERT_TRUE(SetKeyboardFrame(main, &corner));
    EXPECT_EQ(BluePixels(), (12 + 11) + (13 + 12));  // the bottom and right sides of two rings
    const RECT far{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    ASSERT_TRUE(SetKeyboardFrame(main, &far));
    EXPECT_EQ(BluePixels(), 0);
}

TEST_F(Keys, TheFrameDoesNotShowWhileItsWindowIsDisabledAndGoesWithTheWindow) {
    const HWND main = Main();
    Pump();
    const RECT cell{20, 30, 40, 50};
    ASSERT_TRUE(SetKeyboardFrame(main, &cell));
    EnableWindow(main, FALSE);
    EXPECT_EQ(BluePixels(), 0);
    EXPECT_TRUE(GetKeyboardFrame(main, nullptr)) << "kept for when it is enabled again";
    EnableWindow(main, TRUE);
    ExpectFrameRound(20, 30, 40, 50);

    // On a child: not while the child, or the window it is part of, is disabled.
    const HWND child = Child(main, 1, 0, 0, 100, 100);
    Pump();
    ASSERT_TRUE(SetKeyboardFrame(child, &cell));
    ExpectFrameRound(20, 30, 40, 50);
    EnableWindow(main, FALSE);
    EXPECT_EQ(BluePixels(), 0);
    EnableWindow(main, TRUE);
    EnableWindow(child, FALSE);
    EXPECT_EQ(BluePixels(), 0);
    EnableWindow(child, TRUE);
    ExpectFrameRound(20, 30, 40, 50);

    // Whether the screen is shown again: enabling and disabling change what it shows.
    headless::Then([] {});
    Pump();
    const size_t shown = headless::PresentCount();
    EnableWindow(main, FALSE);
    Pump();
    EXPECT_EQ(headless::PresentCount(), shown + 1);
    DestroyWindow(main);
    EXPECT_FALSE(GetKeyboardFrame(main, nullptr));
    const HWND again = Main();
    Pump();
    EXPECT_FALSE(GetKeyboardFrame(again, nullptr));
    EXPECT_EQ(BluePixels(), 0);
}

TEST_F(Keys, OneFrameAtATimeAndBadArgumentsChangeNothing) {
    const HWND main = Main();
    const HWND popup = Popup(main, 100, 100, 100, 100);
    Pump();
    const RECT cell{20, 30, 40, 50};
    const RECT empty{40, 30, 40, 50};
    ASSERT_TRUE(SetKeyboardFrame(main, &cell));
    EXPECT_FALSE(SetKeyboardFrame(main, &empty));
    EXPECT_FALSE(SetKeyboardFrame(nullptr, &cell));
    EXPECT_FALSE(SetKeyboardFrame(reinterpret_cast<HWND>(uintptr_t{0xDEAD}), &cell));
    EXPECT_FALSE(SetKeyboardFrame(popup, nullptr)) << "not the popup's to take away";
    EXPECT_FALSE(GetKeyboardFrame(nullptr, nullptr));
    ExpectFrameRound(20, 30, 40, 50);

    ASSERT_TRUE(SetKeyboardFrame(popup, &cell));  // moves over to the popup
    EXPECT_FALSE(GetKeyboardFrame(main, nullptr));
    EXPECT_TRUE(GetKeyboardFrame(popup, nullptr));
    ExpectFrameRound(120, 130, 140, 150);
    EXPECT_TRUE(SetKeyboardFrame(nullptr, nullptr)) << "off whichever window has it";
    EXPECT_FALSE(GetKeyboardFrame(popup, nullptr));
}

TEST_F(Keys, PenInputTakesTheFrameAwayAndKeysLeaveIt) {
    const HWND main = Main();
    Pump();
    const RECT cell{20, 30, 40, 50};
    for (const int pen : {0, 1, 2}) {
        SCOPED_TRACE(pen);
        ASSERT_TRUE(SetKeyboardFrame(main, &cell));
        headless::Key(VK_RIGHT);
        headless::Key('Z', kCtrl);
        Pump();
        EXPECT_TRUE(GetKeyboardFrame(main, nullptr));
        // Down, or a move or a lift on their own (a pen held since before), anywhere.
        if (pen == 0) headless::PenDown(300, 400);
        if (pen == 1) headless::Then([] { input::PenMove(5, 5); });
        if (pen == 2) headless::PenUp(5, 5);
        Pump();
        EXPECT_FALSE(GetKeyboardFrame(main, nullptr));
        headless::PenUp(5, 5);
        Pump();
    }
}

// ---------------------------------------------------------------------------------------
// The focus mark

// Black pixels of a control on the screen.
int32_t Ink(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    const Screen& s = ComposeScreen();
    int32_t n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        for (int32_t x = r.left; x < r.right; ++x) n += s.At(x, y) == kBlack ? 1 : 0;
    }
    return n;
}

TEST_F(Keys, TheFocusMarkShowsOnceKeysAreUsedMovesWithTheFocusAndGoesWithThePen) {
    const HWND main = Main();
    auto button = [main](int32_t id, int32_t top) {
        return CreateWindowExW(0, kButtonClass, u"Go", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 10,
                               top, 60, 20, main, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                               nullptr);
    };
    const HWND first = button(1, 10);
    const HWND second = button(2, 40);
    Pump();
    const int32_t plain = Ink(first);
    ASSERT_EQ(Ink(second), plain);

    SetFocus(first);
    Pump();
    EXPECT_EQ(Ink(first), plain) << "no mark before the keys are used";
    EXPECT_FALSE(ShowsFocusMark(first));

    headless::Key(VK_F1);  // any key
    Pump();
    EXPECT_TRUE(ShowsFocusMark(first));
    const int32_t marked = Ink(first);
    EXPECT_GT(marked, plain);
    EXPECT_EQ(Ink(second), plain);

    SetFocus(second);
    EXPECT_EQ(Ink(first), plain);
    EXPECT_EQ(Ink(second), marked);

    headless::Tap(200, 300);  // the pen, away from both
    Pump();
    EXPECT_FALSE(ShowsFocusMark(second));
    EXPECT_EQ(Ink(second), plain);
    EXPECT_EQ(GetFocus(), second) << "the focus stays; only its mark goes";
}

}  // namespace
}  // namespace plat::testing

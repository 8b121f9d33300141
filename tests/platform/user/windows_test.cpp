// Windows and messages: creation, destruction, the queue and the loop, painting, input.
#include "tests/platform/platform_test_support.h"

#include <map>

namespace plat::testing {
namespace {

using Creation = WindowTest;
using Destruction = WindowTest;
using MessageOrder = WindowTest;
using Painting = WindowTest;
using Input = WindowTest;
using WindowProperties = WindowTest;

// ---------------------------------------------------------------------------------------
// Creation

TEST_F(Creation, SendsCreateInsideThenSizeWithTheClientSizeAndFillsTheScreen) {
    std::vector<UINT> duringCreate;
    // The fixture's hook for a message: when it returns false, the normal handling goes on. Here
    // it only notes that WM_CREATE came.
    react = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_CREATE) duringCreate = {WM_CREATE};
        return false;
    };
    const HWND main = Main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(duringCreate, std::vector<UINT>{WM_CREATE});
    ASSERT_EQ(Messages(main), (std::vector<UINT>{WM_CREATE, WM_SIZE}));
    // Width is in the low half and height in the high half of the parameter.
    EXPECT_EQ(seen[1].lParam, MAKELPARAM(240, 320));
    RECT r;
    ASSERT_TRUE(GetWindowRect(main, &r));
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 0, 240, 320}));
    ASSERT_TRUE(GetClientRect(main, &r));
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 0, 240, 320}));
}

TEST_F(Creation, MinusOneFromCreateFailsTheCreation) {
    react = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* result) {
        if (m != WM_CREATE) return false;
        *result = -1;
        // Returning true makes the value set above the answer to the message, and -1 is the answer
        // that refuses the window.
        return true;
    };
    EXPECT_EQ(Main(), nullptr);
    // The refused window must not stay behind half made, where a lookup by class could still find
    // it.
    EXPECT_EQ(FindWindowW(kClass, nullptr), nullptr);
}

TEST_F(Creation, UnknownClassOrMissingParentFails) {
    EXPECT_EQ(CreateWindowExW(0, u"Nobody", u"", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
    // A child needs a parent, so the null handle fails even though the class exists.
    EXPECT_EQ(Child(nullptr, 1, 0, 0, 10, 10), nullptr);
    // The fixture's own class name is used a second time; the first registration stays the valid
    // one.
    WNDCLASSW again{};
    again.lpfnWndProc = RecordingProc;
    again.lpszClassName = kClass;
    EXPECT_FALSE(RegisterClassW(&again)) << "a class name is registered once";
}

TEST_F(Creation, VisibleWindowsFirstPaintShowsTheClassBrush) {
    const HWND main = Main();
    HDC dc = GetDC(main);
    RECT all{0, 0, 240, 320};
    // This black is drawn before the loop has run. The erase left over from creation comes later
    // and has to cover it.
    FillRect(dc, &all, GetStockObject(BLACK_BRUSH));
    ReleaseDC(main, dc);
    Pump();  // the erase from creation is still pending: the first paint shows white
    EXPECT_EQ(Pixel(0, 0), kWhite);
    EXPECT_EQ(Pixel(239, 319), kWhite);
    EXPECT_EQ(Messages(main).back(), WM_PAINT);
}

// ---------------------------------------------------------------------------------------
// Destruction and handles

TEST_F(Destruction, CloseThroughDefWindowProcDestroysChildrenFirstThenTheWindow) {
    const HWND main = Main();
    const HWND child = Child(main, 7, 0, 0, 10, 10);
    // Creation messages are dropped, so exactly three entries remain: the close, then the child's
    // and the window's WM_DESTROY.
    seen.clear();
    SendMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].message, WM_CLOSE);
    EXPECT_EQ(seen[1].hwnd, child);
    EXPECT_EQ(seen[1].message, WM_DESTROY);
    EXPECT_EQ(seen[2].hwnd, main);
    EXPECT_EQ(seen[2].message, WM_DESTROY);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(Destruction, DestroyingTheOwnerTakesItsPopupsAlongAndLeavesNoLateChild) {
    const HWND main = Main();
    const HWND popup = Popup(main, 10, 10, 50, 50);
    // A value that no failed call returns. Ending at null proves that the handler ran and that the
    // creation inside it was refused.
    HWND late = reinterpret_cast<HWND>(1);
    react = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        // The window is already being destroyed when it asks for a new child. Letting that succeed
        // would leave a child whose parent is about to disappear.
        if (m == WM_DESTROY && h == main) late = Child(main, 9, 0, 0, 5, 5);
        return false;
    };
    EXPECT_TRUE(DestroyWindow(main));
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(late, nullptr);
    EXPECT_FALSE(DestroyWindow(main));
}

TEST_F(Destruction, StaleHandlesStayDeadWhenTheirSlotIsReused) {
    const HWND first = Main();
    ASSERT_TRUE(DestroyWindow(first));
    const HWND second = Main();  // may take the same slot
    ASSERT_NE(second, nullptr);
    // Even if the slot is the same, the handle value must differ, or the old handle would reach
    // the new window.
    EXPECT_NE(first, second);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));
    // Every call given the stale handle fails without touching the new window.
    EXPECT_FALSE(SetWindowTextW(first, u"stale"));
    EXPECT_FALSE(DestroyWindow(first));
    EXPECT_EQ(GetDC(first), nullptr);
    // If this close got through to the new window, its default handling would destroy it, which
    // the next check would show.
    EXPECT_EQ(SendMessageW(first, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(IsWindow(second));
    // Before the reset the second handle was still valid; afterwards not even the newest one may
    // be.
    ResetWindowSystem();
    EXPECT_FALSE(IsWindow(second)) << "a reset kills every handle";
}

TEST_F(Destruction, ControlsSentWmCreateAgainKeepTheirState) {
    const HWND main = Main();
    for (const char16_t* className : {u"StatusBar", u"CommandBar", u"Button", u"ComboBox"}) {
        const HWND control = CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 50,
                                             20, main, reinterpret_cast<HMENU>(intptr_t{5}), nullptr, nullptr);
        ASSERT_NE(control, nullptr);
        // The pointer itself is remembered. A control that set itself up again on the second
        // WM_CREATE would have a different one, and the first would be lost.
        const void* state = LookupWindow(control)->controlState;
        SendMessageW(control, WM_CREATE, 0, 0);
        EXPECT_EQ(LookupWindow(control)->controlState, state) << "the first state is neither lost nor replaced";
        DestroyWindow(control);
    }
}

TEST_F(Destruction, GetDlgItemFindsChildrenByIdAndNullForMissingOnes) {
    const HWND main = Main();
    const HWND child = Child(main, 42, 0, 300, 240, 20);
    EXPECT_EQ(GetDlgItem(main, 42), child);
    EXPECT_EQ(GetDlgItem(main, 40), nullptr);
    EXPECT_EQ(GetDlgItem(nullptr, 42), nullptr);
    EXPECT_EQ(GetParent(child), main);
    DestroyWindow(child);
    // A search by id must skip destroyed children too, not just ids that were never used.
    EXPECT_EQ(GetDlgItem(main, 42), nullptr);
}

// ---------------------------------------------------------------------------------------
// Sending, posting and the loop

TEST_F(MessageOrder, SentMessagesRunAtOncePostedOnesInOrderThenQuitWithItsCode) {
    const HWND main = Main();
    react = [](HWND h, UINT m, WPARAM w, LPARAM, LRESULT*) {
        if (m == WM_USER && w == 1) {
            // Message 2 is already waiting in the queue at this point, so this one lines up behind
            // it.
            PostMessageW(h, WM_USER, 3, 0);
            SendMessageW(h, WM_USER + 1, 0, 0);  // nested: handled before the post
            // The quit is held back until the posted messages are used up, which is why 2, 3 and
            // even the later 4 are still handled before the loop ends.
            PostQuitMessage(7);
            PostMessageW(h, WM_USER, 4, 0);  // posted after the quit, still comes first
        }
        return false;
    };
    // Without this the paint from creation would be mixed into the recorded order.
    Pump();  // the creation paint first
    PostMessageW(main, WM_USER, 1, 0);
    PostMessageW(main, WM_USER, 2, 0);
    seen.clear();
    MSG msg;
    std::vector<std::pair<UINT, WPARAM>> order;
    int32_t loops = 0;
    // GetMessageW returns zero for the quit, which ends the loop. The counter is a stop for a quit
    // that never arrives; four posted messages stay well below 20.
    while (GetMessageW(&msg, nullptr, 0, 0) && ++loops < 20) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    for (const Seen& s : seen) order.push_back({s.message, s.wParam});
    // The nested message stands right after the one that sent it, because a message is recorded
    // before its handler runs.
    EXPECT_EQ(order, (std::vector<std::pair<UINT, WPARAM>>{{WM_USER, 1}, {WM_USER + 1, 0}, {WM_USER, 2},
                                                           {WM_USER, 3}, {WM_USER, 4}}));
    EXPECT_EQ(seen[1].depth, 1) << "the sent message ran inside the handler that sent it";
}

TEST_F(MessageOrder, SentThenPostedThenInputThenPaintAndWhatInputCausesBeforeTheNextInput) {
    const HWND main = Main();
    Pump();
    react = [](HWND h, UINT m, WPARAM w, LPARAM, LRESULT*) {
        // Acts on the first message alone: those posted later carry 1 and 2, so the handler does
        // not start itself again.
        if (m == WM_USER && w == 0) {
            // Asked for first and delivered last: painting waits until posted messages and pen
            // input are used up.
            InvalidateRect(h, nullptr, FALSE);
            input::PenDown(5, 5);
            input::PenUp(5, 5);
            PostMessageW(h, WM_USER, 1, 0);
            SendMessageW(h, WM_USER + 1, 0, 0);
        }
        // What the pen down causes runs before the lift is even taken.
        if (m == WM_LBUTTONDOWN) PostMessageW(h, WM_USER, 2, 0);
        return false;
    };
    PostMessageW(main, WM_USER, 0, 0);
    seen.clear();
    Pump();
    std::vector<std::pair<UINT, WPARAM>> order;
    // The parameter is kept just for WM_USER, where it tells the posts apart. For the other
    // messages the order alone counts, so it is set to 0.
    for (const Seen& s : seen) order.push_back({s.message, s.message == WM_USER ? s.wParam : 0});
    EXPECT_EQ(order, (std::vector<std::pair<UINT, WPARAM>>{{WM_USER, 0},
                                                           {WM_USER + 1, 0},
                                                           {WM_USER, 1},
                                                           {WM_LBUTTONDOWN, 0},
                                                           {WM_USER, 2},
                                                           {WM_LBUTTONUP, 0},
                                                           {WM_PAINT, 0}}));
}

TEST_F(MessageOrder, PostedMessagesOfADestroyedWindowAreDropped) {
    const HWND main = Main();
    const HWND child = Child(main, 1, 0, 0, 5, 5);
    PostMessageW(child, WM_USER, 0, 0);
    PostMessageW(main, WM_USER, 1, 0);
    // Its message is in the queue ahead of the main window's. Taking the child away must drop that
    // one and leave the other.
    DestroyWindow(child);
    seen.clear();
    Pump();
    for (const Seen& s : seen) EXPECT_NE(s.hwnd, child);
    // The creation paint is also still waiting here, and the posted message has to come before it.
    EXPECT_EQ(Messages(main).front(), WM_USER);
}

TEST_F(MessageOrder, ALoopWithNothingScriptedFailsInsteadOfBlocking) {
    Main();
    Pump();
    MSG msg;
    // On a real desktop this call would wait for input. Here nobody can supply any, so the back
    // end throws and a forgotten step ends in a failure, not a hang.
    EXPECT_THROW(GetMessageW(&msg, nullptr, 0, 0), headless::WouldBlock);
}

TEST_F(MessageOrder, ModalLoopStopsForQuitAndLeavesItForTheOuterLoop) {
    Main();
    Pump();
    // Stays false throughout, so the quit is the only reason for the modal loop to return.
    bool done = false;
    PostQuitMessage(3);
    EXPECT_FALSE(RunModalLoop(done));
    MSG msg;
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    // The code has to survive the modal loop as well, or the program would end with the wrong
    // value.
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessageOrder, F1AsksTheWindowForHelpAndDefWindowProcPassesItUpUntilOneAnswers) {
    const HWND main = Main();
    const HWND popup = Popup(main, 0, 0, 100, 100);
    const HWND child = Child(popup, 1, 0, 0, 10, 10);
    // Collects who was asked and how deep the call was nested. The depth shows whether a window
    // was asked from inside the one before.
    auto helpAsked = [] {
        std::vector<std::pair<HWND, int>> out;
        for (const Seen& s : seen) {
            if (s.message == WM_HELP) out.emplace_back(s.hwnd, s.depth);
        }
        return out;
    };
    seen.clear();
    // The key itself is sent at depth 0, so the first question to the child comes at depth 1.
    SendMessageW(child, WM_KEYDOWN, VK_F1, 0);
    // From the child to its parent, then to the popup's owner, each sent from inside the last.
    EXPECT_EQ(helpAsked(), (std::vector<std::pair<HWND, int>>{{child, 1}, {popup, 2}, {main, 3}}));

    react = [popup](HWND h, UINT m, WPARAM, LPARAM, LRESULT* result) {
        *result = 0;
        // Only the popup's WM_HELP counts as answered. Everything else goes on to the default
        // handling, which carries the question upwards, so the main window must not be reached.
        return h == popup && m == WM_HELP;
    };
    seen.clear();
    SendMessageW(child, WM_KEYDOWN, VK_F1, 0);
    EXPECT_EQ(helpAsked(), (std::vector<std::pair<HWND, int>>{{child, 1}, {popup, 2}})) << "the popup answered it";
    seen.clear();
    // A key other than F1 must not raise the question at all.
    SendMessageW(child, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(helpAsked().empty());
}

// ---------------------------------------------------------------------------------------
// Painting

TEST_F(Painting, InvalidateWithEraseFillsTheClassBrushWithoutEraseKeepsThePixels) {
    const HWND main = Main();
    Pump();
    const RECT area{10, 10, 20, 20};
    // The block is drawn again on each turn. Without erase it survives the paint; with erase the
    // class brush turns it white.
    for (const BOOL erase : {FALSE, TRUE}) {
        HDC dc = GetDC(main);
        FillRect(dc, &area, GetStockObject(BLACK_BRUSH));
        ReleaseDC(main, dc);
        InvalidateRect(main, nullptr, erase);
        Pump();  // the recording procedure paints nothing itself
        EXPECT_EQ(Pixel(15, 15), erase ? kWhite : kBlack) << "erase " << erase;
    }
}

TEST_F(Painting, BeginPaintValidatesSoNoSecondPaintComes) {
    const HWND main = Main();
    Pump();
    const RECT part{5, 6, 50, 60};
    InvalidateRect(main, &part, FALSE);
    PAINTSTRUCT ps{};
    // Handles the paint without drawing. BeginPaint alone has to clear the invalid area, or the
    // loop would send WM_PAINT again and again.
    react = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m != WM_PAINT) return false;
        BeginPaint(h, &ps);  // draws nothing
        EndPaint(h, &ps);
        return true;
    };
    seen.clear();
    Pump();
    EXPECT_EQ(Messages(main), std::vector<UINT>{WM_PAINT});
    EXPECT_EQ((std::vector<LONG>{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom}),
              (std::vector<LONG>{5, 6, 50, 60}));
}

TEST_F(Painting, PaintContextIsClippedToTheUpdateRectangle) {
    const HWND main = Main();
    // Creation leaves the whole window invalid. Painting that first makes the small rectangle
    // below the only area to paint.
    Pump();
    const RECT part{0, 0, 10, 10};
    InvalidateRect(main, &part, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(main, &ps);
    const RECT all{0, 0, 240, 320};
    // The fill asks for the whole window, but the context lets through x 0 to 9 and y 0 to 9, so
    // pixel 9 is black and pixel 10 is not.
    FillRect(dc, &all, GetStockObject(BLACK_BRUSH));
    EndPaint(main, &ps);
    EXPECT_EQ(Pixel(9, 9), kBlack);
    EXPECT_EQ(Pixel(10, 9), kWhite);
    EXPECT_EQ(Pixel(9, 10), kWhite);
}

TEST_F(Painting, UpdateWindowPaintsAtOnceOnlyWhenSomethingIsInvalid) {
    const HWND main = Main();
    seen.clear();
    // The window is still invalid from creation, so this first call paints at once, without a
    // loop. The second call finds nothing to do and sends nothing.
    UpdateWindow(main);
    EXPECT_EQ(Messages(main), std::vector<UINT>{WM_PAINT});
    seen.clear();
    UpdateWindow(main);
    EXPECT_TRUE(Messages(main).empty());
}

TEST_F(Painting, ValidateRectRemovesWhatItCovers) {
    const HWND main = Main();
    Pump();
    const RECT part{0, 0, 100, 100};
    const RECT top{0, 0, 240, 40};
    InvalidateRect(main, &part, FALSE);
    // The strip covers the invalid square in full width, so cutting it off leaves one rectangle
    // again: rows 40 to 99 of columns 0 to 99.
    ValidateRect(main, &top);
    PAINTSTRUCT ps;
    BeginPaint(main, &ps);
    EndPaint(main, &ps);
    EXPECT_EQ((std::vector<LONG>{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom}),
              (std::vector<LONG>{0, 40, 100, 100}));
    InvalidateRect(main, nullptr, FALSE);
    // A null rectangle stands for the whole window, here as in the call above.
    ValidateRect(main, nullptr);
    seen.clear();
    UpdateWindow(main);
    EXPECT_TRUE(Messages(main).empty());
}

// A paint's structure reused for a window that has gone since: EndPaint must not release the
// context another paint still draws with.
TEST_F(Painting, BeginPaintForAWindowThatIsGoneLeavesNothingForEndPaintToRelease) {
    const HWND main = Main();
    const HWND gone = Child(main, 1, 0, 0, 10, 10);
    DestroyWindow(gone);
    Pump();
    InvalidateRect(main, nullptr, FALSE);
    PAINTSTRUCT live;
    const HDC dc = BeginPaint(main, &live);
    ASSERT_NE(dc, nullptr);
    // The copy carries the live context's handle, just as a structure reused by a program would.
    PAINTSTRUCT reused = live;
    EXPECT_EQ(BeginPaint(gone, &reused), nullptr);
    // The failed call must clear the handle. If the old one stayed, EndPaint below would release
    // the context that the main window is still painting with.
    EXPECT_EQ(reused.hdc, nullptr);
    EndPaint(gone, &reused);
    const RECT block{0, 0, 5, 5};
    EXPECT_EQ(FillRect(dc, &block, GetStockObject(BLACK_BRUSH)), 1) << "the live paint's context still draws";
    EndPaint(main, &live);
    EXPECT_EQ(Pixel(2, 2), kBlack);
}

// ---------------------------------------------------------------------------------------
// Exposure

class Exposure : public WindowTest {
protected:
    // The area each window was given to paint, in its client coordinates, by the paints
    // that follow the action.
    static std::map<HWND, std::vector<LONG>> PaintedAreas(const std::function<void()>& act) {
        std::map<HWND, std::vector<LONG>> painted;
        // Replaces the paint handling while the action and the loop run. If a window is painted
        // more than once, the last area is the one kept.
        react = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
            if (m != WM_PAINT) return false;
            PAINTSTRUCT ps;
            BeginPaint(h, &ps);
            EndPaint(h, &ps);
            painted[h] = {ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom};
            return true;
        };
        act();
        Pump();
        // The handler refers to a local variable of this function, so it has to be removed before
        // returning.
        react = nullptr;
        return painted;
    }
};

TEST_F(Exposure, WhatAPopupStopsCoveringIsErasedAndPaintedInEachWindowBelowClippedToIt) {
    using Areas = std::map<std::string, std::vector<LONG>>;
    struct Case {
        const char* what;
        std::function<void(HWND)> act;
        // The areas are in client coordinates. Moved right, the popup covers x 60 to 159 and frees
        // 10 to 59. Made 40 high, it still covers y 10 to 49, so the bar, which ends at row 25,
        // gets no paint and is not in the list.
        Areas expected;
    };
    // The popup covers x 10..109, y 10..109; the bar along the top, y 0..25.
    const Case cases[] = {
        {"destroyed", [](HWND p) { DestroyWindow(p); }, {{"main", {10, 10, 110, 110}}, {"bar", {10, 10, 110, 26}}}},
        {"hidden", [](HWND p) { ShowWindow(p, SW_HIDE); }, {{"main", {10, 10, 110, 110}}, {"bar", {10, 10, 110, 26}}}},
        {"moved off", [](HWND p) { MoveWindow(p, 120, 150, 100, 100, FALSE); },
         {{"main", {10, 10, 110, 110}}, {"bar", {10, 10, 110, 26}}}},
        {"moved right", [](HWND p) { MoveWindow(p, 60, 10, 100, 100, FALSE); },
         {{"main", {10, 10, 60, 110}}, {"bar", {10, 10, 60, 26}}}},
        {"made shorter", [](HWND p) { MoveWindow(p, 10, 10, 100, 40, FALSE); }, {{"main", {10, 50, 110, 110}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases move or destroy the popup, so each one starts from an empty window system,
        // with the fixture prepared again by SetUp.
        ResetWindowSystem();
        SetUp();
        const HWND main = Main();
        const HWND bar = Child(main, 1, 0, 0, 240, 26);
        Child(main, 2, 0, 300, 240, 20);  // away from the popup
        const HWND popup = Popup(main, 10, 10, 100, 100);
        // This one lies over the popup and is not uncovered by its change, so it must get no
        // paint. If it did, it would appear as "other".
        Popup(main, 100, 100, 30, 30);  // above the popup, overlapping it
        Pump();
        HDC dc = GetDC(main);
        const RECT all{0, 0, 240, 320};
        // Black on the main window makes an erase visible, since the class brush is white.
        FillRect(dc, &all, GetStockObject(BLACK_BRUSH));
        ReleaseDC(main, dc);

        const auto painted = PaintedAreas([&] { c.act(popup); });
        Areas named;
        for (const auto& [h, area] : painted) named[h == main ? "main" : h == bar ? "bar" : "other"] = area;
        EXPECT_EQ(named, c.expected);
        // The point lies in the freed area of all five cases, and the next one lies outside the
        // popup before and after each change.
        EXPECT_EQ(Pixel(20, 60), kWhite) << "erased with the class brush";
        EXPECT_EQ(Pixel(200, 140), kBlack) << "the rest is left alone";
    }
}

TEST_F(Exposure, AChildThatGoesUncoversItsParentAndTheSiblingsMadeBeforeItOnly) {
    const HWND main = Main();
    const HWND under = Child(main, 1, 0, 0, 100, 100);
    const HWND child = Child(main, 2, 50, 50, 100, 100);
    const HWND over = Child(main, 3, 60, 60, 20, 20);
    Pump();
    const auto painted = PaintedAreas([&] { DestroyWindow(child); });
    // Areas are given in each window's own coordinates. The main window gets the child's full
    // rectangle, including the part that the older sibling covers, and that sibling gets the
    // overlap.
    EXPECT_EQ(painted, (std::map<HWND, std::vector<LONG>>{{main, {50, 50, 150, 150}}, {under, {50, 50, 100, 100}}}));
    EXPECT_EQ(painted.count(over), 0u);
}

TEST_F(Exposure, AWindowThatGrowsPaintsWhatItTakesIn) {
    const HWND main = Main();
    const HWND popup = Popup(main, 10, 10, 100, 100);
    Pump();
    const auto painted = PaintedAreas([&] { MoveWindow(popup, 10, 10, 150, 100, FALSE); });
    // Just the new strip of 50 columns is painted, not the part that was visible before. The main
    // window loses area and has nothing to paint.
    EXPECT_EQ(painted, (std::map<HWND, std::vector<LONG>>{{popup, {100, 0, 150, 100}}}));
}

// ---------------------------------------------------------------------------------------
// Input

TEST_F(Input, TapGoesToTheTopmostWindowUnderThePenInClientCoordinates) {
    const HWND main = Main();
    const HWND child = Child(main, 1, 100, 100, 50, 50);
    const HWND popup = Popup(main, 0, 200, 100, 100);
    Pump();
    struct Case {
        int32_t x, y;
        HWND target;
        WORD cx, cy;
    };
    // The target's position is taken off the pen's: (120,130) on the child at (100,100) arrives as
    // (20,30). The child's last pixel is 149, so a tap at 150 falls through to the main window.
    for (const Case& c : {Case{5, 6, main, 5, 6}, Case{120, 130, child, 20, 30}, Case{20, 250, popup, 20, 50},
                          Case{149, 149, child, 49, 49}, Case{150, 150, main, 150, 150}}) {
        seen.clear();
        headless::Tap(c.x, c.y);
        Pump();
        // Exactly two messages means that no other window got a share of the tap and that nothing
        // was sent twice.
        ASSERT_EQ(seen.size(), 2u) << c.x << "," << c.y;
        EXPECT_EQ(seen[0].hwnd, c.target) << c.x << "," << c.y;
        EXPECT_EQ(seen[0].message, WM_LBUTTONDOWN);
        EXPECT_EQ(LOWORD(static_cast<uintptr_t>(seen[0].lParam)), c.cx);
        EXPECT_EQ(HIWORD(static_cast<uintptr_t>(seen[0].lParam)), c.cy);
        EXPECT_EQ(seen[1].message, WM_LBUTTONUP);
    }
}

TEST_F(Input, ADisabledTopLevelWindowOrControlGetsNoTaps) {
    const HWND main = Main();
    const HWND child = Child(main, 1, 0, 0, 50, 50);
    Pump();
    // Disabling the top-level window has to shut out its children too, though the child itself is
    // still enabled.
    EnableWindow(main, FALSE);
    EXPECT_FALSE(IsWindowEnabled(main));
    seen.clear();
    headless::Tap(10, 10);  // on the enabled child of the disabled window
    headless::Tap(100, 100);
    Pump();
    EXPECT_TRUE(seen.empty());
    EnableWindow(main, TRUE);
    EnableWindow(child, FALSE);
    seen.clear();
    // The tap is on the disabled child and must be swallowed. Handing it to the enabled main
    // window underneath would also be wrong.
    headless::Tap(10, 10);
    Pump();
    EXPECT_TRUE(seen.empty());
}

TEST_F(Input, PenMovesAndLiftGoToTheWindowThatGotThePenDownWhereverThePenIs) {
    const HWND main = Main();
    const HWND child = Child(main, 1, 10, 10, 50, 50);
    Pump();
    struct Case {
        const char* what;
        POINT move;
        POINT up;
    };
    const Case cases[] = {{"on the screen", {100, 120}, {200, 300}},
                          {"at the ends of 32 bits", {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}}};
    // The points come in client coordinates, in the message's two 16-bit halves.
    const auto param = [](POINT p) {
        // Subtracting in 64 bits avoids the overflow of INT32_MIN - 10. The cast then keeps the
        // low 16 bits: 100 gives 90, and INT32_MIN gives 65526, the bits of -10.
        return MAKELPARAM(static_cast<WORD>(int64_t{p.x} - 10), static_cast<WORD>(int64_t{p.y} - 10));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        headless::PenDown(20, 20);
        // Runs as a step of the script between the press and the lift. The move leaves the child's
        // area, yet the child must receive it, because it got the press.
        headless::Then([&] { input::PenMove(c.move.x, c.move.y); });
        headless::PenUp(c.up.x, c.up.y);
        Pump();
        ASSERT_EQ(Messages(child), (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}));
        EXPECT_TRUE(Messages(main).empty());
        EXPECT_EQ(seen[1].lParam, param(c.move));
        EXPECT_EQ(seen[2].lParam, param(c.up));
    }
}

TEST_F(Input, KeysGoToTheFocusOrElseTheActiveWindowCloseToTheMainWindow) {
    const HWND main = Main();
    const HWND child = Child(main, 1, 0, 0, 50, 50);
    Pump();
    seen.clear();
    headless::Key(VK_RETURN);
    Pump();
    EXPECT_EQ(Messages(main), std::vector<UINT>{WM_KEYDOWN});
    SetFocus(child);
    EXPECT_EQ(GetFocus(), child);
    // The new popup becomes the active window, and the focus that was set below it no longer draws
    // the keys.
    const HWND popup = Popup(main, 0, 0, 100, 100);
    Pump();
    seen.clear();
    headless::Key(VK_ESCAPE);  // the focus is under the popup now: the popup is active
    headless::Activate(false);
    headless::Close();
    Pump();
    // The popup gets no WM_CLOSE of its own. Its WM_DESTROY comes from the main window, which
    // takes its popups along when the close destroys it.
    EXPECT_EQ(Messages(popup), (std::vector<UINT>{WM_KEYDOWN, WM_ACTIVATE, WM_DESTROY}));
    EXPECT_EQ(seen[1].wParam, WA_INACTIVE);
    EXPECT_FALSE(IsWindow(main)) << "WM_CLOSE reached the main window, whose default handling destroys it";
}

TEST_F(Input, PenAndKeysReachOnlyWindowsThatWereThereWhenTheyCame) {
    // A tap at (10, 10), then a key, come while the program is busy; a popup over that point
    // is made meanwhile, before, between or after them. The tap and the key go where they
    // point when they are taken, but never to a window made since they came.
    enum When { kBeforeBoth, kBetween, kAfterBoth };
    struct Case {
        const char* what;
        // Tells when the popup comes into being relative to the tap and the key, which decides
        // what it may receive.
        When made;
        bool hiddenUntilTaken;  // there but hidden when they came, shown before they are taken
        bool goneBeforeTaken;
        std::vector<UINT> main;
        std::vector<UINT> popup;
    };
    constexpr UINT kDown = WM_LBUTTONDOWN;
    constexpr UINT kUp = WM_LBUTTONUP;
    constexpr UINT kKey = WM_KEYDOWN;
    const Case cases[] = {
        {"made before both: it gets both", kBeforeBoth, false, false, {}, {kDown, kUp, kKey}},
        {"there but hidden: it gets both once shown", kBeforeBoth, true, false, {}, {kDown, kUp, kKey}},
        {"made between: the key reaches it, the tap not", kBetween, false, false, {}, {kKey}},
        {"made after both: neither reaches it nor the window under it", kAfterBoth, false, false, {}, {}},
        {"made after both and gone again: the window below gets both", kAfterBoth, false, true,
         {kDown, kUp, kKey}, {}},
    };
    const HWND main = Main();
    Pump();
    auto inputTo = [](HWND hwnd) {
        std::vector<UINT> out;
        // Creating, showing or removing a popup also causes paints and other messages, so only the
        // three input messages are compared.
        for (const UINT m : Messages(hwnd)) {
            if (m == kDown || m == kUp || m == kKey) out.push_back(m);
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND popup = nullptr;
        // Sets the variable outside, so the popup can be made at one of three points below and
        // still be checked and destroyed at the end.
        auto make = [&] { popup = Popup(main, 0, 0, 100, 100); };
        if (c.made == kBeforeBoth) make();
        if (c.hiddenUntilTaken) ShowWindow(popup, SW_HIDE);
        // Clears what setting up has queued, so that nothing but the input and its effects is
        // handled later.
        Pump();
        seen.clear();
        // The input is queued directly and no loop runs until the last Pump, which plays the part
        // of a busy program.
        input::PenDown(10, 10);
        input::PenUp(10, 10);
        if (c.made == kBetween) make();
        // With a popup made just before this line, the tap is older than the popup and is dropped,
        // while the key is younger and reaches it.
        input::KeyDown(VK_RETURN);
        if (c.made == kAfterBoth) make();
        if (c.hiddenUntilTaken) ShowWindow(popup, SW_SHOW);
        if (c.goneBeforeTaken) DestroyWindow(popup);
        Pump();
        EXPECT_EQ(inputTo(main), c.main);
        // Where the popup is already gone its handle is dead, and the list for it has to be empty.
        EXPECT_EQ(inputTo(popup), c.popup);
        DestroyWindow(popup);
    }
}

TEST_F(Input, ForegroundRaisesTheWindowWithItsPopupsAbove) {
    const HWND main = Main();
    const HWND popup = Popup(main, 0, 0, 100, 100);
    const HWND other = CreateWindowExW(0, kClass, u"Other", WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                       nullptr, nullptr);
    // The window made last is the active one, so the call below has something to change.
    EXPECT_EQ(ActiveWindow(), other);
    SetForegroundWindow(main);
    // The list runs from the bottom to the top. The popup moves up together with its owner and
    // stays above it, and so it becomes the active window.
    EXPECT_EQ(ZOrder(), (std::vector<HWND>{other, main, popup}));
    EXPECT_EQ(ActiveWindow(), popup);
}

// ---------------------------------------------------------------------------------------
// Properties

TEST_F(WindowProperties, TextGoesThroughSetTextAndFindWindowMatchesClassAndTitle) {
    const HWND main = Main();
    ASSERT_TRUE(SetWindowTextW(main, u"Korvane"));
    EXPECT_EQ(Messages(main).back(), WM_SETTEXT);
    WCHAR buffer[5];
    // The size counts the closing zero, so a buffer of 5 takes four characters, and the return
    // value leaves the zero out.
    EXPECT_EQ(GetWindowTextW(main, buffer, 5), 4);
    EXPECT_EQ(std::u16string(buffer), u"Korv");
    EXPECT_EQ(FindWindowW(kClass, u"Korvane"), main);
    EXPECT_EQ(FindWindowW(nullptr, u"Korvane"), main);
    EXPECT_EQ(FindWindowW(kClass, u"Other"), nullptr);
    // The title fits but the class does not; when both are given, one match is not enough.
    EXPECT_EQ(FindWindowW(u"Other", u"Korvane"), nullptr);
}

TEST_F(WindowProperties, MoveWindowResizesAndReportsTheNewClientSize) {
    const HWND main = Main();
    const HWND child = Child(main, 1, 0, 0, 10, 10);
    seen.clear();
    ASSERT_TRUE(MoveWindow(child, 20, 30, 40, 50, TRUE));
    EXPECT_EQ(Messages(child), std::vector<UINT>{WM_SIZE});
    EXPECT_EQ(seen[0].lParam, MAKELPARAM(40, 50));
    RECT r;
    GetWindowRect(child, &r);
    // The window rectangle holds edges, not sizes: 20 + 40 gives 60 and 30 + 50 gives 80.
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{20, 30, 60, 80}));
    // Wild sizes are bounded rather than allocated.
    EXPECT_TRUE(MoveWindow(child, INT32_MIN, INT32_MAX, INT32_MAX, -5, TRUE));
    GetClientRect(child, &r);
    EXPECT_LE(r.right, 4096);
    // A negative height is raised to zero, so the client area is never inverted.
    EXPECT_EQ(r.bottom, 0);
}

TEST_F(WindowProperties, HiddenWindowsAreNotComposedNorPainted) {
    const HWND main = Main();
    const HWND child = Child(main, 1, 0, 0, 10, 10);
    Pump();
    HDC dc = GetDC(child);
    const RECT all{0, 0, 10, 10};
    FillRect(dc, &all, GetStockObject(BLACK_BRUSH));
    ReleaseDC(child, dc);
    EXPECT_EQ(Pixel(5, 5), kBlack);
    ShowWindow(child, SW_HIDE);
    // The main window's own pixels were never drawn on, so its white shows again without a paint.
    EXPECT_EQ(Pixel(5, 5), kWhite);
    // The area is marked while the window is hidden, but no paint may come until it is shown.
    InvalidateRect(child, nullptr, TRUE);
    seen.clear();
    Pump();
    EXPECT_TRUE(Messages(child).empty());
    ShowWindow(child, SW_SHOW);
    Pump();
    // One paint and no more, although the window was both invalidated and shown again.
    EXPECT_EQ(Messages(child), std::vector<UINT>{WM_PAINT});
}

}  // namespace
}  // namespace plat::testing

// The dialog manager, its controls and message boxes, driven through the headless back end
// with templates of the test's own.
#include "platform/user/dialog_manager.h"
#include "platform/headless/dialog_script.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace plat;
using plat::headless::ControlText;
using plat::headless::DialogCaption;
using plat::headless::Key;
using plat::headless::TapCaptionClose;
using plat::headless::TapCaptionOk;
using plat::headless::TapControl;
using plat::headless::TapListRow;
using plat::headless::TapMessageBoxButton;
using plat::headless::Then;
using plat::headless::TopDialog;

// The ids stay clear of IDOK and IDCANCEL, so a recorded command shows whether it came from a
// control or from the dialog itself.
constexpr int32_t kPush = 301;
constexpr int32_t kDefault = 302;
constexpr int32_t kCheck = 303;
constexpr int32_t kCombo = 304;
constexpr int32_t kText = 305;
constexpr int32_t kPicture = 306;

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kDefButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr DWORD kCheckBox = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kList = WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST;
// Has no WS_TABSTOP, so the text is passed over when the first control to get the focus is chosen,
// although it comes first in the template.
constexpr DWORD kLeft = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;

// The order of the entries is the order of the Tab key: kPush, kDefault, kCheck, kCombo. Positions
// and sizes are in dialog units, not pixels.
constexpr DialogItemTemplate kAllItems[] = {
    {ControlClass::Static, kLeft, 25, 10, 60, 10, kText, u"Some text"},
    {ControlClass::Button, kButton, 7, 30, 45, 14, kPush, u"Push"},
    {ControlClass::Button, kDefButton, 60, 30, 45, 14, kDefault, u"Default"},
    {ControlClass::Button, kCheckBox, 5, 50, 80, 12, kCheck, u"Tick me"},
    {ControlClass::ComboBox, kList, 50, 65, 70, 60, kCombo, nullptr},
    {ControlClass::Static, WS_CHILD | WS_VISIBLE | SS_BITMAP, 100, 5, 40, 25, kPicture, u"DOT"},
};
// The only template here with WS_EX_CAPTIONOKBTN, so the only one whose caption has an OK box to
// tap.
constexpr DLGTEMPLATE kAll{kStyle, WS_EX_CAPTIONOKBTN, 0, 0, 134, 90, u"All controls", kAllItems};

constexpr DialogItemTemplate kNoDefaultItems[] = {
    {ControlClass::Button, kButton, 7, 30, 45, 14, kPush, u"Push"},
};
// Its single button has the plain style, so Enter can reach it through the focus but not as a
// default.
constexpr DLGTEMPLATE kNoDefault{kStyle, 0, 0, 0, 134, 60, u"No default", kNoDefaultItems};
constexpr DLGTEMPLATE kEmpty{kStyle, 0, 0, 0, 134, 60, u"Empty", {}};

constexpr PaletteEntry kDotPalette[] = {{'#', 0x000000}};
// Seven by five pixels, all black, so any point inside the picture can be checked for colour.
constexpr BitmapResource kBitmaps[] = {
    {u"DOT", 0, 7, 5, 1, kDotPalette, "\n#######\n#######\n#######\n#######\n#######\n"},
};
// kEmpty is not listed; the tests hand it to the dialog call directly and never look it up by
// number.
constexpr DialogResource kDialogs[] = {{500, &kAll}, {501, &kNoDefault}};
const ResourceTable kTable{kBitmaps, {}, kDialogs};
const Module kModule{&kTable};

// What the dialog procedure saw, and how it answers.
struct Recorder {
    // Each pair is the wParam and lParam of a WM_COMMAND: the id in the low word and the
    // notification in the high word, then the control's window or 0.
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    WPARAM initWParam = 0;
    LPARAM initLParam = 0;
    // TRUE lets the dialog manager place the focus; FALSE tells it that the procedure has done so.
    INT_PTR initAnswer = TRUE;
    std::function<void(HWND)> onInit;
    bool endOnCommand = true;  // every command ends the dialog with its id
};
// Global because RecordingProc is a plain function with nowhere to carry state. SetUp() replaces
// it, so answers set by one test do not reach the next.
Recorder recorder;

// Records first and ends the dialog afterwards, so the closing command is on record too. The id
// passed to EndDialog() becomes the result of the dialog call, which is how the tests learn what
// closed it. FALSE leaves other messages to the dialog manager.
INT_PTR RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        recorder.initWParam = wParam;
        recorder.initLParam = lParam;
        if (recorder.onInit) recorder.onInit(dialog);
        return recorder.initAnswer;
    }
    if (message == WM_COMMAND) {
        recorder.commands.emplace_back(wParam, lParam);
        if (recorder.endOnCommand) EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// The owner: a plain white window filling the screen that counts its taps and paints.
int32_t ownerTaps = 0;
int32_t ownerPaints = 0;

// Counts and then passes the message on, so painting and the background are still done by
// DefWindowProcW.
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) ++ownerTaps;
    if (message == WM_PAINT) ++ownerPaints;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A dialog call does not return until the dialog has ended. Input and checks are therefore queued
// first, with Then(), Key() and the Tap functions, and played in that order while Run() is inside
// the dialog's loop. Code after Run() sees the state once the dialog is gone.
class DialogManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Install();
        recorder = Recorder{};
        ownerTaps = 0;
        ownerPaints = 0;
        WNDCLASSW wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.hbrBackground = GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = u"Owner";
        ASSERT_TRUE(RegisterClassW(&wc));
        owner = CreateWindowExW(0, u"Owner", u"Owner", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
        // Paints the owner now, so that its first paint is not still waiting when a dialog opens.
        UpdateWindow(owner);
    }

    // Hands the template over directly, without a lookup by number, and returns what the dialog
    // was ended with.
    INT_PTR Run(const DLGTEMPLATE& t, LPARAM init = 0) {
        return DialogBoxIndirectParamW(&kModule, &t, owner, RecordingProc, init);
    }

    // Runs a check while the dialog is open, then closes it with its close box.
    INT_PTR RunWhileOpen(const DLGTEMPLATE& t, std::function<void()> check) {
        // The close box merely sends IDCANCEL; RecordingProc has to end the dialog on it. With
        // this off, the dialog would stay open after the last step.
        recorder.endOnCommand = true;
        Then(std::move(check));
        TapCaptionClose();
        return Run(t);
    }

    // Both rectangles are in screen coordinates. Subtracting the corner of the dialog's client
    // area gives positions that can be compared with the template's, wherever the dialog stands.
    static RECT RectIn(HWND dialog, int32_t id) {
        RECT control;
        RECT dialogRect;
        GetWindowRect(GetDlgItem(dialog, id), &control);
        const Window* w = LookupWindow(dialog);
        dialogRect = ClientScreenRect(w);
        return {control.left - dialogRect.left, control.top - dialogRect.top,
                control.right - dialogRect.left, control.bottom - dialogRect.top};
    }

    HWND owner = nullptr;
};

// ---------------------------------------------------------------------------------------
// Building the dialog

TEST_F(DialogManagerTest, ControlsArePlacedInPixelsFromTheSystemFontsMetrics) {
    const double average = SystemFont().averageWidth;
    const int32_t height = SystemFont().height;
    // The average width is a fraction, so the product is cut to whole pixels at the end. Rows use
    // whole numbers throughout: with a height of 13, 10 units give 130 / 8 = 16 pixels.
    auto px = [&](int32_t units) { return static_cast<int32_t>(units * average / 4); };
    auto py = [&](int32_t units) { return units * height / 8; };
    RunWhileOpen(kAll, [&] {
        const HWND dialog = TopDialog();
        const RECT text = RectIn(dialog, kText);
        EXPECT_EQ(text.left, px(25));
        EXPECT_EQ(text.top, py(10));
        // The right edge is 25 + 60 = 85 units converted in one go. Converting position and width
        // apart can lose a pixel: with an average width of 5.9 they give 36 + 88 = 124, while 85
        // units give 125.
        EXPECT_EQ(text.right, px(85));
        EXPECT_EQ(text.bottom, py(20));
        RECT client;
        GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, px(134));
        EXPECT_EQ(client.bottom, py(90));
        RECT window;
        GetWindowRect(dialog, &window);
        EXPECT_EQ(window.left, 0);
        EXPECT_EQ(window.top, 0);
        EXPECT_LE(window.right, kScreenWidth) << "a 134-unit dialog must fit the screen";
    });
}

TEST_F(DialogManagerTest, ADialogPastTheScreensEdgeIsMovedBackWhole) {
    struct Case {
        int16_t x, y;
    };
    // The three start too far right, too far down, and off the left and top edges at once.
    for (const Case c : {Case{200, 0}, Case{0, 250}, Case{-40, -40}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const DLGTEMPLATE moved{kStyle, 0, c.x, c.y, 134, 90, u"Moved", {}};
        RunWhileOpen(moved, [] {
            RECT window;
            GetWindowRect(TopDialog(), &window);
            RECT client;
            GetClientRect(TopDialog(), &client);
            EXPECT_GE(window.left, 0);
            EXPECT_GE(window.top, 0);
            EXPECT_LE(window.right, kScreenWidth);
            EXPECT_LE(window.bottom, kScreenHeight);
            // The client area still has the template's full width, so a dialog cut off at the edge
            // would not pass.
            EXPECT_EQ(client.right, DialogUnitsToPixelsX(134)) << "moved, not shrunk";
        });
    }
}

// The template asks for 40 by 25 units, but the static takes the 7 by 5 pixels of its bitmap.
TEST_F(DialogManagerTest, ABitmapStaticTakesItsBitmapsSize) {
    RunWhileOpen(kAll, [] {
        const RECT r = RectIn(TopDialog(), kPicture);
        EXPECT_EQ(r.right - r.left, 7);
        EXPECT_EQ(r.bottom - r.top, 5);
        RECT screen;
        GetWindowRect(GetDlgItem(TopDialog(), kPicture), &screen);
        // Three across and two down is the middle of the 7 by 5 picture, so the bitmap is seen to
        // be drawn and not just measured.
        EXPECT_EQ(headless::ScreenNow().At(screen.left + 3, screen.top + 2), 0x000000u);
    });
}

TEST_F(DialogManagerTest, InitDialogGetsTheFirstTabStopAndTheInitValueAndFocusesIt) {
    HWND firstTabStop = nullptr;
    HWND focused = nullptr;
    // The handles are read while the dialog is open, since its controls can no longer be looked up
    // once Run() returns.
    Then([&] {
        firstTabStop = GetDlgItem(TopDialog(), kPush);
        focused = GetFocus();
    });
    TapCaptionClose();
    Run(kAll, 1234);
    EXPECT_EQ(recorder.initWParam, reinterpret_cast<WPARAM>(firstTabStop));
    EXPECT_EQ(recorder.initLParam, 1234);
    EXPECT_EQ(focused, firstTabStop);
}

TEST_F(DialogManagerTest, InitDialogAnsweringFalseKeepsTheFocusItSet) {
    recorder.initAnswer = FALSE;
    // The check box is not the first tab stop, so finding the focus there shows that the manager
    // did not move it afterwards.
    recorder.onInit = [](HWND dialog) { SetFocus(GetDlgItem(dialog, kCheck)); };
    HWND focused = nullptr;
    HWND check = nullptr;
    Then([&] {
        focused = GetFocus();
        check = GetDlgItem(TopDialog(), kCheck);
    });
    TapCaptionClose();
    Run(kAll);
    EXPECT_EQ(focused, check);
}

TEST_F(DialogManagerTest, MissingResourcesAndTemplatesFailSoftly) {
    EXPECT_EQ(FindResourceW(&kModule, MAKEINTRESOURCEW(999), RT_DIALOG), nullptr);
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(500), RT_DIALOG), nullptr);
    EXPECT_EQ(LoadResource(&kModule, nullptr), nullptr);
    // A missing template gives -1, which the ids returned by these dialogs cannot be mistaken for.
    EXPECT_EQ(DialogBoxIndirectParamW(&kModule, nullptr, owner, RecordingProc, 0), -1);
    const HRSRC found = FindResourceW(&kModule, MAKEINTRESOURCEW(501), RT_DIALOG);
    // Loading yields the address of the entry's own template, so the pointers are compared and not
    // the contents.
    EXPECT_EQ(LoadResource(&kModule, found), &kNoDefault);
    const HRSRC bitmap = FindResourceW(&kModule, u"DOT", RT_BITMAP);
    EXPECT_EQ(LoadResource(&kModule, bitmap), &kBitmaps[0]);
}

// ---------------------------------------------------------------------------------------
// Ending: caption boxes, keys, EndDialog

TEST_F(DialogManagerTest, KeysAndCaptionBoxesSendTheirCommands) {
    // The dialog opens with the focus on its first tab stop, the push button kPush; Tab goes
    // on to kDefault, then to the check box.
    struct Case {
        const char* what;
        const DLGTEMPLATE* dialog;
        // Queues its input and returns; nothing is pressed until Run() plays the queue.
        std::function<void()> step;
        int32_t command;
        int32_t control;  // the id of the control whose window comes with it; 0: none
    };
    // Enter is tried in order of precedence: a focused push button, then the dialog's default
    // button, then IDOK when there is neither. In kNoDefault the button answers because it has the
    // focus. Commands that stem from no button carry 0 in place of a window.
    const Case cases[] = {
        {"Enter presses the focused push button", &kAll, [] { Key(VK_RETURN); }, kPush, kPush},
        {"Enter with the focus on the default button", &kAll, [] { Key(VK_TAB); Key(VK_RETURN); }, kDefault,
         kDefault},
        {"Enter with the focus off push buttons presses the dialog's default", &kAll,
         [] { Key(VK_TAB); Key(VK_TAB); Key(VK_RETURN); }, kDefault, kDefault},
        {"Enter on a push button in a dialog without a default", &kNoDefault, [] { Key(VK_RETURN); }, kPush,
         kPush},
        {"Enter without a default button or a focused one is OK", &kEmpty, [] { Key(VK_RETURN); }, IDOK, 0},
        {"Escape cancels", &kAll, [] { Key(VK_ESCAPE); }, IDCANCEL, 0},
        {"close box cancels", &kAll, [] { TapCaptionClose(); }, IDCANCEL, 0},
        {"OK box", &kAll, [] { TapCaptionOk(); }, IDOK, 0},
        {"Escape in a dialog without controls", &kEmpty, [] { Key(VK_ESCAPE); }, IDCANCEL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder = Recorder{};
        HWND control = nullptr;
        // Queued ahead of the input, because the input closes the dialog. The handle is kept
        // merely to be compared with the recorded lParam.
        Then([&] { control = c.control != 0 ? GetDlgItem(TopDialog(), c.control) : nullptr; });
        c.step();
        EXPECT_EQ(Run(*c.dialog), c.command);
        // One input must give one command; a key handled by both the button and the dialog would
        // give two.
        ASSERT_EQ(recorder.commands.size(), 1u);
        EXPECT_EQ(recorder.commands[0].first, MAKEWPARAM(static_cast<WORD>(c.command), 0));
        EXPECT_EQ(recorder.commands[0].second, reinterpret_cast<LPARAM>(control));
        EXPECT_EQ(TopDialog(), nullptr);
    }
}

// Whether a push button shows the default's heavier frame: its second ring is black too.
bool ShowsDefaultFrame(int32_t id) {
    RECT r;
    GetWindowRect(GetDlgItem(TopDialog(), id), &r);
    // Half way up the left edge, clear of the corners, a row crosses the rings of the frame one
    // pixel at a time: the outer ring at r.left and the second at r.left + 1.
    const int32_t middle = (r.top + r.bottom) / 2;
    const Screen& screen = headless::ScreenNow();
    EXPECT_EQ(screen.At(r.left, middle), 0x000000u) << "every push button has its frame";
    return screen.At(r.left + 1, middle) == 0x000000u;
}

TEST_F(DialogManagerTest, TheDefaultFrameFollowsTheFocusOverPushButtonsAndComesBackToTheDialogsOwn) {
    // Which of the two push buttons shows the heavier frame after each step, and the
    // dialog's default then.
    struct Step {
        const char* what;
        std::function<void()> input;
        int32_t framed;
    };
    // The steps build on one another in a single dialog, so each starts from the focus the last
    // one left. The check box is no push button, so while it has the focus the frame goes back to
    // kDefault.
    const Step steps[] = {
        {"opened with the focus on kPush", [] {}, kPush},
        {"Tab to kDefault", [] { Key(VK_TAB); }, kDefault},
        {"Tab to the check box: the dialog's own", [] { Key(VK_TAB); }, kDefault},
        {"Shift+Tab twice, back to kPush", [] { Key(VK_TAB, input::kShift); Key(VK_TAB, input::kShift); }, kPush},
        {"a tap on the check box", [] { TapControl(kCheck); }, kDefault},
        {"a tap on kPush", [] { TapControl(kPush); }, kPush},
    };
    // The taps on the check box and on kPush send commands, and the first of them would otherwise
    // close the dialog.
    recorder.endOnCommand = false;
    for (const Step& step : steps) {
        step.input();
        // Queued right behind its input, so inputs and checks alternate when the dialog runs. The
        // step is captured by reference, which holds because the array outlives Run().
        Then([&step] {
            SCOPED_TRACE(step.what);
            EXPECT_EQ(ShowsDefaultFrame(kPush), step.framed == kPush);
            EXPECT_EQ(ShowsDefaultFrame(kDefault), step.framed == kDefault);
            EXPECT_EQ(DefaultButtonOf(TopDialog()), GetDlgItem(TopDialog(), step.framed));
        });
    }
    Then([] { EndDialog(TopDialog(), 0); });
    Run(kAll);
    // Had the dialog closed early, the remaining checks would have been passed over in silence; an
    // empty queue shows that they ran.
    EXPECT_EQ(headless::PendingSteps(), 0u);
}

TEST_F(DialogManagerTest, WithoutTheExtendedStyleTheCaptionHasNoOkBox) {
    TapCaptionOk();
    // The tap finds no OK box, and the script's exception passes out through the running dialog
    // call. The dialog has to be taken down and the owner enabled on that path as well.
    EXPECT_THROW(Run(kNoDefault), headless::DialogScriptError);
    // The dialog does not outlive the call it belonged to.
    EXPECT_EQ(TopDialog(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogManagerTest, CloseMessageIsACancelCommand) {
    // Posted and not sent, so the dialog's own loop picks it up. It reaches RecordingProc as a
    // command, and that ends the dialog.
    Then([] { PostMessageW(TopDialog(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(Run(kAll), IDCANCEL);
}

TEST_F(DialogManagerTest, CommandsThatDoNotEndTheDialogLeaveItOpen) {
    recorder.endOnCommand = false;
    Then([] { EXPECT_NE(TopDialog(), nullptr); });
    TapControl(kPush);
    Then([] {
        EXPECT_NE(TopDialog(), nullptr);
        // 77 is neither a control's id nor a standard button's, so the result must come from this
        // call.
        EndDialog(TopDialog(), 77);
    });
    EXPECT_EQ(Run(kAll), 77);
    EXPECT_EQ(recorder.commands.size(), 1u);
}

TEST_F(DialogManagerTest, SetTextOnTheDialogChangesAndRedrawsItsCaption) {
    RunWhileOpen(kAll, [] {
        // A copy, while the later one is a reference: the two would otherwise both show the screen
        // as it is after the change.
        const Screen before = headless::ScreenNow();
        SendMessageW(TopDialog(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Changed!"));
        EXPECT_EQ(DialogCaption(), u"Changed!");
        const Screen& after = headless::ScreenNow();
        // The dialog stands at the top of the screen, so the height of its upper border and
        // caption is also the last row to compare. The count goes up by one for each pixel that
        // differs.
        const int32_t captionBottom = LookupWindow(TopDialog())->nonClient.top;
        int32_t changed = 0;
        for (int32_t y = 0; y < captionBottom; ++y) {
            for (int32_t x = 0; x < 150; ++x) changed += before.At(x, y) != after.At(x, y);
        }
        EXPECT_GT(changed, 0);
    });
}

// ---------------------------------------------------------------------------------------
// Modality

TEST_F(DialogManagerTest, TheOwnerIsDisabledAndGetsNoTapsWhileTheDialogRuns) {
    Then([&] {
        EXPECT_FALSE(IsWindowEnabled(owner));
        // The pen comes down on the owner itself. Being disabled is what must keep the tap from
        // OwnerProc.
        input::PenDown(120, 300);  // below the dialog, on the owner
        input::PenUp(120, 300);
    });
    TapCaptionClose();
    Run(kAll);
    EXPECT_EQ(ownerTaps, 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // Once the dialog is gone the owner hears taps again.
    headless::Tap(120, 300);
    // Queued behind the tap, so the loop below ends once the tap has been handed out.
    Then([] { PostQuitMessage(0); });
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    EXPECT_EQ(ownerTaps, 1);
}

TEST_F(DialogManagerTest, TheNestedLoopStillPaintsTheOwner) {
    int32_t paintsBefore = 0;
    Then([&] {
        paintsBefore = ownerPaints;
        InvalidateRect(owner, nullptr, TRUE);
    });
    // A step of its own, so the dialog's loop gets to run in between and can deliver the owner's
    // paint.
    Then([&] { EXPECT_EQ(ownerPaints, paintsBefore + 1); });
    TapCaptionClose();
    Run(kAll);
}

TEST_F(DialogManagerTest, AQuitEndsTheDialogAndStaysForTheOuterLoop) {
    Then([] { PostQuitMessage(3); });
    // The quit ends the dialog with 0, but the loop must not swallow it. The GetMessageW below
    // still finds it, returns FALSE and hands on the exit code 3.
    EXPECT_EQ(Run(kAll), 0);
    EXPECT_EQ(TopDialog(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    MSG msg;
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(DialogManagerTest, DestroyingTheOwnerEndsTheDialog) {
    // The dialog loses its owner in the middle of its loop. The call has to return 0 and not wait
    // for input that can no longer come.
    Then([&] { DestroyWindow(owner); });
    EXPECT_EQ(Run(kAll), 0);
    EXPECT_EQ(TopDialog(), nullptr);
}

// ---------------------------------------------------------------------------------------
// Controls

TEST_F(DialogManagerTest, APushButtonLooksPressedWhileThePenIsDownAndFiresOnLiftInside) {
    RECT r{};
    uint32_t upColour = 0;
    uint32_t downColour = 0;
    recorder.endOnCommand = false;
    Then([&] {
        GetWindowRect(GetDlgItem(TopDialog(), kPush), &r);
        // Three pixels in from the corner is past the frame, so the colour is that of the button's
        // face.
        upColour = headless::ScreenNow().At(r.left + 3, r.top + 3);
        input::PenDown(r.left + 3, r.top + 3);
    });
    // Read in a later step than the pen going down, so that the button has been redrawn in
    // between.
    Then([&] { downColour = headless::ScreenNow().At(r.left + 3, r.top + 3); });
    // Sliding off and lifting outside takes the press back.
    Then([&] {
        // The pen leaves before it lifts, so the press is taken back: no command is sent and the
        // face has its first colour again.
        input::PenMove(r.right + 20, r.top + 3);
        input::PenUp(r.right + 20, r.top + 3);
    });
    Then([&] {
        EXPECT_TRUE(recorder.commands.empty());
        EXPECT_EQ(headless::ScreenNow().At(r.left + 3, r.top + 3), upColour);
    });
    TapControl(kPush);
    Then([&] { EndDialog(TopDialog(), 0); });
    Run(kAll);
    // Without this the check that the colour came back would also pass for a button that never
    // changed.
    EXPECT_NE(upColour, downColour);
    ASSERT_EQ(recorder.commands.size(), 1u);
    EXPECT_EQ(recorder.commands[0].first, MAKEWPARAM(kPush, 0));
}

TEST_F(DialogManagerTest, AnAutomaticCheckBoxTogglesOnATapAndTellsTheDialog) {
    recorder.endOnCommand = false;
    // Starts the box ticked, so two taps give 1, 0, 1. Setting it from code sends no command,
    // which is why two are counted below and not three.
    recorder.onInit = [](HWND dialog) { SendDlgItemMessageW(dialog, kCheck, BM_SETCHECK, 1, 0); };
    std::vector<LRESULT> states;
    auto record = [&] { states.push_back(SendDlgItemMessageW(TopDialog(), kCheck, BM_GETCHECK, 0, 0)); };
    Then(record);
    TapControl(kCheck);
    Then(record);
    TapControl(kCheck);
    Then(record);
    Then([] { EndDialog(TopDialog(), 0); });
    Run(kAll);
    EXPECT_EQ(states, (std::vector<LRESULT>{1, 0, 1}));
    ASSERT_EQ(recorder.commands.size(), 2u);
    EXPECT_EQ(HIWORD(recorder.commands[0].first), 0) << "BN_CLICKED";
    EXPECT_EQ(LOWORD(recorder.commands[0].first), kCheck);
}

TEST_F(DialogManagerTest, ADropDownListOpensAboveEverythingAndATapOnARowChoosesIt) {
    recorder.endOnCommand = false;
    recorder.onInit = [](HWND dialog) {
        for (const char16_t* name : {u"Alpha", u"Beta", u"Gamma"}) {
            SendDlgItemMessageW(dialog, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
        SendDlgItemMessageW(dialog, kCombo, CB_SETCURSEL, 0, 0);
    };
    HWND dialog = nullptr;
    Then([&] {
        dialog = TopDialog();
        EXPECT_EQ(ControlText(kCombo), u"Alpha");
    });
    TapControl(kCombo);
    Then([&] {
        // The list is the topmost window, outside the dialog's client area where it must.
        const HWND top = ZOrder().back();
        EXPECT_NE(top, dialog);
        RECT list;
        GetWindowRect(top, &list);
        RECT field;
        GetWindowRect(GetDlgItem(dialog, kCombo), &field);
        EXPECT_EQ(list.top, field.bottom);
        // A point near the list's lower edge must belong to the list, even where that edge reaches
        // past the dialog.
        EXPECT_EQ(WindowFromDevicePoint((list.left + list.right) / 2, list.bottom - 3), top);
    });
    // Rows count from 0, so row 2 is Gamma.
    TapListRow(2);
    Then([&] {
        EXPECT_EQ(ZOrder().back(), dialog) << "the list closed";
        EXPECT_EQ(SendDlgItemMessageW(dialog, kCombo, CB_GETCURSEL, 0, 0), 2);
        EXPECT_EQ(ControlText(kCombo), u"Gamma");
    });
    // A tap outside the open list closes it without a choice, and reaches nothing else.
    TapControl(kCombo);
    // Aimed at the push button while the list is open. The list uses the tap up to close itself,
    // and the choice stays at 2.
    TapControl(kPush);
    Then([&] {
        EXPECT_EQ(ZOrder().back(), dialog);
        EXPECT_EQ(SendDlgItemMessageW(dialog, kCombo, CB_GETCURSEL, 0, 0), 2);
        EndDialog(dialog, 0);
    });
    Run(kAll);
    // The list may send commands of its own, so the record is searched for the button's id and not
    // expected to be empty.
    for (const auto& command : recorder.commands) {
        EXPECT_NE(LOWORD(command.first), kPush) << "the closing tap went through to the button";
    }
}

TEST_F(DialogManagerTest, ASelectionOutsideTheListLeavesNone) {
    std::vector<LRESULT> answers;
    recorder.onInit = [&](HWND dialog) {
        answers.push_back(SendDlgItemMessageW(dialog, kCombo, CB_GETCURSEL, 0, 0));
        SendDlgItemMessageW(dialog, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"One"));
        answers.push_back(SendDlgItemMessageW(dialog, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Two")));
        answers.push_back(SendDlgItemMessageW(dialog, kCombo, CB_SETCURSEL, 1, 0));
        // The list has two entries, so 9 is out of range. The call returns CB_ERR and also drops
        // the choice of entry 1 made just before, as the next query shows.
        answers.push_back(SendDlgItemMessageW(dialog, kCombo, CB_SETCURSEL, 9, 0));
        answers.push_back(SendDlgItemMessageW(dialog, kCombo, CB_GETCURSEL, 0, 0));
    };
    TapCaptionClose();
    Run(kAll);
    EXPECT_EQ(answers, (std::vector<LRESULT>{CB_ERR, 1, 1, CB_ERR, CB_ERR}));
}

// ---------------------------------------------------------------------------------------
// Message boxes

TEST_F(DialogManagerTest, AMessageBoxAnswersAsThePlayerChooses) {
    struct Case {
        const char* what;
        UINT flags;
        std::function<void()> step;
        int32_t answer;
    };
    // Starts the focus on No, the second button. One Tab therefore wraps round to Yes, and a
    // second comes back to No.
    constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    const Case cases[] = {
        {"Yes", kQuestion, [] { TapMessageBoxButton(IDYES); }, IDYES},
        {"No", kQuestion, [] { TapMessageBoxButton(IDNO); }, IDNO},
        {"Enter gives the second, default button", kQuestion, [] { Key(VK_RETURN); }, IDNO},
        {"Enter gives the first button by default", MB_YESNO, [] { Key(VK_RETURN); }, IDYES},
        {"Tab to Yes, Enter: Yes", kQuestion, [] { Key(VK_TAB); Key(VK_RETURN); }, IDYES},
        {"Tab to Yes and on to No, Enter: No", kQuestion, [] { Key(VK_TAB); Key(VK_TAB); Key(VK_RETURN); }, IDNO},
        {"Escape", kQuestion, [] { Key(VK_ESCAPE); }, IDNO},
        {"close box", kQuestion, [] { TapCaptionClose(); }, IDNO},
        {"OK box alone", MB_OK, [] { Key(VK_ESCAPE); }, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Queued before the input, since the answer closes the box and enables the owner again.
        Then([&] {
            EXPECT_EQ(DialogCaption(), u"Question?");
            EXPECT_FALSE(IsWindowEnabled(owner));
        });
        c.step();
        EXPECT_EQ(MessageBoxW(owner, u"Do you really want to?", u"Question?", c.flags), c.answer);
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(TopDialog(), nullptr);
    }
}

// Opens a message box from inside its own command handling, so a second modal loop runs within the
// first. The box's answer is kept in the place of a wParam; the lParam is just 0. Any other
// command ends the dialog.
INT_PTR AskingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_COMMAND) return message == WM_INITDIALOG;
    if (LOWORD(wParam) == kPush) {
        recorder.commands.emplace_back(
            MessageBoxW(dialog, u"Sure?", u"Sure?", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), 0);
        return TRUE;
    }
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
}

TEST_F(DialogManagerTest, AMessageBoxOwnedByADialogDisablesOnlyThatDialogInTurn) {
    HWND dialog = nullptr;
    TapControl(kPush);
    Then([&] {
        const HWND box = TopDialog();
        // The box's parent is the dialog that asked, not the window behind it.
        dialog = GetParent(box);
        EXPECT_EQ(DialogCaption(), u"Sure?");
        EXPECT_FALSE(IsWindowEnabled(dialog));
        EXPECT_FALSE(IsWindowEnabled(owner));
    });
    TapMessageBoxButton(IDNO);
    Then([&] {
        EXPECT_EQ(TopDialog(), dialog);
        EXPECT_TRUE(IsWindowEnabled(dialog));
        // Closing the box enables just the window that the box had disabled. The owner was
        // disabled by the dialog and has to wait until that ends.
        EXPECT_FALSE(IsWindowEnabled(owner));
    });
    TapCaptionClose();
    // Called directly because Run() would install RecordingProc, which never opens a box.
    EXPECT_EQ(DialogBoxIndirectParamW(&kModule, &kAll, owner, AskingProc, 0), IDCANCEL);
    ASSERT_EQ(recorder.commands.size(), 1u);
    EXPECT_EQ(recorder.commands[0].first, static_cast<WPARAM>(IDNO));
    EXPECT_TRUE(IsWindowEnabled(owner));
}

}  // namespace

// The command bar: its look, the menu bar with drop-down menus, the picture buttons with
// their enabling, and tooltips on rest and on hold. The bar is built by the program's own
// OnCreate, so it holds the program's menu, pictures, buttons and tooltip texts.
#include "app/app.h"
#include "engine/records.h"
#include "platform/commctrl/common_controls.h"
#include "platform/commctrl/standard_images.h"
#include "resources/resources.h"
#include "tests/platform/platform_test_support.h"

#include <algorithm>
#include <array>
#include <functional>

namespace plat::testing {
namespace {

using korvane::IDM_ABOUT;
using korvane::IDM_END_GAME;
using korvane::IDM_EXIT;
using korvane::IDM_NEW_GAME;
using korvane::IDM_PREFERENCES;
using korvane::IDM_STATISTICS;
using korvane::IDM_UNDO;

// Compared as whole pixel values with what ComposeScreen() returns. A button's top left pixel
// tells its state: kWhite when raised, kShadow when pressed.
constexpr uint32_t kFace = 0xC0C0C0;
constexpr uint32_t kShadow = 0x808080;
constexpr uint32_t kTooltipFill = 0xFFFFE1;

// Buttons by their place in the program's button table (separators at 0, 3 and 5).
constexpr int kNewGame = 1;
constexpr int kEndGame = 2;
constexpr int kSeparator = 3;
constexpr int kUndo = 4;
constexpr int kStats = 6;
constexpr int kPrefs = 7;
constexpr int kGame = 0;  // popup titles
constexpr int kInfo = 1;

// Integer division rounds toward the left and top: edges 10 and 33 give 21. The point is in the
// same coordinates as the rectangle.
POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

std::string Golden(const std::string& name) {
    return std::string(KORVANE_SOURCE_DIR) + "/tests/platform/commctrl/golden/" + name;
}

// Start builds the window and its bar, the tests queue pen and key steps, and RunAll delivers
// them. What came of it is read from the recorded messages (seen), the drawing log and the
// composed screen. A test may call Start again, which replaces both handles.
class CommandBarTest : public WindowTest {
public:
    // Commands() filters on this handle, so it stays empty in a test that makes its window without
    // Start.
    HWND main = nullptr;
    HWND bar = nullptr;

    // The main window gets its bars from the program's OnCreate and its command states
    // as at start-up (no game: the demo is due; in a game: resumed from the save file).
    void Start(bool inGame) {
        // The records are globals that outlive a test, so they are reset before the fields that
        // matter here are set. TearDown resets them again for whichever test runs next.
        korvane::ResetAllRecords();
        korvane::playRecord.inGame = inGame ? 1 : 0;
        korvane::preferences.showStartupDemo = 1;
        // Set before Main(), because OnCreate already runs while that call creates the window.
        korvane::hInstance = korvane::ProgramInstance();
        // Hands WM_CREATE to the program's OnCreate and returns its result. For other messages it
        // answers false, which leaves them to the test window's usual handling.
        react = [](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* result) {
            if (m != WM_CREATE) return false;
            *result = korvane::OnCreate(h, m, w, l);
            return true;
        };
        main = Main();
        // Taken out as soon as the window exists, so that windows created later do not run
        // OnCreate as well.
        react = nullptr;
        ASSERT_NE(main, nullptr);
        // The program needs its window handle and the bar from OnCreate before the command states
        // can be applied to menu and buttons.
        korvane::hwndMain = main;
        korvane::UpdateCommandStates(main);
        bar = GetDlgItem(main, korvane::ID_COMMANDBAR);
        ASSERT_NE(bar, nullptr);
        // Lets the messages of creation and first painting run out before the records are cleared,
        // so that a test counts nothing but what it causes itself.
        RunAll();
        seen.clear();
        headless::ClearLog();
    }

    void TearDown() override {
        korvane::ResetAllRecords();
        WindowTest::TearDown();
    }

    // Statistics and Preferences are left out because they already work after Start(false), as the
    // tooltip test that holds the pen on Statistics shows.
    void EnableAllButtons() {
        for (UINT id : {IDM_NEW_GAME, IDM_END_GAME, IDM_UNDO}) SendMessageW(bar, TB_ENABLEBUTTON, id, 1);
    }

    // Run the loop until the script is used up, steps added while it runs included.
    static void RunAll() {
        // finish is queued behind the script. When it runs and other steps are still waiting, it
        // queues itself again behind them; when none are left it sets done, which ends the loop. A
        // step may therefore queue further steps, and they still run before RunAll returns. The
        // lambda refers to both locals, which live until the loop has ended.
        bool done = false;
        std::function<void()> finish = [&] {
            if (headless::PendingSteps() == 0) {
                done = true;
            } else {
                headless::Then(finish);
            }
        };
        headless::Then(finish);
        RunModalLoop(done);
    }

    // The index is checked by at(), so a bar with too few titles or buttons ends the test with an
    // exception instead of reading past the vector.
    POINT Title(int i) const { return Centre(CommandBarTitles(bar).at(static_cast<size_t>(i))); }
    POINT Button(int i) const { return Centre(CommandBarButtons(bar).at(static_cast<size_t>(i))); }
    // The tap is only queued here and arrives when the loop runs. The point is worked out at the
    // time of the call, so the thing to tap must already be laid out.
    void TapAt(POINT p) { headless::Tap(p.x, p.y); }

    // Null while no menu is open, which is how the tests tell that a menu has closed.
    static HWND DropDown() { return FindWindowW(kMenuDropDownClass, nullptr); }

    // The items of the open drop-down as it drew them, in order.
    static std::vector<std::u16string> DropDownTexts() {
        // A repaint logs the same texts again, so each text is kept once, at the place of its
        // first drawing. Separators draw no text and do not appear.
        std::vector<std::u16string> out;
        for (const headless::LogEntry& e : headless::Log()) {
            if (e.kind != TraceEvent::Kind::DrawText || e.hwnd != DropDown()) continue;
            if (std::find(out.begin(), out.end(), e.text) == out.end()) out.push_back(e.text);
        }
        return out;
    }

    // Where an item of the open drop-down is, on the device screen.
    static POINT Item(const std::u16string& text) {
        // The last matching entry wins, so the newest drawing counts. The logged rectangle is
        // relative to the drop-down: a text at 2, 20, 80, 36 in a menu at 0, 26 has its centre at
        // 41, 28 and is tapped at 41, 54. A text that was not drawn leaves the rectangle zero and
        // yields the menu's top left corner.
        RECT where{};
        for (const headless::LogEntry& e : headless::Log()) {
            if (e.kind == TraceEvent::Kind::DrawText && e.hwnd == DropDown() && e.text == text) {
                where = {e.a, e.b, e.c, e.d};
            }
        }
        RECT window{};
        EXPECT_TRUE(GetWindowRect(DropDown(), &window)) << "no menu is open";
        const POINT c = Centre(where);
        return {window.left + c.x, window.top + c.y};
    }

    std::vector<Seen> Commands() const {
        std::vector<Seen> out;
        for (const Seen& s : seen) {
            if (s.hwnd == main && s.message == WM_COMMAND) out.push_back(s);
        }
        return out;
    }

    // Takes the whole wParam, so comparing it with a bare command number also checks that the high
    // word, the notification code, is zero.
    std::vector<WPARAM> CommandIds() const {
        std::vector<WPARAM> out;
        for (const Seen& s : Commands()) out.push_back(s.wParam);
        return out;
    }

    // The word in brackets tells a hidden tooltip from one that is shown with an empty text. The
    // buffer holds 63 characters and the terminator; longer texts are cut.
    static std::u16string TooltipText() {
        const HWND tip = ShownTooltip();
        if (tip == nullptr) return u"(none)";
        WCHAR text[64];
        GetWindowTextW(tip, text, 64);
        return text;
    }
};

// A 16 x 16 image of a bitmap as the window system decodes it.
std::vector<uint32_t> ImageOf(HINSTANCE instance, LPCWSTR name, int index) {
    // Selecting the bitmap into a memory context makes its decoded pixels reachable through
    // ResolveSurface. The images lie side by side, so index 2 starts at column 32, and the stride
    // leads from row to row. If the surface can't be resolved, the result is empty instead of 256
    // pixels.
    const HBITMAP bitmap = LoadBitmapW(instance, name);
    HDC memory = CreateCompatibleDC(nullptr);
    SelectObject(memory, bitmap);
    Surface s{};
    std::vector<uint32_t> out;
    if (ResolveSurface(memory, &s)) {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) out.push_back(s.pixels[y * s.stride + index * 16 + x]);
        }
    }
    // The context goes first, since GDI does not delete a bitmap that is still selected into one.
    DeleteDC(memory);
    DeleteObject(bitmap);
    return out;
}

std::vector<uint32_t> StandardImage(int index) {
    // The standard strip is given a name and a resource table of its own so that ImageOf can load
    // it like a program bitmap. The module points to the table and the table to the images, so all
    // three are static and are built once.
    static const BitmapResource images[] = {[] {
        BitmapResource r = StandardSmallImages();
        r.name = u"STANDARD";
        return r;
    }()};
    static const ResourceTable table{images, {}, {}};
    static const Module module{&table};
    return ImageOf(&module, u"STANDARD", index);
}

// Whether the screen shows the image somewhere inside the rectangle.
bool ShowsImage(const RECT& r, const std::vector<uint32_t>& image) {
    // Tries each position at which a 16 x 16 square still fits: in a button 23 wide that is 8
    // columns. Pixel i lies at column i % 16 and row i / 16, so 35 is column 3, row 2. The image
    // must hold 256 values, and a single differing pixel rules a position out.
    const Screen& screen = ComposeScreen();
    for (int32_t top = r.top; top + 16 <= r.bottom; ++top) {
        for (int32_t left = r.left; left + 16 <= r.right; ++left) {
            bool same = true;
            for (int i = 0; i < 256 && same; ++i) same = screen.At(left + i % 16, top + i / 16) == image[i];
            if (same) return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Look and layout

TEST_F(CommandBarTest, StartUpStripLaysOutTitlesThenButtonsWithinTheScreenAndMatchesItsGolden) {
    Start(false);
    const std::vector<RECT> titles = CommandBarTitles(bar);
    const std::vector<RECT> buttons = CommandBarButtons(bar);
    ASSERT_EQ(titles.size(), 2u);
    ASSERT_EQ(buttons.size(), 8u);
    // x carries the right edge of the piece before, from the first title through to the last
    // button, so a gap or an overlap anywhere in the strip fails.
    int32_t x = 0;
    for (const RECT& r : titles) {
        EXPECT_EQ(r.left, x);
        x = r.right;
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        const RECT& r = buttons[i];
        EXPECT_EQ(r.left, x) << "button " << i << " follows the one before";
        const bool separator = i == 0 || i == 3 || i == 5;
        // Three separators of 6 and five buttons of 23 take 133 pixels, and the titles have to fit
        // into the rest of the screen's width.
        EXPECT_EQ(r.right - r.left, separator ? 6 : 23) << "button " << i;
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.bottom, 26);
        x = r.right;
    }
    EXPECT_LE(x, kScreenWidth);
    // An empty string means that the screen matches the golden; otherwise the text says what is
    // wrong and shows in the failure.
    EXPECT_EQ(headless::CompareWithGolden(headless::ScreenNow(), Golden("command_bar_startup.png")), "");
}

TEST_F(CommandBarTest, ButtonsShowTheirPicturesInTableOrder) {
    Start(true);
    // A greyed button is drawn embossed instead of with its picture, so all of them have to be
    // enabled before their images can be looked for.
    EnableAllButtons();
    const HINSTANCE program = korvane::ProgramInstance();
    const struct {
        int button;
        std::vector<uint32_t> image;
    } cases[] = {
        {kNewGame, ImageOf(program, u"BTN_NEW_GAME", 0)}, {kEndGame, ImageOf(program, u"BTN_END_GAME", 0)},
        {kUndo, StandardImage(STD_UNDO)},                 {kStats, ImageOf(program, u"BTN_STATS", 0)},
        {kPrefs, StandardImage(STD_PROPERTIES)},
    };
    const std::vector<RECT> buttons = CommandBarButtons(bar);
    for (const auto& c : cases) {
        // ImageOf returns nothing when it can't read the bitmap, and ShowsImage reads 256 values
        // without checking, so the size is asserted first.
        ASSERT_EQ(c.image.size(), 256u);
        EXPECT_TRUE(ShowsImage(buttons[static_cast<size_t>(c.button)], c.image)) << "button " << c.button;
    }
}

TEST_F(CommandBarTest, GreyedButtonIsDrawnInGreysOnlyAndNotAsItsPicture) {
    Start(false);  // End Game and Undo greyed
    const RECT r = CommandBarButtons(bar)[kEndGame];
    EXPECT_FALSE(ShowsImage(r, ImageOf(korvane::ProgramInstance(), u"BTN_END_GAME", 0)));
    // A blank button would also consist of greys and not match its picture. Counting the shadow
    // pixels makes sure that something is drawn there.
    int shadowPixels = 0;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        for (int32_t x = r.left; x < r.right; ++x) {
            const uint32_t p = ComposeScreen().At(x, y);
            EXPECT_TRUE(p == kFace || p == kShadow || p == kWhite) << x << "," << y << ": " << std::hex << p;
            shadowPixels += p == kShadow ? 1 : 0;
        }
    }
    EXPECT_GT(shadowPixels, 20) << "the picture shows, embossed";
}

// ---------------------------------------------------------------------------------------
// Buttons

TEST_F(CommandBarTest, TapOnAnEnabledButtonPostsItsCommandToTheParent) {
    Start(true);
    EnableAllButtons();
    const struct {
        int button;
        UINT id;
    } cases[] = {{kNewGame, IDM_NEW_GAME}, {kEndGame, IDM_END_GAME}, {kUndo, IDM_UNDO},
                 {kStats, IDM_STATISTICS}, {kPrefs, IDM_PREFERENCES}};
    for (const auto& c : cases) {
        // Each case starts with an empty record, so exactly one command must come from its own
        // tap.
        seen.clear();
        TapAt(Button(c.button));
        RunAll();
        const std::vector<Seen> commands = Commands();
        ASSERT_EQ(commands.size(), 1u) << "button " << c.button;
        EXPECT_EQ(commands[0].wParam, MAKEWPARAM(static_cast<WORD>(c.id), 0));
        // A command from a button carries the bar's handle in lParam. One from a menu item carries
        // zero there, as the menu tests check.
        EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(bar));
    }
}

TEST_F(CommandBarTest, GreyedButtonSendsNothingUntilEnabledAgain) {
    Start(false);
    // All three taps are delivered by the one RunAll below, and none may produce a command: two
    // greyed buttons and a separator.
    TapAt(Button(kEndGame));
    TapAt(Button(kUndo));
    TapAt(Button(kSeparator));
    RunAll();
    EXPECT_TRUE(Commands().empty());

    EXPECT_EQ(SendMessageW(bar, TB_ENABLEBUTTON, IDM_END_GAME, 1), TRUE);
    TapAt(Button(kEndGame));
    RunAll();
    EXPECT_EQ(CommandIds(), std::vector<WPARAM>{IDM_END_GAME});

    // FALSE here means either greyed or unknown: Undo and 999 get the same answer. The result of
    // TB_ENABLEBUTTON is what tells whether a button with that command exists.
    EXPECT_EQ(SendMessageW(bar, TB_ISBUTTONENABLED, IDM_END_GAME, 0), TRUE);
    EXPECT_EQ(SendMessageW(bar, TB_ISBUTTONENABLED, IDM_UNDO, 0), FALSE);
    EXPECT_EQ(SendMessageW(bar, TB_ISBUTTONENABLED, 999, 0), FALSE);
    EXPECT_EQ(SendMessageW(bar, TB_ENABLEBUTTON, 999, 1), FALSE) << "no such command";
    EXPECT_EQ(SendMessageW(bar, TB_ENABLEBUTTON, 0, 1), FALSE) << "separators are not buttons";
}

TEST_F(CommandBarTest, ButtonLooksPressedWhileThePenIsOnItAndSendsOnlyWhenLiftedOnIt) {
    Start(false);
    const RECT r = CommandBarButtons(bar)[kNewGame];
    const POINT p = Button(kNewGame);
    EXPECT_EQ(ComposeScreen().At(r.left, r.top), kWhite) << "raised";

    headless::PenDown(p.x, p.y);
    // The look while the pen is down can be seen only from a step between pen down and pen up. The
    // move inside it is sent directly, so it has happened before the next step checks the raised
    // edge.
    headless::Then([&] {
        EXPECT_EQ(ComposeScreen().At(r.left, r.top), kShadow) << "pressed";
        input::PenMove(p.x, 200);
    });
    headless::Then([&] { EXPECT_EQ(ComposeScreen().At(r.left, r.top), kWhite) << "off the button: raised"; });
    headless::PenUp(p.x, 200);
    RunAll();
    EXPECT_TRUE(Commands().empty()) << "lifted off the button";

    headless::PenDown(p.x, p.y);
    // Greys the button between press and lift. The press was on an enabled button, so this shows
    // that the state at the lift counts too.
    headless::Then([&] { SendMessageW(bar, TB_ENABLEBUTTON, IDM_NEW_GAME, 0); });
    headless::PenUp(p.x, p.y);
    RunAll();
    EXPECT_TRUE(Commands().empty()) << "greyed while the pen was down";
}

// ---------------------------------------------------------------------------------------
// Menus

TEST_F(CommandBarTest, TapOnGameOpensItsMenuUnderTheTitleWithGreyedItemsAsAtStartUp) {
    Start(false);
    TapAt(Title(kGame));
    // The menu is examined from a queued step because RunAll returns only after the Escape queued
    // below has closed it again.
    headless::Then([&] {
        ASSERT_NE(DropDown(), nullptr);
        RECT menu;
        GetWindowRect(DropDown(), &menu);
        const RECT title = CommandBarTitles(bar)[kGame];
        EXPECT_EQ(menu.left, title.left);
        EXPECT_EQ(menu.top, title.bottom);
        EXPECT_EQ(DropDownTexts(),
                  (std::vector<std::u16string>{u"New Game", u"End Game", u"Undo", u"Preferences...", u"Exit"}));
        EXPECT_EQ(headless::CompareWithGolden(headless::ScreenNow(), Golden("command_bar_game_menu.png")), "");
    });
    headless::Key(VK_ESCAPE);
    RunAll();
    EXPECT_EQ(DropDown(), nullptr);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(CommandBarTest, TapOnAnEnabledItemClosesTheMenuAndPostsItsCommandWithNoControl) {
    Start(true);
    // Undo needs a move to take back besides a running game, so the flag is set by hand and the
    // states are applied again.
    korvane::undoAvailable = 1;
    korvane::UpdateCommandStates(main);  // every item enabled
    const struct {
        int title;
        std::u16string text;
        UINT id;
    } cases[] = {
        {kGame, u"New Game", IDM_NEW_GAME},        {kGame, u"End Game", IDM_END_GAME},
        {kGame, u"Undo", IDM_UNDO},                {kGame, u"Preferences...", IDM_PREFERENCES},
        {kGame, u"Exit", IDM_EXIT},                {kInfo, u"Statistics...", IDM_STATISTICS},
        {kInfo, u"About...", IDM_ABOUT},
    };
    // Enables New Game explicitly, so that its case does not depend on the state
    // UpdateCommandStates gives it during a game.
    EnableMenuItem(CommandBar_GetMenu(bar, 0), IDM_NEW_GAME, MF_BYCOMMAND | MF_ENABLED);
    for (const auto& c : cases) {
        seen.clear();
        headless::ClearLog();
        TapAt(Title(c.title));
        // Item reads the place of the text from the drawing log, so it can be asked only once the
        // menu is open. The reference to the case stays valid because RunAll finishes within the
        // same round.
        headless::Then([&] { TapAt(Item(c.text)); });
        RunAll();
        EXPECT_EQ(DropDown(), nullptr) << headless::Utf8(c.text);
        const std::vector<Seen> commands = Commands();
        ASSERT_EQ(commands.size(), 1u) << headless::Utf8(c.text);
        EXPECT_EQ(commands[0].wParam, MAKEWPARAM(static_cast<WORD>(c.id), 0));
        EXPECT_EQ(commands[0].lParam, 0);
    }
}

TEST_F(CommandBarTest, GreyedItemsAndSeparatorsAreNotChosenAndLeaveTheMenuOpen) {
    Start(false);  // End Game and Undo greyed
    TapAt(Title(kGame));
    headless::Then([&] {
        const POINT endGame = Item(u"End Game");
        const POINT undo = Item(u"Undo");
        TapAt(endGame);
        // Halfway between the centres of the two items around it: centres at 50 and 80 give 65.
        TapAt({undo.x, (endGame.y + undo.y) / 2});  // the separator between them
        TapAt(undo);
        // Queued after the three taps and before Escape, so it sees whether the menu outlived the
        // taps and not whether the key closed it.
        headless::Then([&] { EXPECT_NE(DropDown(), nullptr); });
        headless::Key(VK_ESCAPE);
    });
    RunAll();
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(DropDown(), nullptr);
}

TEST_F(CommandBarTest, MenuClosesWithoutACommandAndSwallowsTheTapThatClosesIt) {
    const struct {
        const char* how;
        std::function<void(CommandBarTest&)> step;
    } cases[] = {
        {"tap on the board", [](CommandBarTest&) { headless::Tap(120, 200); }},
        {"tap on an enabled button", [](CommandBarTest& t) { t.TapAt(t.Button(kNewGame)); }},
        {"tap on its own title", [](CommandBarTest& t) { t.TapAt(t.Title(kGame)); }},
        {"Escape", [](CommandBarTest&) { headless::Key(VK_ESCAPE); }},
        {"the desktop window losing the focus", [](CommandBarTest&) { headless::Activate(false); }},
    };
    for (const auto& c : cases) {
        // Each way of closing gets a fresh window and bar, and the window is destroyed at the end
        // of the round.
        Start(false);
        TapAt(Title(kGame));
        c.step(*this);
        RunAll();
        EXPECT_EQ(DropDown(), nullptr) << c.how;
        EXPECT_TRUE(Commands().empty()) << c.how;
        // The tap that closes the menu must not reach the main window as a pen press either, or it
        // would also act on the board.
        EXPECT_TRUE(std::none_of(seen.begin(), seen.end(), [&](const Seen& s) {
            return s.hwnd == main && s.message == WM_LBUTTONDOWN;
        })) << c.how;
        // Afterwards the bar works as before.
        TapAt(Button(kNewGame));
        RunAll();
        EXPECT_EQ(CommandIds(), std::vector<WPARAM>{IDM_NEW_GAME}) << c.how;
        DestroyWindow(main);
    }
}

TEST_F(CommandBarTest, TapOnTheOtherTitleSwitchesMenus) {
    Start(false);
    TapAt(Title(kGame));
    headless::Then([&] {
        // Drops what the Game menu drew, so that the texts read below belong to the second menu.
        headless::ClearLog();
        TapAt(Title(kInfo));
        headless::Then([&] {
            EXPECT_EQ(DropDownTexts(), (std::vector<std::u16string>{u"Statistics...", u"About..."}));
            RECT menu;
            GetWindowRect(DropDown(), &menu);
            EXPECT_EQ(menu.left, CommandBarTitles(bar)[kInfo].left);
            TapAt(Item(u"About..."));
        });
    });
    RunAll();
    EXPECT_EQ(CommandIds(), std::vector<WPARAM>{IDM_ABOUT});
}

TEST_F(CommandBarTest, DraggingFromTheTitleOntoAnItemAndLiftingChoosesIt) {
    Start(false);
    const POINT title = Title(kGame);
    headless::PenDown(title.x, title.y);
    // The pen goes down on the title and stays down. The item's place is known only after the menu
    // has drawn itself, so the move and the lift are issued from a step.
    headless::Then([&] {
        const POINT item = Item(u"Preferences...");
        input::PenMove(item.x, item.y);
        headless::PenUp(item.x, item.y);
    });
    RunAll();
    EXPECT_EQ(CommandIds(), std::vector<WPARAM>{IDM_PREFERENCES});
}

TEST_F(CommandBarTest, OpenMenuEndsWhenTheWindowGoesOrTheProgramQuits) {
    Start(false);
    TapAt(Title(kGame));
    // Destroys the main window while the menu's own loop is running, and that loop has to end
    // without its owner.
    headless::Close();  // the desktop's close button: the main window is destroyed
    RunAll();
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(DropDown(), nullptr);

    Start(false);
    TapAt(Title(kInfo));
    headless::Then([] { PostQuitMessage(3); });
    // Nothing sets done, so the loop can end only through the quit message, and its false result
    // says so. RunAll is not used because its finishing step would set done.
    bool done = false;
    EXPECT_FALSE(RunModalLoop(done)) << "the quit reaches the loop outside the menu";
    MSG msg;
    // GetMessageW returns zero for a quit message. The exit code 3 must still arrive here, after
    // both the menu's loop and the outer one have met the quit.
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(DropDown(), nullptr);
}

TEST_F(CommandBarTest, EnableMenuItemFindsItemsByCommandAndReturnsTheirFormerState) {
    Start(false);  // New Game enabled, End Game and Undo greyed
    const HMENU menu = CommandBar_GetMenu(bar, 0);
    ASSERT_NE(menu, nullptr);
    // The rows run in order on one menu, and each expects the state the earlier rows left: New
    // Game reports enabled the first time and greyed the second. MF_ENABLED is zero, so an item
    // that isn't found needs -1 as its own answer.
    const struct {
        HMENU menu;
        UINT id;
        UINT flags;
        BOOL previous;
    } cases[] = {
        {menu, IDM_NEW_GAME, MF_BYCOMMAND | MF_GRAYED, MF_ENABLED},
        {menu, IDM_NEW_GAME, MF_BYCOMMAND | MF_GRAYED, MF_GRAYED},
        {menu, IDM_END_GAME, MF_BYCOMMAND | MF_ENABLED, MF_GRAYED},
        {menu, IDM_UNDO, MF_BYCOMMAND | MF_ENABLED, MF_GRAYED},
        {menu, IDM_ABOUT, MF_BYCOMMAND | MF_GRAYED, MF_ENABLED},  // in the second popup
        {menu, IDM_ABOUT, MF_BYCOMMAND | MF_ENABLED, MF_GRAYED},
        {menu, 999, MF_BYCOMMAND | MF_GRAYED, -1},
        {menu, 0, MF_BYCOMMAND | MF_GRAYED, -1},  // separators carry no command
        {nullptr, IDM_NEW_GAME, MF_BYCOMMAND | MF_GRAYED, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EnableMenuItem(c.menu, c.id, c.flags), c.previous) << c.id;
        // Works out the state expected after the call. MF_BYCOMMAND | MF_GRAYED leaves MF_GRAYED,
        // MF_BYCOMMAND | MF_ENABLED leaves zero, and an unknown item stays at -1 cast to UINT.
        const UINT now = c.previous == -1 ? static_cast<UINT>(-1) : c.flags & MF_GRAYED;
        EXPECT_EQ(GetMenuState(c.menu, c.id, MF_BYCOMMAND), now) << c.id;
    }
    EXPECT_EQ(CommandBar_GetMenu(main, 0), nullptr) << "not a command bar";
    DestroyWindow(bar);
    EXPECT_EQ(EnableMenuItem(menu, IDM_NEW_GAME, MF_BYCOMMAND), -1) << "the menu went with its bar";
}

TEST_F(CommandBarTest, ItemGreyedThroughEnableMenuItemIsNoLongerChosen) {
    Start(false);
    // Statistics sits in the second popup; the handle of the whole menu bar is enough to reach it
    // by its command.
    EnableMenuItem(CommandBar_GetMenu(bar, 0), IDM_STATISTICS, MF_BYCOMMAND | MF_GRAYED);
    TapAt(Title(kInfo));
    headless::Then([&] {
        // A greyed item leaves the menu open, so Escape is needed to let the loop finish.
        TapAt(Item(u"Statistics..."));
        headless::Key(VK_ESCAPE);
    });
    RunAll();
    EXPECT_TRUE(Commands().empty());
}

// ---------------------------------------------------------------------------------------
// Tooltips

TEST_F(CommandBarTest, RestingOnAButtonShowsItsTooltipJustBelowIt) {
    Start(false);
    const struct {
        int button;
        std::u16string text;
    } cases[] = {{kNewGame, u"New Game"}, {kEndGame, u"End Game"}, {kUndo, u"Undo"},
                 {kStats, u"Statistics"}, {kPrefs, u"Preferences"}};
    for (const auto& c : cases) {
        const POINT p = Button(c.button);
        // Hover takes effect during the call, so the tooltip can be checked at once without
        // running the loop.
        input::Hover(p.x, p.y);
        EXPECT_EQ(TooltipText(), c.text);
        RECT tip;
        ASSERT_TRUE(GetWindowRect(ShownTooltip(), &tip));
        const RECT button = CommandBarButtons(bar)[static_cast<size_t>(c.button)];
        // The tip may start at most 4 pixels below the button and must lie within the screen's
        // width, which matters most for the buttons far to the right.
        EXPECT_GE(tip.top, button.bottom);
        EXPECT_LE(tip.top, button.bottom + 4);
        EXPECT_GE(tip.left, 0);
        EXPECT_LE(tip.right, kScreenWidth);
        EXPECT_EQ(ComposeScreen().At(tip.left + 1, tip.top + 1), kTooltipFill);
        if (c.button == kPrefs) {
            // Leaves a picture in the build folder for looking at; nothing is compared with it.
            headless::SavePng(headless::ScreenNow(), std::string(KORVANE_BINARY_DIR) + "/command_bar_tooltip.png");
        }
        input::HoverEnd();
        EXPECT_EQ(ShownTooltip(), nullptr);
    }
}

TEST_F(CommandBarTest, FirstTooltipBelongsToTheMenuBarAndTextsAreCopied) {
    Start(false);
    // Places without a tooltip under the program's own texts: both titles, a separator, the empty
    // end of the bar and the board.
    for (POINT p : {Title(kGame), Title(kInfo), Button(kSeparator), POINT{235, 13}, POINT{120, 200}}) {
        input::Hover(p.x, p.y);
        EXPECT_EQ(TooltipText(), u"(none)") << p.x << "," << p.y;
    }
    // One text for the menu bar and one for each of the five buttons: A belongs to New Game, B to
    // End Game and C to Undo.
    std::array<std::u16string, 6> texts{u"Menus", u"A", u"B", u"C", u"D", u"E"};
    std::array<LPCWSTR, 6> pointers{};
    for (size_t i = 0; i < texts.size(); ++i) pointers[i] = texts[i].c_str();
    SendMessageW(bar, TB_SETTOOLTIPS, 6, reinterpret_cast<LPARAM>(pointers.data()));
    // Overwrites the characters in place at the same length, so the pointers stay valid but lead
    // to other text. A bar that had kept the pointers would show a row of x.
    for (std::u16string& t : texts) t.assign(t.size(), u'x');

    input::Hover(Title(kInfo).x, Title(kInfo).y);
    EXPECT_EQ(TooltipText(), u"Menus");
    input::Hover(Button(kUndo).x, Button(kUndo).y);
    EXPECT_EQ(TooltipText(), u"C") << "the third button, separators skipped";
}

TEST_F(CommandBarTest, HoldingThePenOnAButtonShowsItsTooltipAndLiftingStillSends) {
    Start(false);
    const POINT p = Button(kStats);
    headless::PenDown(p.x, p.y);
    headless::Then([&] {
        // The rest arrives while the pen is still down, as when it is held. The tooltip must not
        // cancel the press, so the lift still sends the command.
        input::Hover(p.x, p.y);
        EXPECT_EQ(TooltipText(), u"Statistics");
    });
    headless::PenUp(p.x, p.y);
    RunAll();
    EXPECT_EQ(ShownTooltip(), nullptr);
    EXPECT_EQ(CommandIds(), std::vector<WPARAM>{IDM_STATISTICS});
}

TEST_F(CommandBarTest, OtherInputHidesTheTooltipAndNoneShowsWhileAMenuOrADialogIsUp) {
    Start(false);
    const POINT p = Button(kNewGame);
    input::Hover(p.x, p.y);
    headless::Tap(120, 200);
    RunAll();
    EXPECT_EQ(ShownTooltip(), nullptr) << "pen";
    input::Hover(p.x, p.y);
    headless::Key(VK_RETURN);
    RunAll();
    EXPECT_EQ(ShownTooltip(), nullptr) << "key";

    TapAt(Title(kGame));
    headless::Then([&] {
        // Tried over a button whose tooltip has just been shown to work, so the open menu is what
        // keeps it away.
        input::Hover(p.x, p.y);
        EXPECT_EQ(ShownTooltip(), nullptr) << "menu open";
        headless::Key(VK_ESCAPE);
    });
    RunAll();

    EnableWindow(main, FALSE);  // as under a modal dialog
    input::Hover(p.x, p.y);
    EXPECT_EQ(ShownTooltip(), nullptr) << "window disabled";
}

// ---------------------------------------------------------------------------------------
// Images and bad arguments

TEST_F(CommandBarTest, AddBitmapAppendsToOneStripAndReturnsTheFirstNewIndex) {
    const HWND main2 = Main();
    // This bar is made by hand and not by OnCreate, so its strip of images starts out empty and
    // the returned indices can be foretold.
    const HWND fresh = CommandBar_Create(nullptr, main2, 40);
    const HINSTANCE program = korvane::ProgramInstance();
    // The standard images take 0 to 14, the statistics picture 15, the new-game picture 16, and
    // the two further standard ones 17 and 18. Had the excess count of 5 been believed, the last
    // call would return 21 instead of 17.
    EXPECT_EQ(CommandBar_AddBitmap(fresh, HINST_COMMCTRL, IDB_STD_SMALL_COLOR, 15, 0, 0), 0);
    EXPECT_EQ(CommandBar_AddBitmap(fresh, nullptr, LoadBitmapW(program, u"BTN_STATS"), 1, 0, 0), 15);
    EXPECT_EQ(CommandBar_AddBitmap(fresh, nullptr, LoadBitmapW(program, u"BTN_NEW_GAME"), 5, 0, 0), 16)
        << "a count beyond the bitmap's width adds what is there";
    EXPECT_EQ(CommandBar_AddBitmap(fresh, HINST_COMMCTRL, IDB_STD_SMALL_COLOR, 2, 0, 0), 17);
    EXPECT_EQ(CommandBar_AddBitmap(fresh, HINST_COMMCTRL, IDB_STD_SMALL_COLOR + 1, 15, 0, 0), -1);
    EXPECT_EQ(CommandBar_AddBitmap(fresh, nullptr, HBITMAP{nullptr}, 1, 0, 0), -1);
    EXPECT_EQ(CommandBar_AddBitmap(main2, HINST_COMMCTRL, IDB_STD_SMALL_COLOR, 15, 0, 0), -1) << "not a bar";

    // Image 16 is the new-game picture, image 18 the second standard one.
    const TBBUTTON buttons[] = {{16, 201, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
                                {18, 202, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
                                {99, 203, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
                                {-4, 204, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0}};
    EXPECT_EQ(SendMessageW(fresh, TB_ADDBUTTONS, 4, reinterpret_cast<LPARAM>(buttons)), TRUE);
    RunAll();
    const std::vector<RECT> rects = CommandBarButtons(fresh);
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_TRUE(ShowsImage(rects[0], ImageOf(program, u"BTN_NEW_GAME", 0)));
    EXPECT_TRUE(ShowsImage(rects[1], StandardImage(1)));
    // Pictures that are not in the strip leave the button blank; it still works.
    for (int i = 2; i < 4; ++i) TapAt(Centre(rects[static_cast<size_t>(i)]));
    RunAll();
    // Commands() looks at main, which is null here because Start was not called, so the messages
    // to main2 are gathered by hand.
    std::vector<WPARAM> ids;
    for (const Seen& s : seen) {
        if (s.hwnd == main2 && s.message == WM_COMMAND) ids.push_back(s.wParam);
    }
    EXPECT_EQ(ids, (std::vector<WPARAM>{203, 204}));
}

TEST_F(CommandBarTest, BadArgumentsAreRefusedAndChangeNothing) {
    Start(false);
    const HMENU menu = CommandBar_GetMenu(bar, 0);
    // Refused in turn for an unknown menu number, a missing module and a window that is not a bar.
    // The unchanged handle below shows that the present menu was not dropped before the failure.
    EXPECT_EQ(CommandBar_InsertMenubar(bar, korvane::ProgramInstance(), 999, 0), FALSE);
    EXPECT_EQ(CommandBar_InsertMenubar(bar, nullptr, korvane::IDR_MAIN_MENU, 0), FALSE);
    EXPECT_EQ(CommandBar_InsertMenubar(main, korvane::ProgramInstance(), korvane::IDR_MAIN_MENU, 0), FALSE);
    EXPECT_EQ(CommandBar_GetMenu(bar, 0), menu);
    // A count without an array is refused, and so is a batch of 1000 below. The bar must still
    // have its 8 entries, so no part of the batch may be added.
    EXPECT_EQ(SendMessageW(bar, TB_ADDBUTTONS, 3, 0), FALSE);
    static const TBBUTTON many[1000] = {};
    EXPECT_EQ(SendMessageW(bar, TB_ADDBUTTONS, 1000, reinterpret_cast<LPARAM>(many)), FALSE);
    EXPECT_EQ(SendMessageW(bar, TB_SETTOOLTIPS, 2, 0), FALSE);
    EXPECT_EQ(CommandBarButtons(bar).size(), 8u);
    // The refused tooltip message must leave the former texts in place.
    input::Hover(Button(kUndo).x, Button(kUndo).y);
    EXPECT_EQ(TooltipText(), u"Undo");
}

}  // namespace
}  // namespace plat::testing

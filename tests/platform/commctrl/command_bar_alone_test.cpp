// The command bar built by a test without the game: a menu of the test's own and the
// standard images. What the window system below asks of it comes as messages (F10, the
// pointer's rests) and the hook for new input; its menu handles are checked like windows'.
#include "platform/commctrl/common_controls.h"
#include "tests/platform/platform_test_support.h"

#include <functional>

namespace plat::testing {
namespace {

constexpr UINT kOpen = 201;
constexpr UINT kQuit = 202;
constexpr UINT kAbout = 203;
constexpr UINT kButton = 301;
constexpr int32_t kMenuId = 7;

constexpr MenuItemResource kFileItems[] = {{u"Open", kOpen}, {nullptr, 0}, {u"Quit", kQuit}};
constexpr MenuItemResource kHelpItems[] = {{u"About", kAbout}};
constexpr MenuPopupResource kPopups[] = {{u"File", kFileItems}, {u"Help", kHelpItems}};
constexpr MenuResource kMenus[] = {{kMenuId, kPopups}};
const ResourceTable kTable{{}, kMenus, {}};
const Module kModule{&kTable};

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class CommandBarAlone : public WindowTest {
protected:
    HWND main = nullptr;

    // A bar with the test's menu, one button with a standard picture and a tooltip for the
    // menu and one for the button.
    static HWND AddBar(HWND parent, int32_t id) {
        const HWND bar = CommandBar_Create(&kModule, parent, id);
        EXPECT_TRUE(CommandBar_InsertMenubar(bar, &kModule, kMenuId, 0));
        EXPECT_EQ(CommandBar_AddBitmap(bar, HINST_COMMCTRL, IDB_STD_SMALL_COLOR, 15, 16, 16), 0);
        const TBBUTTON button{STD_UNDO, static_cast<int32_t>(kButton), TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0};
        EXPECT_TRUE(SendMessageW(bar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button)));
        const LPCWSTR tips[] = {u"Menus", u"Undo"};
        EXPECT_TRUE(SendMessageW(bar, TB_SETTOOLTIPS, 2, reinterpret_cast<LPARAM>(tips)));
        return bar;
    }

    std::vector<WPARAM> Commands() const {
        std::vector<WPARAM> out;
        for (const Seen& s : seen) {
            if (s.hwnd == main && s.message == WM_COMMAND) out.push_back(s.wParam);
        }
        return out;
    }

    static std::u16string TooltipText() {
        WCHAR text[32] = u"(none)";
        if (const HWND tip = ShownTooltip()) GetWindowTextW(tip, text, 32);
        return text;
    }
};

// F10 is offered to the window's shown, enabled children in the order they were made, until
// one answers that it opened a menu.
TEST_F(CommandBarAlone, F10ReachesTheBarAsAMessageThatOpensItsFirstPopupFromTheKeyboard) {
    main = Main();
    const HWND before = Child(main, 1, 0, 100, 50, 50);  // declines: not a control with a menu
    const HWND bar = AddBar(main, 40);
    const std::vector<RECT> titles = CommandBarTitles(bar);
    ASSERT_EQ(titles.size(), 2u);
    Pump();
    seen.clear();

    headless::Key(VK_F10);
    headless::Then([&] {
        EXPECT_EQ(OpenPopupOf(bar), 0);
        const HWND dropDown = FindWindowW(kMenuDropDownClass, nullptr);
        RECT r;
        ASSERT_TRUE(GetWindowRect(dropDown, &r));
        EXPECT_EQ(r.left, titles[0].left);
        EXPECT_EQ(r.top, titles[0].bottom);
    });
    headless::Key(VK_DOWN);  // from Open, past the separator, to Quit
    headless::Key(VK_RETURN);
    Pump();
    EXPECT_EQ(Commands(), std::vector<WPARAM>{kQuit});
    EXPECT_EQ(Messages(before), std::vector<UINT>{kMsgMenuKey}) << "asked first, and declined";

    // A child made before the bar that answers for itself keeps it from the bar; a disabled
    // bar is not asked.
    seen.clear();
    react = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* result) {
        if (h != before || m != kMsgMenuKey) return false;
        *result = TRUE;
        return true;
    };
    headless::Key(VK_F10);
    headless::Then([&] { EXPECT_EQ(OpenPopupOf(bar), -1); });
    Pump();
    react = nullptr;
    EnableWindow(bar, FALSE);
    headless::Key(VK_F10);
    headless::Then([&] { EXPECT_EQ(OpenPopupOf(bar), -1); });
    Pump();
    EXPECT_TRUE(Commands().empty());
}

// The pointer's rest goes to the window under it, in its client coordinates; the bar shows
// the tooltip of what is there, and the hook the common controls installed hides it again.
TEST_F(CommandBarAlone, RestsReachTheWindowUnderThePointerAndNewInputEndsTheTooltip) {
    main = Main();
    const HWND bar = AddBar(main, 40);
    const HWND child = Child(main, 1, 30, 100, 50, 50);
    Pump();
    seen.clear();

    input::Hover(40, 120);
    EXPECT_EQ(Messages(child), std::vector<UINT>{kMsgHover});
    EXPECT_EQ(seen.back().lParam, MAKELPARAM(10, 20));
    EXPECT_EQ(TooltipText(), u"(none)");

    const POINT button = Centre(CommandBarButtons(bar).at(0));
    input::Hover(button.x, button.y);
    EXPECT_EQ(TooltipText(), u"Undo");
    input::Hover(Centre(CommandBarTitles(bar).at(1)).x, 13);
    EXPECT_EQ(TooltipText(), u"Menus");
    const std::function<void()> ends[] = {[] { input::HoverEnd(); }, [] { input::PenDown(120, 200); },
                                          [] { input::KeyDown(VK_SPACE); }};
    for (const auto& end : ends) {
        input::Hover(button.x, button.y);
        ASSERT_EQ(TooltipText(), u"Undo");
        end();
        EXPECT_EQ(ShownTooltip(), nullptr);
    }
}

// A menu's handle is its slot and a generation: once the menu is freed, the handle names
// nothing, also when a new menu has taken the slot.
TEST_F(CommandBarAlone, AMenuHandleIsRefusedOnceItsMenuIsFreedEvenWhenItsSlotIsTakenAgain) {
    main = Main();
    const HWND first = AddBar(main, 40);
    const HMENU old = CommandBar_GetMenu(first, 0);
    ASSERT_NE(LookupMenu(old), nullptr);
    EXPECT_EQ(GetMenuState(old, kOpen, MF_BYCOMMAND), MF_ENABLED);
    DestroyWindow(first);  // frees its menu

    const HWND second = AddBar(main, 41);
    const HMENU fresh = CommandBar_GetMenu(second, 0);
    ASSERT_NE(LookupMenu(fresh), nullptr);
    EXPECT_NE(fresh, old);
    for (HMENU refused : {old, static_cast<HMENU>(nullptr), reinterpret_cast<HMENU>(uintptr_t{0x12345678})}) {
        EXPECT_EQ(LookupMenu(refused), nullptr);
        EXPECT_EQ(EnableMenuItem(refused, kOpen, MF_GRAYED), -1);
        EXPECT_EQ(GetMenuState(refused, kOpen, MF_BYCOMMAND), static_cast<UINT>(-1));
    }
    EXPECT_EQ(GetMenuState(fresh, kOpen, MF_BYCOMMAND), MF_ENABLED) << "the new menu is untouched";
}

// The common controls' classes are there once InitCommonControlsEx registered them for the
// bar classes; the window system without them still makes its own windows.
TEST_F(CommandBarAlone, InitCommonControlsRegistersTheBarClassesAndTheHookForInput) {
    ResetWindows();  // the user layer as at start: its own classes only, and no input hook
    ResetMessages();
    main = CreateWindowExW(0, u"Dialog", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(CommandBar_Create(nullptr, main, 40), nullptr);
    EXPECT_EQ(CreateStatusWindowW(WS_CHILD | WS_VISIBLE, u"", main, 42), nullptr);
    const INITCOMMONCONTROLSEX others{8, ICC_COOL_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&others));
    EXPECT_EQ(CommandBar_Create(nullptr, main, 40), nullptr) << "not the bar classes";
    EXPECT_FALSE(InitCommonControlsEx(nullptr));

    const INITCOMMONCONTROLSEX bars{8, ICC_BAR_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&bars));
    const HWND bar = AddBar(main, 40);
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(CreateStatusWindowW(WS_CHILD | WS_VISIBLE, u"", main, 42), nullptr);
    const POINT button = Centre(CommandBarButtons(bar).at(0));
    input::Hover(button.x, button.y);
    EXPECT_EQ(TooltipText(), u"Undo");
    input::HoverEnd();
    EXPECT_EQ(ShownTooltip(), nullptr);
}

}  // namespace
}  // namespace plat::testing

// Keyboard play and shortcuts in the whole program, headless, from start to exit: the board
// cursor, Enter and Space as taps, the Ctrl shortcuts, and the keys of the menu and dialogs.
#include "platform/commctrl/common_controls.h"
#include "platform/user/window_system.h"
#include "platform/headless/dialog_script.h"
#include "tests/app/application_fixture.h"
#include "tests/support/full_repaint.h"
#include "tests/support/game_window.h"
#include "tests/support/record_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace korvane {
namespace {

using namespace app_testing;
using testing_support::Bytes;

constexpr uint32_t kShift = input::kShift;
constexpr uint32_t kCtrl = input::kControl;
constexpr uint32_t kAlt = input::kAlt;

void Press(UINT key, int32_t times = 1, uint32_t modifiers = 0) {
    for (int32_t i = 0; i < times; ++i) headless::Key(key, modifiers);
}

// Where the board cursor is: its cell, from the frame round the cell's square.
struct Cursor {
    bool shown;
    int32_t column;
    int32_t row;
    bool operator==(const Cursor&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Cursor& c) {
    if (!c.shown) return out << "hidden";
    return out << "(" << c.column << ", " << c.row << ")";
}

Cursor CursorNow() {
    RECT r;
    if (!GetKeyboardFrame(hwndMain, &r)) return {false, -1, -1};
    EXPECT_EQ(r.right - r.left, 20);
    EXPECT_EQ(r.bottom - r.top, 20);
    EXPECT_EQ((r.left - 9) % 20, 0);
    EXPECT_EQ((r.top - 49) % 20, 0);
    return {true, (r.left - 9) / 20, (r.top - 49) / 20};
}

constexpr Cursor At(int32_t column, int32_t row) { return {true, column, row}; }
constexpr Cursor kHidden{false, -1, -1};

// Pixels on the screen of colours that neither the main window nor its bars have: only the
// cursor's frame puts them there.
int32_t ForeignPixels() {
    std::set<uint32_t> drawn;
    const Window* w = LookupWindow(hwndMain);
    drawn.insert(w->pixels.begin(), w->pixels.end());
    for (HWND child : w->children) {
        const Window* c = LookupWindow(child);
        drawn.insert(c->pixels.begin(), c->pixels.end());
    }
    const Screen& screen = headless::ScreenNow();
    int32_t count = 0;
    for (uint32_t p : screen.pixels) count += drawn.count(p) == 0 ? 1 : 0;
    return count;
}

bool SameScreen(const Screen& a, const Screen& b) { return std::memcmp(a.pixels, b.pixels, sizeof a.pixels) == 0; }

std::string GoldenPath(const char* name) {
    return std::string(KORVANE_SOURCE_DIR) + "/tests/app/golden/" + name + ".png";
}

// With KORVANE_SHOW_KEYS set, the screen now, in the build folder, for a person to look at.
void Show(const std::string& name) {
    if (std::getenv("KORVANE_SHOW_KEYS") == nullptr) return;
    headless::SavePng(headless::ScreenNow(), std::string(KORVANE_BINARY_DIR) + "/keys_" + name + ".png");
}

class KeyboardTest : public ApplicationTest {
protected:
    // A game in progress on a board given as a picture (see SetElevenByElevenBoard), the
    // startup demo off.
    void PrepareBoard(const std::vector<std::string>& rows, int32_t style = STYLE_STANDARD) {
        PrepareSaveFile([&] {
            preferences.showStartupDemo = 0;
            preferences.confirmEndGame = 0;
            preferences.preferredStyle = style;
            StartNewGame();
            testing_support::SetElevenByElevenBoard(rows);
        });
    }
};

// ---------------------------------------------------------------------------------------
// The board cursor

TEST_F(KeyboardTest, ArrowsToACellAndEnterTwiceGiveTheSameRecordsAsTwoTapsAtItsCentre) {
    for (const UINT tapKey : {VK_RETURN, VK_SPACE}) {
        SCOPED_TRACE(tapKey);
        int32_t column = 0;
        int32_t row = 0;
        const Bytes start = PrepareGameToReplay([&] { ASSERT_TRUE(FindGroup(&column, &row)); });

        // The first arrow shows the cursor on (0, 0); over to the far corner, and back.
        Press(VK_DOWN);
        Press(VK_RIGHT, kUsed - 1);
        Press(VK_DOWN, kUsed - 1);
        Press(VK_LEFT, kUsed - 1 - column);
        Press(VK_UP, kUsed - 1 - row);
        headless::Then([&] { EXPECT_EQ(CursorNow(), At(column, row)); });
        Press(tapKey);
        headless::Then([&] {
            EXPECT_EQ(selectionActive, 1);
            EXPECT_GT(OutlinePixels(column, row), 0);
        });
        Press(tapKey);
        headless::Then([&] { EXPECT_EQ(CursorNow(), At(column, row)) << "the tap keeps the cursor"; });
        headless::Close();
        ASSERT_EQ(Run(), 0);
        const Bytes byKeys = ReadFile("korvane.dat");
        const auto statusByKeys = headless::StatusTexts(0);
        const auto soundsByKeys = headless::Sounds();
        const auto pausesByKeys = headless::Sleeps();

        WriteFile("korvane.dat", start);
        ResetAllRecords();
        headless::Install();
        headless::Then([&] { TapCell(column, row); });
        headless::Then([&] { TapCell(column, row); });
        headless::Close();
        ASSERT_EQ(Run(), 0);

        EXPECT_TRUE(byKeys == ReadFile("korvane.dat")) << "the saved records differ";
        EXPECT_NE(byKeys, start);
        EXPECT_EQ(statusByKeys, headless::StatusTexts(0));
        EXPECT_EQ(soundsByKeys, headless::Sounds());
        EXPECT_EQ(pausesByKeys, headless::Sleeps());
        EXPECT_EQ(pausesByKeys.size(), 2u) << "MegaShift's two pauses: the pop settled";
    }
}

TEST_F(KeyboardTest, TheFirstArrowShowsTheCursorOnTheTopLeftCellWithoutMovingIt) {
    for (const UINT first : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) {
        SCOPED_TRACE(first);
        PrepareDemoOff();
        headless::Then([] { EXPECT_EQ(CursorNow(), kHidden); });
        Press(first);
        headless::Then([] { EXPECT_EQ(CursorNow(), At(0, 0)); });
        headless::Close();
        EXPECT_EQ(Run(), 0);
    }
}

TEST_F(KeyboardTest, TheCursorMovesACellAKeyAndStopsAtTheBoardsEdges) {
    struct Step {
        UINT key;
        int32_t times;
        Cursor expected;
    };
    const Step steps[] = {
        {VK_DOWN, 1, At(0, 0)},  {VK_LEFT, 3, At(0, 0)},    {VK_UP, 3, At(0, 0)},
        {VK_RIGHT, 1, At(1, 0)}, {VK_RIGHT, 14, At(10, 0)}, {VK_DOWN, 14, At(10, 10)},
        {VK_LEFT, 4, At(6, 10)}, {VK_UP, 7, At(6, 3)},      {VK_UP, 9, At(6, 0)},
    };
    PrepareDemoOff();
    for (const Step& step : steps) {
        Press(step.key, step.times);
        headless::Then([&] { EXPECT_EQ(CursorNow(), step.expected) << step.key << " x " << step.times; });
    }
    headless::Close();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(headless::PendingSteps(), 0u);
}

TEST_F(KeyboardTest, OnASmallerBoardTheCursorStopsAtItsUsedColumnsAndRows) {
    PrepareSaveFile([] {
        preferences.showStartupDemo = 0;
        StartNewGame();
        gameRecord.columns = 6;
        gameRecord.rows = 4;
    });
    Press(VK_RIGHT, 12);
    Press(VK_DOWN, 12);
    headless::Then([] {
        ASSERT_EQ(gameRecord.columns, 6) << "the save file was taken as it is";
        EXPECT_EQ(CursorNow(), At(5, 3));
    });
    headless::Close();
    EXPECT_EQ(Run(), 0);
}

TEST_F(KeyboardTest, TheCursorKeepsItsColumnAndRowWhenColumnsCloseUpAndFollowsAShrinkingBoard) {
    // Column 0 holds an A pair and column 1 a B pair on the bottom rows; no other pairs.
    PrepareBoard({"ABCDCDCDCDC", "ABDCDCDCDCD"});
    Press(VK_DOWN);
    Press(VK_DOWN, 10);
    Press(VK_RIGHT);
    Press(VK_RETURN, 2);  // pops the B pair: the A column closes up into column 1
    headless::Then([] {
        EXPECT_EQ(CellAt(1, 10).color, 0);
        EXPECT_EQ(CellAt(0, 10).occupied, 0);
        EXPECT_EQ(CursorNow(), At(1, 10)) << "the cursor stays; the board moved under it";
    });
    Press(VK_RETURN);  // the A pair, now under the cursor
    headless::Then([] {
        EXPECT_EQ(selectionActive, 1);
        EXPECT_EQ(CellAt(1, 10).marked, 1);
        // The used area shrinks under the cursor: it goes to the nearest cell there is.
        gameRecord.columns = 1;
        gameRecord.rows = 5;
        PostMessageW(hwndMain, WM_NULL, 0, 0);
    });
    headless::Then([] { EXPECT_EQ(CursorNow(), At(0, 4)); });
    headless::Close();
    EXPECT_EQ(Run(), 0);
}

TEST_F(KeyboardTest, TheScreenWithTheCursorHiddenEqualsTheScreenBeforeItWasShown) {
    PrepareDemoOff();
    auto before = std::make_unique<Screen>();
    std::vector<uint32_t> windowPixels;
    std::vector<uint8_t> records;
    headless::Then([&] {
        *before = headless::ScreenNow();
        windowPixels = LookupWindow(hwndMain)->pixels;
        records = testing_support::RecordImage();
    });
    Press(VK_DOWN);
    Press(VK_RIGHT, 3);
    Press(VK_DOWN, 2);
    headless::Then([&] {
        ASSERT_EQ(CursorNow(), At(3, 2));
        const Screen& now = headless::ScreenNow();
        // Only round the cell: three pixels out from its square.
        int32_t changed = 0;
        for (int32_t y = 0; y < kScreenHeight; ++y) {
            for (int32_t x = 0; x < kScreenWidth; ++x) {
                if (now.At(x, y) == before->At(x, y)) continue;
                ++changed;
                const bool nearCell = x >= 69 - 3 && x < 89 + 3 && y >= 89 - 3 && y < 109 + 3;
                const bool insideCell = x >= 69 && x < 89 && y >= 89 && y < 109;
                EXPECT_TRUE(nearCell && !insideCell) << x << ", " << y;
            }
        }
        EXPECT_GT(changed, 0);
        EXPECT_EQ(LookupWindow(hwndMain)->pixels, windowPixels) << "the game's picture is untouched";
        EXPECT_EQ(testing_support::RecordImage(), records);
        TapAt(120, 47);  // the pen, above the board: the game does nothing
    });
    headless::Then([&] {
        EXPECT_EQ(CursorNow(), kHidden);
        EXPECT_TRUE(SameScreen(headless::ScreenNow(), *before));
        EXPECT_EQ(testing_support::RecordImage(), records);
    });
    headless::Close();
    EXPECT_EQ(Run(), 0);
}

// Every kind beside every other and beside empty cells; an A group of four at (0, 9),
// (1, 9), (1, 10) and (2, 10).
// At rest, as a game leaves a board: its columns closed up at the right.
const std::vector<std::string> kMixedBoard = {".....ABCDE.", ".....BCDEAB", ".....AAEABC", ".....DAABCD"};

// Keys that take the shown cursor from where it is to a cell.
void KeysToCell(int32_t column, int32_t row) {
    Cursor now = CursorNow();
    for (; now.column < column; ++now.column) input::KeyDown(VK_RIGHT);
    for (; now.column > column; --now.column) input::KeyDown(VK_LEFT);
    for (; now.row < row; ++now.row) input::KeyDown(VK_DOWN);
    for (; now.row > row; --now.row) input::KeyDown(VK_UP);
}

TEST_F(KeyboardTest, TheCursorIsSeenWholeOnEveryBubbleKindAndOnEmptyCellsBesideTheOutline) {
    PrepareBoard(kMixedBoard);
    Press(VK_DOWN);
    headless::Then([] { KeysToCell(6, 9); });
    Press(VK_RETURN);
    headless::Then([] { ASSERT_EQ(selectionCount, 4); });
    for (int32_t row = 6; row < 11; ++row) {
        for (int32_t column = 4; column < 11; ++column) {
            headless::Then([row, column] { KeysToCell(column, row); });
            headless::Then([row, column] {
                SCOPED_TRACE(std::to_string(column) + ", " + std::to_string(row));
                ASSERT_EQ(CursorNow(), At(column, row));
                // Two whole rings, 24 and 26 pixels a side, in a colour the game never
                // draws: every side is seen, whatever the cell and its neighbours show, and
                // none is taken for the group's black outline.
                EXPECT_EQ(ForeignPixels(), (4 * 24 - 4) + (4 * 26 - 4));
                EXPECT_EQ(selectionActive, 1);
            });
        }
    }
    headless::Close();
    EXPECT_EQ(Run(), 0);
}

TEST_F(KeyboardTest, TheCursorOnAHighlightedGroupMatchesItsGolden) {
    PrepareBoard(kMixedBoard);
    Press(VK_DOWN);
    headless::Then([] { KeysToCell(6, 9); });
    Press(VK_RETURN);
    headless::Then([] {
        ASSERT_EQ(selectionCount, 4);
        EXPECT_EQ(headless::CompareWithGolden(headless::ScreenNow(), GoldenPath("cursor_on_group")), "");
    });
    headless::Close();
    EXPECT_EQ(Run(), 0);
}

TEST_F(KeyboardTest, TheCursorHidesWhileNoGameIsInProgressAndReturnsWithTheNextArrow) {
    PrepareBoard(kMixedBoard);
    Press(VK_DOWN);
    Press(VK_RIGHT, 7);
    Press(VK_DOWN, 9);
    headless::Then([] {
        ASSERT_EQ(CursorNow(), At(7, 9));
        PostMessageW(hwndMain, WM_COMMAND, IDM_END_GAME, 0);
    });
    headless::Then([] {
        // The score dialog over the top of the board: the window under it takes no keys,
        // and shows no cursor, also where the dialog leaves the board in sight.
        const HWND dialog = headless::TopDialog();
        ASSERT_NE(dialog, nullptr);
        RECT r;
        GetWindowRect(dialog, &r);
        ASSERT_LT(r.bottom, 49 + 20 * 9 - 3);
        EXPECT_EQ(ForeignPixels(), 0);
    });
    Press(VK_ESCAPE);  // no new game
    headless::Then([] {
        EXPECT_EQ(playRecord.inGame, 0);
        EXPECT_EQ(CursorNow(), kHidden);
        EXPECT_EQ(ForeignPixels(), 0);
        headless::ClearLog();
    });
    Press(VK_DOWN);
    Press(VK_RETURN);
    headless::Then([] {
        EXPECT_EQ(CursorNow(), kHidden);
        EXPECT_TRUE(headless::StatusTexts(0).empty()) << "no tap: no game, no cursor";
    });
    Press('N', 1, kCtrl);
    headless::Then([] {
        EXPECT_EQ(playRecord.inGame, 1);
        EXPECT_EQ(CursorNow(), kHidden) << "until an arrow key";
    });
    Press(VK_RIGHT);
    headless::Then([] { EXPECT_EQ(CursorNow(), At(7, 9)) << "where it was"; });
    headless::Close();
    EXPECT_EQ(Run(), 0);
}

TEST_F(KeyboardTest, TheCursorIsGoneFromThePictureAsSoonAsTheLastPopEndsTheGame) {
    PrepareSaveFile([] {
        preferences.showStartupDemo = 0;
        StartNewGame();
        // After the A pair, four bubbles of four kinds are left: no move, and no high score,
        // so the game pauses on "Game Over!" before its score dialog.
        testing_support::SetElevenByElevenBoard({"........AAB", "........CDE"});
        statsTable.entries[STYLE_STANDARD].highScore = 1000;
    });
    Press(VK_DOWN, 10);
    Press(VK_RIGHT, 8);
    Press(VK_RETURN, 2);
    bool paused = false;
    headless::WhilePaused([&] {
        paused = true;
        EXPECT_EQ(playRecord.inGame, 0);
        EXPECT_EQ(CursorNow(), kHidden);
        EXPECT_EQ(ForeignPixels(), 0);
        EXPECT_TRUE(SameScreen(headless::LastPresented(), headless::ScreenNow()))
            << "the picture shown during the pause has no cursor";
    });
    Press(VK_ESCAPE);
    headless::Close();
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(paused);
    EXPECT_EQ(headless::Sleeps(), std::vector<uint32_t>{150});
}

TEST_F(KeyboardTest, EnterWithoutTheCursorShownTapsNothing) {
    PrepareBoard(kMixedBoard);
    std::vector<uint8_t> records;
    headless::Then([&] { records = testing_support::RecordImage(); });
    Press(VK_RETURN);
    Press(VK_SPACE);
    Press(VK_DOWN);
    headless::Then([] { TapAt(120, 47); });  // the pen hides the cursor again
    Press(VK_RETURN);
    headless::Then([&] {
        EXPECT_EQ(selectionActive, 0);
        EXPECT_EQ(testing_support::RecordImage(), records);
    });
    headless::Close();
    EXPECT_EQ(Run(), 0);
}

// ---------------------------------------------------------------------------------------
// Shortcuts

TEST_F(KeyboardTest, CtrlShortcutsPostTheirCommandsOnlyWhileTheMenuShowsThemEnabled) {
    // A first run: the demo, then no game.
    std::vector<uint8_t> records;
    auto remember = [&] {
        records = testing_support::RecordImage();
        headless::ClearLog();
    };
    auto nothingHappened = [&](const char* what) {
        headless::Then([&records, what] {
            EXPECT_EQ(testing_support::RecordImage(), records) << what;
            EXPECT_TRUE(headless::StatusTexts(0).empty()) << what;
            EXPECT_TRUE(headless::Sounds().empty()) << what;
        });
    };
    headless::Then(remember);
    Press('Z', 1, kCtrl);
    nothingHappened("Ctrl+Z with no game");
    Press('N');
    nothingHappened("N without Ctrl");
    Press('N', 1, kCtrl | kAlt);
    nothingHappened("Ctrl+Alt+N");
    Press('N', 1, kCtrl);
    headless::Then([&] {
        EXPECT_EQ(playRecord.inGame, 1);
        EXPECT_EQ(LastStatus(0), u"Play!");
        remember();
    });
    Press('N', 1, kCtrl);
    nothingHappened("Ctrl+N during a game");
    Press('Z', 1, kCtrl);
    nothingHappened("Ctrl+Z with nothing to undo");
    PopAGroupWithThePen();
    Press('Z', 1, kCtrl | kShift);
    headless::Then([] { EXPECT_EQ(LastStatus(0), u"Undone!") << "Shift does not matter"; });
    headless::Then([&] {
        EnableMenuItem(CommandBar_GetMenu(CommandBar(), 0), IDM_EXIT, MF_GRAYED);
        remember();
    });
    Press('Q', 1, kCtrl);
    nothingHappened("Ctrl+Q with Exit greyed");
    headless::Then([] { EnableMenuItem(CommandBar_GetMenu(CommandBar(), 0), IDM_EXIT, MF_ENABLED); });
    Press('Q', 1, kCtrl);

    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(headless::PendingSteps(), 0u) << "Ctrl+Q ended the program";
    EXPECT_EQ(ReadFile("korvane.dat").size(), SAVE_FILE_SIZE);
}

// ---------------------------------------------------------------------------------------
// Any key, anywhere

// Every virtual key with every mix of Shift, Ctrl and Alt, queued at once, but Ctrl+Q and
// F10 (which would end the program or open the menu partway).
void QueueEveryKey(uint32_t modifiers) {
    for (UINT key = 0; key < 256; ++key) {
        if ((key == 'Q' && (modifiers & kCtrl) != 0) || key == VK_F10) continue;
        input::KeyDown(key, modifiers);
    }
}

TEST_F(KeyboardTest, AnyKeyInAnyStateGivesASoundOutcome) {
    const uint32_t mixes[] = {0, kShift, kCtrl, kAlt, kShift | kCtrl, kCtrl | kAlt, kShift | kCtrl | kAlt};
    auto post = [](UINT command) {
        headless::Then([command] { PostMessageW(hwndMain, WM_COMMAND, command, 0); });
    };
    struct State {
        const char* what;
        std::function<void()> enter;  // script steps that bring the program into the state
    };
    const State states[] = {
        {"no game", [&] { post(IDM_END_GAME); Press(VK_ESCAPE, 3); }},
        {"a game", [&] { post(IDM_NEW_GAME); }},
        {"the preferences dialog", [&] { post(IDM_PREFERENCES); }},
        {"the statistics dialog", [&] { post(IDM_STATISTICS); }},
        {"the end game question", [&] { post(IDM_NEW_GAME); post(IDM_END_GAME); }},
        {"the menu", [] { Press(VK_F10); }},
        {"the style list open", [&] {
             post(IDM_PREFERENCES);
             headless::TapControl(1046);
         }},
    };

    // During the startup demo, in its pauses (MegaShift settling adds three to its six).
    PrepareSaveFile([] {
        preferences.preferredStyle = STYLE_MEGASHIFT;
        gameRecord.style = STYLE_MEGASHIFT;  // the demo's pops settle in the last game's style
    });
    for (const uint32_t mix : mixes) headless::WhilePaused([mix] { QueueEveryKey(mix); });
    headless::Then([] { EXPECT_EQ(headless::PendingPauseActions(), 0u) << "all during the demo"; });
    for (const State& state : states) {
        for (const uint32_t mix : mixes) {
            state.enter();
            headless::Then([&state, mix] {
                SCOPED_TRACE(state.what);
                ASSERT_TRUE(IsWindow(hwndMain));
                QueueEveryKey(mix);
            });
            Press(VK_ESCAPE, 3);  // whatever is still open closes
        }
    }
    // While a pop settles (MegaShift: two pauses).
    post(IDM_NEW_GAME);
    int32_t column = 0;
    int32_t row = 0;
    headless::Then([&] {
        ASSERT_EQ(playRecord.inGame, 1);
        ASSERT_TRUE(FindGroup(&column, &row));
        TapCell(column, row);
    });
    headless::Then([&] {
        for (const uint32_t mix : {0u, kShift}) headless::WhilePaused([mix] { QueueEveryKey(mix); });
        TapCell(column, row);
    });
    headless::Then([] {
        EXPECT_EQ(headless::PendingPauseActions(), 0u);
        EXPECT_TRUE(IsWindow(hwndMain));
    });
    headless::Close();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(headless::PendingSteps(), 0u);

    // What was saved loads back as it is.
    const std::vector<uint8_t> saved = testing_support::RecordImage();
    ResetAllRecords();
    headless::ClearLog();
    LoadGameFile();
    EXPECT_EQ(testing_support::RecordImage(), saved);
    EXPECT_TRUE(headless::Reports().empty());
}

// ---------------------------------------------------------------------------------------
// The menu's keys

struct Key {
    UINT key;
    uint32_t modifiers = 0;
};

void PressAll(const std::vector<Key>& keys) {
    for (const Key& k : keys) headless::Key(k.key, k.modifiers);
}

// The lit item of the open drop-down, by the dark row it is drawn on: -1 when none is lit.
int32_t LitItem() {
    const HWND dropDown = ZOrder().back();
    const Window* w = LookupWindow(dropDown);
    if (w == nullptr || w->windowClass->proc != MenuDropDownProc) return -2;
    const RECT r = ScreenRect(w);
    const Screen& screen = headless::ScreenNow();
    const Menu* menu = LookupMenu(CommandBar_GetMenu(CommandBar(), 0));
    const MenuPopup& popup = menu->popups[static_cast<size_t>(OpenPopupOf(CommandBar()))];
    int32_t top = r.top + 1;
    for (size_t i = 0; i < popup.items.size(); ++i) {
        const int32_t height = popup.items[i].separator ? 7 : SystemFont().height + 6;
        if (screen.At(r.left + 2, top + height / 2) == 0x404040) return static_cast<int32_t>(i);
        top += height;
    }
    return -1;
}

TEST_F(KeyboardTest, MenuKeys) {
    // The Game menu during a game with nothing to undo: New Game (0) greyed, End Game (1),
    // Undo (3) greyed, Preferences (5), Exit (6); the Info menu: Statistics (0), About (2).
    struct Case {
        const char* what;
        std::vector<Key> keys;
        int32_t openPopup;       // -1: closed
        int32_t litItem;         // while open
        const char16_t* dialog;  // opened by the chosen item, or null
    };
    const Case cases[] = {
        {"F10 opens the Game menu on its first item that can be chosen", {{VK_F10}}, 0, 1, nullptr},
        {"Down skips the separator and the greyed Undo", {{VK_F10}, {VK_DOWN}}, 0, 5, nullptr},
        {"Down from the last goes round to the first", {{VK_F10}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}}, 0, 1, nullptr},
        {"Up from the first goes round to the last", {{VK_F10}, {VK_UP}}, 0, 6, nullptr},
        {"Right opens the Info menu on its first item", {{VK_F10}, {VK_RIGHT}}, 1, 0, nullptr},
        {"Left goes round to the Info menu", {{VK_F10}, {VK_LEFT}}, 1, 0, nullptr},
        {"Right from the last menu goes round to the first", {{VK_F10}, {VK_RIGHT}, {VK_RIGHT}}, 0, 1, nullptr},
        {"Escape closes the menu", {{VK_F10}, {VK_ESCAPE}}, -1, -1, nullptr},
        {"F10 closes it again", {{VK_F10}, {VK_F10}}, -1, -1, nullptr},
        {"other keys do nothing in it", {{VK_TAB}, {VK_F10}, {VK_SPACE}, {'N', kCtrl}, {'A'}}, 0, 1, nullptr},
        {"Enter chooses Preferences...", {{VK_F10}, {VK_DOWN}, {VK_RETURN}}, -1, -1, u"Preferences"},
        {"Enter chooses Statistics...", {{VK_F10}, {VK_RIGHT}, {VK_RETURN}}, -1, -1, u"Korvane Statistics"},
        {"Enter chooses About...", {{VK_F10}, {VK_RIGHT}, {VK_UP}, {VK_RETURN}}, -1, -1, u"About Korvane"},
        {"Enter chooses End Game", {{VK_F10}, {VK_RETURN}}, -1, -1, u"End Game?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrepareGameInProgress();
        PressAll(c.keys);
        headless::Then([&c] {
            Show("menu_" + std::to_string(c.openPopup) + "_" + std::to_string(c.litItem));
            EXPECT_EQ(OpenPopupOf(CommandBar()), c.openPopup);
            if (c.openPopup >= 0) {
                EXPECT_EQ(LitItem(), c.litItem);
            }
            EXPECT_EQ(headless::DialogCaption(), c.dialog != nullptr ? c.dialog : u"");
            EXPECT_TRUE(headless::Documents().empty()) << "none of these keys opens the help";
        });
        headless::Close();
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(headless::PendingSteps(), 0u);
    }
}

TEST_F(KeyboardTest, EnterOnExitEndsTheProgram) {
    PrepareGameInProgress();
    PressAll({{VK_F10}, {VK_UP}, {VK_RETURN}});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(headless::PendingSteps(), 0u);
    EXPECT_EQ(ReadFile("korvane.dat").size(), SAVE_FILE_SIZE);
}

TEST_F(KeyboardTest, EnterOnNewGameDealsAGame) {
    // A first run: after the demo there is no game, and New Game is the first item.
    PressAll({{VK_F10}, {VK_RETURN}});
    headless::Then([] {
        EXPECT_EQ(playRecord.inGame, 1);
        EXPECT_EQ(LastStatus(0), u"Play!");
    });
    headless::Close();
    EXPECT_EQ(Run(), 0);
}

// ---------------------------------------------------------------------------------------
// The dialogs' keys

constexpr int32_t kPlaySounds = 1041;
constexpr int32_t kStartupDemo = 1042;
constexpr int32_t kGuestMode = 1044;
constexpr int32_t kStyleList = 1046;

int32_t FocusedId() {
    const Window* w = LookupWindow(GetFocus());
    return w != nullptr ? w->id : 0;
}

// The five settings the dialog shows, in record order.
struct Settings {
    int32_t playSounds, showStartupDemo, confirmEndGame, guestMode, preferredStyle;
    bool operator==(const Settings&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Settings& s) {
    return out << s.playSounds << s.showStartupDemo << s.confirmEndGame << s.guestMode << " style "
               << s.preferredStyle;
}

Settings SettingsNow() {
    return {preferences.playSounds, preferences.showStartupDemo, preferences.confirmEndGame,
            preferences.guestMode, preferences.preferredStyle};
}

Settings SettingsShown(HWND dialog) {
    auto ticked = [dialog](int32_t id) {
        return static_cast<int32_t>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
    };
    return {ticked(kPlaySounds), ticked(kStartupDemo), ticked(kPlaySounds + 2), ticked(kGuestMode),
            static_cast<int32_t>(SendDlgItemMessageW(dialog, kStyleList, CB_GETCURSEL, 0, 0))};
}

TEST_F(KeyboardTest, DialogKeys) {
    // The preferences dialog opens with the focus on Play Sounds, over these settings.
    const Settings start{1, 1, 1, 0, STYLE_STANDARD};
    struct Case {
        const char* what;
        std::vector<Key> keys;
        int32_t focus;    // 0: the keys closed the dialog
        Settings result;  // what the dialog shows, or what the records hold once it closed
    };
    const Case cases[] = {
        {"Tab moves to the next control", {{VK_TAB}}, kStartupDemo, start},
        {"Tab from the last goes round to the first", {{VK_TAB}, {VK_TAB}, {VK_TAB}, {VK_TAB}, {VK_TAB}}, kPlaySounds, start},
        {"Shift+Tab moves back, round to the last", {{VK_TAB, kShift}}, kStyleList, start},
        {"Shift+Tab after Tab comes back", {{VK_TAB}, {VK_TAB}, {VK_TAB, kShift}}, kStartupDemo, start},
        {"Space toggles the focused check box", {{VK_SPACE}}, kPlaySounds, {0, 1, 1, 0, STYLE_STANDARD}},
        {"Space twice toggles it back", {{VK_SPACE}, {VK_SPACE}}, kPlaySounds, start},
        {"Down changes the list's selection", {{VK_TAB, kShift}, {VK_DOWN}}, kStyleList, {1, 1, 1, 0, STYLE_CONTINUOUS}},
        {"Down stops at the last style", {{VK_TAB, kShift}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}}, kStyleList,
         {1, 1, 1, 0, STYLE_MEGASHIFT}},
        {"Up stops at the first style", {{VK_TAB, kShift}, {VK_DOWN}, {VK_UP}, {VK_UP}}, kStyleList, start},
        {"arrows on a check box and Space on the list do nothing",
         {{VK_DOWN}, {VK_UP}, {VK_LEFT}, {VK_TAB, kShift}, {VK_SPACE}, {VK_RIGHT}}, kStyleList, start},
        {"Enter presses OK: the settings are kept",
         {{VK_SPACE}, {VK_TAB}, {VK_TAB}, {VK_TAB}, {VK_SPACE}, {VK_TAB}, {VK_DOWN}, {VK_RETURN}}, 0,
         {0, 1, 1, 1, STYLE_CONTINUOUS}},
        {"Escape cancels: nothing is kept", {{VK_SPACE}, {VK_TAB, kShift}, {VK_DOWN}, {VK_ESCAPE}}, 0, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrepareSaveFile([&start] {
            preferences.playSounds = start.playSounds;
            preferences.showStartupDemo = start.showStartupDemo;
            preferences.confirmEndGame = start.confirmEndGame;
            preferences.guestMode = start.guestMode;
            preferences.preferredStyle = start.preferredStyle;
        });
        headless::Then([] { PostMessageW(hwndMain, WM_COMMAND, IDM_PREFERENCES, 0); });
        headless::Then([] { ASSERT_EQ(FocusedId(), kPlaySounds); });
        PressAll(c.keys);
        headless::Then([&c, &start] {
            const HWND dialog = headless::TopDialog();
            EXPECT_EQ(dialog != nullptr ? FocusedId() : 0, c.focus);
            if (dialog != nullptr) {
                Show(std::string("dialog_focus_") + std::to_string(c.focus));
                EXPECT_EQ(SettingsShown(dialog), c.result);
                EXPECT_EQ(SettingsNow(), start) << "nothing is kept while the dialog is open";
            } else {
                EXPECT_EQ(SettingsNow(), c.result);
            }
        });
        headless::Close();
        EXPECT_EQ(Run(), 0);
    }
}

TEST_F(KeyboardTest, UpAndDownMoveThroughTheOpenListAndEnterChoosesTheRow) {
    struct Case {
        std::vector<Key> keys;
        int32_t chosen;  // the selection once the list has closed
    };
    const Case cases[] = {
        {{{VK_DOWN}, {VK_DOWN}, {VK_RETURN}}, STYLE_SHIFTER},
        {{{VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_RETURN}}, STYLE_MEGASHIFT},
        {{{VK_UP}, {VK_RETURN}}, STYLE_STANDARD},
        {{{VK_DOWN}, {VK_ESCAPE}}, STYLE_STANDARD},
        {{{VK_DOWN}, {VK_TAB}, {VK_SPACE}, {VK_LEFT}, {VK_RETURN}}, STYLE_CONTINUOUS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        PrepareSaveFile([] { preferences.preferredStyle = STYLE_STANDARD; });
        headless::Then([] { PostMessageW(hwndMain, WM_COMMAND, IDM_PREFERENCES, 0); });
        headless::TapControl(kStyleList);
        PressAll(c.keys);
        headless::Then([&c] {
            ASSERT_EQ(headless::DialogCaption(), u"Preferences") << "the list's keys stay with the list";
            EXPECT_EQ(SendDlgItemMessageW(headless::TopDialog(), kStyleList, CB_GETCURSEL, 0, 0), c.chosen);
        });
        headless::Close();
        EXPECT_EQ(Run(), 0);
    }
}

TEST_F(KeyboardTest, MessageBoxAndButtonKeys) {
    // Statistics: Space presses the focused Reset button. The question's default is No and
    // has the focus; Tab moves it, and the default with it, to Yes. Space and Enter press
    // the focused button.
    struct Case {
        const char* what;
        std::vector<Key> keys;
        bool reset;
    };
    const Case cases[] = {
        {"Enter: No", {{VK_RETURN}}, false},
        {"Space: No", {{VK_SPACE}}, false},
        {"Tab, Space: Yes", {{VK_TAB}, {VK_SPACE}}, true},
        {"Tab, Enter: Yes", {{VK_TAB}, {VK_RETURN}}, true},
        {"Tab, Tab, Enter: No", {{VK_TAB}, {VK_TAB}, {VK_RETURN}}, false},
        {"Shift+Tab, Space: Yes", {{VK_TAB, kShift}, {VK_SPACE}}, true},
        {"Tab, Tab, Space: No", {{VK_TAB}, {VK_TAB}, {VK_SPACE}}, false},
        {"Escape: No", {{VK_TAB}, {VK_ESCAPE}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrepareSaveFile([] { statsTable.entries[0] = {3, 300, 600, 12, {}}; });
        headless::Then([] { PostMessageW(hwndMain, WM_COMMAND, IDM_STATISTICS, 0); });
        headless::Then([] { EXPECT_EQ(FocusedId(), 1061) << "Reset"; });
        Press(VK_SPACE);
        headless::Then([] {
            ASSERT_EQ(headless::DialogCaption(), u"Reset Statistics?");
            EXPECT_EQ(FocusedId(), IDNO);
        });
        PressAll(c.keys);
        // Yes resets and closes the statistics too; No goes back to them.
        headless::Then([&c] { EXPECT_EQ(headless::DialogCaption(), c.reset ? u"" : u"Korvane Statistics"); });
        headless::Close();
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(statsTable.entries[0].gamesPlayed, c.reset ? 0u : 3u);
    }
}

TEST_F(KeyboardTest, TheEndGameQuestionFromTheKeys) {
    // No is the default and has the focus; Tab moves both to Yes.
    struct Case {
        const char* what;
        std::vector<Key> keys;
        bool ended;
    };
    const Case cases[] = {
        {"Enter: No", {{VK_RETURN}}, false},
        {"Tab, Enter: Yes", {{VK_TAB}, {VK_RETURN}}, true},
        {"Shift+Tab, Enter: Yes", {{VK_TAB, kShift}, {VK_RETURN}}, true},
        {"Tab, Tab, Enter: No", {{VK_TAB}, {VK_TAB}, {VK_RETURN}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrepareGameInProgress();
        headless::Then([] { PostMessageW(hwndMain, WM_COMMAND, IDM_END_GAME, 0); });
        headless::Then([] { ASSERT_EQ(headless::DialogCaption(), u"End Game?"); });
        PressAll(c.keys);
        // Yes ends the game and the score dialog comes up; No goes back to the game.
        headless::Then([&c] {
            EXPECT_EQ(playRecord.inGame, c.ended ? 0 : 1);
            EXPECT_EQ(headless::DialogCaption(), c.ended ? u"Your Score" : u"");
        });
        headless::Close();
        EXPECT_EQ(Run(), 0);
    }
}

// ---------------------------------------------------------------------------------------
// Help

TEST_F(KeyboardTest, F1OpensTheHelpFromTheBoardTheMenuAndEveryDialog) {
    struct Case {
        const char* what;
        std::function<void()> open;  // script steps that lead there
        const char16_t* dialog;      // the dialog open there and still after F1, or ""
        int32_t openPopup;           // the menu's popup open there and still after F1, or -1
    };
    auto command = [](UINT id) { return [id] { headless::Then([id] { PostMessageW(hwndMain, WM_COMMAND, id, 0); }); }; };
    const Case cases[] = {
        {"the board", [] {}, u"", -1},
        {"the open menu", [] { Press(VK_F10); }, u"", 0},
        {"the open Info menu", [] { PressAll({{VK_F10}, {VK_RIGHT}}); }, u"", 1},
        {"Preferences, on a check box", command(IDM_PREFERENCES), u"Preferences", -1},
        {"Preferences, in the open style list",
         [command] {
             command(IDM_PREFERENCES)();
             headless::TapControl(kStyleList);
         },
         u"Preferences", -1},
        {"Statistics, on its Reset button", command(IDM_STATISTICS), u"Korvane Statistics", -1},
        {"the Reset Statistics? question over Statistics",
         [command] {
             command(IDM_STATISTICS)();
             Press(VK_SPACE);
         },
         u"Reset Statistics?", -1},
        {"About", command(IDM_ABOUT), u"About Korvane", -1},
        {"the End Game? question", command(IDM_END_GAME), u"End Game?", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrepareGameInProgress();
        c.open();
        Press(VK_F1);
        headless::Then([&c] {
            EXPECT_EQ(headless::Documents(), std::vector<std::u16string>{u"korvane.htm"});
            EXPECT_EQ(headless::DialogCaption(), c.dialog) << "F1 leaves it open";
            EXPECT_EQ(OpenPopupOf(CommandBar()), c.openPopup);
        });
        headless::Close();
        EXPECT_EQ(Run(), 0);
    }
}

}  // namespace
}  // namespace korvane

// The whole program, headless, from start to exit: a fixture that runs RunApplication with
// a scripted player on a save file of the test's own, and what its tests look at.
#pragma once

#include "app/app.h"
#include "engine/engine.h"
#include "platform/backend.h"
#include "platform/commctrl/common_controls.h"
#include "platform/headless/headless.h"
#include "resources/resources.h"
#include "storage/storage.h"
#include "tests/storage/data_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane::app_testing {

using namespace plat;

inline constexpr int32_t kUsed = 11;

class ApplicationTest : public testing_support::DataFolderTest {
protected:
    // The program as its entry point sets it up: saved whenever it waits for the player, and
    // in an emergency as it last stood then.
    void SetUp() override {
        DataFolderTest::SetUp();
        SetRestingSave(KeepRecordsAtRest, WriteRecordsKeptAtRest);
        SetEmergencySave(SaveGameFileBeforeAbruptEnd);
    }
    void TearDown() override {
        SetRestingSave(nullptr, nullptr);
        SetEmergencySave(nullptr);
        DataFolderTest::TearDown();
    }

    int32_t Run() { return RunApplication(ProgramInstance(), nullptr, nullptr, SW_SHOW); }

    // Leaves a save file as a first run would, changed by `change`, and starts afresh. The
    // file must be one the game takes as it is (a board at rest for its style, for one).
    void PrepareSaveFile(const std::function<void()>& change) {
        ResetAllRecords();
        LoadGameFile();
        change();
        SaveGameFile();
        ResetAllRecords();
        headless::Install();
        LoadGameFile();
        EXPECT_EQ(headless::Reports(), std::vector<std::string>{}) << "the prepared file is set aside";
        ResetAllRecords();
        headless::Install();
    }

    void PrepareGameInProgress() {
        PrepareSaveFile([] {
            preferences.showStartupDemo = 1;
            preferences.preferredStyle = STYLE_SHIFTER;
            StartNewGame();
            CellAt(3, 4).marked = 1;
            CellAt(3, 5).marked = 1;
        });
    }

    void PrepareDemoOff() {
        PrepareSaveFile([] { preferences.showStartupDemo = 0; });
    }

    // A MegaShift game in progress, the demo off, for a test that plays it twice: `look`
    // sees the records loaded from the save file before the window system starts afresh.
    // Returns the save file's bytes, to start the second play from.
    testing_support::Bytes PrepareGameToReplay(const std::function<void()>& look) {
        PrepareSaveFile([] {
            preferences.showStartupDemo = 0;
            preferences.preferredStyle = STYLE_MEGASHIFT;
            StartNewGame();
        });
        const testing_support::Bytes start = ReadFile("korvane.dat");
        ResetAllRecords();
        LoadGameFile();
        look();
        ResetAllRecords();
        headless::Install();
        return start;
    }
};

inline HWND CommandBar() { return GetDlgItem(hwndMain, ID_COMMANDBAR); }

inline bool ButtonEnabled(UINT command) {
    return SendMessageW(CommandBar(), TB_ISBUTTONENABLED, command, 0) != 0;
}

inline bool MenuItemEnabled(UINT command) {
    const UINT state = GetMenuState(CommandBar_GetMenu(CommandBar(), 0), command, MF_BYCOMMAND);
    EXPECT_NE(state, static_cast<UINT>(-1)) << "menu item " << command;
    return (state & MF_GRAYED) == 0;
}

inline std::u16string LastStatus(int32_t part) {
    const auto texts = headless::StatusTexts(part);
    return texts.empty() ? std::u16string() : texts.back();
}

inline void TapAt(int32_t x, int32_t y) {
    input::PenDown(x, y);
    input::PenUp(x, y);
}

inline void TapCell(int32_t column, int32_t row) { TapAt(9 + 20 * column + 10, 49 + 20 * row + 10); }

// A tap on a button of the command bar, by its row (separators count).
inline void TapButton(size_t row) {
    const RECT r = CommandBarButtons(CommandBar())[row];
    TapAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}
inline constexpr size_t kNewGameButton = 1;
inline constexpr size_t kUndoButton = 4;

// A cell of the used area with a same-kind neighbour below or to the right (of another
// kind than `otherThan`, when given).
inline bool FindGroup(int32_t* column, int32_t* row, int32_t otherThan = kEmpty) {
    for (int32_t i = 0; i < kUsed; ++i) {
        for (int32_t j = 0; j < kUsed; ++j) {
            const Cell& cell = CellAt(i, j);
            if (!cell.occupied || cell.color == otherThan) continue;
            const bool below = j + 1 < kUsed && CellAt(i, j + 1).color == cell.color;
            const bool right = i + 1 < kUsed && CellAt(i + 1, j).color == cell.color;
            if (below || right) {
                *column = i;
                *row = j;
                return true;
            }
        }
    }
    return false;
}

// Script steps that find a group on the board when they run and pop it with two pen taps.
inline void PopAGroupWithThePen() {
    const auto cell = std::make_shared<POINT>();
    headless::Then([cell] {
        ASSERT_TRUE(FindGroup(&cell->x, &cell->y));
        TapCell(cell->x, cell->y);
    });
    headless::Then([cell] { TapCell(cell->x, cell->y); });
}

// Black pixels on the outermost ring of a cell's square: only an outline puts them there.
inline int32_t OutlinePixels(int32_t column, int32_t row) {
    const Screen& screen = headless::ScreenNow();
    const int32_t left = 9 + 20 * column;
    const int32_t top = 49 + 20 * row;
    int32_t count = 0;
    for (int32_t k = 0; k < 20; ++k) {
        count += screen.At(left + k, top) == 0 ? 1 : 0;
        count += screen.At(left + k, top + 19) == 0 ? 1 : 0;
        count += screen.At(left, top + k) == 0 ? 1 : 0;
        count += screen.At(left + 19, top + k) == 0 ? 1 : 0;
    }
    return count;
}

}  // namespace korvane::app_testing

// What the page's tests (tests/web) compare the browser's canvas with: the headless back
// end's pictures of the same records, kept in tests/web/golden. The page must show them
// pixel for pixel. KORVANE_REBASELINE=1 writes them anew.
//
//   first_visit.png       a first run once its startup demo has played: "Welcome to Korvane!"
//   fixed_deal.dat        a Standard game dealt from a fixed seed, startup demo off: the save
//                         file the page's tests put in the browser's storage
//   fixed_deal.tap        where to tap in it (device x y): a cell with a same-kind neighbour
//   resumed.png           that save file resumed: "Welcome back!"
//   highlighted.png       after one tap there: the group outlined
//   popped.png            after a second tap: the group popped, the board settled
//   popped_resumed.png    the game that popped it, ended and started again
//   keys_highlighted.png  the same deal played from the keyboard: arrow keys to the same
//                         cell (the first shows the cursor), Enter: the group outlined
//   keys_popped.png       Enter again: popped, the cursor still on its cell
//   keys_undone.png       Ctrl+Z: the pop undone
#include "app/app.h"
#include "engine/engine.h"
#include "platform/headless/headless.h"
#include "resources/resources.h"
#include "storage/storage.h"
#include "tests/storage/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace korvane {
namespace {

using namespace plat;
using testing_support::Bytes;
using testing_support::DataFolderTest;

constexpr uint32_t kSeed = 20;

std::string Golden(const std::string& name) {
    return std::string(KORVANE_SOURCE_DIR) + "/tests/web/golden/" + name;
}

bool Rebaselining() { return std::getenv("KORVANE_REBASELINE") != nullptr; }

// A file of the golden folder equals `bytes`, or becomes it when rebaselining.
void ExpectGoldenFile(const std::string& name, const std::string& bytes) {
    if (Rebaselining()) {
        std::ofstream out(Golden(name), std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good()) << name;
        return;
    }
    std::ifstream in(Golden(name), std::ios::binary);
    std::stringstream stored;
    stored << in.rdbuf();
    EXPECT_TRUE(stored.str() == bytes) << name << " differs from what the game writes now";
}

void ExpectScreen(const std::string& name) {
    EXPECT_EQ(headless::CompareWithGolden(headless::ScreenNow(), Golden(name)), "");
}

class PageReference : public DataFolderTest {
protected:
    int32_t Run() {
        headless::Close();
        return RunApplication(ProgramInstance(), nullptr, nullptr, SW_SHOW);
    }
    // Runs the program again from a fresh window system, the records as loading leaves them.
    void Restart() {
        ResetAllRecords();
        headless::Install();
    }
};

TEST_F(PageReference, FirstVisitShowsTheEmptyBoardAfterTheDemo) {
    headless::Then([] { ExpectScreen("first_visit.png"); });
    EXPECT_EQ(Run(), 0);
}

// A cell of the top row with a same-kind neighbour; its centre in device pixels.
bool FindTap(int32_t* x, int32_t* y) {
    for (int32_t i = 0; i + 1 < gameRecord.columns; ++i) {
        const Cell& cell = CellAt(i, 0);
        const bool right = CellAt(i + 1, 0).color == cell.color;
        const bool below = CellAt(i, 1).color == cell.color;
        if (cell.occupied && (right || below)) {
            *x = cell.x + gameRecord.cellSize / 2;
            *y = cell.y + gameRecord.cellSize / 2;
            return true;
        }
    }
    return false;
}

// The fixed deal's save file, as the game writes it, and where to tap in it.
void SaveFixedDeal(int32_t* x, int32_t* y) {
    LoadGameFile();
    preferences.showStartupDemo = 0;
    preferences.preferredStyle = STYLE_STANDARD;
    headless::SetRandom({kSeed});
    StartNewGame();
    ASSERT_TRUE(FindTap(x, y));
    SaveGameFile();
}

TEST_F(PageReference, FixedDealResumedHighlightedAndPopped) {
    int32_t x = 0;
    int32_t y = 0;
    SaveFixedDeal(&x, &y);
    const Bytes save = ReadFile("korvane.dat");
    ExpectGoldenFile("fixed_deal.dat", std::string(save.begin(), save.end()));
    ExpectGoldenFile("fixed_deal.tap", std::to_string(x) + " " + std::to_string(y) + "\n");

    Restart();
    headless::Then([] { ExpectScreen("resumed.png"); });
    headless::Tap(x, y);
    headless::Then([] {
        EXPECT_EQ(selectionActive, 1);
        ExpectScreen("highlighted.png");
    });
    headless::Tap(x, y);
    headless::Then([] {
        EXPECT_EQ(selectionActive, 0);
        EXPECT_GT(Score(), 0);
        ExpectScreen("popped.png");
    });
    EXPECT_EQ(Run(), 0);

    Restart();
    headless::Then([] { ExpectScreen("popped_resumed.png"); });
    EXPECT_EQ(Run(), 0);
}

TEST_F(PageReference, FixedDealPlayedFromTheKeyboard) {
    int32_t x = 0;
    int32_t y = 0;
    SaveFixedDeal(&x, &y);
    Restart();
    // The tap's cell is on the top row: the first arrow shows the cursor on column 0.
    const int32_t column = (x - 9) / 20;
    for (int32_t i = 0; i <= column; ++i) headless::Key(VK_RIGHT);
    headless::Key(VK_RETURN);
    headless::Then([] {
        EXPECT_EQ(selectionActive, 1);
        ExpectScreen("keys_highlighted.png");
    });
    headless::Key(VK_RETURN);
    headless::Then([] {
        EXPECT_GT(Score(), 0);
        ExpectScreen("keys_popped.png");
    });
    headless::Key('Z', input::kControl);
    headless::Then([] {
        EXPECT_EQ(Score(), 0);
        ExpectScreen("keys_undone.png");
    });
    EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace korvane

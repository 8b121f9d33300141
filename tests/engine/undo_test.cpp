// Undo: the board, the score and the reserve position from before the last pop come back,
// the highlight goes, the best group stays, and a finished game has nothing to undo.
#include "tests/engine/game_fixture.h"
#include "tests/support/record_image.h"

#include <cstring>

namespace korvane::testing {
namespace {

using Picture = std::vector<std::string>;

class UndoTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        gameRecord.colorCount = 5;
        preferences.playSounds = 1;
    }

    void Undo() { CmdUndo(window, IDM_UNDO, nullptr, 0); }
};

TEST_F(UndoTest, UndoTakesBackTheLastPopInEveryStyle) {
    struct Case {
        const char* what;
        int32_t style;
        int32_t reserveIndex;  // before the pop
        int32_t reserveIndexAfterUndo;
    };
    const Case cases[] = {
        {"Standard: the reserve is not touched", STYLE_STANDARD, 7, 7},
        {"Shifter: the reserve is not touched", STYLE_SHIFTER, 7, 7},
        {"Continuous", STYLE_CONTINUOUS, 7, 7},
        {"MegaShift", STYLE_MEGASHIFT, 7, 7},
        {"Continuous, the pop fed the last reserve column", STYLE_CONTINUOUS, 24, 0},
        {"MegaShift, the pop fed the last reserve column", STYLE_MEGASHIFT, 24, 0},
    };
    // Popping the A pair empties column 0, which the feeding styles refill from the reserve.
    const Picture dealt = {"ABB", "ADE"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        statsTable = StatsTable{};
        playRecord.inGame = 1;
        gameRecord.style = c.style;
        SetBoard(dealt);
        gameRecord.scores[0] = 50;
        gameRecord.reserveIndex = c.reserveIndex;
        reserveIndexSaved = 3;  // left by an earlier feed
        SetReserveColumn(7, {4, 3});
        SetReserveColumn(8, {2, 4});
        SetReserveColumn(24, {4, 3});

        TapCell(0, 1);
        TapCell(0, 1);
        ASSERT_EQ(undoAvailable, 1);
        const Picture popped = BoardPicture();
        const GameRecord afterPop = gameRecord;
        TapCell(1, 0);  // the B pair, highlighted when Undo comes
        ASSERT_EQ(selectionActive, 1);

        plat::headless::ClearLog();
        Undo();
        EXPECT_EQ(BoardPicture(), dealt) << "the board as it was, without the highlight";
        EXPECT_EQ(selectionActive, 0);
        EXPECT_EQ(selectionCount, 0);
        EXPECT_EQ(selectionPoints, 0);
        EXPECT_EQ(Score(), 50);
        EXPECT_EQ(gameRecord.reserveIndex, c.reserveIndexAfterUndo);
        EXPECT_EQ(std::memcmp(gameRecord.reserve, afterPop.reserve, sizeof afterPop.reserve), 0)
            << "the reserve columns themselves stay as the pop left them";
        EXPECT_EQ(statsTable.entries[c.style].bestGroup, 2) << "the best group is not lowered";
        EXPECT_EQ(plat::headless::StatusTexts(0), std::vector<std::u16string>{u"Undone!"});

        // The same pop again feeds the same reserve columns, or the fresh reserve's first.
        TapCell(0, 1);
        TapCell(0, 1);
        if (c.reserveIndex == 7) {
            EXPECT_EQ(BoardPicture(), popped);
        } else {
            EXPECT_EQ(gameRecord.reserveIndex, 1);
        }

        // Once the game is over there is nothing to undo, though the last pop was not undone.
        FinishGame();
        const std::vector<uint8_t> finished = testing_support::RecordImage();
        plat::headless::ClearLog();
        Undo();
        EXPECT_EQ(testing_support::RecordImage(), finished);
        EXPECT_EQ(plat::headless::StatusTexts(0), std::vector<std::u16string>{u"Nothing to undo!"});
        EXPECT_TRUE(plat::headless::Sounds().empty());
    }
}

}  // namespace
}  // namespace korvane::testing

// The record operations many routines share: HasMoves and ClearSelection.
#include "tests/engine/game_fixture.h"

namespace korvane::testing {
namespace {

class RecordsTest : public GameTest {};

TEST_F(RecordsTest, HasMovesFindsAnyTouchingPairOfOneKind) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        int32_t expected;
    };
    const Case cases[] = {
        {"empty board", {"...", "...", "..."}, 0},
        {"no two alike touch", {"ABA", "BAB", "ABA"}, 0},
        {"alike only at a corner", {"A.", ".A"}, 0},
        {"pair in the top row", {"AAB", "BCD", "CDE"}, 1},
        {"pair in the leftmost column", {"ABC", "ADE", "BCD"}, 1},
        {"pair at the bottom right", {"ABC", "BCD", "CDD"}, 1},
        {"pair with a gap between", {"A.A", "...", "..."}, 0},
        {"nothing used", {}, 0},
    };
    for (const Case& c : cases) {
        SetBoard(c.board);
        EXPECT_EQ(HasMoves(), c.expected) << c.name;
    }
}

// Cells beyond the used area do not count, even where a damaged file left bubbles.
TEST_F(RecordsTest, HasMovesLooksOnlyAtTheUsedArea) {
    SetBoard({"AB", "BA"});
    CellAt(5, 5) = Cell{1, 0, 0, 1, 0};
    CellAt(5, 6) = Cell{1, 0, 0, 1, 0};
    EXPECT_EQ(HasMoves(), 0);
}

TEST_F(RecordsTest, ClearSelectionDropsTheHighlightAndKeepsTheBubbles) {
    SetBoard({"aaB", "a.C"});
    selectionActive = 1;
    selectionCount = 3;
    selectionPoints = 6;
    ClearSelection();
    EXPECT_EQ(BoardPicture(), (std::vector<std::string>{"AAB", "A.C"}));
    EXPECT_EQ(CellAt(1, 0).x, 29);
    EXPECT_EQ(CellAt(1, 0).y, 49);
    EXPECT_EQ(selectionActive, 0);
    EXPECT_EQ(selectionCount, 0);
    EXPECT_EQ(selectionPoints, 0);
}

// A damaged save file may hold any extent: the operations treat it as the whole storage
// or as nothing, and stay inside the records (the sanitizer build checks the accesses).
TEST_F(RecordsTest, WildExtentsStayInsideTheStorage) {
    struct Case {
        int32_t extent;
        bool wholeStorage;
    };
    for (const Case& c : {Case{-5, false}, Case{0, false}, Case{INT32_MIN, false}, Case{23, true},
                          Case{INT32_MAX, true}}) {
        for (Cell& cell : board.cells) {
            cell = Cell{3, 0, 0, 1, 1};
        }
        gameRecord.columns = c.extent;
        gameRecord.rows = c.extent;
        EXPECT_EQ(HasMoves(), c.wholeStorage ? 1 : 0) << c.extent;
        ClearSelection();
        EXPECT_EQ(CellAt(21, 21).marked, c.wholeStorage ? 0 : 1) << c.extent;
        EXPECT_EQ(CellAt(0, 0).marked, c.wholeStorage ? 0 : 1) << c.extent;
    }
}

}  // namespace
}  // namespace korvane::testing

// Taps on the board: the cell a tap names, a tap while a group is highlighted, taps above
// the board, and when a pop enables Undo.
#include "tests/engine/game_fixture.h"
#include "tests/support/record_image.h"

namespace korvane::testing {
namespace {

using Picture = std::vector<std::string>;

class TapTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        playRecord.inGame = 1;
    }
};

// Counted from the board's left edge at x 9 and divided toward zero, so the margin left of
// the board belongs to column 0 too.
TEST_F(TapTest, TheColumnIsTheDistanceFromTheBoardsEdgeDividedTowardZero) {
    struct Case {
        int32_t x;
        Picture marked;
    };
    const Case cases[] = {
        {0, {"aB", "aB"}},
        {8, {"aB", "aB"}},
        {28, {"aB", "aB"}},
        {29, {"Ab", "Ab"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("x " + std::to_string(c.x));
        SetBoard({"AB", "AB"});
        ClearSelection();
        TapAt(c.x, 60);
        EXPECT_EQ(BoardPicture(), c.marked);
    }
}

// The board's top edge is y 49: the row is counted from there, and nothing above it is a tap
// on the board.
TEST_F(TapTest, TheRowIsTheDistanceFromTheBoardsTopEdgeAtY49) {
    struct Case {
        int32_t y;
        Picture marked;
    };
    const Case cases[] = {
        {48, {"AA", "BB"}},
        {49, {"aa", "BB"}},
        {68, {"aa", "BB"}},
        {69, {"AA", "bb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("y " + std::to_string(c.y));
        SetBoard({"AA", "BB"});
        ClearSelection();
        TapAt(15, c.y);
        EXPECT_EQ(BoardPicture(), c.marked);
    }
}

TEST_F(TapTest, ATapOnABubbleOutsideTheHighlightOnlyDropsIt) {
    SetBoard({"AAB", "CDB"});
    TapCell(0, 0);
    ASSERT_EQ(BoardPicture(), (Picture{"aaB", "CDB"}));

    TapCell(2, 1);
    EXPECT_EQ(BoardPicture(), (Picture{"AAB", "CDB"}));
    EXPECT_EQ(selectionActive, 0);
    EXPECT_EQ(selectionPoints, 0);
    EXPECT_EQ(Score(), 0);
    EXPECT_TRUE(BoardBlackPixels().empty()) << "the outline is gone";

    TapCell(2, 1);
    EXPECT_EQ(BoardPicture(), (Picture{"AAb", "CDb"})) << "the second tap highlights the other group";
}

TEST_F(TapTest, ATapAboveTheBoardDoesNothingAtAll) {
    struct Case {
        const char* what;
        Picture board;
        int32_t highlighted;  // the marked cells form the highlighted group
    };
    const Case cases[] = {
        {"no move left: not even the end of the game", {"AB", "BA"}, 0},
        {"a group highlighted: it stays", {"aB", "aC"}, 1},
    };
    for (const Case& c : cases) {
        for (int32_t y : {0, 30, 48}) {
            SCOPED_TRACE(std::string(c.what) + ", y " + std::to_string(y));
            SetBoard(c.board);
            selectionActive = c.highlighted;
            selectionCount = 2 * c.highlighted;
            const std::vector<uint8_t> records = testing_support::RecordImage();
            plat::headless::ClearLog();
            TapAt(15, y);
            EXPECT_EQ(testing_support::RecordImage(), records);
            EXPECT_EQ(selectionActive, c.highlighted);
            EXPECT_TRUE(plat::headless::Log().empty()) << "nothing drawn, said or played";
        }
    }
}

// ---------------------------------------------------------------------------------------
// Undo is enabled before the bubbles vanish

// What the game looked like when the command bar was told to enable Undo.
struct UndoEnabled {
    bool seen = false;
    Picture board;
    int32_t undoAvailable = 0;
    size_t soundsBefore = 0;
};
UndoEnabled undoEnabled;

// Stands in for the command bar and notes the moment Undo is enabled.
plat::LRESULT CommandBarSpyProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
    if (message == plat::TB_ENABLEBUTTON && wParam == IDM_UNDO && lParam == 1) {
        undoEnabled = {true, BoardPicture(), undoAvailable, plat::headless::Sounds().size()};
        return plat::TRUE;
    }
    return plat::DefWindowProcW(hwnd, message, wParam, lParam);
}

class TapWithCommandBarSpyTest : public TapTest {
protected:
    void SetUp() override {
        SetUpGame(WindowOptions{.commandBar = false, .statusBar = true}, TestBitmapsInstance());
        plat::WNDCLASSW spyClass{};
        spyClass.lpfnWndProc = CommandBarSpyProc;
        spyClass.lpszClassName = u"CommandBarSpy";
        ASSERT_TRUE(plat::RegisterClassW(&spyClass));
        ASSERT_NE(plat::CreateWindowExW(0, u"CommandBarSpy", nullptr, plat::WS_CHILD | plat::WS_VISIBLE, 0, 0, 240,
                                        kCommandBarHeight, window,
                                        reinterpret_cast<plat::HMENU>(static_cast<intptr_t>(ID_COMMANDBAR)),
                                        nullptr, nullptr),
                  nullptr);
        undoEnabled = UndoEnabled{};
        preferences.playSounds = 1;
        playRecord.inGame = 1;
    }
};

TEST_F(TapWithCommandBarSpyTest, APopEnablesUndoAfterTheSnapshotAndBeforeTheBubblesVanish) {
    SetBoard({"AAB", "CDB"});
    TapCell(0, 0);
    TapCell(1, 0);
    ASSERT_TRUE(undoEnabled.seen);
    EXPECT_EQ(undoEnabled.undoAvailable, 1) << "the snapshot is taken first";
    EXPECT_EQ(undoEnabled.board, (Picture{"aaB", "CDB"})) << "the group is still on the board";
    EXPECT_EQ(undoEnabled.soundsBefore, 0u) << "the pop has not sounded yet";
    EXPECT_EQ(BoardPicture(), (Picture{"..B", "CDB"}));
}

}  // namespace
}  // namespace korvane::testing

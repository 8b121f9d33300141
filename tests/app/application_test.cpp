// The whole program, headless, from start to exit: RunApplication with a scripted player.
#include "app/app.h"
#include "engine/engine.h"
#include "platform/commctrl/common_controls.h"
#include "platform/headless/dialog_script.h"
#include "platform/headless/headless.h"
#include "platform/headless/single_copy.h"
#include "resources/resources.h"
#include "storage/storage.h"
#include "tests/app/application_fixture.h"
#include "tests/storage/data_folder.h"
#include "tests/support/full_repaint.h"
#include "tests/support/game_window.h"
#include "tests/support/record_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace korvane {
namespace {

using namespace plat;
using namespace app_testing;
using testing_support::Bytes;

// The text most recently drawn into the main window with its left edge at x.
std::u16string LastTextDrawnAt(int32_t left) {
    // The trace is walked from its newest entry back, so the first match is the latest drawing.
    // The x passed in must equal the recorded left edge exactly. With no match the result is an
    // empty string, which a comparison with real text then reports.
    const auto& log = headless::Log();
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        if (it->kind == TraceEvent::Kind::DrawText && it->hwnd == hwndMain && it->a == left) return it->text;
    }
    return u"";
}

// Expected enabled states, in the order the brace lists at the call sites rely on: {true, false,
// false} means New Game can be used while End Game and Undo cannot.
struct CommandStates {
    bool newGame;
    bool endGame;
    bool undo;
};

// Asks the command bar button and the menu item separately, so a state updated in one place but
// not the other fails here. Statistics, Preferences, About and Exit are checked in the menu alone
// and have to be enabled whatever state is expected.
void ExpectCommandStates(const CommandStates& expected) {
    EXPECT_EQ(ButtonEnabled(IDM_NEW_GAME), expected.newGame);
    EXPECT_EQ(ButtonEnabled(IDM_END_GAME), expected.endGame);
    EXPECT_EQ(ButtonEnabled(IDM_UNDO), expected.undo);
    EXPECT_EQ(MenuItemEnabled(IDM_NEW_GAME), expected.newGame);
    EXPECT_EQ(MenuItemEnabled(IDM_END_GAME), expected.endGame);
    EXPECT_EQ(MenuItemEnabled(IDM_UNDO), expected.undo);
    for (UINT always : {IDM_STATISTICS, IDM_PREFERENCES, IDM_ABOUT, IDM_EXIT}) {
        EXPECT_TRUE(MenuItemEnabled(always)) << always;
    }
}

// ---------------------------------------------------------------------------------------
// Start-up

// While the startup demo is due or running, painting the main window draws nothing of the
// board: the demo draws the window itself.
TEST_F(ApplicationTest, NothingIsPaintedOnTheBoardWhileTheStartupDemoIsDueOrRunning) {
    // The script below holds two steps, one Then and one Close. While PendingSteps() is still 2
    // neither has been taken, so a drawing counts as before the loop; from the first step on it
    // counts as after.
    int32_t paintedBeforeTheLoop = 0;
    int32_t paintedAfter = 0;
    headless::OnEachTrace([&](const TraceEvent& e) {
        const bool drawing = e.kind == TraceEvent::Kind::BitBlt || e.kind == TraceEvent::Kind::Polyline ||
                             e.kind == TraceEvent::Kind::DrawText;
        // The window is looked up by class and title, so the filter does not depend on hwndMain
        // being set already when a drawing is traced.
        if (!drawing || !e.fromPaint || e.hwnd != FindWindowW(u"Korvane", u"Korvane")) return;
        ++(headless::PendingSteps() == 2 ? paintedBeforeTheLoop : paintedAfter);
    });
    // Something asks for a repaint while the demo pauses; and once it is over.
    bool paused = false;
    // InvalidateRect marks the whole window as due and UpdateWindow has it painted at once, inside
    // the pause. Without the second call the paint could wait until the demo is over and prove
    // nothing about it.
    headless::WhilePaused([&] {
        paused = demoRunning != 0;
        InvalidateRect(hwndMain, nullptr, TRUE);
        UpdateWindow(hwndMain);
    });
    headless::Then([] { InvalidateRect(hwndMain, nullptr, TRUE); });
    headless::Close();
    EXPECT_EQ(Run(), 0);
    // The callback refers to counters that live in this function, so it is taken out before they
    // go.
    headless::OnEachTrace(nullptr);
    EXPECT_TRUE(paused);
    EXPECT_EQ(paintedBeforeTheLoop, 0);
    // The repaint asked for after the demo must be counted; otherwise the zero above could come
    // from a filter that matches nothing.
    EXPECT_GT(paintedAfter, 0);
}

TEST_F(ApplicationTest, FirstRunPlaysTheDemoAndDealsNoGame) {
    // Expectations inside a step count for nothing if the step is not reached. The flag, tested
    // after Run, shows that it was.
    bool checked = false;
    headless::Then([&] {
        checked = true;
        EXPECT_EQ(atStartup, 0);
        EXPECT_EQ(playRecord.inGame, 0);
        EXPECT_EQ(LastStatus(0), u"Welcome to Korvane!");
        EXPECT_EQ(LastStatus(1), u"Standard");
        ExpectCommandStates({true, false, false});
        EXPECT_TRUE(ReadFile("korvane.dat") == testing_support::RecordImage())
            << "saved as the program first waits for the player";
    });
    headless::Close();

    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(checked);
    const std::vector<std::u16string> demoCues = {u"kvrn_pop.wav", u"kvrn_pop.wav",
                                                  u"kvrn_woopop.wav"};
    EXPECT_EQ(headless::Sounds(), demoCues);
    // Inside the step the file was compared with the records; here, after the exit, its size is
    // checked again, since the program may have written it once more.
    EXPECT_EQ(ReadFile("korvane.dat").size(), SAVE_FILE_SIZE);
}

TEST_F(ApplicationTest, ResumedGameIsWelcomedBackWithItsMarksCleared) {
    // The prepared file has the startup demo switched on and two marked cells. The missing demo
    // sounds are therefore due to the game in progress, and the marks have to be cleared on
    // resuming.
    PrepareGameInProgress();
    bool checked = false;
    headless::Then([&] {
        checked = true;
        EXPECT_EQ(playRecord.inGame, 1);
        EXPECT_EQ(CellAt(3, 4).marked, 0);
        EXPECT_EQ(CellAt(3, 5).marked, 0);
        EXPECT_EQ(selectionActive, 0);
        EXPECT_EQ(LastStatus(0), u"Welcome back!");
        EXPECT_EQ(LastStatus(1), u"Shifter");
        ExpectCommandStates({false, true, false});
    });
    headless::Close();

    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(headless::Sounds().empty()) << "no demo for a resumed game";
}

TEST_F(ApplicationTest, DemoSwitchedOffDealsAGameDuringCreation) {
    PrepareDemoOff();
    bool checked = false;
    headless::Then([&] {
        checked = true;
        // No command was sent before this step, so the running game can only have been dealt while
        // the program started.
        EXPECT_EQ(playRecord.inGame, 1);
        EXPECT_EQ(LastStatus(0), u"Play!");
        ExpectCommandStates({false, true, false});
    });
    headless::Close();

    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(headless::Sounds().empty());
}

// Pixels of the board's area that are not white.
int32_t InkOnTheBoard(const Screen& screen) {
    // The board is 11 cells of 20 pixels, 220 each way, with its corner at (9, 49). That gives x
    // from 9 to 228 and y from 49 to 268.
    int32_t ink = 0;
    for (int32_t y = 49; y < 269; ++y) {
        for (int32_t x = 9; x < 229; ++x) ink += screen.At(x, y) != 0xFFFFFF ? 1 : 0;
    }
    return ink;
}

TEST_F(ApplicationTest, TheFirstPictureIsTheWindowAsCreatedThenTheDemoDrawsOnIt) {
    bool paused = false;
    headless::WhilePaused([&] {
        // The demo's first pause: its pattern was shown, after the window as created.
        paused = true;
        // Two pictures are needed at least, the window as created and the demo's pattern; with
        // one, the first and last compared below would be the same picture.
        EXPECT_GE(headless::PresentCount(), 2u);
        EXPECT_EQ(InkOnTheBoard(headless::FirstPresented()), 0) << "the white board came first";
        EXPECT_NE(headless::FirstPresented().At(120, 2), 0u) << "with its command bar";
        EXPECT_GT(InkOnTheBoard(headless::LastPresented()), 0) << "then the demo's pattern";
    });
    headless::Close();
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(paused);
}

TEST_F(ApplicationTest, TheFirstPictureOfAResumedGameIsItsBoardAndNothingUnchangedIsShownAgain) {
    PrepareGameInProgress();
    size_t shown = 0;
    headless::Then([&] {
        EXPECT_GT(InkOnTheBoard(headless::FirstPresented()), 0);
        // The count is taken in one step and compared in the next, so a picture shown between the
        // two, with no input given, makes them differ.
        shown = headless::PresentCount();
    });
    headless::Then([&] { EXPECT_EQ(headless::PresentCount(), shown) << "nothing changed meanwhile"; });
    headless::Close();
    EXPECT_EQ(Run(), 0);
}

TEST_F(ApplicationTest, AnotherCopyRunningIsRaisedAndNothingIsReadOrWritten) {
    headless::PretendOtherCopy(true);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(headless::OtherCopyRaises(), 1);
    EXPECT_FALSE(Exists("korvane.dat"));
    // The program leaves before it has a main window, which is also why there is no save file.
    EXPECT_EQ(hwndMain, nullptr);
}

TEST_F(ApplicationTest, FailingToRegisterTheClassEndsWithOneAndNoSave) {
    WNDCLASSW taken{};
    // A class of the program's own name is registered first, so its own registration is refused as
    // a duplicate.
    taken.lpfnWndProc = DefWindowProcW;
    taken.lpszClassName = u"Korvane";
    ASSERT_TRUE(RegisterClassW(&taken));
    EXPECT_EQ(Run(), 1);
    EXPECT_FALSE(Exists("korvane.dat"));
}

TEST_F(ApplicationTest, FailingToCreateTheWindowEndsWithSixteenAndNoSave) {
    // A window system with no room left for another window.
    WNDCLASSW filler{};
    filler.lpfnWndProc = DefWindowProcW;
    filler.lpszClassName = u"Filler";
    ASSERT_TRUE(RegisterClassW(&filler));
    // Windows are made until the system returns null. The bound of 100000 ends the test if that
    // does not happen, where the loop would otherwise run on.
    for (int32_t made = 0; CreateWindowExW(0, u"Filler", nullptr, 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
         ++made) {
        ASSERT_LT(made, 100000);
    }
    // The class can still be registered here, so the failure comes one stage later than in the
    // test before and is told apart by its exit code, 16 against 1.
    EXPECT_EQ(Run(), 16);
    EXPECT_EQ(hwndMain, nullptr);
    EXPECT_FALSE(Exists("korvane.dat"));
}

// ---------------------------------------------------------------------------------------
// Playing

TEST_F(ApplicationTest, SelectPopAndUndoThroughTheWindow) {
    PrepareDemoOff();
    int32_t column = 0;
    int32_t row = 0;
    // Colours and occupancy from before the pop, for comparison after the undo. Cells are stored
    // column by column with a stride of kStorageSize, not kUsed, so cell (2, 3) is at 2 *
    // kStorageSize + 3.
    UndoBoard before{};
    int32_t points = 0;

    headless::Then([&] {
        // A failing ASSERT leaves this lambda, not the test body, because each step is a function
        // of its own.
        ASSERT_TRUE(FindGroup(&column, &row));
        EXPECT_EQ(OutlinePixels(column, row), 0);
        for (int32_t i = 0; i < kUsed; ++i) {
            for (int32_t j = 0; j < kUsed; ++j) {
                before.cells[i * kStorageSize + j] = {CellAt(i, j).color, CellAt(i, j).occupied};
            }
        }
        TapCell(column, row);
    });
    headless::Then([&] {
        ASSERT_EQ(selectionActive, 1);
        ASSERT_GE(selectionCount, 2);
        // A group of n cells is worth n * n - n points: 2 cells give 2, 3 give 6, 5 give 20.
        points = selectionCount * selectionCount - selectionCount;
        EXPECT_EQ(selectionPoints, points);
        EXPECT_GT(OutlinePixels(column, row), 0);
        // The second tap on the same cell, now that its group is selected, is the one that pops.
        TapCell(column, row);
    });
    headless::Then([&] {
        EXPECT_EQ(selectionActive, 0);
        EXPECT_EQ(Score(), points);
        EXPECT_EQ(headless::Utf8(LastStatus(0)), "You scored " + std::to_string(points) + " points!");
        ExpectCommandStates({false, true, true});
        // Posted, not sent: the command is handled after this step has returned, and its result is
        // looked at in the next one.
        PostMessageW(hwndMain, WM_COMMAND, IDM_UNDO, 0);
    });
    headless::Then([&] {
        EXPECT_EQ(Score(), 0);
        EXPECT_EQ(LastStatus(0), u"Undone!");
        for (int32_t i = 0; i < kUsed; ++i) {
            for (int32_t j = 0; j < kUsed; ++j) {
                EXPECT_EQ(CellAt(i, j).color, before.cells[i * kStorageSize + j].color);
                EXPECT_EQ(CellAt(i, j).occupied, before.cells[i * kStorageSize + j].occupied);
            }
        }
        ExpectCommandStates({false, true, false});
        // The undo used up the one snapshot, so a second Undo has to report that there is nothing
        // left and leave the score and board alone.
        PostMessageW(hwndMain, WM_COMMAND, IDM_UNDO, 0);
    });
    headless::Then([&] { EXPECT_EQ(LastStatus(0), u"Nothing to undo!"); });
    headless::Close();

    EXPECT_EQ(Run(), 0);
    const auto sounds = headless::Sounds();
    // The second Undo comes after the first one's cue, so if it made a sound there would be a
    // third entry.
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[1], u"kvrn_undo.wav");
}

TEST_F(ApplicationTest, TheLastPopEndsTheGameAtOnceWithItsBonus) {
    PrepareSaveFile([] {
        preferences.showStartupDemo = 0;
        preferences.confirmEndGame = 1;
        preferences.preferredStyle = STYLE_SHIFTER;
        StartNewGame();
        // After the A pair, four bubbles of four kinds are left: no move and 20 points.
        testing_support::SetElevenByElevenBoard({"........AAB", "........CDE"});
        // The pair adds 2 * 2 - 2 = 2 points and the four bubbles left add 20, so the game ends at
        // 100 + 2 + 20 = 122.
        Score() = 100;
    });
    std::u16string dialog;
    std::u16string bonus;
    std::u16string total;
    // Two strings fill the two bottom rows, 9 and 10, so the A pair lies at columns 8 and 9 of row
    // 9. The first tap selects it and the second pops it.
    headless::Then([] { TapCell(8, 9); });
    headless::Then([] { TapCell(8, 9); });
    // The score dialog is open during this step, so its caption and controls are read here and
    // compared once the program has ended.
    headless::Then([&] {
        dialog = headless::DialogCaption();
        bonus = headless::ControlText(1003);
        total = headless::ControlText(1004);
    });
    headless::TapCaptionClose();
    headless::Then([] {
        EXPECT_EQ(playRecord.inGame, 0);
        EXPECT_EQ(LastStatus(0), u"New High Score!");
        ExpectCommandStates({true, false, false});
    });
    headless::Close();

    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(dialog, u"New High Score!") << "the score dialog, not the End Game? question";
    EXPECT_EQ(bonus, u"20");
    EXPECT_EQ(total, u"122");
    EXPECT_EQ(headless::Sleeps(), std::vector<uint32_t>{250}) << "the Shifter pop settled first";
    const StyleStats& shifter = statsTable.entries[STYLE_SHIFTER];
    // One finished game in an empty entry makes the total and the high score the same 122;
    // counting the game twice would show in gamesPlayed and totalScore.
    EXPECT_EQ(shifter.gamesPlayed, 1u);
    EXPECT_EQ(shifter.totalScore, 122u);
    EXPECT_EQ(shifter.highScore, 122u);
}

TEST_F(ApplicationTest, InputGivenWhileTheLastPopSettlesLeavesTheScoreDialogOpen) {
    // After the A pair, four bubbles of four kinds are left: the pop ends the game, and the
    // score dialog comes up once its Shifter settle has paused.
    auto prepare = [this] {
        PrepareSaveFile([] {
            preferences.showStartupDemo = 0;
            preferences.preferredStyle = STYLE_SHIFTER;
            StartNewGame();
            testing_support::SetElevenByElevenBoard({"........AAB", "........CDE"});
        });
    };
    // Where the dialog's New Game button comes up.
    prepare();
    // A first play finds out where the button comes up. The second case below taps that spot
    // before the dialog exists, so the position has to be known beforehand.
    RECT newGame{};
    headless::Then([] { TapCell(8, 9); });
    headless::Then([] { TapCell(8, 9); });
    headless::Then([&] { GetWindowRect(GetDlgItem(headless::TopDialog(), 1001), &newGame); });
    headless::Close();
    ASSERT_EQ(Run(), 0);
    // The rectangle starts as all zeros. If it were still empty, the tap case would aim at the
    // corner of the screen and test nothing.
    ASSERT_FALSE(newGame.right <= newGame.left);

    struct Case {
        const char* what;
        std::function<void()> give;
    };
    const Case cases[] = {
        {"Enter", [] { input::KeyDown(VK_RETURN); }},
        {"a tap where New Game comes up",
         [&newGame] { TapAt((newGame.left + newGame.right) / 2, (newGame.top + newGame.bottom) / 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The play before has left its save file, and PrepareSaveFile loads it before changing it.
        // Statistics carry over, so another 22 points (2 for the pair, 20 bonus) is no new high
        // score and the caption is the plain one.
        prepare();
        headless::Then([] { TapCell(8, 9); });
        headless::Then([&c] {
            // The input is set up just before the popping tap, so it arrives in that pop's pause,
            // when the score dialog is not there yet. Input kept until the dialog opened would
            // press its button and deal a new game.
            headless::WhilePaused(c.give);
            TapCell(8, 9);
        });
        headless::Then([] {
            EXPECT_EQ(headless::DialogCaption(), u"Your Score") << "the dialog is still open";
            EXPECT_EQ(playRecord.inGame, 0);
        });
        headless::TapCaptionClose();
        headless::Then([] {
            EXPECT_EQ(playRecord.inGame, 0) << "no new game was dealt";
            EXPECT_EQ(LastStatus(0), u"Game Over!");
        });
        headless::Close();
        EXPECT_EQ(Run(), 0);
        // An action still pending would mean that the input was not given and the case passed
        // without testing it.
        EXPECT_EQ(headless::PendingPauseActions(), 0u) << "the pop paused while settling";
    }
}

TEST_F(ApplicationTest, TapOutsideTheGroupOnlyClearsIt) {
    PrepareDemoOff();
    int32_t column = 0;
    int32_t row = 0;
    headless::Then([&] {
        ASSERT_TRUE(FindGroup(&column, &row));
        TapCell(column, row);
    });
    headless::Then([&] {
        ASSERT_EQ(selectionActive, 1);
        // By the cell geometry this is column (235 - 9) / 20 = 11 and row (290 - 49) / 20 = 12,
        // both past the last used index of 10.
        TapAt(235, 290);  // right of and below the board: an empty cell
    });
    headless::Then([&] {
        EXPECT_EQ(selectionActive, 0);
        EXPECT_EQ(selectionPoints, 0);
        EXPECT_EQ(OutlinePixels(column, row), 0);
        EXPECT_EQ(Score(), 0);
    });
    headless::Close();
    EXPECT_EQ(Run(), 0);
}

TEST_F(ApplicationTest, TapAboveTheBoardDoesNothing) {
    PrepareDemoOff();
    std::u16string statusBefore;
    headless::Then([&] {
        statusBefore = LastStatus(0);
        // The board's top edge is at y = 49, so this tap misses it by one pixel, above column 5.
        TapAt(120, 48);
    });
    headless::Then([&] {
        EXPECT_EQ(selectionActive, 0);
        EXPECT_EQ(LastStatus(0), statusBefore);
    });
    headless::Close();
    EXPECT_EQ(Run(), 0);
}

TEST_F(ApplicationTest, TapWithNoGameAsksForTheNewGameButton) {
    // With no save file prepared the program plays its demo and deals nothing, so this tap meets a
    // board without a game.
    headless::Then([] { TapCell(5, 5); });
    headless::Then([] {
        EXPECT_EQ(LastStatus(0), u"Tap the '!' button to play!");
        EXPECT_EQ(playRecord.inGame, 0);
    });
    headless::Close();
    EXPECT_EQ(Run(), 0);
}

TEST_F(ApplicationTest, SoundsFollowThePreference) {
    for (const int32_t playSounds : {1, 0}) {
        SCOPED_TRACE(playSounds);
        PrepareSaveFile([&] {
            preferences.showStartupDemo = 0;
            preferences.playSounds = playSounds;
        });
        PopAGroupWithThePen();
        headless::Close();
        EXPECT_EQ(Run(), 0);
        // Each round starts headless anew in PrepareSaveFile, so the silent round does not see the
        // cues of the round before.
        EXPECT_EQ(headless::Sounds().empty(), playSounds == 0);
    }
}

TEST_F(ApplicationTest, ClosingTheScoreDialogRepaintsWhatItCoveredFromTheRecords) {
    // A resumed game at 500 with one pair left: popping it ends the game with the bonus.
    PrepareSaveFile([] {
        StartNewGame();
        for (int32_t i = 0; i < kUsed; ++i) {
            for (int32_t j = 0; j < kUsed; ++j) ClearCell(i, j);
        }
        // The pair lies on the bottom row of an otherwise empty board. Popping it gives 2 points
        // and leaves nothing, which brings a bonus of 100: 500, then 502, then 602.
        for (int32_t i : {9, 10}) {
            CellAt(i, 10).color = 2;
            CellAt(i, 10).occupied = 1;
        }
        Score() = 500;
    });
    std::u16string total;
    std::u16string shownAfterThePop;
    headless::Then([] { TapCell(9, 10); });
    headless::Then([] { TapCell(9, 10); });
    headless::Then([&] {
        total = headless::ControlText(1004);
        // The dialog is still open here, so this is the score drawn by the pop itself, before the
        // bonus has reached the window.
        shownAfterThePop = LastTextDrawnAt(70);
    });
    headless::Key(VK_ESCAPE);
    headless::Then([] {
        EXPECT_EQ(headless::TopDialog(), nullptr);
        EXPECT_EQ(LastTextDrawnAt(70), u"602") << "the info line was painted again";
        // An empty string means that painting everything again changes no pixel, so what the
        // dialog covered was restored completely.
        EXPECT_EQ(testing_support::DifferenceFromFullRepaint(), "");
    });
    headless::Close();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(total, u"602");
    EXPECT_EQ(shownAfterThePop, u"502") << "the pop draws the score before the bonus";
}

TEST_F(ApplicationTest, ACommandBarButtonTappedTogetherWithTheBoardRunsItsCommandFirst) {
    // The game New Game will deal, to find a group on it beforehand.
    ResetAllRecords();
    StartNewGame();
    int32_t column = 0;
    int32_t row = 0;
    ASSERT_TRUE(FindGroup(&column, &row));
    // The group found is good for the real run only if the same game is dealt there, so records
    // and headless system are both set back to their starting state.
    ResetAllRecords();
    headless::Install();

    headless::Then([&] {
        ASSERT_EQ(playRecord.inGame, 0);
        // Both taps are given in one step, before the program can handle either. The board tap
        // finds a game only if the button's command has run by then.
        TapButton(kNewGameButton);
        TapCell(column, row);
    });
    headless::Then([] {
        EXPECT_EQ(playRecord.inGame, 1);
        EXPECT_EQ(selectionActive, 1) << "the board tap found the new game's group";
        // Checking the last status alone would miss a message that New Game then replaced, so the
        // whole list is searched.
        for (const std::u16string& text : headless::StatusTexts(0)) {
            EXPECT_NE(text, u"Tap the '!' button to play!");
        }
    });
    headless::Close();
    EXPECT_EQ(Run(), 0);
}

TEST_F(ApplicationTest, UndoAndTapsWhileAPopSettlesRunAsIfEachCameAfterTheLastHadFinished) {
    // Two groups of different kinds: one to pop, one to pop after the undo.
    int32_t first = 0;
    int32_t firstRow = 0;
    int32_t second = 0;
    int32_t secondRow = 0;
    const Bytes start = PrepareGameToReplay([&] {
        ASSERT_TRUE(FindGroup(&first, &firstRow));
        // The search starts from the same corner again, so without a different kind it would
        // return the first group. The positions stay good after the undo because the board is then
        // as it was loaded.
        ASSERT_TRUE(FindGroup(&second, &secondRow, CellAt(first, firstRow).color));
    });

    // Pop the first group; while it settles, Undo and two taps on the second arrive.
    headless::Then([&] { TapCell(first, firstRow); });
    headless::Then([&] {
        // Set up just before the popping tap, so that all three inputs arrive while that pop is
        // settling and have to wait their turn.
        headless::WhilePaused([&] {
            TapButton(kUndoButton);
            TapCell(second, secondRow);
            TapCell(second, secondRow);
        });
        TapCell(first, firstRow);
    });
    headless::Close();
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(headless::PendingPauseActions(), 0u) << "the pop paused while settling";
    const Bytes together = ReadFile("korvane.dat");
    // Kept before Install below starts the headless system anew for the second play.
    const std::u16string lastStatusTogether = LastStatus(0);

    // The same, each after the last has finished.
    WriteFile("korvane.dat", start);
    ResetAllRecords();
    headless::Install();
    headless::Then([&] { TapCell(first, firstRow); });
    headless::Then([&] { TapCell(first, firstRow); });
    headless::Then([] { TapButton(kUndoButton); });
    headless::Then([&] { TapCell(second, secondRow); });
    headless::Then([&] { TapCell(second, secondRow); });
    headless::Close();
    ASSERT_EQ(Run(), 0);
    const Bytes oneByOne = ReadFile("korvane.dat");

    EXPECT_TRUE(together == oneByOne) << "the saved records differ";
    EXPECT_EQ(lastStatusTogether, LastStatus(0));
    // rfind with position 0 tests for a prefix. It rules out both plays agreeing because neither
    // popped the second group.
    EXPECT_EQ(headless::Utf8(LastStatus(0)).rfind("You scored ", 0), 0u) << "the second group was popped";
}

// ---------------------------------------------------------------------------------------
// Routing and ending

// Each is answered with 0; none changes the records, says, plays or draws anything.
TEST_F(ApplicationTest, MessagesAndCommandsWithNothingToDoChangeNothing) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Case cases[] = {
        {"New Game during a game", WM_COMMAND, IDM_NEW_GAME, 0},
        {"a command in no row", WM_COMMAND, 999, 0},
        {"a notification with an id in no row", WM_COMMAND, MAKEWPARAM(105, 1), 12345},
        {"command id 0", WM_COMMAND, 0, 0},
        {"WM_HIBERNATE", WM_HIBERNATE, 0, 0},
        {"message 1034", 1034, 0, 0},
        {"message 1034 with parameters", 1034, 0xFFFFFFFF, -1},
        {"becoming inactive", WM_ACTIVATE, WA_INACTIVE, 0},
        {"becoming active", WM_ACTIVATE, WA_ACTIVE, 0},
    };
    PrepareDemoOff();
    // Filled and read by the steps while the program runs, one case after another.
    std::vector<uint8_t> records;
    Screen screen{};
    // The steps run after this loop has ended. Their reference c stays good because it names an
    // element of cases, which lives until Run has returned.
    for (const Case& c : cases) {
        headless::Then([&] {
            SCOPED_TRACE(c.what);
            records = testing_support::RecordImage();
            screen = headless::ScreenNow();
            // Cleared just before the message, so the log seen in the next step holds what the
            // message caused, including work it left for later.
            headless::ClearLog();
            EXPECT_EQ(SendMessageW(hwndMain, c.message, c.wParam, c.lParam), 0);
        });
        headless::Then([&] {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(testing_support::RecordImage(), records);
            EXPECT_EQ(playRecord.inGame, 1);
            EXPECT_TRUE(headless::Log().empty());
            EXPECT_EQ(std::memcmp(headless::ScreenNow().pixels, screen.pixels, sizeof screen.pixels), 0);
        });
    }
    headless::Close();
    EXPECT_EQ(Run(), 0);
    // If one of the messages closed the program, the remaining steps would not run and their
    // expectations would pass unnoticed.
    EXPECT_EQ(headless::PendingSteps(), 0u) << "the program ended early";
}

TEST_F(ApplicationTest, NewGameAfterAFinishedGameDealsAndShowsIt) {
    PrepareSaveFile([] {
        preferences.showStartupDemo = 0;
        // Without the confirmation question, End Game leads straight to the score dialog, which
        // the one caption tap in the script closes.
        preferences.confirmEndGame = 0;
    });
    // The first value serves the game dealt at start-up, the second the one from New Game. They
    // differ so that the two boards can be told apart.
    headless::SetRandom({1111, 2222});  // the two games' seeds
    Board finished{};
    headless::Then([] { PostMessageW(hwndMain, WM_COMMAND, IDM_END_GAME, 0); });
    headless::TapCaptionClose();  // the score dialog, without a new game
    headless::Then([&] {
        ASSERT_EQ(playRecord.inGame, 0);
        finished = board;
        PostMessageW(hwndMain, WM_COMMAND, IDM_NEW_GAME, 0);
    });
    headless::Then([&] {
        EXPECT_EQ(playRecord.inGame, 1);
        EXPECT_NE(std::memcmp(&board, &finished, sizeof board), 0);
        EXPECT_EQ(LastStatus(0), u"Play!");
        ExpectCommandStates({false, true, false});
        // The screen shows the new board: a full repaint draws nothing different.
        const Screen shown = headless::ScreenNow();
        InvalidateRect(hwndMain, nullptr, TRUE);
        UpdateWindow(hwndMain);
        EXPECT_EQ(std::memcmp(headless::ScreenNow().pixels, shown.pixels, sizeof shown.pixels), 0);
    });
    headless::Close();
    EXPECT_EQ(Run(), 0);
}

TEST_F(ApplicationTest, HelpKeyOpensTheHelpDocument) {
    PrepareDemoOff();
    headless::Key(VK_F1);
    headless::Close();
    EXPECT_EQ(Run(), 0);
    const std::vector<std::u16string> expected = {u"korvane.htm"};
    EXPECT_EQ(headless::Documents(), expected);
}

TEST_F(ApplicationTest, ExitCommandAndCloseButtonBothSaveAndEndWithZero) {
    for (const bool viaMenu : {true, false}) {
        SCOPED_TRACE(viaMenu);
        PrepareGameInProgress();
        const Bytes before = ReadFile("korvane.dat");
        int32_t scoreWhenLeaving = -1;
        headless::Then([&] {
            // A score not in the prepared file makes the save on leaving visible: without it the
            // bytes would still equal those read before.
            Score() = 1234;
            scoreWhenLeaving = Score();
            if (viaMenu) PostMessageW(hwndMain, WM_COMMAND, IDM_EXIT, 0);
        });
        // The menu round ends through the command posted in the step, so the close button is
        // scripted for the other round alone.
        if (!viaMenu) headless::Close();
        EXPECT_EQ(Run(), 0);
        const Bytes after = ReadFile("korvane.dat");
        ASSERT_EQ(after.size(), SAVE_FILE_SIZE);
        EXPECT_NE(after, before);
        // The score is read straight from the file's bytes, at 9680 + 20 = 9700, so the check does
        // not rely on LoadGameFile.
        EXPECT_EQ(testing_support::WordAt(after, 9680 + 20), static_cast<uint32_t>(scoreWhenLeaving));
    }
}

// The undo snapshot is not saved: a resumed game starts with nothing to undo.
TEST_F(ApplicationTest, AResumedGameHasNothingToUndo) {
    for (int32_t style = STYLE_STANDARD; style < kStyleCount; ++style) {
        SCOPED_TRACE(style);
        PrepareSaveFile([&] {
            preferences.preferredStyle = style;
            StartNewGame();
        });
        // Set after PrepareSaveFile, which resets the records as its last act. The program itself
        // has to clear it when it resumes the game.
        undoAvailable = 1;  // as a pop earlier in this process would have left it
        std::vector<uint8_t> records;
        headless::Then([&] {
            records = testing_support::RecordImage();
            PostMessageW(hwndMain, WM_COMMAND, IDM_UNDO, 0);
        });
        headless::Then([&] {
            EXPECT_EQ(LastStatus(0), u"Nothing to undo!");
            // The refused Undo must leave the records byte for byte as they were, not just show
            // the message.
            EXPECT_EQ(testing_support::RecordImage(), records);
            ExpectCommandStates({false, true, false});
        });
        headless::Close();
        EXPECT_EQ(Run(), 0);
        EXPECT_TRUE(headless::Sounds().empty());
    }
}

TEST_F(ApplicationTest, ResumedGameContinuesWhereItWasLeft) {
    PrepareDemoOff();
    Board saved{};
    headless::Then([&] { saved = board; });
    headless::Close();
    ASSERT_EQ(Run(), 0);

    // With the records in memory reset, the board seen in the second run can only have come from
    // the save file.
    ResetAllRecords();
    headless::Install();
    headless::Then([&] {
        EXPECT_EQ(playRecord.inGame, 1);
        for (int32_t i = 0; i < kUsed; ++i) {
            for (int32_t j = 0; j < kUsed; ++j) {
                EXPECT_EQ(CellAt(i, j).color, saved.cells[i * kStorageSize + j].color);
            }
        }
        EXPECT_EQ(LastStatus(0), u"Welcome back!");
    });
    headless::Close();
    EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace korvane

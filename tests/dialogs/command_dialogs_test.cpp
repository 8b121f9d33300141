// The dialogs the player opens from the command bar: statistics, preferences and About,
// answered through taps and keys.
#include "storage/storage.h"
#include "tests/dialogs/korvane_fixture.h"
#include "tests/support/text_pictures.h"

#include <cstdlib>
#include <functional>

namespace korvane::testing {
namespace {

using plat::headless::ControlText;
using plat::headless::DialogCaption;
using plat::headless::Then;
using plat::headless::TopDialog;
namespace headless = plat::headless;

// Tests queue their taps, keys and Then callbacks first and call Command last. The queue is worked
// through while the dialog that Command opens is up, so a line such as TapControl acts later than
// it reads. Results are checked after Command returns, by which time the dialog has closed.
class CommandDialogTest : public KorvaneTest {
protected:
    // A step still queued here means a dialog closed before the script reached it, so the checks
    // in that step never ran.
    void TearDown() override { EXPECT_EQ(headless::PendingSteps(), 0u) << "the script was not used up"; }
};

// ---------------------------------------------------------------------------------------
// Statistics

constexpr plat::UINT kReset = 1061;

// The twelve values of the grid, style by style.
std::vector<std::u16string> Grid() {
    // Reads from the dialog on top, so it has to be called inside a Then step while the statistics
    // are open. Ids run three to a style: games, average, high score.
    std::vector<std::u16string> values;
    for (int32_t id = 1062; id <= 1073; ++id) values.push_back(ControlText(id));
    return values;
}

// Standard has 3 games and 10 points in total, so its average shows as 10 / 3 = 3 beside the high
// score of 6. The best group of 12 has no place in the grid.
TEST_F(CommandDialogTest, TheStatisticsGridShowsGamesAverageAndHighByStyle) {
    statsTable.entries[STYLE_STANDARD] = {3, 6, 10, 12, {}};
    statsTable.entries[STYLE_SHIFTER] = {2, 7, 9, 0, {}};  // 9 / 2 is shown truncated
    statsTable.entries[4] = {9, 9, 9, 9, {}};               // entries past the four are never shown
    // Filled by the callback and checked after Command, because the controls can no longer be read
    // once the dialog has closed.
    std::vector<std::u16string> grid;
    Then([&] {
        EXPECT_EQ(DialogCaption(), u"Korvane Statistics");
        grid = Grid();
    });
    headless::TapCaptionOk();
    Command(IDM_STATISTICS);
    EXPECT_EQ(grid, (std::vector<std::u16string>{u"3", u"3", u"6", u"0", u"0", u"0", u"2", u"4", u"7", u"0",
                                                 u"0", u"0"}));
}

// Reset is the default button, so Enter asks too; the question's default answer is No.
TEST_F(CommandDialogTest, ResetAnsweredNoKeepsTheDialogAndTheValues) {
    // The steps are held as functions because calling them is what queues them; the loop calls
    // them at the right place in each round's script.
    struct Case {
        const char* what;
        std::function<void()> ask;
        std::function<void()> answer;
    };
    const Case cases[] = {
        {"Reset tapped, No tapped", [] { headless::TapControl(kReset); },
         [] { headless::TapMessageBoxButton(plat::IDNO); }},
        {"Enter, then Enter", [] { headless::Key(plat::VK_RETURN); }, [] { headless::Key(plat::VK_RETURN); }},
    };
    statsTable.entries[STYLE_STANDARD] = {3, 6, 10, 12, {}};
    const StatsTable before = statsTable;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::u16string question;
        std::u16string after;
        std::vector<std::u16string> grid;
        // The order of queuing is the order of events: ask, read the question's caption while it
        // is on top, answer, then read the dialog that is on top again.
        c.ask();
        Then([&] { question = DialogCaption(); });
        c.answer();
        Then([&] {
            after = DialogCaption();
            grid = Grid();
        });
        headless::TapCaptionClose();
        Command(IDM_STATISTICS);
        EXPECT_EQ(question, u"Reset Statistics?");
        EXPECT_EQ(after, u"Korvane Statistics");
        // Grid always returns twelve values, so an empty vector means the callback did not run.
        // Stopping here also keeps grid[0] below from reading an empty vector.
        ASSERT_FALSE(grid.empty()) << "the dialog closed";
        EXPECT_EQ(grid[0], u"3");
        // Comparing the bytes of the whole table also covers what the grid does not show, such as
        // the best group and the entries past the four styles.
        EXPECT_EQ(std::memcmp(&statsTable, &before, sizeof statsTable), 0);
    }
}

TEST_F(CommandDialogTest, ResetAnsweredYesClearsEverythingAndClosesTheDialog) {
    // Starts with non-zero values in the whole table, past the four styles shown too, so an entry
    // that the reset skipped would stand out.
    for (StyleStats& entry : statsTable.entries) entry = {5, 50, 200, 30, {7}};
    headless::TapControl(kReset);
    headless::TapMessageBoxButton(plat::IDYES);
    Command(IDM_STATISTICS);  // nothing left in the script: the dialog must have closed
    for (const StyleStats& entry : statsTable.entries) {
        EXPECT_EQ(entry.gamesPlayed, 0u);
        EXPECT_EQ(entry.highScore, 0u);
        EXPECT_EQ(entry.totalScore, 0u);
        EXPECT_EQ(entry.bestGroup, 0);
    }
    // Opened again, it reads zeros.
    std::vector<std::u16string> grid;
    Then([&] { grid = Grid(); });
    headless::Key(plat::VK_ESCAPE);
    Command(IDM_STATISTICS);
    // With no games played the average has to come out as 0 as well, although there is nothing to
    // divide by.
    EXPECT_EQ(grid, std::vector<std::u16string>(12, u"0"));
}

// ---------------------------------------------------------------------------------------
// Opening and closing without a change: statistics and About

TEST_F(CommandDialogTest, StatisticsAndAboutCloseOnTheirWaysOutAndChangeNothing) {
    // One way of closing one dialog: the command that opens it, the caption that proves the right
    // one came up, and the step that closes it.
    struct Case {
        const char* what;
        plat::UINT command;
        const char16_t* caption;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"statistics, OK box", IDM_STATISTICS, u"Korvane Statistics", [] { headless::TapCaptionOk(); }},
        {"statistics, close box", IDM_STATISTICS, u"Korvane Statistics", [] { headless::TapCaptionClose(); }},
        {"statistics, Escape", IDM_STATISTICS, u"Korvane Statistics", [] { headless::Key(plat::VK_ESCAPE); }},
        {"About, Enter", IDM_ABOUT, u"About Korvane", [] { headless::Key(plat::VK_RETURN); }},
        {"About, Escape", IDM_ABOUT, u"About Korvane", [] { headless::Key(plat::VK_ESCAPE); }},
        {"About, close box", IDM_ABOUT, u"About Korvane", [] { headless::TapCaptionClose(); }},
    };
    // A board, a selection, an available undo and some statistics give the commands something to
    // disturb. The state is set once, before the loop, so a change made in one round would also
    // show in later ones.
    SetGame({"AAB", "ccD"}, 77);
    selectionActive = 1;
    undoAvailable = 1;
    statsTable.entries[1] = {2, 40, 60, 8, {}};
    const SavedRecords before = SavedRecords::Now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::u16string caption;
        // Queued before the closing step, since the caption has to be read while the dialog is
        // still up.
        Then([&] { caption = DialogCaption(); });
        c.close();
        Command(c.command);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(TopDialog(), nullptr);
        EXPECT_TRUE(SavedRecords::Now() == before);
        EXPECT_EQ(selectionActive, 1);
        EXPECT_EQ(undoAvailable, 1);
    }
}

TEST_F(CommandDialogTest, AboutStaysOpenForAnythingButOkAndCancel) {
    Then([&] {
        // Taps on its picture and its text, and a stray command, leave it open.
        plat::RECT r;
        plat::GetWindowRect(TopDialog(), &r);
        // Half way across and 10 pixels above the bottom edge, in the screen coordinates that
        // GetWindowRect gives.
        plat::input::PenDown((r.left + r.right) / 2, r.bottom - 10);
        plat::input::PenUp((r.left + r.right) / 2, r.bottom - 10);
        // 1061 is the id of the Reset button in the statistics dialog, sent here to a dialog that
        // should ignore it.
        plat::SendMessageW(TopDialog(), plat::WM_COMMAND, 1061, 0);
    });
    // A separate step, so the caption is read after the tap and the command have been sent. Had
    // either closed the dialog, this step and the Enter below would not find About on top.
    Then([&] { EXPECT_EQ(DialogCaption(), u"About Korvane"); });
    headless::Key(plat::VK_RETURN);
    Command(IDM_ABOUT);
    EXPECT_EQ(TopDialog(), nullptr);
}

// All of the About picture's drawing shows (the text below the picture covers the picture
// control's last rows), and it is centred over the centred lines of text.
TEST_F(CommandDialogTest, TheAboutPictureShowsWholeAndCentredOverTheText) {
    const auto picture = testing_support::ProgramBitmapPixels(u"BMP_ABOUT");
    ASSERT_FALSE(picture.empty());
    plat::RECT dialog{};
    plat::RECT at{};
    int32_t hidden = 0;
    // Start values that the first coloured pixel replaces; left and right end up as the outermost
    // columns of the drawing, counted from the picture's own edge.
    int32_t left = INT32_MAX;
    int32_t right = INT32_MIN;
    Then([&] {
        plat::GetWindowRect(TopDialog(), &dialog);
        plat::GetWindowRect(plat::GetDlgItem(TopDialog(), -1), &at);  // the picture is the first control
        // The comparison runs inside the step because the screen shows the picture only while the
        // dialog is open.
        const plat::Screen& screen = headless::ScreenNow();
        for (int32_t y = 0; y < static_cast<int32_t>(picture.size()); ++y) {
            for (int32_t x = 0; x < static_cast<int32_t>(picture[0].size()); ++x) {
                const uint32_t colour = picture[static_cast<size_t>(y)][static_cast<size_t>(x)];
                // White counts as background: it may be covered, and it does not widen the drawing
                // whose middle is measured.
                if (colour == 0xFFFFFFu) continue;
                hidden += screen.At(at.left + x, at.top + y) != colour ? 1 : 0;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    });
    headless::Key(plat::VK_ESCAPE);
    Command(IDM_ABOUT);
    EXPECT_EQ(hidden, 0) << "pixels of the picture the player does not see";
    // The text lines are centred across the dialog, whose frame is alike on both sides.
    // Both middles doubled, in whole pixels.
    const int32_t pictureMiddle = 2 * at.left + left + right;
    // The right edge of a RECT lies one past the last pixel, hence the - 1. A dialog from 10 to
    // 110 covers columns 10 to 109 and gives 119; a drawing in columns 25 to 94 also gives 119, so
    // the two are centred.
    const int32_t textMiddle = dialog.left + dialog.right - 1;
    // A difference of 1 in doubled units is half a pixel, which cannot be avoided when one width
    // is odd and the other even.
    EXPECT_LE(std::abs(pictureMiddle - textMiddle), 1)
        << "picture " << at.left + left << ".." << at.left + right << ", dialog " << dialog.left << ".."
        << dialog.right - 1;
}

// ---------------------------------------------------------------------------------------
// Preferences

constexpr int32_t kPlaySounds = 1041;
// The loops below run from kPlaySounds to this id, so the four boxes must keep consecutive ids,
// 1041 to 1044.
constexpr int32_t kGuestMode = 1044;
constexpr int32_t kStyle = 1046;

// What the preferences dialog displayed at one moment, copied out so that it can be compared after
// the dialog has closed.
struct Shown {
    std::vector<plat::LRESULT> checks;
    // The row chosen in the style list, or CB_ERR when no row is chosen.
    plat::LRESULT selection;
    std::u16string styleText;
};

// Must run inside a Then step, as it asks the controls of the dialog on top. The boxes are read in
// id order, which is the order in which the cases list the expected ticks.
Shown ReadPreferencesDialog() {
    Shown shown{};
    for (int32_t id = kPlaySounds; id <= kGuestMode; ++id) {
        shown.checks.push_back(plat::SendDlgItemMessageW(TopDialog(), id, plat::BM_GETCHECK, 0, 0));
    }
    shown.selection = plat::SendDlgItemMessageW(TopDialog(), kStyle, plat::CB_GETCURSEL, 0, 0);
    shown.styleText = ControlText(kStyle);
    return shown;
}

TEST_F(CommandDialogTest, ThePreferencesDialogShowsTheRecord) {
    // The expected row equals the style's number, for example 3 for MegaShift. Style 9 has no row,
    // so nothing is selected and the text is empty.
    struct Case {
        Preferences record;
        std::vector<plat::LRESULT> checks;
        plat::LRESULT selection;
        const char16_t* styleText;
    };
    const Case cases[] = {
        {{1, 0, 1, 0, STYLE_MEGASHIFT, 0, {}}, {1, 0, 1, 0}, 3, u"MegaShift"},
        {{0, 1, 0, 1, STYLE_CONTINUOUS, 0, {}}, {0, 1, 0, 1}, 1, u"Continuous"},
        {{5, -1, 0, 0, STYLE_STANDARD, 0, {}}, {1, 1, 0, 0}, 0, u"Standard"},  // any non-zero is ticked
        {{0, 0, 0, 0, 9, 0, {}}, {0, 0, 0, 0}, plat::CB_ERR, u""},           // a damaged style
    };
    for (const Case& c : cases) {
        preferences = c.record;
        Shown shown{};
        Then([&] { shown = ReadPreferencesDialog(); });
        headless::TapCaptionClose();
        Command(IDM_PREFERENCES);
        EXPECT_EQ(shown.checks, c.checks);
        EXPECT_EQ(shown.selection, c.selection);
        EXPECT_EQ(shown.styleText, c.styleText);
    }
}

// Ticks every box the other way and picks Shifter from the list.
void ChangeEverything() {
    // This only queues steps, so it belongs before the Command that opens the preferences. The tap
    // on kStyle must come before TapListRow, because it opens the list that the row is picked
    // from.
    for (int32_t id = kPlaySounds; id <= kGuestMode; ++id) headless::TapControl(id);
    headless::TapControl(kStyle);
    headless::TapListRow(STYLE_SHIFTER);
}

TEST_F(CommandDialogTest, OkOrEnterStoresEveryFieldTogetherAndCancelOrEscapeNone) {
    struct Way {
        const char* what;
        std::function<void()> close;
        bool stores;
    };
    const Way ways[] = {
        {"close box", [] { headless::TapCaptionClose(); }, false},
        {"Escape", [] { headless::Key(plat::VK_ESCAPE); }, false},
        {"OK box", [] { headless::TapCaptionOk(); }, true},
        {"Enter", [] { headless::Key(plat::VK_RETURN); }, true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // The values are chosen so that ChangeEverything alters each field that has a control: the
        // boxes go from 1, 0, 1, 0 to 0, 1, 0, 1 and the style from Standard to Shifter. The 6 is
        // in a field the script does not touch.
        preferences = {1, 0, 1, 0, STYLE_STANDARD, 6, {}};
        const Preferences before = preferences;
        Preferences inDialog{};
        ChangeEverything();
        // Copies the record after the changes but before the closing step, to show that the
        // controls do not write to it directly.
        Then([&] { inDialog = preferences; });
        way.close();
        Command(IDM_PREFERENCES);
        EXPECT_EQ(TopDialog(), nullptr);
        EXPECT_EQ(std::memcmp(&inDialog, &before, sizeof preferences), 0) << "nothing changes while it is open";
        if (!way.stores) {
            EXPECT_EQ(std::memcmp(&preferences, &before, sizeof preferences), 0);
            continue;
        }
        EXPECT_EQ(preferences.playSounds, 0);
        EXPECT_EQ(preferences.showStartupDemo, 1);
        EXPECT_EQ(preferences.confirmEndGame, 0);
        EXPECT_EQ(preferences.guestMode, 1);
        EXPECT_EQ(preferences.preferredStyle, STYLE_SHIFTER);
        // Storing the dialog must carry over the setting it did not change instead of clearing it.
        EXPECT_EQ(preferences.spareSetting, 6);
    }
}

// Ticking turns the running game into a guest game and stops its statistics. Unticking changes the
// preference alone: in the second case the game stays a guest game with statistics off, so it
// cannot be turned back into a counted one.
TEST_F(CommandDialogTest, TheGuestSwitchActsOnTheRunningGameOnlyWhenTicked) {
    struct Case {
        const char* what;
        int32_t guestModeBefore, statsEnabledBefore, guestGameBefore;
        bool tap;  // tap the guest box once
        // The values expected after OK. The third case taps nothing, yet statistics go from 1 to 0
        // and the guest mark from 0 to 1, so OK applies a ticked box even when it was not changed.
        int32_t guestMode, statsEnabled, guestGame;
    };
    const Case cases[] = {
        {"ticked during a counted game", 0, 1, 0, true, 1, 0, 1},
        {"unticked during a guest game", 1, 0, 1, true, 0, 0, 1},
        {"left ticked: applied again", 1, 1, 0, false, 1, 0, 1},
        {"left unticked", 0, 1, 0, false, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetGame({"AAB"}, 10);
        // Set after SetGame, so that the case's values are the ones in force when the dialog
        // opens.
        preferences.guestMode = c.guestModeBefore;
        gameRecord.statsEnabled = c.statsEnabledBefore;
        playRecord.guestGame = c.guestGameBefore;
        if (c.tap) headless::TapControl(kGuestMode);
        headless::TapCaptionOk();
        Command(IDM_PREFERENCES);
        EXPECT_EQ(preferences.guestMode, c.guestMode);
        EXPECT_EQ(gameRecord.statsEnabled, c.statsEnabled);
        EXPECT_EQ(playRecord.guestGame, c.guestGame);
        // Switching to guest mode must not end the game in progress.
        EXPECT_EQ(playRecord.inGame, 1);
    }
}

TEST_F(CommandDialogTest, AGameTurnedGuestEndsAsAGuestGameWithTheStatisticsUntouched) {
    SetGame({"ABC"}, 250);
    const StatsTable before = statsTable;
    headless::TapControl(kGuestMode);
    headless::TapCaptionOk();
    Command(IDM_PREFERENCES);
    std::u16string caption;
    // The second script is queued only after the first Command has returned, so its steps meet the
    // score dialog and not the preferences.
    Then([&] { caption = DialogCaption(); });
    headless::TapCaptionClose();
    Command(IDM_END_GAME);
    EXPECT_EQ(caption, u"Guest Score");
    EXPECT_EQ(std::memcmp(&statsTable, &before, sizeof statsTable), 0);
}

TEST_F(CommandDialogTest, TheStatusLineNamesTheRunningGamesStyleOrTheNextOne) {
    for (bool inGame : {true, false}) {
        SCOPED_TRACE(inGame ? "during a Standard game" : "between games");
        SetGame({"AAB"}, 10, STYLE_STANDARD);
        // Overrides the flag after SetGame has set up the game; the same board and style then
        // serve both rounds.
        playRecord.inGame = inGame ? 1 : 0;
        preferences.preferredStyle = STYLE_STANDARD;
        headless::ClearLog();
        headless::TapControl(kStyle);
        headless::TapListRow(STYLE_SHIFTER);
        headless::TapCaptionOk();
        Command(IDM_PREFERENCES);
        // Shifter is stored as the preferred style in both rounds, but a running Standard game
        // keeps its own name on the status line.
        EXPECT_EQ(Status(1), inGame ? u"Standard" : u"Shifter");
        // The preference does not alter the style of the current game record, whether or not a
        // game is running.
        EXPECT_EQ(gameRecord.style, STYLE_STANDARD);
    }
}

// Style 9 leaves the list without a selection, and OK is pressed without picking a row. The stored
// style must then be a valid one, not 9 or the CB_ERR of an empty selection.
TEST_F(CommandDialogTest, ADamagedStyleConfirmedWithOkBecomesStandard) {
    preferences.preferredStyle = 9;
    headless::TapCaptionOk();
    Command(IDM_PREFERENCES);
    EXPECT_EQ(preferences.preferredStyle, STYLE_STANDARD);
}

}  // namespace
}  // namespace korvane::testing

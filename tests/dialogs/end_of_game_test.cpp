// The end of a game through the End Game command: the confirmation, the bonus, the
// statistics, the closing report and the score dialogs, answered as a player would.
#include "storage/storage.h"
#include "tests/dialogs/korvane_fixture.h"
#include "tests/support/full_repaint.h"

#include <map>
#include <string>

namespace korvane::testing {
namespace {

using plat::headless::ControlText;
using plat::headless::DialogCaption;
using plat::headless::Then;
using plat::headless::TopDialog;
namespace headless = plat::headless;

// Bubbles along the bottom row, no two alike side by side: no move is left.
std::vector<std::string> Left(int32_t count) {
    const std::string kinds = "ABCDEABCDEA";
    return {kinds.substr(0, static_cast<size_t>(count))};
}

// A board with a move left (the two A's) and a highlighted group of C's.
const std::vector<std::string> kMovesLeft = {"AAB", "ccD"};

class EndOfGameTest : public KorvaneTest {
protected:
    void TearDown() override { EXPECT_EQ(headless::PendingSteps(), 0u) << "the script was not used up"; }

    // Once the score dialog is open, reads its caption and figures and closes it with its
    // close box.
    void ReadAndCloseTheScoreDialog() {
        Then([this] {
            caption = DialogCaption();
            for (int32_t id : {1002, 1003, 1004, 1005, 1006, 1082, 1083, 1084}) figures[id] = ControlText(id);
        });
        headless::TapCaptionClose();
    }

    // A game with a move left and its group of C's highlighted, as a tap leaves it.
    static void SetGameWithTheCsHighlighted(int32_t score) {
        SetGame(kMovesLeft, score);
        selectionActive = 1;
        selectionCount = 2;
        selectionPoints = 2;
    }

    // Ends the game and reads and closes the score dialog.
    void EndAndClose() {
        ReadAndCloseTheScoreDialog();
        Command(IDM_END_GAME);
    }

    std::u16string caption;
    std::map<int32_t, std::u16string> figures;
};

TEST_F(EndOfGameTest, FewerThanFiveBubblesLeftEarnABonus) {
    const int32_t bonusFor[] = {100, 80, 60, 40, 20, 0, 0};
    for (int32_t left = 0; left <= 6; ++left) {
        SCOPED_TRACE(std::to_string(left) + " left");
        statsTable.entries[0] = StyleStats{};
        SetGame(Left(left), 500);
        EndAndClose();
        const int32_t bonus = bonusFor[left];
        EXPECT_EQ(endBonus, bonus);
        EXPECT_EQ(Score(), 500 + bonus);
        EXPECT_EQ(statsTable.entries[0].totalScore, static_cast<uint32_t>(500 + bonus));
        EXPECT_EQ(figures[1003], Text(bonus));
    }
}

TEST_F(EndOfGameTest, TheScoreDialogsShowGameScoreBonusAndTotal) {
    struct Case {
        const char* what;
        int32_t statsEnabled;
        int32_t guestGame;
        int32_t gameScore, bonus, total;  // the controls
    };
    const Case cases[] = {
        {"score dialog", 1, 0, 1002, 1003, 1004},
        {"guest score dialog", 0, 1, 1082, 1083, 1084},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 200 points in play and three bubbles left: 40 more.
        statsTable.entries[0] = {1, 1000, 100, 0, {}};
        SetGame(Left(3), 200);
        gameRecord.statsEnabled = c.statsEnabled;
        playRecord.guestGame = c.guestGame;
        EndAndClose();
        EXPECT_EQ(figures[c.gameScore], u"200");
        EXPECT_EQ(figures[c.bonus], u"40");
        EXPECT_EQ(figures[c.total], u"240");
        if (c.statsEnabled) {
            EXPECT_EQ(caption, u"Your Score");
            EXPECT_EQ(figures[1005], u"170") << "the average counts this game: (100 + 240) / 2";
            EXPECT_EQ(figures[1006], u"2");
        }
    }
}

// Whatever style the player picks for the next game, a game's pops and its end count for
// the style it was dealt in.
TEST_F(EndOfGameTest, StatisticsGoToTheStyleOfTheGameNotThePreferredOne) {
    for (int32_t style = STYLE_STANDARD; style < kStyleCount; ++style) {
        SCOPED_TRACE(headless::Utf8(StyleNames[style]));
        statsTable = StatsTable{};
        preferences.preferredStyle = style;
        // One pair above a bottom row with no move in it: its pop is the game's last.
        SetGame({"CC", "ABCDEABCDEA"}, 100, style);
        gameRecord.statsEnabled = 1;
        playRecord.guestGame = 0;

        const int32_t next = (style + 1) % kStyleCount;
        headless::TapControl(1046);
        headless::TapListRow(next);
        headless::TapCaptionOk();
        Command(IDM_PREFERENCES);
        ASSERT_EQ(preferences.preferredStyle, next);

        TapCell(0, 9);
        ReadAndCloseTheScoreDialog();
        TapCell(0, 9);
        ASSERT_EQ(playRecord.inGame, 0);
        EXPECT_EQ(figures[1004], u"102");
        EXPECT_EQ(figures[1006], u"1");

        const StyleStats counted = {1, 102, 102, 2, {}};
        for (int32_t entry = 0; entry < kStyleEntries; ++entry) {
            const StyleStats expected = entry == style ? counted : StyleStats{};
            EXPECT_EQ(std::memcmp(&statsTable.entries[entry], &expected, sizeof expected), 0) << "entry " << entry;
        }
    }
}

TEST_F(EndOfGameTest, ConfirmationIsAskedOnlyWithMovesLeftAndTheSettingOn) {
    struct Case {
        const char* what;
        bool movesLeft;
        int32_t confirm;
        bool asked;
    };
    const Case cases[] = {
        {"moves left, confirming", true, 1, true},
        {"moves left, not confirming", true, 0, false},
        {"no move left, confirming", false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        preferences.confirmEndGame = c.confirm;
        SetGame(c.movesLeft ? kMovesLeft : Left(5), 100);
        std::u16string first;
        std::u16string text;
        Then([&] {
            first = DialogCaption();
            text = headless::WindowText(plat::GetDlgItem(TopDialog(), -1));
        });
        if (c.asked) headless::TapMessageBoxButton(plat::IDYES);
        headless::TapCaptionClose();
        Command(IDM_END_GAME);
        EXPECT_EQ(first, c.asked ? u"End Game?" : u"Your Score");
        EXPECT_EQ(playRecord.inGame, 0);
    }
}

TEST_F(EndOfGameTest, AnsweringNoLeavesTheGameExactlyAsItWas) {
    preferences.confirmEndGame = 1;
    SetGameWithTheCsHighlighted(123);
    undoAvailable = 1;
    undoScore = 99;
    const SavedRecords before = SavedRecords::Now();
    const auto boardPixels = headless::ScreenNow();
    for (auto answer : {+[] { headless::TapMessageBoxButton(plat::IDNO); },
                        +[] { headless::Key(plat::VK_RETURN); },
                        +[] { headless::Key(plat::VK_ESCAPE); }}) {
        answer();
        Command(IDM_END_GAME);
        EXPECT_TRUE(SavedRecords::Now() == before);
        EXPECT_EQ(selectionActive, 1);
        EXPECT_EQ(selectionCount, 2);
        EXPECT_EQ(undoAvailable, 1);
        EXPECT_EQ(undoScore, 99);
        EXPECT_TRUE(headless::StatusTexts(0).empty()) << "nothing was reported";
        EXPECT_TRUE(headless::Sounds().empty());
        EXPECT_EQ(TopDialog(), nullptr);
        Settle();
        EXPECT_EQ(std::memcmp(headless::ScreenNow().pixels, boardPixels.pixels, sizeof boardPixels.pixels), 0)
            << "the highlight and the board are still on the screen";
    }
}

TEST_F(EndOfGameTest, EndGameWithoutAGameDoesNothing) {
    playRecord.inGame = 0;
    const SavedRecords before = SavedRecords::Now();
    Command(IDM_END_GAME);  // a dialog would wait for the script and fail the test
    EXPECT_TRUE(SavedRecords::Now() == before);
    EXPECT_TRUE(headless::Log().empty());
}

TEST_F(EndOfGameTest, CountedAndGuestGamesOpenTheirOwnDialogs) {
    struct Case {
        const char* what;
        int32_t statsEnabled;
        int32_t guestGame;
        const char16_t* caption;
        bool counted;
    };
    const Case cases[] = {
        {"counted game", 1, 0, u"Your Score", true},
        {"guest game", 0, 1, u"Guest Score", false},
        {"not counted, not a guest", 0, 0, u"Your Score", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        statsTable.entries[0] = {4, 5000, 1000, 30, {}};
        SetGame(Left(6), 300);
        gameRecord.statsEnabled = c.statsEnabled;
        playRecord.guestGame = c.guestGame;
        EndAndClose();
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(statsTable.entries[0].gamesPlayed, c.counted ? 5u : 4u);
        EXPECT_EQ(statsTable.entries[0].totalScore, c.counted ? 1300u : 1000u);
        EXPECT_EQ(statsTable.entries[0].highScore, 5000u);
        EXPECT_EQ(Status(0), u"Game Over!");
        if (!c.counted && c.guestGame) {
            EXPECT_EQ(figures[1084], u"300");
        }
    }
}

TEST_F(EndOfGameTest, ANewHighScoreOnlyWhenStrictlyGreaterAndCounted) {
    struct Case {
        const char* what;
        uint32_t highBefore;
        int32_t statsEnabled;
        int32_t guestGame;
        bool newHigh;
    };
    // The game ends with 300 (six bubbles left, no bonus).
    const Case cases[] = {
        {"greater", 299, 1, 0, true},
        {"equal", 300, 1, 0, false},
        {"lower", 301, 1, 0, false},
        {"greater in a guest game", 10, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        statsTable.entries[0] = {1, c.highBefore, c.highBefore, 0, {}};
        SetGame(Left(6), 300);
        gameRecord.statsEnabled = c.statsEnabled;
        playRecord.guestGame = c.guestGame;
        headless::ClearLog();
        EndAndClose();  // closed with the close box: the new high score is kept all the same
        EXPECT_EQ(Status(0), c.newHigh ? u"New High Score!" : u"Game Over!");
        if (c.guestGame == 0) {
            EXPECT_EQ(caption, c.newHigh ? u"New High Score!" : u"Your Score");
        }
        EXPECT_EQ(statsTable.entries[0].highScore, c.newHigh ? 300u : c.highBefore);
        EXPECT_EQ(headless::Sounds(),
                  std::vector<std::u16string>{c.newHigh ? u"kvrn_highscore.wav" : u"kvrn_end.wav"});
    }
}

// The bonus is part of the final score the high score is measured against.
TEST_F(EndOfGameTest, TheBonusCountsTowardTheHighScore) {
    struct Case {
        int32_t score;  // before the bonus of 20 (four bubbles left)
        bool newHigh;   // against a high score of 300
    };
    for (const Case& c : {Case{290, true}, Case{280, false}}) {
        SCOPED_TRACE(c.score);
        statsTable.entries[0] = {1, 300, 300, 0, {}};
        SetGame(Left(4), c.score);
        EndAndClose();
        EXPECT_EQ(Score(), c.score + 20);
        EXPECT_EQ(Status(0), c.newHigh ? u"New High Score!" : u"Game Over!");
        EXPECT_EQ(statsTable.entries[0].highScore, c.newHigh ? static_cast<uint32_t>(c.score + 20) : 300u);
    }
}

// Once no move is left, any tap on the board ends the game, whatever the tap did: not only
// the pop that left no move.
TEST_F(EndOfGameTest, EveryTapOnTheBoardEndsAGameWithNoMoveLeft) {
    struct Case {
        const char* what;
        int32_t column, row;
    };
    const Case cases[] = {
        {"a lone bubble", 0, 10},
        {"an empty cell", 5, 2},
        {"a cell beyond the storage", 40, 40},
    };
    statsTable.entries[0].highScore = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetGame(Left(6), 300);
        caption.clear();
        ReadAndCloseTheScoreDialog();
        TapCell(c.column, c.row);
        EXPECT_EQ(caption, u"Your Score");
        EXPECT_EQ(playRecord.inGame, 0);
    }
}

// Ending a game drops its highlight: nothing marked, nothing counted, no outline painted.
TEST_F(EndOfGameTest, EndingTheGameDropsTheHighlight) {
    preferences.confirmEndGame = 0;
    SetGameWithTheCsHighlighted(300);
    EndAndClose();
    EXPECT_EQ(selectionActive, 0);
    EXPECT_EQ(selectionCount, 0);
    EXPECT_EQ(selectionPoints, 0);
    for (const Cell& cell : board.cells) EXPECT_EQ(cell.marked, 0);
}

// New Game in the score dialog repaints the whole window, not only what the dialog covered:
// the new board everywhere.
TEST_F(EndOfGameTest, NewGameInTheScoreDialogRepaintsTheWholeBoard) {
    SetGame(Left(6), 300);
    headless::TapControl(1001);
    Command(IDM_END_GAME);
    ASSERT_EQ(playRecord.inGame, 1);
    Settle();
    EXPECT_EQ(testing_support::DifferenceFromFullRepaint(), "");
}

TEST_F(EndOfGameTest, GameOverPausesBeforeItsSoundAndTheDialogComesLast) {
    struct Case {
        const char* what;
        uint32_t highBefore;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"game over", 1000, {"status Game Over!", "sleep 150", "sound kvrn_end.wav", "dialog"}},
        {"new high score", 0, {"sound kvrn_highscore.wav", "status New High Score!", "dialog"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        statsTable.entries[0] = {0, c.highBefore, 0, 0, {}};
        SetGame(Left(6), 300);
        headless::ClearLog();
        const uint32_t start = headless::VirtualTime();
        std::vector<std::string> events;
        Then([&] {
            for (const auto& e : headless::Log()) {
                const std::string text = headless::Utf8(e.text);
                if (e.kind == plat::TraceEvent::Kind::Status && e.a == 0) events.push_back("status " + text);
                if (e.kind == plat::TraceEvent::Kind::Sleep) events.push_back("sleep " + std::to_string(e.a));
                if (e.kind == plat::TraceEvent::Kind::Sound) events.push_back("sound " + text);
            }
            events.push_back("dialog");
        });
        headless::TapCaptionClose();
        Command(IDM_END_GAME);
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(headless::VirtualTime() - start, c.highBefore != 0 ? 150u : 0u);
    }
}

TEST_F(EndOfGameTest, NewGameInTheDialogDealsAtOnceAndClosingLeavesNoGame) {
    struct Case {
        const char* what;
        int32_t guestGame;
        int32_t newGameButton;  // 0: the close box
    };
    const Case cases[] = {
        {"score dialog, New Game", 0, 1001},
        {"guest dialog, New Game", 1, 1081},
        {"score dialog, closed", 0, 0},
        {"guest dialog, closed", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetGame(Left(6), 300);
        gameRecord.statsEnabled = c.guestGame ? 0 : 1;
        playRecord.guestGame = c.guestGame;
        preferences.guestMode = c.guestGame;
        const Board finished = board;
        if (c.newGameButton != 0) {
            headless::TapControl(c.newGameButton);
        } else {
            headless::TapCaptionClose();
        }
        Command(IDM_END_GAME);
        if (c.newGameButton != 0) {
            EXPECT_EQ(playRecord.inGame, 1);
            EXPECT_EQ(Score(), 0);
            EXPECT_TRUE(HasMoves());
            EXPECT_EQ(Status(0), u"Play!");
        } else {
            EXPECT_EQ(playRecord.inGame, 0);
            EXPECT_EQ(Score(), 300);
            EXPECT_EQ(std::memcmp(&board, &finished, sizeof board), 0) << "the finished board stays";
        }
        EXPECT_EQ(TopDialog(), nullptr);
        // The command bar follows: New Game only between games, End Game only during one.
        const plat::HWND bar = plat::GetDlgItem(hwndMain, ID_COMMANDBAR);
        EXPECT_EQ(plat::SendMessageW(bar, plat::TB_ISBUTTONENABLED, IDM_NEW_GAME, 0) != 0, c.newGameButton == 0);
        EXPECT_EQ(plat::SendMessageW(bar, plat::TB_ISBUTTONENABLED, IDM_END_GAME, 0) != 0, c.newGameButton != 0);
    }
}

TEST_F(EndOfGameTest, TheMainWindowTakesNoTapsWhileTheScoreDialogIsOpen) {
    statsTable.entries[0].highScore = 1000;
    SetGame(Left(6), 300);
    Then([] {
        // A tap on the board below the dialog would otherwise ask for a new game.
        plat::input::PenDown(120, 290);
        plat::input::PenUp(120, 290);
    });
    headless::TapCaptionClose();
    Command(IDM_END_GAME);
    EXPECT_EQ(headless::StatusTexts(0), std::vector<std::u16string>{u"Game Over!"});
    EXPECT_TRUE(plat::IsWindowEnabled(hwndMain));
}

}  // namespace
}  // namespace korvane::testing

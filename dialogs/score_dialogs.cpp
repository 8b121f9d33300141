// The result of a finished game: the score dialog for a counted game, the guest score
// dialog for a guest game.
#include "dialogs/dialogs.h"
#include "engine/records.h"
#include "storage/storage.h"

namespace korvane {

using namespace plat;

namespace {

constexpr int32_t IDC_NEW_GAME = 1001;
constexpr int32_t IDC_GAME_SCORE = 1002;
constexpr int32_t IDC_BUBBLE_BONUS = 1003;
constexpr int32_t IDC_TOTAL_SCORE = 1004;
constexpr int32_t IDC_AVERAGE_SCORE = 1005;
constexpr int32_t IDC_GAMES_PLAYED = 1006;

constexpr int32_t IDC_GUEST_NEW_GAME = 1081;
constexpr int32_t IDC_GUEST_GAME_SCORE = 1082;
constexpr int32_t IDC_GUEST_BUBBLE_BONUS = 1083;
constexpr int32_t IDC_GUEST_TOTAL_SCORE = 1084;

void SetNumber(HWND dialog, int32_t id, const WCHAR* format, int32_t value) {
    WCHAR text[16];
    wsprintfW(text, format, value);
    SetDlgItemTextW(dialog, id, text);
}

// Game score, bonus and total: the score already holds the bonus.
void ShowResult(HWND dialog, int32_t gameScoreId, int32_t bonusId, int32_t totalId) {
    SetNumber(dialog, gameScoreId, u"%ld", Score() - endBonus);
    SetNumber(dialog, bonusId, u"%d", endBonus);
    SetNumber(dialog, totalId, u"%ld", Score());
}

// New Game ends the dialog with 1, the caption's close box with 0; anything else is ignored.
void EndOnCommand(HWND dialog, WPARAM wParam, int32_t newGameId) {
    const int32_t id = LOWORD(wParam);
    if (id == IDCANCEL) EndDialog(dialog, 0);
    if (id == newGameId) EndDialog(dialog, 1);
}

}  // namespace

INT_PTR ScoreDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        ShowResult(dialog, IDC_GAME_SCORE, IDC_BUBBLE_BONUS, IDC_TOTAL_SCORE);
        StyleStats& entry = CurrentStyleStats();
        SetNumber(dialog, IDC_AVERAGE_SCORE, u"%ld", static_cast<int32_t>(AverageScore(entry)));
        SetNumber(dialog, IDC_GAMES_PLAYED, u"%ld", static_cast<int32_t>(entry.gamesPlayed));
        const uint32_t score = static_cast<uint32_t>(Score());
        if (entry.highScore < score) {
            SendMessageW(dialog, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"New High Score!"));
            entry.highScore = score;
        }
        return TRUE;
    }
    if (message == WM_COMMAND) {
        EndOnCommand(dialog, wParam, IDC_NEW_GAME);
        return TRUE;
    }
    return FALSE;
}

INT_PTR GuestScoreDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        ShowResult(dialog, IDC_GUEST_GAME_SCORE, IDC_GUEST_BUBBLE_BONUS, IDC_GUEST_TOTAL_SCORE);
        return TRUE;
    }
    if (message == WM_COMMAND) {
        EndOnCommand(dialog, wParam, IDC_GUEST_NEW_GAME);
        return TRUE;
    }
    return FALSE;
}

}  // namespace korvane

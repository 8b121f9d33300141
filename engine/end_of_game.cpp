// The end of a game: the End Game command, the bonus, the statistics and the score dialog.
#include "app/app.h"
#include "dialogs/dialogs.h"
#include "engine/engine.h"

namespace korvane {

using namespace plat;

void FinishGame() {
    playRecord.inGame = 0;
    undoAvailable = 0;
    ClearSelection();

    endBonus = 0;
    int32_t left = 0;
    for (int32_t i = 0; i < UsedColumns(); ++i) {
        for (int32_t j = 0; j < UsedRows(); ++j) {
            if (CellAt(i, j).occupied) ++left;
        }
    }
    if (left < 5) {
        const int32_t bonus = 100 - 20 * left;
        // Unsigned addition: a score read from a damaged file cannot overflow into undefined
        // behaviour; it wraps like the statistics do.
        Score() = static_cast<int32_t>(static_cast<uint32_t>(Score()) + static_cast<uint32_t>(bonus));
        endBonus = bonus;
    }

    StyleStats& entry = CurrentStyleStats();
    const uint32_t finalScore = static_cast<uint32_t>(Score());
    if (gameRecord.statsEnabled) {
        entry.gamesPlayed += 1;
        entry.totalScore += finalScore;
    }
    // The score dialog stores the new high score; here it only picks the report.
    if (entry.highScore < finalScore && gameRecord.statsEnabled) {
        PlaySoundCue(SOUND_HIGH_SCORE);
        SetStatusText(u"New High Score!");
        return;
    }
    SetStatusText(u"Game Over!");
    Sleep(150);
    PlaySoundCue(SOUND_GAME_OVER);
}

LRESULT CmdEndGame(HWND hwnd, UINT, HWND, UINT) {
    if (!playRecord.inGame) return 0;
    if (HasMoves() && preferences.confirmEndGame) {
        const int32_t answer =
            MessageBoxW(hwnd, u"Do you really want to end the game?", u"End Game?",
                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        if (answer != IDYES) return 0;
    }
    FinishGame();
    UpdateCommandStates(hwnd);

    const bool counted = gameRecord.statsEnabled || !playRecord.guestGame;
    const int32_t dialogId = counted ? IDD_SCORE : IDD_GUEST_SCORE;
    const DLGPROC dialogProc = counted ? ScoreDlgProc : GuestScoreDlgProc;
    if (RunDialog(hwnd, dialogId, dialogProc) != 0) {
        StartNewGame();
        UpdateCommandStates(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    return 0;
}

}  // namespace korvane

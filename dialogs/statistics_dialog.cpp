// The statistics of the four styles, with a confirmed reset.
#include "dialogs/dialogs.h"
#include "engine/records.h"
#include "storage/storage.h"

namespace korvane {

using namespace plat;

namespace {

constexpr int32_t IDC_RESET = 1061;
constexpr int32_t IDC_FIRST_VALUE = 1062;  // style s: games, average, high at 1062 + 3 s ...

}  // namespace

// Style s fills three consecutive controls: for style 2 the games go to 1062 + 6 = 1068, the
// average to 1069 and the high score to 1070. The ids in the dialog template must keep this order.
void FillStatistics(HWND dialog) {
    for (int32_t s = 0; s < kStyleCount; ++s) {
        const StyleStats& entry = statsTable.entries[s];
        WCHAR text[36];
        wsprintfW(text, u"%ld", static_cast<int32_t>(entry.gamesPlayed));
        SetDlgItemTextW(dialog, IDC_FIRST_VALUE + 3 * s, text);
        // A style without games shows 0 and does not reach AverageScore.
        if (entry.gamesPlayed != 0) {
            wsprintfW(text, u"%ld", static_cast<int32_t>(AverageScore(entry)));
        } else {
            wsprintfW(text, u"0");
        }
        SetDlgItemTextW(dialog, IDC_FIRST_VALUE + 3 * s + 1, text);
        wsprintfW(text, u"%ld", static_cast<int32_t>(entry.highScore));
        SetDlgItemTextW(dialog, IDC_FIRST_VALUE + 3 * s + 2, text);
    }
}

INT_PTR StatisticsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        FillStatistics(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;

    const int32_t id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    if (id == IDC_RESET) {
        // No is the default button, so pressing Enter by reflex keeps the statistics.
        const int32_t answer =
            MessageBoxW(dialog, u"Do you really want to reset your statistics?",
                        u"Reset Statistics?", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        // The values are filled in only at WM_INITDIALOG, so a reset closes the dialog rather than
        // leave the old numbers showing. Any other answer leaves it open and unchanged.
        if (answer == IDYES) {
            ResetStatistics();
            EndDialog(dialog, 0);
        }
        return TRUE;
    }
    return FALSE;
}

LRESULT CmdStatistics(HWND hwnd, UINT, HWND, UINT) {
    RunDialog(hwnd, IDD_STATISTICS, StatisticsDlgProc);
    return 0;
}

}  // namespace korvane

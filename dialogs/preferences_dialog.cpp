// The player's settings: sounds, startup demo, end-game confirmation, guest mode, style.
#include "app/app.h"
#include "dialogs/dialogs.h"
#include "engine/records.h"

namespace korvane {

using namespace plat;

namespace {

constexpr int32_t IDC_FIRST_CHECK = 1041;  // the check box of Preferences field i is 1041 + i
constexpr int32_t IDC_GUEST_MODE = 1044;
constexpr int32_t IDC_GAME_STYLE = 1046;

// The four check boxes show the first four fields of the record, in record order.
int32_t* CheckBoxField(int32_t index) {
    int32_t* const fields[4] = {&preferences.playSounds, &preferences.showStartupDemo,
                                &preferences.confirmEndGame, &preferences.guestMode};
    return fields[index];
}

bool IsTicked(HWND dialog, int32_t id) {
    return SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) != 0;
}

void StoreSettings(HWND dialog) {
    for (int32_t i = 0; i < 3; ++i) *CheckBoxField(i) = IsTicked(dialog, IDC_FIRST_CHECK + i) ? 1 : 0;

    if (IsTicked(dialog, IDC_GUEST_MODE)) {
        // The running game becomes a guest game at once; switching off waits for the next game.
        preferences.guestMode = 1;
        playRecord.guestGame = 1;
        gameRecord.statsEnabled = 0;
    } else {
        preferences.guestMode = 0;
    }

    const LRESULT selection = SendDlgItemMessageW(dialog, IDC_GAME_STYLE, CB_GETCURSEL, 0, 0);
    if (selection >= 0 && selection < kStyleCount) {
        preferences.preferredStyle = static_cast<int32_t>(selection);
    } else if (preferences.preferredStyle < 0 || preferences.preferredStyle >= kStyleCount) {
        // Only a damaged stored style leaves the list without a selection.
        preferences.preferredStyle = STYLE_STANDARD;
    }
}

}  // namespace

INT_PTR PreferencesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        for (int32_t i = 0; i < 4; ++i) {
            SendDlgItemMessageW(dialog, IDC_FIRST_CHECK + i, BM_SETCHECK,
                                *CheckBoxField(i) != 0 ? 1 : 0, 0);
        }
        for (const WCHAR* name : StyleNames) {
            SendDlgItemMessageW(dialog, IDC_GAME_STYLE, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(name));
        }
        SendDlgItemMessageW(dialog, IDC_GAME_STYLE, CB_SETCURSEL,
                            static_cast<WPARAM>(preferences.preferredStyle), 0);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;

    const int32_t id = LOWORD(wParam);
    if (id == IDOK) {
        StoreSettings(dialog);
        EndDialog(dialog, 1);
        ShowStyleName(nullptr);
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

LRESULT CmdPreferences(HWND hwnd, UINT, HWND, UINT) {
    RunDialog(hwnd, IDD_PREFERENCES, PreferencesDlgProc);
    return 0;
}

}  // namespace korvane

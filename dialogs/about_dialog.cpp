// The About box: a picture and four lines, closed by OK or Cancel.
#include "dialogs/dialogs.h"

namespace korvane {

using namespace plat;

INT_PTR AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_COMMAND) return 0;
    const int32_t id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, 0);
        return 1;
    }
    return 0;
}

LRESULT CmdAbout(HWND hwnd, UINT, HWND, UINT) {
    RunDialog(hwnd, IDD_ABOUT, AboutDlgProc);
    return 0;
}

}  // namespace korvane

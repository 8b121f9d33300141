// The common controls as a library: InitCommonControlsEx registers their classes, each
// control's file registering its own, and the reset forgets what they hold.
#include "platform/commctrl/common_controls.h"

namespace plat {

void RegisterCommonControls() {
    RegisterCommandBarClass();
    RegisterMenuDropDownClass();
    RegisterTooltipClass();
    RegisterStatusBarClass();
}

// The bar classes are all there are: the command bar with its menus and tooltips, and the
// status bar.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (init == nullptr) return FALSE;
    if ((init->dwICC & ICC_BAR_CLASSES) != 0) RegisterCommonControls();
    return TRUE;
}

void ResetCommonControls() {
    ResetMenus();
    ResetTooltips();
}

}  // namespace plat

// The reset of the whole window system, above its four layers: each forgets what it holds,
// the top one first, so that nothing is left pointing at what a lower one has let go.
#include "platform/commctrl/common_controls.h"
#include "platform/gdi/gdi.h"
#include "platform/system/system.h"
#include "platform/user/window_system.h"

namespace plat {

void ResetWindowSystem() {
    ResetCommonControls();
    ResetWindows();
    ResetMessages();
    ResetGdi();
    ResetSystem();
    // A fresh system is one a program has just started on, its common controls loaded with
    // it: their classes are there, as InitCommonControlsEx leaves them.
    RegisterCommonControls();
}

}  // namespace plat

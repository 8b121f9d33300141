// The page's entry point: the browser back end, then the game from start to exit. The page
// is never closed the way a desktop window is: the tab just goes. So the game is saved
// whenever the program is about to wait for the player (plat::web::SetSaveRoutine), which
// is what the desktop saves at exit.
#include "app/app.h"
#include "platform/platform.h"
#include "platform/web/web_backend.h"
#include "resources/resources.h"
#include "storage/storage.h"

int main() {
    plat::web::SetSaveRoutine(korvane::SaveGameFile);
    plat::web::Start();
    plat::WCHAR commandLine[] = u"";
    const int32_t exitCode =
        korvane::RunApplication(korvane::ProgramInstance(), nullptr, commandLine, plat::SW_SHOW);
    plat::web::Stop();
    return exitCode;
}

// The program's entry point: the desktop back end, then the game from start to exit.
#include "app/app.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "resources/icons.h"
#include "resources/resources.h"
#include "storage/storage.h"

int main() {
    plat::sdl::SetWindowIcon(korvane::kIcon32, korvane::kIconTransparentRgb);
    // The game is saved whenever the program waits for the player, so that however the
    // program ends (killed, the power gone) at most the move under way is lost; should the
    // display go away, what was last kept that way is written before the program ends.
    plat::SetRestingSave(korvane::KeepRecordsAtRest, korvane::WriteRecordsKeptAtRest);
    plat::SetEmergencySave(korvane::SaveGameFileBeforeAbruptEnd);
    if (!plat::sdl::Start()) {
        return 1;
    }
    plat::WCHAR commandLine[] = u"";
    const int32_t exitCode =
        korvane::RunApplication(korvane::ProgramInstance(), nullptr, commandLine, plat::SW_SHOW);
    plat::sdl::Stop();
    return exitCode;
}

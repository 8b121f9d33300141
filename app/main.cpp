// The program's entry point: the desktop back end, then the game from start to exit.
#include "app/app.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "resources/icons.h"
#include "resources/resources.h"

int main() {
    plat::sdl::SetWindowIcon(korvane::kIcon32, korvane::kIconTransparentRgb);
    if (!plat::sdl::Start()) {
        return 1;
    }
    plat::WCHAR commandLine[] = u"";
    const int32_t exitCode =
        korvane::RunApplication(korvane::ProgramInstance(), nullptr, commandLine, plat::SW_SHOW);
    plat::sdl::Stop();
    return exitCode;
}

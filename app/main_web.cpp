// The page's entry point: the browser back end, then the game from start to exit. The page
// is never closed the way a desktop window is: the tab just goes. So, as on the desktop, the
// game is saved whenever the program waits for the player and its records changed since the
// last save; the back end then copies the file into the browser's storage.
#include "app/app.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/web/web_backend.h"
#include "resources/resources.h"
#include "resources/sounds.h"
#include "storage/storage.h"

int main() {
    plat::SetRestingSave(korvane::KeepRecordsAtRest, korvane::WriteRecordsKeptAtRest);
    // storage/savefile.cpp's "\Windows\korvane.dat".
    plat::web::Start("korvane.dat", korvane::SAVE_FILE_SIZE,
                     {korvane::kSoundRate, korvane::SoundSamples});
    plat::WCHAR commandLine[] = u"";
    const int32_t exitCode =
        korvane::RunApplication(korvane::ProgramInstance(), nullptr, commandLine, plat::SW_SHOW);
    plat::web::Stop();
    return exitCode;
}

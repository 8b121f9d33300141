// The page's entry point: the browser back end, then the game from start to exit. The page
// is never closed the way a desktop window is: the tab just goes. So the game is saved
// whenever the program is about to wait for the player (plat::web::SetSaveRoutine), which
// is what the desktop saves at exit, but only when the records changed since the last save:
// every save is a write to the browser's storage.
#include "app/app.h"
#include "engine/records.h"
#include "platform/platform.h"
#include "platform/web/web_backend.h"
#include "resources/resources.h"
#include "storage/storage.h"

#include <cstring>
#include <type_traits>

namespace {

// The save file's records, as the last save wrote them.
struct SavedRecords {
    korvane::Board board;
    korvane::GameRecord game;
    korvane::PlayRecord play;
    korvane::Preferences preferences;
    korvane::StatsTable stats;
};
// Equal bytes are equal records: no padding to differ in.
static_assert(std::has_unique_object_representations_v<SavedRecords>);

SavedRecords lastSaved;
bool savedOnce = false;

bool SaveIfChanged() {
    const SavedRecords now{korvane::board, korvane::gameRecord, korvane::playRecord,
                           korvane::preferences, korvane::statsTable};
    if (savedOnce && std::memcmp(&now, &lastSaved, sizeof now) == 0) return false;
    korvane::SaveGameFile();
    lastSaved = now;
    savedOnce = true;
    return true;
}

}  // namespace

int main() {
    plat::web::SetSaveRoutine(SaveIfChanged);
    // storage/savefile.cpp's "\Windows\korvane.dat".
    plat::web::Start("korvane.dat", korvane::SAVE_FILE_SIZE);
    plat::WCHAR commandLine[] = u"";
    const int32_t exitCode =
        korvane::RunApplication(korvane::ProgramInstance(), nullptr, commandLine, plat::SW_SHOW);
    plat::web::Stop();
    return exitCode;
}

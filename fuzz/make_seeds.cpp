// Writes the fuzz target's seed files into the folder given: the file a first run leaves
// behind, and saved games in progress in a plain and a reserve-fed style. The games are
// saved in a data folder made inside that folder and removed at the end; nothing is ever
// written anywhere else (the player's own data folder least of all).
#include "engine/engine.h"
#include "engine/records.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "storage/storage.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace korvane;

bool KeepSavedFile(const std::string& to) {
    std::error_code error;
    std::filesystem::copy_file(std::string(plat::DataFolder()) + "/korvane.dat", to,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) std::fprintf(stderr, "make_seeds: %s: %s\n", to.c_str(), error.message().c_str());
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    std::error_code error;
    std::string out = std::filesystem::absolute(argv[1], error).lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    if (!error) std::filesystem::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "make_seeds: %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    std::string data = out + "/.data-XXXXXX";
    if (mkdtemp(data.data()) == nullptr) return 1;
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    if (std::string(plat::DataFolder()) != data + "/korvane") {
        std::fprintf(stderr, "make_seeds: the data folder is not %s/korvane\n", data.c_str());
        std::filesystem::remove_all(data, error);
        return 1;
    }
    plat::headless::Install();
    plat::headless::SetLogging(false);

    ResetAllRecords();
    LoadGameFile();
    SaveGameFile();
    bool ok = KeepSavedFile(out + "/first-run.dat");

    plat::headless::SetRandom({0x2468ACE1u});
    preferences.preferredStyle = STYLE_SHIFTER;
    StartNewGame();
    gameRecord.scores[0] = 1234;
    statsTable.entries[STYLE_SHIFTER].gamesPlayed = 3;
    statsTable.entries[STYLE_SHIFTER].highScore = 900;
    statsTable.entries[STYLE_SHIFTER].totalScore = 2100;
    statsTable.entries[STYLE_SHIFTER].bestGroup = 110;
    SaveGameFile();
    ok = KeepSavedFile(out + "/shifter-game.dat") && ok;

    plat::headless::SetRandom({0x13579BDFu});
    preferences.preferredStyle = STYLE_MEGASHIFT;
    StartNewGame();
    gameRecord.reserveIndex = 17;
    CellAt(4, 4).marked = 1;
    SaveGameFile();
    ok = KeepSavedFile(out + "/megashift-game.dat") && ok;

    std::filesystem::remove_all(data);
    return ok ? 0 : 1;
}

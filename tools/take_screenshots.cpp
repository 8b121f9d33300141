// Screenshots of the game for software centres, taken from the program's own screen:
//   korvane_take_screenshots OUT_DIR
// plays the whole program headlessly, as a player would with the pen, and writes each shot
// to OUT_DIR at twice the device's size (480 × 640), its pixels kept square. The file names
// are the ones the AppStream metainfo gives (data/org.korvane.korvane.metainfo.xml).
#include "app/app.h"
#include "engine/records.h"
#include "platform/headless/dialog_script.h"
#include "platform/headless/headless.h"
#include "resources/resources.h"
#include "storage/storage.h"
#include "tools/enlarged_png.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace korvane;
namespace headless = plat::headless;

constexpr int32_t kPlayToTheEnd = -1;

struct Shot {
    const char* file;
    int32_t style;
    uint32_t seed;
    int32_t pops;  // groups popped before the shot, which then shows the largest group
                   // highlighted; kPlayToTheEnd: the shot shows the score dialog
};

constexpr Shot kShots[] = {
    {"highlighted-group.png", STYLE_STANDARD, 20261213, 0},
    {"megashift.png", STYLE_MEGASHIFT, 7, 6},
    {"game-over.png", STYLE_STANDARD, 1001, kPlayToTheEnd},
};

// Far more pops than any game can take: a script that never reaches its shot is a fault.
constexpr int32_t kMostPops = 200;

int32_t GroupSize(int32_t column, int32_t row, std::vector<bool>* seen) {
    const int32_t kind = CellAt(column, row).color;
    std::vector<std::pair<int32_t, int32_t>> todo = {{column, row}};
    (*seen)[column * kStorageSize + row] = true;
    int32_t size = 0;
    while (!todo.empty()) {
        const auto [i, j] = todo.back();
        todo.pop_back();
        ++size;
        const std::pair<int32_t, int32_t> neighbours[] = {{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}};
        for (const auto& [x, y] : neighbours) {
            if (x < 0 || y < 0 || x >= UsedColumns() || y >= UsedRows()) continue;
            const Cell& cell = CellAt(x, y);
            if (!cell.occupied || cell.color != kind || (*seen)[x * kStorageSize + y]) continue;
            (*seen)[x * kStorageSize + y] = true;
            todo.push_back({x, y});
        }
    }
    return size;
}

// A cell of the largest group of two or more, or false when no group is left.
bool LargestGroup(int32_t* column, int32_t* row) {
    std::vector<bool> seen(kStorageSize * kStorageSize, false);
    int32_t best = 1;
    for (int32_t i = 0; i < UsedColumns(); ++i) {
        for (int32_t j = 0; j < UsedRows(); ++j) {
            if (!CellAt(i, j).occupied || seen[i * kStorageSize + j]) continue;
            const int32_t size = GroupSize(i, j, &seen);
            if (size > best) {
                best = size;
                *column = i;
                *row = j;
            }
        }
    }
    return best > 1;
}

void TapCell(int32_t column, int32_t row) {
    const int32_t x = kBoardLeft + gameRecord.cellSize * column + gameRecord.cellSize / 2;
    const int32_t y = kBoardTop + gameRecord.cellSize * row + gameRecord.cellSize / 2;
    plat::input::PenDown(x, y);
    plat::input::PenUp(x, y);
}

bool SaveScreen(const std::filesystem::path& path) {
    const plat::Screen& screen = headless::ScreenNow();
    std::vector<unsigned char> rgba;
    rgba.reserve(static_cast<size_t>(plat::kScreenWidth) * plat::kScreenHeight * 4);
    for (int32_t y = 0; y < plat::kScreenHeight; ++y) {
        for (int32_t x = 0; x < plat::kScreenWidth; ++x) {
            const uint32_t p = screen.At(x, y);
            rgba.insert(rgba.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                     static_cast<unsigned char>(p), 0xFF});
        }
    }
    return tools::WriteEnlargedPng(path.string(), plat::kScreenWidth, plat::kScreenHeight, rgba, 2);
}

// A save file as a first run leaves it, with the startup demo off, so the program deals a
// game of the shot's style as it starts. Any earlier shot's file goes first.
void PrepareSaveFile(const Shot& shot) {
    std::filesystem::remove(std::string(plat::DataFolder()) + "/korvane.dat");
    headless::Install();
    ResetAllRecords();
    LoadGameFile();
    preferences.showStartupDemo = 0;
    preferences.preferredStyle = shot.style;
    SaveGameFile();
    ResetAllRecords();
    headless::Install();
    headless::SetRandom({shot.seed});
}

// Runs the program through one shot; returns an error message, empty on success.
std::string TakeShot(const Shot& shot, const std::filesystem::path& path) {
    PrepareSaveFile(shot);
    std::string error;
    int32_t pops = 0;
    auto save = [&] {
        if (!SaveScreen(path)) error = "cannot write " + path.string();
    };
    std::function<void()> step = [&] {
        int32_t column = 0;
        int32_t row = 0;
        if (headless::TopDialog() != nullptr) {
            if (shot.pops == kPlayToTheEnd) {
                save();
            } else {
                error = "a dialog opened before the shot";
            }
            headless::TapCaptionClose();
            headless::Close();
            return;
        }
        if (pops > kMostPops || !LargestGroup(&column, &row)) {
            error = "no group left to play before the shot";
            headless::Close();
            return;
        }
        TapCell(column, row);
        if (pops == shot.pops) {
            headless::Then(save);
            headless::Close();
            return;
        }
        TapCell(column, row);
        ++pops;
        headless::Then(step);
    };
    headless::Then(step);
    try {
        if (RunApplication(ProgramInstance(), nullptr, nullptr, plat::SW_SHOW) != 0) {
            return "the program ended with an error";
        }
    } catch (const std::exception& e) {
        return e.what();
    }
    return error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    // The game keeps its save file in a private folder of its own here, never the player's.
    std::string dataHome = (std::filesystem::temp_directory_path(error) / "korvane-shots-XXXXXX").string();
    if (error || mkdtemp(dataHome.data()) == nullptr) {
        std::fprintf(stderr, "%s: cannot make a temporary data folder\n", argv[0]);
        return 1;
    }
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    int32_t status = 0;
    for (const Shot& shot : kShots) {
        const std::string problem = TakeShot(shot, outDir / shot.file);
        if (!problem.empty()) {
            std::fprintf(stderr, "%s: %s: %s\n", argv[0], shot.file, problem.c_str());
            status = 1;
        }
    }
    std::filesystem::remove_all(dataHome, error);
    return status;
}

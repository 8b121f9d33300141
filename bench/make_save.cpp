// Writes the save file the desktop measurements start from, and prints where to click.
//
// The file holds a Standard game just dealt from a fixed seed, with the startup demo off,
// so the program shows its board at once and every run sees the same board. The seed is
// the first one whose game, played by always popping the first group found, ends within
// the click budget, so a scripted game reaches the score dialog.
//
// Output (device coordinates, one item a line):
//   tap X Y        top-left pixel of a top-row cell that has a same-kind neighbour
//   clear X Y      centre of a cell outside that cell's group
//   click X Y      the scripted game, in order: select, pop, select, pop, ...
//   chain X Y      top-left pixel of a cell to tap, pop, then tap the next one's: the cells
//                  of groups popped one after the other, each cell's top edge part of its
//                  group's outline, found on the board as the pops before it leave it
//
//   XDG_DATA_HOME=DIR bench_make_save     (writes DIR/korvane/korvane.dat)
#include "app/app.h"
#include "engine/engine.h"
#include "engine/records.h"
#include "platform/headless/headless.h"
#include "resources/resources.h"
#include "storage/storage.h"
#include "tests/support/game_window.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {

using namespace korvane;

// A game longer than this many clicks would not reach its end in the scripted run.
constexpr int kClickBudget = 100;
constexpr uint32_t kLastSeed = 10000;
// Groups popped in a row for the taps timed right after a pop.
constexpr int kChainLength = 6;

// The game's window as the program has it, so dealing and settling draw where they would.
plat::HWND SetUpWindow() { return testing_support::SetUpQuietGameWindow(); }

void Deal(uint32_t seed) {
    plat::headless::SetRandom({seed});
    StartNewGame();
}

std::pair<int32_t, int32_t> CellCentre(int32_t i, int32_t j) {
    const Cell& cell = CellAt(i, j);
    return {cell.x + gameRecord.cellSize / 2, cell.y + gameRecord.cellSize / 2};
}

// Pops the highlighted group as the tap handler does.
void PopSelected(plat::HWND window) {
    plat::HDC hdc = plat::GetDC(window);
    RemoveMarked(hdc);
    SettleBoard(hdc);
    ScoreGroup();
    plat::ReleaseDC(window, hdc);
    ClearSelection();
}

// Plays the dealt game to its end, always popping the first group found, and returns the
// clicks (two a pop). Stops early, returning more clicks than the budget, if it runs long.
std::vector<std::pair<int32_t, int32_t>> PlayOut(plat::HWND window) {
    std::vector<std::pair<int32_t, int32_t>> clicks;
    while (HasMoves() && static_cast<int>(clicks.size()) <= kClickBudget) {
        bool popped = false;
        for (int32_t i = 0; i < gameRecord.columns && !popped; ++i) {
            for (int32_t j = 0; j < gameRecord.rows && !popped; ++j) {
                if (!CellAt(i, j).occupied) {
                    continue;
                }
                SelectGroup(window, i, j);
                if (selectionCount < 2) {
                    continue;
                }
                clicks.push_back(CellCentre(i, j));
                clicks.push_back(CellCentre(i, j));
                PopSelected(window);
                popped = true;
            }
        }
        if (!popped) {
            break;
        }
    }
    return clicks;
}

// Up to `count` groups popped one after the other, by a cell of each whose top edge is part
// of the group's outline (nothing of the group above it).
std::vector<std::pair<int32_t, int32_t>> Chain(plat::HWND window, int count) {
    std::vector<std::pair<int32_t, int32_t>> cells;
    while (static_cast<int>(cells.size()) < count) {
        bool found = false;
        for (int32_t i = 0; i < gameRecord.columns && !found; ++i) {
            for (int32_t j = 0; j < gameRecord.rows && !found; ++j) {
                if (!CellAt(i, j).occupied) continue;
                SelectGroup(window, i, j);
                if (selectionCount < 2) continue;
                for (int32_t ci = 0; ci < gameRecord.columns && !found; ++ci) {
                    for (int32_t cj = 0; cj < gameRecord.rows && !found; ++cj) {
                        if (CellAt(ci, cj).marked && (cj == 0 || !CellAt(ci, cj - 1).marked)) {
                            cells.emplace_back(CellAt(ci, cj).x, CellAt(ci, cj).y);
                            found = true;
                        }
                    }
                }
                PopSelected(window);
            }
        }
        if (!found) break;
    }
    return cells;
}

// A top-row cell with a same-kind neighbour (its top edge is always part of the outline),
// and a cell outside its group; false when the top row has none.
bool FindTapCells(plat::HWND window, int32_t* tapColumn, int32_t* clearColumn, int32_t* clearRow) {
    for (int32_t i = 0; i < gameRecord.columns; ++i) {
        SelectGroup(window, i, 0);
        if (selectionCount < 2) {
            continue;
        }
        *tapColumn = i;
        bool found = false;
        for (int32_t ci = gameRecord.columns - 1; ci >= 0 && !found; --ci) {
            for (int32_t cj = gameRecord.rows - 1; cj >= 0 && !found; --cj) {
                if (!CellAt(ci, cj).marked) {
                    *clearColumn = ci;
                    *clearRow = cj;
                    found = true;
                }
            }
        }
        ClearSelection();
        if (found) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main() {
    const plat::HWND window = SetUpWindow();
    LoadGameFile();  // no file yet: the first-run defaults
    preferences.showStartupDemo = 0;
    preferences.preferredStyle = STYLE_STANDARD;

    for (uint32_t seed = 1; seed <= kLastSeed; ++seed) {
        Deal(seed);
        int32_t tapColumn = 0;
        int32_t clearColumn = 0;
        int32_t clearRow = 0;
        if (!FindTapCells(window, &tapColumn, &clearColumn, &clearRow)) {
            continue;
        }
        if (static_cast<int>(PlayOut(window).size()) > kClickBudget) {
            continue;
        }
        // Deal the same board again: that is the game the file holds.
        Deal(seed);
        SaveGameFile();
        const Cell& tap = CellAt(tapColumn, 0);
        std::printf("tap %d %d\n", tap.x, tap.y);
        const auto clear = CellCentre(clearColumn, clearRow);
        std::printf("clear %d %d\n", clear.first, clear.second);
        for (const auto& [x, y] : PlayOut(window)) {
            std::printf("click %d %d\n", x, y);
        }
        Deal(seed);
        for (const auto& [x, y] : Chain(window, kChainLength)) {
            std::printf("chain %d %d\n", x, y);
        }
        return 0;
    }
    std::fprintf(stderr, "bench_make_save: no seed up to %u gives a short enough game\n", kLastSeed);
    return 1;
}

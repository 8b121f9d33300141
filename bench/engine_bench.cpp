// The cost of the game's moves: whole games played headless, always popping the first
// group found, in each style. Reports the time per pop (selection, outline, pop, settling
// and every cell drawn; pauses go to the virtual clock) and the allocations per pop,
// counted by replacing the global operator new. Logging is off: it allocates.
//
//   scripts/build build-bench -DCMAKE_BUILD_TYPE=Release && build-bench/bench/bench_engine
#include "app/app.h"
#include "display/display.h"
#include "engine/engine.h"
#include "engine/records.h"
#include "platform/headless/headless.h"
#include "resources/resources.h"
#include "storage/storage.h"
#include "tests/support/count_allocations.h"
#include "tests/support/game_window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>


using korvane::testing_support::allocations;

namespace {

using namespace korvane;

// The game's window as the program has it: command bar on top, status bar below.
plat::HWND SetUpWindow() {
    plat::HWND window = testing_support::SetUpQuietGameWindow();
    // Sounds off: the headless back end looks a cue's file name up in a map keyed by
    // std::u16string, which allocates on every cue; that is the test back end's cost, not
    // the game's.
    preferences.playSounds = 0;
    return window;
}

// One move as the tap handler makes it: a tap that highlights the first group found, and a
// second tap that pops it. Returns false when no group is left.
bool PopFirstGroup(plat::HWND window) {
    for (int32_t i = 0; i < gameRecord.columns; ++i) {
        for (int32_t j = 0; j < gameRecord.rows; ++j) {
            if (!CellAt(i, j).occupied) {
                continue;
            }
            plat::HDC hdc = plat::GetDC(window);
            SelectGroup(window, i, j);
            if (selectionCount < 2) {
                plat::ReleaseDC(window, hdc);
                continue;
            }
            UpdateSelectionPoints();
            DrawSelectionPoints(window, hdc);
            RedrawMarked(hdc);
            PlayPopSound();
            RemoveMarked(hdc);
            SettleBoard(hdc);
            ScoreGroup();
            DrawScore(window, hdc);
            ClearSelection();
            UpdateSelectionPoints();
            DrawSelectionPoints(window, hdc);
            plat::ReleaseDC(window, hdc);
            return true;
        }
    }
    return false;
}

void BM_FullGame(benchmark::State& state) {
    const plat::HWND window = SetUpWindow();
    preferences.preferredStyle = static_cast<int32_t>(state.range(0));
    uint32_t seed = 1;
    long pops = 0;
    long allocated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        plat::headless::SetRandom({seed++});
        StartNewGame();
        plat::HDC hdc = plat::GetDC(window);
        PaintBoard(window, hdc);
        plat::ReleaseDC(window, hdc);
        const long before = allocations;
        state.ResumeTiming();

        long gamePops = 0;
        // A continuous game can go on for a long time; a game is capped at 400 pops.
        while (gamePops < 400 && HasMoves() && PopFirstGroup(window)) {
            ++gamePops;
        }

        state.PauseTiming();
        allocated += allocations - before;
        pops += gamePops;
        state.ResumeTiming();
    }
    state.counters["pops/game"] = benchmark::Counter(static_cast<double>(pops), benchmark::Counter::kAvgIterations);
    state.counters["time/pop"] = benchmark::Counter(static_cast<double>(pops),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/pop"] = pops == 0 ? 0.0 : static_cast<double>(allocated) / static_cast<double>(pops);
}

BENCHMARK(BM_FullGame)
    ->ArgName("style")
    ->Arg(STYLE_STANDARD)
    ->Arg(STYLE_CONTINUOUS)
    ->Arg(STYLE_SHIFTER)
    ->Arg(STYLE_MEGASHIFT)
    ->Unit(benchmark::kMillisecond);

// The saves the program makes while it runs, in a data folder of their own under $TMPDIR (or
// /tmp): whenever the program waits for the player its records are kept (encoded and
// compared with what was kept before) on its own thread; when they changed, they are written
// as at exit (a new file flushed to the disk and renamed over the old one), on the desktop
// on a thread of its own; twice a pop (the highlight, then the settled board).
class DataFolder {
public:
    DataFolder() {
        const char* tmp = std::getenv("TMPDIR");
        folder_ = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/korvane-bench-XXXXXX";
        if (mkdtemp(folder_.data()) == nullptr) std::abort();
        setenv("XDG_DATA_HOME", folder_.c_str(), 1);
        LoadGameFile();
        StartNewGame();
    }
    ~DataFolder() { std::filesystem::remove_all(folder_); }

private:
    std::string folder_;
};

void BM_WriteAfterAChange(benchmark::State& state) {
    const DataFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        ++gameRecord.scores[0];
        KeepRecordsAtRest();
        state.ResumeTiming();
        WriteRecordsKeptAtRest();
    }
}
BENCHMARK(BM_WriteAfterAChange)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_KeepAtAWait(benchmark::State& state) {
    const DataFolder folder;
    for (auto _ : state) {
        KeepRecordsAtRest();
    }
}
BENCHMARK(BM_KeepAtAWait)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

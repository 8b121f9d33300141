// Arbitrary bytes as the save file: load them, paint the board they describe on a headless
// main window, tap it (select and pop a few groups, so the engine runs on every board that
// loads), save, and load the saved file again. Whatever the bytes, nothing may read or write
// outside the records (the sanitizers watch), the saved file is always whole, and it loads
// back to the very records it was saved from, without being taken for a damaged one.
//
// Where to tap: bytes past the save file's 12,988 (which the loader ignores) name cells, two
// bytes a cell; without them, the first cells that have a neighbour of their kind.
#include "display/display.h"
#include "engine/engine.h"
#include "engine/records.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "resources/resources.h"
#include "storage/storage.h"
#include "tests/support/record_image.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace korvane;

constexpr int32_t kTaps = 3;  // groups selected and popped per input

std::string dataHome;  // made for the run, removed at its end
std::string folder;    // the data folder the device's "\Windows\" maps to

std::string PathOf(const char* name) { return folder + "/" + name; }

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "savefile_fuzz: %s\n", what);
        std::abort();
    }
}

void WriteWholeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* out = std::fopen(path.c_str(), "wb");
    Require(out != nullptr, "cannot create the input file");
    Require(size == 0 || std::fwrite(data, 1, size, out) == size, "cannot write the input file");
    Require(std::fclose(out) == 0, "cannot close the input file");
}

long FileSize(const std::string& path) {
    FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return -1;
    std::fseek(in, 0, SEEK_END);
    long size = std::ftell(in);
    std::fclose(in);
    return size;
}

using testing_support::RecordImage;

plat::LRESULT PlainWindowProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam,
                              plat::LPARAM lParam) {
    return plat::DefWindowProcW(hwnd, message, wParam, lParam);
}

void RemoveDataFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dataHome, ignored);
}

plat::HWND MakeWindow() {
    plat::headless::Install();
    plat::headless::SetLogging(false);
    plat::WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PlainWindowProc;
    windowClass.hInstance = ProgramInstance();
    windowClass.hbrBackground = plat::GetStockObject(plat::WHITE_BRUSH);
    windowClass.lpszClassName = u"KorvaneFuzz";
    Require(plat::RegisterClassW(&windowClass) != 0, "cannot register the window class");
    const plat::HWND window = plat::CreateWindowExW(0, u"KorvaneFuzz", u"Korvane", plat::WS_VISIBLE, 0, 0,
                                                    plat::kScreenWidth, plat::kScreenHeight, nullptr,
                                                    nullptr, ProgramInstance(), nullptr);
    Require(window != nullptr, "cannot create the window");
    return window;
}

// The first occupied cell of the used area with a neighbour of its kind below or to the right.
bool FindGroup(int32_t* column, int32_t* row) {
    for (int32_t i = 0; i < UsedColumns(); ++i) {
        for (int32_t j = 0; j < UsedRows(); ++j) {
            const Cell& cell = CellAt(i, j);
            if (!cell.occupied) continue;
            if ((j + 1 < UsedRows() && CellAt(i, j + 1).color == cell.color) ||
                (i + 1 < UsedColumns() && CellAt(i + 1, j).color == cell.color)) {
                *column = i;
                *row = j;
                return true;
            }
        }
    }
    return false;
}

// A tap at the middle of a cell as the tap handler maps points to cells, as far as a pen
// coordinate reaches.
void TapCell(plat::HWND window, int32_t column, int32_t row) {
    const int64_t size = gameRecord.cellSize;
    const auto reach = [](int64_t v) { return static_cast<plat::WORD>(std::clamp<int64_t>(v, 0, 0xFFFF)); };
    const plat::LPARAM point = plat::MAKELPARAM(reach(kBoardLeft + size * column + size / 2),
                                                reach(kBoardTop + size * row + size / 2));
    OnTap(window, plat::WM_LBUTTONDOWN, 1, point);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A folder of its own in $TMPDIR (scripts/fuzz points that into its own temporary
    // folder), removed when the run ends: every input becomes a file there.
    const char* tmp = std::getenv("TMPDIR");
    dataHome = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/korvane-fuzz-XXXXXX";
    Require(mkdtemp(dataHome.data()) != nullptr, "cannot make a data folder");
    std::atexit(RemoveDataFolder);
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    folder = plat::DataFolder();
    Require(folder == dataHome + "/korvane", "the data folder is not the one made for the run");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteWholeFile(PathOf("korvane.dat"), data, size);
    std::remove(PathOf("korvane.dat.damaged").c_str());

    ResetAllRecords();
    const plat::HWND window = MakeWindow();
    hInstance = ProgramInstance();
    LoadGameFile();
    // As at start-up: a highlighted group is not carried over.
    if (playRecord.inGame) ClearMarks();

    plat::HDC dc = plat::GetDC(window);
    PaintBoard(window, dc);
    plat::ReleaseDC(window, dc);

    // A game that ends on a pop shows its score dialog: Escape closes it.
    for (int32_t i = 0; i < kTaps; ++i) plat::headless::Key(plat::VK_ESCAPE);
    for (int32_t tap = 0; tap < kTaps && playRecord.inGame; ++tap) {
        const size_t at = SAVE_FILE_SIZE + 2 * static_cast<size_t>(tap);
        int32_t column = 0;
        int32_t row = 0;
        if (at + 1 < size) {
            column = data[at] % kStorageSize;
            row = data[at + 1] % kStorageSize;
        } else if (!FindGroup(&column, &row)) {
            break;
        }
        TapCell(window, column, row);  // selects the group
        TapCell(window, column, row);  // pops it
    }

    const std::vector<uint8_t> played = RecordImage();
    SaveGameFile();
    Require(FileSize(PathOf("korvane.dat")) == static_cast<long>(SAVE_FILE_SIZE),
            "the saved file is not whole");

    std::remove(PathOf("korvane.dat.damaged").c_str());
    ResetAllRecords();
    LoadGameFile();
    Require(FileSize(PathOf("korvane.dat.damaged")) < 0, "a saved file was taken for a damaged one");
    Require(RecordImage() == played, "the saved file does not load back to the same records");
    return 0;
}

// Arbitrary bytes as the save file: load them, paint the board they describe on a headless
// main window, save, and load the saved file again. Whatever the bytes, nothing may read or
// write outside the records (the sanitizers watch), the saved file is always whole, and it
// loads back to the very records it was saved from, without being taken for a damaged one.
#include "display/display.h"
#include "engine/records.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "resources/resources.h"
#include "storage/storage.h"
#include "tests/support/record_image.h"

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

std::string dataHome;  // made for the run, removed at its end
std::string folder;    // the data folder the device's "\Windows\" maps to
plat::HWND window;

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

    plat::headless::Install();
    plat::headless::SetLogging(false);
    hInstance = ProgramInstance();
    plat::WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PlainWindowProc;
    windowClass.hInstance = hInstance;
    windowClass.hbrBackground = plat::GetStockObject(plat::WHITE_BRUSH);
    windowClass.lpszClassName = u"KorvaneFuzz";
    Require(plat::RegisterClassW(&windowClass) != 0, "cannot register the window class");
    window = plat::CreateWindowExW(0, u"KorvaneFuzz", u"Korvane", plat::WS_VISIBLE, 0, 0,
                                   plat::kScreenWidth, plat::kScreenHeight, nullptr, nullptr,
                                   hInstance, nullptr);
    Require(window != nullptr, "cannot create the window");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteWholeFile(PathOf("korvane.dat"), data, size);
    std::remove(PathOf("korvane.dat.damaged").c_str());

    ResetAllRecords();
    hInstance = ProgramInstance();
    LoadGameFile();

    plat::HDC dc = plat::GetDC(window);
    PaintBoard(window, dc);
    plat::ReleaseDC(window, dc);

    const std::vector<uint8_t> loaded = RecordImage();
    SaveGameFile();
    Require(FileSize(PathOf("korvane.dat")) == static_cast<long>(SAVE_FILE_SIZE),
            "the saved file is not whole");

    std::remove(PathOf("korvane.dat.damaged").c_str());
    ResetAllRecords();
    LoadGameFile();
    Require(FileSize(PathOf("korvane.dat.damaged")) < 0, "a saved file was taken for a damaged one");
    Require(RecordImage() == loaded, "the saved file does not load back to the same records");
    return 0;
}

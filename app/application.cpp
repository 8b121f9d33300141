// Start-up, the message loop and shutdown.
#include "app/app.h"
#include "display/display.h"
#include "engine/engine.h"
#include "storage/storage.h"

namespace korvane {

using namespace plat;

namespace {
constexpr WCHAR kClassAndTitle[] = u"Korvane";
}

void ResetTransientState() {
    selectionActive = 0;
    demoRunning = 0;
    undoAvailable = 0;
    atStartup = 1;
}

int32_t InitApplication(HINSTANCE instance) {
    ResetTransientState();
    ResetBoardCursor();
    // The board can change under the cursor anywhere, inside a handler too (the last pop
    // ends the game and pauses before the score dialog): it is checked before every picture.
    SetKeyboardFrameCheck(KeepBoardCursorOnBoard);
    LoadGameFile();
    // A group highlighted when the program last ended is not shown again.
    if (playRecord.inGame) ClearMarks();

    WNDCLASSW windowClass{};
    windowClass.style = 0;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = GetStockObject(WHITE_BRUSH);
    windowClass.lpszClassName = kClassAndTitle;
    if (!RegisterClassW(&windowClass)) return 1;

    const INITCOMMONCONTROLSEX controls{8, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);
    return 0;
}

HWND CreateMainWindow(HINSTANCE instance, LPWSTR /*commandLine*/, int32_t showCommand) {
    hInstance = instance;
    HWND hwnd = CreateWindowExW(0, kClassAndTitle, kClassAndTitle, WS_VISIBLE, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                instance, nullptr);
    if (!IsWindow(hwnd)) return nullptr;
    ShowWindow(hwnd, showCommand);
    UpdateWindow(hwnd);
    HideInputPanel();
    return hwnd;
}

int32_t ShutdownApplication(int32_t exitCode) {
    SaveGameFile();
    return exitCode;
}

int32_t RunApplication(HINSTANCE instance, HINSTANCE /*previous*/, LPWSTR commandLine,
                       int32_t showCommand) {
    if (HWND running = FindWindowW(kClassAndTitle, kClassAndTitle)) {
        SetForegroundWindow(running);
        return 0;
    }
    if (int32_t failure = InitApplication(instance)) return failure;

    hwndMain = CreateMainWindow(instance, commandLine, showCommand);
    if (!hwndMain) return 16;

    UpdateCommandStates(hwndMain);
    if (preferences.showStartupDemo && !playRecord.inGame) RunStartupDemo();
    atStartup = 0;

    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        if (!TranslateGameKey(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return ShutdownApplication(static_cast<int32_t>(msg.wParam));
}

}  // namespace korvane

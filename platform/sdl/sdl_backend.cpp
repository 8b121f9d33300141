#include "platform/sdl/sdl_backend.h"

#include "platform/backend.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/data_files.h"
#include "platform/sdl/hover.h"
#include "platform/sdl/saver.h"
#include "platform/sdl/single_copy.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/window_settings.h"
#include "platform/sdl/x11_errors.h"
#include "platform/sdl/x11_window.h"
#include "platform/shared/keys.h"
#include "platform/shared/pacing.h"
#include "platform/shared/pen.h"
#include "platform/shared/screen_placement.h"

#include <SDL.h>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace plat::sdl {

namespace {

using shared::Placement;
using shared::PlaceScreen;
using shared::DrawScaled;
namespace pacing = shared::pacing;
namespace pen = shared::pen;

SDL_Window* window = nullptr;
bool shown = false;
// The scale the window shows the screen at when it is not fullscreen: what it goes back to
// and what the next start remembers.
int32_t windowedScale = 1;
// Document viewers we started and have not reaped yet.
std::vector<pid_t> viewers;

void ReapViewers() {
    std::erase_if(viewers, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// The window as the display shows it (x11_window.h), looked at again whenever the window
// changes: its size, and whether it fills the display (F11) because the window manager made
// it so. A fullscreen request nobody carried out leaves the window as it was, and the picture
// is still made for the window as it is.
int shownWidth = 0;
int shownHeight = 0;
bool shownFullscreen = false;

void LookAtWindow() {
    WindowSizeShown(window, &shownWidth, &shownHeight);
    SDL_Rect display{0, 0, 0, 0};
    const int index = SDL_GetWindowDisplayIndex(window);
    shownFullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0 && index >= 0 &&
                      SDL_GetDisplayBounds(index, &display) == 0 && shownWidth == display.w &&
                      shownHeight == display.h;
}

bool Fullscreen() { return shownFullscreen; }

Placement CurrentPlacement() { return PlaceScreen(shownWidth, shownHeight); }

// SDL's key codes as the program's virtual keys; 0 for a key the program has none for.
// Which of them reach it is platform/shared/keys' choice.
UINT VirtualKey(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) {
        return static_cast<UINT>('A' + (code - SDLK_a));
    }
    switch (code) {
    case SDLK_F1:
        return VK_F1;
    case SDLK_F10:
        return VK_F10;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    default:
        return 0;
    }
}

uint32_t Modifiers(Uint16 mod) {
    uint32_t modifiers = 0;
    if ((mod & KMOD_SHIFT) != 0) {
        modifiers |= input::kShift;
    }
    if ((mod & KMOD_CTRL) != 0) {
        modifiers |= input::kControl;
    }
    if ((mod & KMOD_ALT) != 0) {
        modifiers |= input::kAlt;
    }
    return modifiers;
}

// The picture fills what the window shows of the surface: SDL makes the surface the size it
// takes the window to have, which a fullscreen request nobody carried out leaves too large.
void DrawInto(SDL_Surface* surface, const Screen& screen) {
    const int width = std::min(surface->w, shownWidth);
    const int height = std::min(surface->h, shownHeight);
    const Placement place = PlaceScreen(width, height);
    const uint32_t background = Fullscreen() ? shared::kFullscreenBackground : shared::kBackground;
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF) {
        SDL_LockSurface(surface);
        DrawScaled(screen, place, surface->pixels, width, height, surface->pitch, background);
        SDL_UnlockSurface(surface);
        return;
    }
    // A display of another depth: draw as usual, then let SDL convert.
    SDL_Surface* staging = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (staging == nullptr) {
        return;
    }
    DrawScaled(screen, place, staging->pixels, staging->w, staging->h, staging->pitch, background);
    SDL_BlitSurface(staging, nullptr, surface, nullptr);
    SDL_FreeSurface(staging);
}

// F11: the device screen alone on the display, at the largest whole scale that fits,
// centred on black; and back to the window as it was. Only the window manager can grant it;
// until it does, the window stays as it is.
void ToggleFullscreen() {
    LookAtWindow();
    if (Fullscreen()) {
        SDL_SetWindowFullscreen(window, 0);
    } else {
        windowedScale = CurrentPlacement().scale;
        // An earlier request nobody carried out is taken back, so this one is made afresh.
        if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    LookAtWindow();
}

// Hands one SDL event to the window system; true when it became input.
bool Deliver(const SDL_Event& event, bool* presentAgain) {
    if (single_copy::HandleEvent(event, window)) {
        return false;
    }
    if (event.type == SDL_WINDOWEVENT) {
        LookAtWindow();
    }
    hover::Observe(event, CurrentPlacement());
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        return event.button.button == SDL_BUTTON_LEFT &&
               pen::Down(CurrentPlacement(), event.button.x, event.button.y);
    case SDL_MOUSEMOTION:
        return (event.motion.state & SDL_BUTTON_LMASK) != 0 &&
               pen::Move(CurrentPlacement(), event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONUP:
        return event.button.button == SDL_BUTTON_LEFT &&
               pen::Up(CurrentPlacement(), event.button.x, event.button.y);
    case SDL_KEYDOWN:
        // F11 is the window's own: fullscreen and back, once a press.
        if (event.key.keysym.sym == SDLK_F11) {
            if (event.key.repeat == 0) {
                ToggleFullscreen();
                *presentAgain = true;
            }
            return false;
        }
        return shared::keys::Deliver(VirtualKey(event.key.keysym.sym), Modifiers(event.key.keysym.mod),
                                     event.key.repeat != 0);
    case SDL_QUIT:
        // The close button, and SIGINT, SIGTERM or SIGHUP: all end the program the normal way.
        input::CloseRequest();
        return true;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            input::Activate(true);
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The button's release may go to another window now.
            pen::Lift();
            input::Activate(false);
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            *presentAgain = true;
            return false;
        default:
            return false;
        }
    default:
        if (event.type != 0 && event.type == audio::FinishedEvent()) {
            audio::OnFinished();
        }
        return false;
    }
}

// Hands every event already waiting to the window system; true when any became input.
bool DeliverWaiting(bool* presentAgain) {
    bool delivered = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        delivered = Deliver(event, presentAgain) || delivered;
    }
    return delivered;
}

class SdlBackend final : public Backend {
public:
    void Present(const Screen& screen) override {
        if (!shown) {
            // Shown with the first picture (the window as the program first brings it up to
            // date), so the desktop never sees an empty window.
            MapWindowSurely(window);
            SDL_ShowWindow(window);
            shown = true;
        }
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface != nullptr) {
            DrawInto(surface, screen);
            SDL_UpdateWindowSurface(window);
        }
        pacing::Presented();
    }

    void WaitForInput() override {
        ReapViewers();
        // The records are at rest while the program waits: they are kept now, and written
        // (on the saver's thread) once nothing the player gave is left to take.
        SaveAtRest(false);
        bool saveAsked = false;
        for (;;) {
            SDL_Event event;
            int waited = SDL_PollEvent(&event);
            if (waited == 0) {
                if (!saveAsked) saver::Request();
                saveAsked = true;
                waited = hover::WaitEvent(&event);
            }
            if (waited == hover::kRested) {
                return;  // a tooltip may have come up
            }
            if (waited == 0) {
                // The event queue is gone: nothing more will come, so end the program.
                input::CloseRequest();
                return;
            }
            bool presentAgain = false;
            bool delivered = Deliver(event, &presentAgain);
            delivered = DeliverWaiting(&presentAgain) || delivered;
            if (presentAgain) {
                Present(ComposeScreen());
            }
            if (delivered) {
                return;
            }
        }
    }

    void Sleep(uint32_t milliseconds) override {
        Present(ComposeScreen());
        SDL_Delay(milliseconds);
        // What the player did meanwhile is handed over now, while the windows are still the
        // ones the player saw: a tap during a pop must not answer a dialog that comes later.
        bool presentAgain = false;
        DeliverWaiting(&presentAgain);
        if (presentAgain) {
            Present(ComposeScreen());
        }
    }

    uint32_t TickCount() override { return SDL_GetTicks(); }

    uint32_t Random() override {
        uint32_t value = 0;
        if (getrandom(&value, sizeof value, 0) == static_cast<ssize_t>(sizeof value)) {
            return value;
        }
        int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ssize_t n = read(fd, &value, sizeof value);
            close(fd);
            if (n == static_cast<ssize_t>(sizeof value)) {
                return value;
            }
        }
        // No entropy at all: still a value that differs from run to run.
        return static_cast<uint32_t>(SDL_GetPerformanceCounter()) ^ static_cast<uint32_t>(getpid());
    }

    bool PlaySound(const char16_t* name, bool isDefaultSound) override {
        if (isDefaultSound) {
            return audio::Play(DataFolder(), u"default.wav");
        }
        return name != nullptr && audio::Play(DataFolder(), name);
    }

    bool OpenDocument(const char16_t* name) override {
        if (name == nullptr) {
            return false;
        }
        std::string path = FileIn(DataFolder(), name);
        struct stat st {};
        if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            return false;
        }
        ReapViewers();
        char program[] = "xdg-open";
        char* argv[] = {program, path.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
            return false;
        }
        viewers.push_back(pid);
        return true;
    }

    void Raise() override {
        if ((SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0) {
            SDL_RestoreWindow(window);
        }
        SDL_RaiseWindow(window);
    }

    void Trace(const TraceEvent& event) override { pacing::Observe(event, *this); }

    bool OtherCopyRunning() override { return single_copy::OtherCopyRunning(); }
    bool RaiseOtherCopy() override { return single_copy::AskToRaise(); }
};

SdlBackend backend;

// SIGHUP (the terminal the game was started from closed) is handed on as SIGTERM, which
// SDL turns into a close request, so the game is saved as for the close button. SDL has no
// handler of its own for it.
bool handlingHangUp = false;

void OnHangUp(int) { kill(getpid(), SIGTERM); }

void HandleHangUp() {
    struct sigaction hangUp {};
    struct sigaction terminate {};
    sigaction(SIGHUP, nullptr, &hangUp);
    sigaction(SIGTERM, nullptr, &terminate);
    // Started with SIGHUP ignored (nohup): the game keeps running, as asked. And SIGTERM
    // must reach SDL's handler, not end the program outright.
    if (hangUp.sa_handler != SIG_DFL || terminate.sa_handler == SIG_DFL ||
        terminate.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnHangUp;
    sigemptyset(&action.sa_mask);
    handlingHangUp = sigaction(SIGHUP, &action, nullptr) == 0;
}

void StopHandlingHangUp() {
    if (handlingHangUp) signal(SIGHUP, SIG_DFL);
    handlingHangUp = false;
}

// With no display SDL falls back to drivers that show nothing and take no input; the
// program would run unseen for good. Only when asked for by name are they taken.
bool ShowsOnADisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) {
        return false;
    }
    const std::string_view name(driver);
    if (name != "offscreen" && name != "dummy") {
        return true;
    }
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    return requested != nullptr && name == requested;
}

// Whether the environment names a display to show the window on.
bool DisplayNamed() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != 0) return true;
    }
    return false;
}

constexpr int kDisplayTries = 20;
constexpr Uint32 kDisplayRetryMilliseconds = 50;

// SDL_Init opens the X input method, which reads the locale's whole compose table: most of
// the program's work before its first picture (about 48 of 76 million instructions here,
// callgrind). The game takes no text, only keys, so the table is left out while SDL starts;
// the variable is put back at once, so programs started later (the help viewer) get the
// player's own.
bool InitVideoWithoutComposeTable() {
    constexpr char kVariable[] = "XCOMPOSEFILE";
    const char* own = std::getenv(kVariable);
    const std::string saved = own != nullptr ? own : "";
    const bool had = own != nullptr;
    setenv(kVariable, "/dev/null", 1);
    const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
    if (had) {
        setenv(kVariable, saved.c_str(), 1);
    } else {
        unsetenv(kVariable);
    }
    return started;
}

}  // namespace

bool Start() {
    // Without this SDL puts a GL texture behind the window surface: ten times the memory
    // for a picture we scale ourselves anyway.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A small puzzle has no reason to turn off the desktop's compositor or its screensaver.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SIGINT and SIGTERM arrive as SDL_QUIT, so they save the game like the close button
    // (and SIGHUP through SIGTERM: HandleHangUp).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "Korvane");
    TolerateStrayWakeupErrors();
    SaveWhenTheDisplayGoes();
    bool started = InitVideoWithoutComposeTable();
    // An X server resets when its last client leaves (the one just before us, perhaps) and
    // turns connections away while it does: a display that is named gets a few more tries.
    for (int tries = 0; started && !ShowsOnADisplay() && DisplayNamed() && tries < kDisplayTries; ++tries) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Delay(kDisplayRetryMilliseconds);
        started = InitVideoWithoutComposeTable();
    }
    if (!started) {
        std::fprintf(stderr, "korvane: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    if (!ShowsOnADisplay()) {
        std::fprintf(stderr, "korvane: cannot open a window: no display\n");
        SDL_Quit();
        return false;
    }
    // Made at its size, centred on the first display (where a new window opens), and
    // fullscreen at once if it was so when the program last ended.
    const WindowSettings remembered = LoadWindowSettings(WindowSettingsPath());
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    windowedScale = ChooseWindowScale(usable.w, usable.h, remembered.scale);
    const int width = kScreenWidth * windowedScale;
    const int height = kScreenHeight * windowedScale;
    const bool known = usable.w > 0 && usable.h > 0;
    window = SDL_CreateWindow(
        "Korvane", known ? WindowStart(usable.x, usable.w, width) : SDL_WINDOWPOS_CENTERED_DISPLAY(0),
        known ? WindowStart(usable.y, usable.h, height) : SDL_WINDOWPOS_CENTERED_DISPLAY(0), width, height,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | (remembered.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (window == nullptr) {
        std::fprintf(stderr, "korvane: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(window, kScreenWidth, kScreenHeight);
    LookAtWindow();
    ApplyWindowIcon(window);
    if (!single_copy::Claim()) {
        SDL_DestroyWindow(window);
        window = nullptr;
        SDL_Quit();
        return false;
    }
    HandleHangUp();
    shown = false;
    pen::Reset();
    SetBackend(&backend);
    saver::Start();
    return true;
}

void Stop() {
    if (window == nullptr) {
        return;
    }
    // Only a window the player has seen is remembered (not a second copy's, say).
    if (shown) {
        const bool fullscreen = Fullscreen();
        if (!fullscreen) windowedScale = CurrentPlacement().scale;
        SaveWindowSettings(WindowSettingsPath(), WindowSettings{windowedScale, fullscreen});
    }
    saver::Stop();
    SetBackend(nullptr);
    StopHandlingHangUp();
    single_copy::Release();
    audio::Shutdown();
    SDL_DestroyWindow(window);
    window = nullptr;
    ReapViewers();
    SDL_Quit();
}

}  // namespace plat::sdl

// The seam between the window system (platform/system, gdi, user, commctrl) and a back end:
// headless for tests, sdl for the desktop, web for the page.
//
// The window system owns windows, messages and pixels; a back end shows the composed
// device screen, turns host input into calls of the input functions below, and supplies
// time, chance, sound and the desktop's services through the Backend it installs. A back end
// (and what the back ends share, platform/shared) includes this header and platform.h and
// nothing else of the window system; the program's entry points include it to install one;
// the game never does.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// The emulated handheld's screen.
inline constexpr int32_t kScreenWidth = 240;
inline constexpr int32_t kScreenHeight = 320;

// The device screen as composed from the windows' pixels in z-order: 0xRRGGBB per pixel,
// row after row.
struct Screen {
    uint32_t pixels[kScreenWidth * kScreenHeight];
    uint32_t At(int32_t x, int32_t y) const { return pixels[y * kScreenWidth + x]; }
};

// What the window system tells a back end about, as it happens. The headless back end logs
// these for tests; the desktop and the page use them to pace what they show.
struct TraceEvent {
    enum class Kind {
        Sleep,     // a = milliseconds
        Sound,     // text = sound name, a = flags, b = 1 if it was played
        Document,  // text = document opened
        Status,    // hwnd = status bar, a = part, text = new text
        BitBlt,    // hwnd = window drawn on, a, b = x, y; c, d = width, height (client coords)
        Polyline,  // hwnd, a, b = first point; c, d = last point; e = point count
        FillRect,  // hwnd, a, b, c, d = left, top, right, bottom
        DrawText,  // hwnd, a, b, c, d = rectangle; text
    };
    Kind kind;
    HWND hwnd;
    int32_t a, b, c, d, e;
    const char16_t* text;  // valid only during the call
    bool fromPaint;        // drawn through BeginPaint rather than GetDC
};

class Backend {
public:
    virtual ~Backend() = default;

    // Show the composed screen now (before a pause and before waiting for input).
    virtual void Present(const Screen& screen) = 0;
    // Block until at least one input event has been handed to the window system through
    // the input functions below. Called when a message loop has nothing left to do.
    virtual void WaitForInput() = 0;
    // Block the thread for the given time, showing the screen first, then hand over the
    // input that came meanwhile (the headless back end only records it): input goes only to
    // windows that were there when it was handed over.
    virtual void Sleep(uint32_t milliseconds) = 0;
    // Milliseconds since some fixed moment.
    virtual uint32_t TickCount() = 0;
    // A 32-bit value from the system's entropy.
    virtual uint32_t Random() = 0;
    // Play a sound file by name without waiting; returns false when the file is missing or
    // cannot be played (the caller decides about the default sound). The name is a plain
    // file name (PlainFileName): the system call gives no other.
    virtual bool PlaySound(const char16_t* name, bool isDefaultSound) = 0;
    // Open a document of the program's own (for instance its help) with the desktop's
    // viewer. Returns false when that cannot be done. The name is a plain file name, as for
    // PlaySound.
    virtual bool OpenDocument(const char16_t* name) = 0;
    // Bring the program's window to the front of the desktop.
    virtual void Raise() = 0;
    // Notice of what the window system just did.
    virtual void Trace(const TraceEvent& event) = 0;
    // Whether another copy of the program runs for this user (one copy per user).
    virtual bool OtherCopyRunning() { return false; }
    // Ask that copy to bring its window to the front; false when it could not be asked.
    virtual bool RaiseOtherCopy() { return false; }
    // One line about the host for whoever started the program (a save that could not be
    // written, a file set aside), without the program's name: stderr unless overridden.
    virtual void Report(const char* line);
};

// Install the back end the window system uses from now on (not owned).
void SetBackend(Backend* backend);
Backend* GetBackend();

// Compose the device screen from the windows' pixels in z-order.
const Screen& ComposeScreen();

// The program's main window: the first top-level window made that still lives, or null.
HWND MainTopLevel();

// Host input, in device coordinates. Each posts the messages the handheld would have.
namespace input {
// Modifier keys held with a key, as bit flags; GetKeyState answers from them while the
// key's message is handled.
inline constexpr uint32_t kShift = 1u << 0;
inline constexpr uint32_t kControl = 1u << 1;
inline constexpr uint32_t kAlt = 1u << 2;

void PenDown(int32_t x, int32_t y);
void PenMove(int32_t x, int32_t y);
void PenUp(int32_t x, int32_t y);
// A key pressed (WM_KEYDOWN to the focus, or else the active window). Which host keys get
// here is chosen once for every back end (platform/shared/keys.h).
void KeyDown(UINT virtualKey, uint32_t modifiers = 0);
// The desktop's close button: WM_CLOSE to the top-level main window.
void CloseRequest();
// The desktop window gained or lost the focus: WM_ACTIVATE to the active top-level window.
void Activate(bool active);
// The pointer has rested at a point for a moment, with the pen up or held down: shows the
// tooltip of a command bar button there.
void Hover(int32_t x, int32_t y);
// The pointer moved on: hides the tooltip. Pen and key input hide it as well.
void HoverEnd();
}  // namespace input

// Forget every window, class, queued message, menu and object: a fresh window system, for
// tests and for a second run inside one process, with the common controls' classes there
// as after InitCommonControlsEx.
void ResetWindowSystem();

// A name the program gives for a file of its own (the save file, a sound, the help) as a
// plain file name: letters, digits, '.', '-' and '_', not starting with '.', so it has no
// folder part, never names a hidden file and reads as nothing but a name in a path or a
// web address. Empty when the name is not such a name.
std::string PlainFileName(std::u16string_view name);

// The folder the device's "\Windows\" maps to; created with mode 0700 when missing.
// $XDG_DATA_HOME/korvane, or ~/.local/share/korvane.
const char* DataFolder();

// The program's own folder under a user's XDG base folder, created with mode 0700 when
// missing: $<xdgVariable>/korvane, or ~/<underHome>/korvane when the variable is unset or
// relative. Empty when there is none to be had.
std::string UserFolder(const char* xdgVariable, const char* underHome);

// Hands a line to the back end's Report (to stderr when there is no back end).
void ReportToHost(const char* line);

// The data folder's own lock, held until UnlockDataFolder or the end of the process: two
// copies of the program never write one save file, whatever else they share or do not.
enum class FolderLock {
    Held,          // ours now; temporary files left by a save that was cut short are gone
    HeldElsewhere, // another process holds it
    Unavailable,   // it cannot be taken here; *why says why
};
FolderLock LockDataFolder(std::string* why);
void UnlockDataFolder();

// What to run when the program must end at once, without its normal shutdown (a back end
// calls RunEmergencySave when the desktop's display goes away): the entry point names the
// routine that saves the game.
void SetEmergencySave(void (*routine)());
void RunEmergencySave();

// What to run whenever the program waits for the player, when no move is half done and
// its records are at rest, so that an end without the normal shutdown loses at most the
// move under way: `keep` takes note of the records (cheap, in memory; what the emergency
// save writes), `write` writes the save file if what was kept has not been written yet. A
// back end calls SaveAtRest(false) as WaitForInput begins, and SaveAtRest(true) once no
// input it has yet to hand on is left (that input goes first). `write` reads none of the
// program's records: it may run on a thread of the back end's own. SaveAtRest(true) is true
// when it wrote the save file (the page then copies it into the browser's storage).
void SetRestingSave(void (*keep)(), bool (*write)());
bool SaveAtRest(bool writeFile);

}  // namespace plat

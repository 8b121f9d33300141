// The headless back end: the device screen in memory, input from a script the test gives,
// a virtual clock, and an ordered log of what a test asserts on.
#pragma once

#include "platform/backend.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plat::headless {

// A message loop would block with nothing left in the script.
struct WouldBlock : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Install the headless back end and start from a fresh window system, an empty script,
// an empty log, a virtual clock at 0 and Random() returning 0x12345678.
void Install();

// Script: consumed in order, one step each time a message loop would otherwise wait.
void Tap(int32_t x, int32_t y);          // pen down and up at device coordinates
void PenDown(int32_t x, int32_t y);
void PenUp(int32_t x, int32_t y);
void Key(UINT virtualKey, uint32_t modifiers = 0);  // modifiers: input::kShift and the others
void Close();                            // the desktop's close button
void Activate(bool active);
void Then(std::function<void()> action);  // run when the loop would wait
size_t PendingSteps();
// Run inside the next pause (Sleep) instead, one action a pause: what happens while the
// program is busy, for instance input that arrives while a popped board settles.
void WhilePaused(std::function<void()> action);
size_t PendingPauseActions();

// Run on every notice from the window system as it is given (inside the drawing call, the
// pause, ...), logged or not: what happens while the program is in the middle of something,
// for instance the display going away part way through a pop. An empty function stops it.
void OnEachTrace(std::function<void(const TraceEvent&)> watcher);

// Chance: the values Random() returns next, in order; the last one repeats.
void SetRandom(std::vector<uint32_t> values);

// The log
struct LogEntry {
    TraceEvent::Kind kind;
    HWND hwnd;
    int32_t a, b, c, d, e;
    std::u16string text;
    bool fromPaint;
};
const std::vector<LogEntry>& Log();
void ClearLog();
void SetLogging(bool on);  // off for benchmarks: logging allocates
// The lines the platform had for the host (stderr on the desktop), in order; cleared with
// the log, and not kept while logging is off.
const std::vector<std::string>& Reports();

// Convenience views of the log
std::vector<uint32_t> Sleeps();
std::vector<std::u16string> Sounds();     // sounds actually played, by name
std::vector<std::u16string> Documents();
std::vector<std::u16string> StatusTexts(int32_t part);
uint32_t VirtualTime();

// Whether a sound file of the given name is found (tests may make some missing).
void SetSoundAvailable(const std::u16string& name, bool available);

// The screen
const Screen& ScreenNow();  // composed now
// What the back end was asked to show: how many times, and the first and the latest
// picture (all black before the first; the latest is kept only while logging).
size_t PresentCount();
const Screen& FirstPresented();
const Screen& LastPresented();
bool SavePng(const Screen& screen, const std::string& path);
bool LoadPng(const std::string& path, Screen* screen);

// Compare the screen with a golden PNG. When the environment variable KORVANE_REBASELINE
// is set, the golden file is written instead and the comparison passes. On a mismatch the
// actual picture is written beside it as <golden>.actual.png. Returns an empty string when
// they match, else a description of the difference.
std::string CompareWithGolden(const Screen& screen, const std::string& goldenPath);

std::string Utf8(const std::u16string& text);

}  // namespace plat::headless

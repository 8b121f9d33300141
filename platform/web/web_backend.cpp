#include "platform/web/web_backend.h"

#include "platform/backend.h"
#include "platform/shared/keys.h"
#include "platform/shared/pacing.h"
#include "platform/shared/pen.h"
#include "platform/shared/rest_timer.h"
#include "platform/shared/screen_placement.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace plat::web {

namespace {

namespace pacing = shared::pacing;
namespace pen = shared::pen;
namespace rest_timer = shared::rest_timer;
using shared::Placement;

// What the page queues for the program (page.js keeps the same numbers).
enum HostEventKind : int32_t {
    kNone = 0,
    kPointerDown = 1,   // x, y: viewport point in device pixels
    kPointerMove = 2,   // x, y; value 1 when the pen is held down
    kPointerUp = 3,     // x, y
    kPointerCancel = 4, // the browser took the pointer over, or it left with no button held
    kKey = 5,           // value: virtual key; x: modifier keys held (1 Shift, 2 Ctrl, 4 Alt); y: 1 repeat
    kViewport = 6,      // x, y: the viewport's size in device pixels
    kFocus = 7,         // value 1 gained, 0 lost
    kPointerLeave = 8,  // the pointer left the page, or another button went down: no rest
};

struct HostEvent {
    int32_t kind;
    int32_t x;
    int32_t y;
    int32_t value;
};

// The browser's keys that have a virtual key, by KeyboardEvent.code (letters are added as
// KeyA to KeyZ). Which of them, with which modifiers, reach the program is decided by the
// choice every back end shares (platform/shared/keys); the page is told that choice at
// start, so that it leaves every other key to the browser without asking the program.
struct KeyName {
    const char* code;
    UINT virtualKey;
};
constexpr KeyName kKeys[] = {
    {"F1", VK_F1},           {"F10", VK_F10},         {"Enter", VK_RETURN},
    {"NumpadEnter", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Tab", VK_TAB},
    {"Space", VK_SPACE},     {"ArrowLeft", VK_LEFT},  {"ArrowUp", VK_UP},
    {"ArrowRight", VK_RIGHT}, {"ArrowDown", VK_DOWN},
};
// The modifier keys as the page counts them, the same bits as input::kShift, kControl and
// kAlt: a mask of 8 bits tells, for each of the 8 ways to hold them, whether a key reaches.
constexpr uint32_t kModifierCombinations = 8;
static_assert((input::kShift | input::kControl | input::kAlt) == kModifierCombinations - 1);

int32_t ReachMask(UINT virtualKey, bool repeat) {
    int32_t mask = 0;
    for (uint32_t held = 0; held < kModifierCombinations; ++held) {
        if (shared::keys::Reaches(virtualKey, held, repeat)) mask |= 1 << held;
    }
    return mask;
}

// clang-format off
EM_JS(void, korvane_add_key, (const char* code, int32_t virtualKey, int32_t reaches, int32_t repeats), {
    Korvane.addKey(UTF8ToString(code), virtualKey, reaches, repeats);
});
EM_JS(void, korvane_restore, (const char* folder, const char* saveName, uint32_t saveSize), {
    Korvane.restore(UTF8ToString(folder), UTF8ToString(saveName), saveSize);
});
EM_JS(void, korvane_persist, (const char* folder), {
    Korvane.persist(UTF8ToString(folder));
});
// Waits until the page queues an event, or the timeout passes (-1: no timeout).
EM_JS(void, korvane_wait, (int32_t timeout), {
    Asyncify.handleSleep(function(wakeUp) { Korvane.wait(timeout, wakeUp); });
});
// Gives the browser its turn for a while (at once while the page is hidden or going).
EM_JS(void, korvane_pause, (int32_t milliseconds), {
    Asyncify.handleSleep(function(wakeUp) { Korvane.pause(milliseconds, wakeUp); });
});
EM_JS(int32_t, korvane_take_event, (HostEvent* event), {
    return Korvane.takeEvent(event >> 2);
});
EM_JS(void, korvane_present, (const uint8_t* rgba, int32_t width, int32_t height), {
    Korvane.present(rgba, width, height);
});
EM_JS(void, korvane_place, (int32_t width, int32_t height, int32_t scale, int32_t left, int32_t top), {
    Korvane.place(width, height, scale, left, top);
});
// The viewport's size in device pixels, as a kViewport event.
EM_JS(void, korvane_viewport, (HostEvent* event), {
    Korvane.viewport(event >> 2);
});
EM_JS(uint32_t, korvane_random, (), {
    return crypto.getRandomValues(new Uint32Array(1))[0];
});
EM_JS(int32_t, korvane_has_sound, (const char* name), {
    return Korvane.hasSound(UTF8ToString(name)) ? 1 : 0;
});
EM_JS(void, korvane_add_sound, (const char* name, const int16_t* samples, int32_t count, int32_t rate), {
    Korvane.addSound(UTF8ToString(name), HEAP16.slice(samples >> 1, (samples >> 1) + count), rate);
});
EM_JS(int32_t, korvane_play_sound, (const char* name), {
    return Korvane.playSound(UTF8ToString(name)) ? 1 : 0;
});
EM_JS(int32_t, korvane_open_document, (const char* name), {
    return Korvane.openDocument(UTF8ToString(name)) ? 1 : 0;
});
EM_JS(void, korvane_report, (const char* line), {
    Korvane.report(UTF8ToString(line));
});
EM_JS(void, korvane_ended, (), {
    Korvane.ended();
});
// clang-format on

Placement place = shared::PlaceScreen(kScreenWidth, kScreenHeight);

std::array<uint32_t, kScreenWidth * kScreenHeight> canvasPixels;

uint64_t Now() { return static_cast<uint64_t>(emscripten_get_now()); }

// A plain file name, as the page's functions take it: ASCII, one byte a character.
std::string Narrow(const char16_t* name) {
    std::string out;
    for (const char16_t* p = name; p != nullptr && *p != 0; ++p) out += static_cast<char>(*p);
    return out;
}

void Place(const HostEvent& viewport) {
    place = shared::PlaceScreen(viewport.x, viewport.y);
    korvane_place(kScreenWidth, kScreenHeight, place.scale, place.left, place.top);
}

void StartRest(int32_t x, int32_t y) {
    int32_t deviceX = 0;
    int32_t deviceY = 0;
    const bool onScreen = shared::ToDevice(place, x, y, &deviceX, &deviceY);
    rest_timer::Start(onScreen, deviceX, deviceY, Now());
}

// Hands one event to the window system; true when it became input.
bool Deliver(const HostEvent& event) {
    switch (event.kind) {
    case kPointerDown:
        StartRest(event.x, event.y);  // tap and hold
        return pen::Down(place, event.x, event.y);
    case kPointerMove:
        StartRest(event.x, event.y);
        return event.value != 0 && pen::Move(place, event.x, event.y);
    case kPointerUp:
        rest_timer::Cancel();
        return pen::Up(place, event.x, event.y);
    case kPointerCancel:
        rest_timer::Cancel();
        return pen::Lift();
    case kKey:
        rest_timer::Cancel();
        return shared::keys::Deliver(static_cast<UINT>(event.value), static_cast<uint32_t>(event.x),
                                     event.y != 0);
    case kViewport:
        Place(event);
        return false;
    case kFocus:
        if (event.value == 0) {
            // The button's release may go elsewhere now.
            rest_timer::Cancel();
            pen::Lift();
        }
        input::Activate(event.value != 0);
        return true;
    case kPointerLeave:
        rest_timer::Cancel();
        return false;
    default:
        return false;
    }
}

// Everything the page has queued; true when any of it became input.
bool DeliverQueued() {
    bool delivered = false;
    HostEvent event{};
    while (korvane_take_event(&event) != 0) delivered = Deliver(event) || delivered;
    return delivered;
}

class WebBackend final : public Backend {
public:
    void Present(const Screen& screen) override {
        // 0xRRGGBB to the canvas's bytes R, G, B, A.
        for (size_t i = 0; i < canvasPixels.size(); ++i) {
            const uint32_t p = screen.pixels[i];
            canvasPixels[i] = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
        }
        korvane_present(reinterpret_cast<const uint8_t*>(canvasPixels.data()), kScreenWidth,
                        kScreenHeight);
        pacing::Presented();
    }

    void WaitForInput() override {
        // The records are at rest while the program waits: they are kept now, and written,
        // and then copied into the browser's storage, once no input the page queued while
        // the program was busy is left to take (that input goes first).
        SaveAtRest(false);
        for (;;) {
            if (DeliverQueued()) return;
            if (SaveAtRest(true)) korvane_persist(DataFolder());
            if (rest_timer::ReportIfDue(Now())) return;  // a tooltip may have come up
            const int64_t remaining = rest_timer::Remaining(Now());
            korvane_wait(static_cast<int32_t>(remaining < 0 ? -1 : remaining));
        }
    }

    void Sleep(uint32_t milliseconds) override {
        Present(ComposeScreen());
        korvane_pause(static_cast<int32_t>(milliseconds));
        // What the player did meanwhile is handed over now, while the windows are still the
        // ones the player saw: a tap during a pop must not answer a dialog that comes later.
        DeliverQueued();
    }

    uint32_t TickCount() override { return static_cast<uint32_t>(Now()); }

    uint32_t Random() override { return korvane_random(); }

    // A sound file by name, made the first time it is asked for and kept by the page.
    bool PlaySound(const char16_t* name, bool isDefaultSound) override {
        if (isDefaultSound) name = u"default.wav";
        const std::string file = Narrow(name);
        if (file.empty()) return false;
        if (korvane_has_sound(file.c_str()) == 0) {
            const std::vector<int16_t> samples = sounds.samples(file.c_str());
            if (samples.empty()) return false;
            korvane_add_sound(file.c_str(), samples.data(), static_cast<int32_t>(samples.size()),
                              sounds.sampleRate);
        }
        return korvane_play_sound(file.c_str()) != 0;
    }

    bool OpenDocument(const char16_t* name) override {
        const std::string file = Narrow(name);
        return !file.empty() && korvane_open_document(file.c_str()) != 0;
    }

    void Raise() override {}

    void Trace(const TraceEvent& event) override { pacing::Observe(event, *this); }

    void Report(const char* line) override { korvane_report(line); }

    SoundSource sounds{};
};

WebBackend backend;

}  // namespace

void Start(const char* saveFileName, uint32_t saveFileSize, SoundSource sounds) {
    // The device folder "\Windows\" is /data/korvane in the page's memory; the page keeps
    // its files in the browser's storage and puts them back here before the game reads them.
    setenv("XDG_DATA_HOME", "/data", 1);
    korvane_restore(DataFolder(), saveFileName, saveFileSize);
    const auto addKey = [](const char* code, UINT virtualKey) {
        korvane_add_key(code, static_cast<int32_t>(virtualKey), ReachMask(virtualKey, false),
                        ReachMask(virtualKey, true));
    };
    for (const KeyName& key : kKeys) addKey(key.code, key.virtualKey);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const char code[] = {'K', 'e', 'y', letter, 0};
        addKey(code, static_cast<UINT>(letter));
    }
    HostEvent viewport{};
    korvane_viewport(&viewport);
    Place(viewport);
    pen::Reset();
    backend.sounds = sounds;
    SetBackend(&backend);
}

void Stop() {
    korvane_persist(DataFolder());  // what the program saved at its end
    // The screen as the program left it: a menu it closed on the way out is gone.
    backend.Present(ComposeScreen());
    SetBackend(nullptr);
    korvane_ended();
}

}  // namespace plat::web

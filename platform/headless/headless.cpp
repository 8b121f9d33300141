// The headless back end: a scripted host for tests.
#include "platform/headless/headless.h"
#include "platform/headless/single_copy.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>

namespace plat::headless {

namespace {

// One scripted input. The kind decides which other fields WaitForInput reads: Tap, PenDown and
// PenUp use x and y, Key uses key and modifiers, Activate uses active, Then uses action, and Close
// uses none. The script functions further down fill the fields by position, so a change in their
// order must be made there too.
struct Step {
    enum class Kind { Tap, PenDown, PenUp, Key, Close, Activate, Then };
    Kind kind;
    int32_t x = 0;
    int32_t y = 0;
    UINT key = 0;
    uint32_t modifiers = 0;
    bool active = false;
    std::function<void()> action;
};

// Two queues drive a test: WaitForInput takes one step of script for each wait, and Sleep takes
// one entry of duringPauses for each pause. What the program does comes back through Present,
// Trace and Report, which the free functions below expose to the test.
class HeadlessBackend final : public Backend {
public:
    std::deque<Step> script;
    std::deque<std::function<void()>> duringPauses;
    size_t presentCount = 0;
    // The two pictures are allocated once and only overwritten, so references from FirstPresented
    // and LastPresented stay valid across Install, though their contents change.
    std::unique_ptr<Screen> firstPresented = std::make_unique<Screen>();
    std::unique_ptr<Screen> lastPresented = std::make_unique<Screen>();
    // Never empty, because Random indexes it without a check; SetRandom and Install both keep it
    // so.
    std::vector<uint32_t> randomValues{0x12345678};
    size_t randomNext = 0;
    uint32_t clock = 0;
    std::vector<LogEntry> log;
    std::vector<std::string> reports;
    bool logging = true;
    std::map<std::u16string, bool> soundAvailable;
    std::function<void(const TraceEvent&)> watcher;

    void Present(const Screen& screen) override {
        // The count goes up with logging on or off, and the old value 0 marks the first picture
        // after Install.
        if (presentCount++ == 0) *firstPresented = screen;
        if (logging) *lastPresented = screen;
    }

    void WaitForInput() override {
        // Each step of the script comes to a program that has been waiting for it.
        SaveAtRest(false);
        SaveAtRest(true);
        if (script.empty()) {
            throw WouldBlock(
                "the message loop would wait for input, but the test's script has no steps left");
        }
        // The step leaves the queue before it runs, so an action that adds steps or enters another
        // message loop finds the following step at the front, not this one again.
        Step step = std::move(script.front());
        script.pop_front();
        switch (step.kind) {
        // Both halves of a tap happen within one wait. Separate PenDown and PenUp steps let the
        // message loop run in between, as a drag or a held pen needs.
        case Step::Kind::Tap:
            input::PenDown(step.x, step.y);
            input::PenUp(step.x, step.y);
            break;
        case Step::Kind::PenDown:
            input::PenDown(step.x, step.y);
            break;
        case Step::Kind::PenUp:
            input::PenUp(step.x, step.y);
            break;
        case Step::Kind::Key:
            input::KeyDown(step.key, step.modifiers);
            break;
        case Step::Kind::Close:
            input::CloseRequest();
            break;
        case Step::Kind::Activate:
            input::Activate(step.active);
            break;
        case Step::Kind::Then:
            // Calling an empty std::function would throw; an empty action still uses up its step
            // and its wait.
            if (step.action) step.action();
            break;
        }
    }

    void Sleep(uint32_t milliseconds) override {
        // No real time passes. The clock moves before the action runs, so the action already sees
        // the time at the end of the pause.
        clock += milliseconds;
        if (duringPauses.empty()) return;
        // Taken off the queue first, so that a pause inside the action gets the next entry.
        const std::function<void()> action = std::move(duringPauses.front());
        duringPauses.pop_front();
        if (action) action();
    }
    uint32_t TickCount() override { return clock; }

    uint32_t Random() override {
        const uint32_t v = randomValues[randomNext];
        // The index stops at the last value: {5, 9} gives 5, 9, 9 and so on.
        if (randomNext + 1 < randomValues.size()) ++randomNext;
        return v;
    }

    bool PlaySound(const char16_t* name, bool) override {
        const auto found = soundAvailable.find(name);
        // A name without an entry counts as available, so a test need only name the sounds it
        // wants missing.
        return found == soundAvailable.end() || found->second;
    }

    bool OpenDocument(const char16_t*) override { return true; }
    void Raise() override {}
    bool OtherCopyRunning() override { return OtherCopyPretended(); }
    bool RaiseOtherCopy() override { return AskOtherCopyToRaise(); }

    // Kept for the tests to read, not printed: a test's output stays its own.
    void Report(const char* line) override {
        if (logging) reports.emplace_back(line);
    }

    void Trace(const TraceEvent& e) override {
        // The watcher runs before the entry is added, so Log() does not yet hold this event when
        // it looks.
        if (watcher) watcher(e);
        if (!logging) return;
        // The text is copied into the entry, and a null text becomes an empty string.
        log.push_back(LogEntry{e.kind, e.hwnd, e.a, e.b, e.c, e.d, e.e,
                               e.text != nullptr ? std::u16string(e.text) : std::u16string(),
                               e.fromPaint});
    }
};

HeadlessBackend& The() {
    static HeadlessBackend backend;
    return backend;
}

void Add(Step step) { The().script.push_back(std::move(step)); }

}  // namespace

// The one back end object is reused by successive tests, so each field is reset by hand here; a
// new field needs its own line or its value leaks into the next test.
void Install() {
    ResetWindowSystem();
    HeadlessBackend& b = The();
    b.script.clear();
    b.duringPauses.clear();
    b.presentCount = 0;
    std::fill(std::begin(b.firstPresented->pixels), std::end(b.firstPresented->pixels), 0u);
    std::fill(std::begin(b.lastPresented->pixels), std::end(b.lastPresented->pixels), 0u);
    b.randomValues = {0x12345678};
    b.randomNext = 0;
    b.clock = 0;
    b.log.clear();
    b.reports.clear();
    b.logging = true;
    b.soundAvailable.clear();
    b.watcher = nullptr;
    ForgetOtherCopy();
    SetBackend(&b);
}

void Tap(int32_t x, int32_t y) { Add({Step::Kind::Tap, x, y, 0, 0, false, {}}); }
void PenDown(int32_t x, int32_t y) { Add({Step::Kind::PenDown, x, y, 0, 0, false, {}}); }
void PenUp(int32_t x, int32_t y) { Add({Step::Kind::PenUp, x, y, 0, 0, false, {}}); }
void Key(UINT virtualKey, uint32_t modifiers) { Add({Step::Kind::Key, 0, 0, virtualKey, modifiers, false, {}}); }
void Close() { Add({Step::Kind::Close, 0, 0, 0, 0, false, {}}); }
void Activate(bool active) { Add({Step::Kind::Activate, 0, 0, 0, 0, active, {}}); }
void Then(std::function<void()> action) { Add({Step::Kind::Then, 0, 0, 0, 0, false, std::move(action)}); }
size_t PendingSteps() { return The().script.size(); }
void WhilePaused(std::function<void()> action) { The().duringPauses.push_back(std::move(action)); }
size_t PendingPauseActions() { return The().duringPauses.size(); }
void OnEachTrace(std::function<void(const TraceEvent&)> watcher) { The().watcher = std::move(watcher); }

void SetRandom(std::vector<uint32_t> values) {
    // An empty list falls back to the default value, which keeps Random's index valid.
    if (values.empty()) values = {0x12345678};
    The().randomValues = std::move(values);
    The().randomNext = 0;
}

// This is the live log, not a copy: later events may move its entries, and ClearLog or Install
// empties it.
const std::vector<LogEntry>& Log() { return The().log; }
// The clock, the present count and the script stay as they are, so VirtualTime goes on while
// Sleeps starts afresh.
void ClearLog() {
    The().log.clear();
    The().reports.clear();
}
const std::vector<std::string>& Reports() { return The().reports; }
void SetLogging(bool on) { The().logging = on; }

// Built from the log, so pauses made while logging was off are absent although the clock counted
// them.
std::vector<uint32_t> Sleeps() {
    std::vector<uint32_t> out;
    for (const LogEntry& e : The().log) {
        // The log field is signed; the cast restores large values, so a stored -1 reads as
        // 4294967295.
        if (e.kind == TraceEvent::Kind::Sleep) out.push_back(static_cast<uint32_t>(e.a));
    }
    return out;
}

std::vector<std::u16string> Sounds() {
    std::vector<std::u16string> out;
    for (const LogEntry& e : The().log) {
        // Sound events with b equal to 0 are left out, as they count as not played.
        if (e.kind == TraceEvent::Kind::Sound && e.b != 0) out.push_back(e.text);
    }
    return out;
}

std::vector<std::u16string> Documents() {
    std::vector<std::u16string> out;
    for (const LogEntry& e : The().log) {
        if (e.kind == TraceEvent::Kind::Document) out.push_back(e.text);
    }
    return out;
}

std::vector<std::u16string> StatusTexts(int32_t part) {
    std::vector<std::u16string> out;
    for (const LogEntry& e : The().log) {
        if (e.kind == TraceEvent::Kind::Status && e.a == part) out.push_back(e.text);
    }
    return out;
}

uint32_t VirtualTime() { return The().clock; }

void SetSoundAvailable(const std::u16string& name, bool available) {
    The().soundAvailable[name] = available;
}

const Screen& ScreenNow() { return ComposeScreen(); }
size_t PresentCount() { return The().presentCount; }
const Screen& FirstPresented() { return *The().firstPresented; }
const Screen& LastPresented() { return *The().lastPresented; }

// ---------------------------------------------------------------------------------------
// PNG

namespace {

struct FileCloser {
    // unique_ptr does not call its deleter on null, so a failed fopen never reaches fclose.
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool SavePng(const Screen& screen, const std::string& path) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Covers both failures, since info stays null when png is null; libpng's destroy call accepts
    // that null.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Made before setjmp because a libpng error jumps back without running destructors of objects
    // created later.
    std::vector<png_byte> row(kScreenWidth * 3);
    // With no error handler given, libpng reports a fatal error by jumping here, where setjmp then
    // returns nonzero.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < kScreenHeight; ++y) {
        for (int32_t x = 0; x < kScreenWidth; ++x) {
            const uint32_t p = screen.At(x, y);
            // A pixel is 0xRRGGBB and each cast keeps the low 8 bits: 0x12AB34 is written as 0x12,
            // 0xAB, 0x34.
            row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(p >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may fail to reach the disk only now, and the deleter drops fclose's result,
    // so the flush decides success.
    return std::fflush(file.get()) == 0;
}

// The caller's screen is written only after the whole picture has been decoded, so a failed load
// leaves it unchanged.
bool LoadPng(const std::string& path, Screen* screen) {
    if (screen == nullptr) return false;
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Everything libpng may jump over is made before the jump point.
    std::vector<png_byte> pixels(static_cast<size_t>(kScreenWidth) * 3 * kScreenHeight);
    std::vector<png_bytep> rows(kScreenHeight);
    for (int32_t y = 0; y < kScreenHeight; ++y) {
        // The rows point into the single pixels block, which must not be resized from here on. At
        // a width of 240, row 2 starts at byte 1440.
        rows[static_cast<size_t>(y)] = &pixels[static_cast<size_t>(y) * kScreenWidth * 3];
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    // The buffer has exactly the screen's size, so any other picture is refused before a row is
    // read.
    if (png_get_image_width(png, info) != static_cast<png_uint_32>(kScreenWidth) ||
        png_get_image_height(png, info) != static_cast<png_uint_32>(kScreenHeight)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Whatever the file's format, read it as 8-bit RGB.
    png_set_expand(png);
    png_set_strip_16(png);
    // Expanding can turn transparency information into an alpha channel, which is dropped here to
    // leave three bytes a pixel.
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    // Applies the conversions to info; the row size checked next would otherwise still describe
    // the file's own format.
    png_read_update_info(png, info);
    // A longer row would make png_read_image write past its place in the buffer.
    if (png_get_rowbytes(png, info) != kScreenWidth * 3) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    for (size_t i = 0; i < static_cast<size_t>(kScreenWidth) * kScreenHeight; ++i) {
        // The reverse of SavePng's split: 0x12, 0xAB, 0x34 become 0x0012AB34, with the top byte
        // zero.
        screen->pixels[i] = (uint32_t{pixels[i * 3]} << 16) | (uint32_t{pixels[i * 3 + 1]} << 8) |
                            pixels[i * 3 + 2];
    }
    return true;
}

std::string CompareWithGolden(const Screen& screen, const std::string& goldenPath) {
    const std::string actualPath = goldenPath + ".actual.png";
    // Only the variable's presence counts, so even a value of 0 rewrites the golden file.
    if (std::getenv("KORVANE_REBASELINE") != nullptr) {
        if (!SavePng(screen, goldenPath)) return "cannot write the golden file " + goldenPath;
        // Removes the picture left by an earlier mismatch; it is no matter if there is none.
        std::remove(actualPath.c_str());
        return "";
    }
    auto golden = std::make_unique<Screen>();
    // A missing, unreadable or wrongly sized golden fails the comparison, so a new picture has to
    // be accepted deliberately.
    if (!LoadPng(goldenPath, golden.get())) {
        SavePng(screen, actualPath);
        return "no readable 240 x 320 golden picture at " + goldenPath +
               " (the screen was written to " + actualPath +
               "; set KORVANE_REBASELINE=1 to accept it)";
    }
    int32_t differing = 0;
    // Starts inside out so the first differing pixel sets all four sides: (5, 7) gives left and
    // right 5, top and bottom 7. Right and bottom are inclusive, unlike the usual RECT.
    RECT box{kScreenWidth, kScreenHeight, -1, -1};
    for (int32_t y = 0; y < kScreenHeight; ++y) {
        for (int32_t x = 0; x < kScreenWidth; ++x) {
            // The whole 32-bit value is compared, and LoadPng leaves the top byte zero, so screen
            // pixels must have it zero to match.
            if (screen.At(x, y) == golden->At(x, y)) continue;
            ++differing;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                   std::max(box.bottom, y)};
        }
    }
    if (differing == 0) {
        std::remove(actualPath.c_str());
        return "";
    }
    SavePng(screen, actualPath);
    char first[160];
    std::snprintf(first, sizeof first, "first at (%d, %d): 0x%06X, golden 0x%06X", box.left, box.top,
                  static_cast<unsigned>(screen.At(box.left, box.top)),
                  static_cast<unsigned>(golden->At(box.left, box.top)));
    return std::to_string(differing) + " pixels differ from " + goldenPath + " within x " +
           std::to_string(box.left) + ".." + std::to_string(box.right) + ", y " + std::to_string(box.top) +
           ".." + std::to_string(box.bottom) + "; " + first + " (actual picture: " + actualPath + ")";
}

std::string Utf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        // Joins a high surrogate with the low one after it; the length is tested before looking
        // ahead. An unpaired surrogate is not replaced but encoded as three bytes below.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // 0xD83D, 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The increment skips the low
            // half, so it is not encoded again.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes for 0x80 to 0x7FF: 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes up to 0xFFFF: 0x20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Four bytes, reached only by joined pairs: 0x1F600 becomes F0 9F 98 80.
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace plat::headless

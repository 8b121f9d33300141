// Small services: the back end seam, time and chance, text formatting, sound, the input
// panel, the help viewer, lines for the host, the emergency save and the save at rest.
#include "platform/system/system.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

namespace plat {

namespace {

Backend* backend = nullptr;
void (*emergencySave)() = nullptr;
void (*keepAtRest)() = nullptr;
bool (*writeAtRest)() = nullptr;

// The program's one generator: a 64-bit linear congruential step, the top 31 bits returned,
// so every machine deals the same boards from the same seed.
constexpr uint64_t kRandMultiplier = 6364136223846793005ULL;
constexpr uint64_t kRandIncrement = 1442695040888963407ULL;
uint64_t randState = 1;

constexpr size_t kFormatCapacity = 1024;  // characters, the terminator included

}  // namespace

void SetBackend(Backend* b) { backend = b; }
Backend* GetBackend() { return backend; }

void TraceToBackend(const TraceEvent& event) {
    if (backend != nullptr) backend->Trace(event);
}

void ResetSystem() { randState = 1; }

// ---------------------------------------------------------------------------------------
// Time and chance

DWORD GetTickCount() { return backend != nullptr ? backend->TickCount() : 0; }

DWORD Random() { return backend != nullptr ? backend->Random() : 0; }

void srand(UINT seed) { randState = seed; }

int32_t rand() {
    randState = randState * kRandMultiplier + kRandIncrement;
    return static_cast<int32_t>(randState >> 33);
}

// ---------------------------------------------------------------------------------------
// Text

int32_t wsprintfW(LPWSTR buffer, LPCWSTR format, ...) {
    if (buffer == nullptr) return 0;
    size_t n = 0;
    auto put = [&](char16_t c) {
        if (n + 1 < kFormatCapacity) buffer[n++] = c;
    };
    auto putNumber = [&](bool negative, uint64_t magnitude) {
        char16_t digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char16_t>(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (negative) put(u'-');
        while (count > 0) put(digits[--count]);
    };
    va_list args;
    va_start(args, format);
    for (LPCWSTR p = format; p != nullptr && *p != 0; ++p) {
        if (*p != u'%') {
            put(*p);
            continue;
        }
        const LPCWSTR start = p++;
        if (*p == u'l') ++p;  // the handheld's long is 32 bits: %ld is %d
        switch (*p) {
        case u'd':
        case u'i': {
            const int64_t v = va_arg(args, int32_t);
            putNumber(v < 0, static_cast<uint64_t>(v < 0 ? -v : v));
            break;
        }
        case u'u':
            putNumber(false, va_arg(args, uint32_t));
            break;
        case u's': {
            LPCWSTR s = va_arg(args, LPCWSTR);
            for (s = s != nullptr ? s : u"(null)"; *s != 0; ++s) put(*s);
            break;
        }
        case u'%':
            put(u'%');
            break;
        default:
            // Not a conversion we know: shown as written, no argument taken.
            for (LPCWSTR q = start; q <= p && *q != 0; ++q) put(*q);
            if (*p == 0) --p;
            break;
        }
    }
    va_end(args);
    buffer[n] = 0;
    return static_cast<int32_t>(n);
}

// ---------------------------------------------------------------------------------------
// Sound, input panel, help viewer

// A name that is not a plain file name is a sound file that is not there: the back end
// never sees it, and the default sound plays in its place unless the caller says not to.
BOOL sndPlaySoundW(LPCWSTR soundName, UINT flags) {
    if (backend == nullptr || soundName == nullptr) return FALSE;
    bool played = !PlainFileName(soundName).empty() && backend->PlaySound(soundName, false);
    TraceToBackend(TraceEvent{TraceEvent::Kind::Sound, nullptr, static_cast<int32_t>(flags), played ? 1 : 0,
                              0, 0, 0, soundName, false});
    if (!played && (flags & SND_NODEFAULT) == 0) {
        played = backend->PlaySound(u"default", true);
        TraceToBackend(TraceEvent{TraceEvent::Kind::Sound, nullptr, static_cast<int32_t>(flags),
                                  played ? 1 : 0, 0, 0, 0, u"default", false});
    }
    return played ? TRUE : FALSE;
}

// The desktop has no input panel: it is always found down, and lowering it does nothing.
BOOL SHSipInfo(UINT action, UINT /*param*/, void* info, UINT /*winIni*/) {
    switch (action) {
    case SPI_GETSIPINFO: {
        auto* sip = static_cast<SIPINFO*>(info);
        if (sip == nullptr) return FALSE;
        sip->fdwFlags &= ~SIPF_ON;
        sip->rcVisibleDesktop = {0, 0, kScreenWidth, kScreenHeight};
        sip->rcSipRect = {0, kScreenHeight, kScreenWidth, kScreenHeight};
        return TRUE;
    }
    case SPI_SETSIPINFO:
        return TRUE;
    default:
        return FALSE;
    }
}

// Only the help viewer can be started, and only for a document of the program's own: a
// plain file name, opened by the back end with the desktop's viewer.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, SECURITY_ATTRIBUTES*,
                    SECURITY_ATTRIBUTES*, BOOL, DWORD, LPVOID, LPCWSTR, STARTUPINFOW*,
                    PROCESS_INFORMATION*) {
    if (backend == nullptr || applicationName == nullptr || commandLine == nullptr) return FALSE;
    if (std::u16string_view(applicationName) != u"peghelp.exe") return FALSE;
    const std::u16string_view command(commandLine);
    constexpr std::u16string_view prefix = u"file:";
    if (command.substr(0, prefix.size()) != prefix) return FALSE;
    const std::u16string document(command.substr(prefix.size()));
    if (PlainFileName(document).empty()) return FALSE;
    if (!backend->OpenDocument(document.c_str())) return FALSE;
    TraceToBackend(TraceEvent{TraceEvent::Kind::Document, nullptr, 0, 0, 0, 0, 0, document.c_str(), false});
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// Lines for the host, the emergency save, the save at rest

void Backend::Report(const char* line) { std::fprintf(stderr, "korvane: %s\n", line); }

void ReportToHost(const char* line) {
    if (backend != nullptr) {
        backend->Report(line);
    } else {
        std::fprintf(stderr, "korvane: %s\n", line);
    }
}

// The program's lines are plain ASCII; anything else shows as '?'.
void OutputDebugStringW(LPCWSTR text) {
    if (text == nullptr) return;
    std::string line;
    for (LPCWSTR p = text; *p != 0; ++p) line += *p < 0x80 ? static_cast<char>(*p) : '?';
    ReportToHost(line.c_str());
}

void SetEmergencySave(void (*routine)()) { emergencySave = routine; }

void RunEmergencySave() {
    if (emergencySave != nullptr) emergencySave();
}

void SetRestingSave(void (*keep)(), bool (*write)()) {
    keepAtRest = keep;
    writeAtRest = write;
}

bool SaveAtRest(bool writeFile) {
    if (!writeFile) {
        if (keepAtRest != nullptr) keepAtRest();
        return false;
    }
    return writeAtRest != nullptr && writeAtRest();
}

}  // namespace plat

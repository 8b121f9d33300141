/*
 * Keeps the window's scale and full-screen state in a small key=value text file, and works out the
 * scale and position to open with. Loading passes the file's text to the parser and falls back to
 * default settings when the file cannot be used; saving formats the settings into a new file that
 * then replaces the old one.
 */
#include "platform/sdl/window_settings.h"

#include "platform/backend.h"
#include "platform/shared/screen_placement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

namespace plat::sdl {

namespace {

// Far more than the file ever holds: anything larger is not ours.
constexpr size_t kMaxFileSize = 4096;
// The scale when the display's size is not known: twice the device screen, as before there
// was a choice.
constexpr int32_t kScaleWithoutDisplay = 2;

bool ParseNumber(std::string_view text, int32_t low, int32_t high, int32_t* value) {
    int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be the number: "3" passes, while "3x" stops short of the end and fails,
    // as does a carriage return after the digit.
    if (error != std::errc() || end != text.data() + text.size() || number < low || number > high) {
        return false;
    }
    *value = number;
    return true;
}

void Report(const std::string& what, const std::string& path) {
    ReportToHost((what + " " + path + ": " + std::strerror(errno)).c_str());
}

}  // namespace

WindowSettings ParseWindowSettings(const std::string& text) {
    WindowSettings settings;
    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) return {};
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        int32_t number = 0;
        if (key == "scale" && ParseNumber(value, 1, kMaxRememberedScale, &number)) {
            settings.scale = number;
        } else if (key == "fullscreen" && ParseNumber(value, 0, 1, &number)) {
            settings.fullscreen = number == 1;
        } else {
            // One bad line discards the values already read too: "scale=3" followed by an unknown
            // key gives the defaults. A key added to FormatWindowSettings must therefore be added
            // here.
            return {};
        }
    }
    return settings;
}

std::string FormatWindowSettings(const WindowSettings& settings) {
    std::string text = "# Korvane's window as it was last left; without this file it starts afresh.\n";
    // The parser would refuse an out-of-range scale and drop the full-screen state with it, so
    // such a scale is left out.
    if (settings.scale >= 1 && settings.scale <= kMaxRememberedScale) {
        text += "scale=" + std::to_string(settings.scale) + "\n";
    }
    text += settings.fullscreen ? "fullscreen=1\n" : "fullscreen=0\n";
    return text;
}

std::string WindowSettingsPath() {
    const std::string folder = UserFolder("XDG_CONFIG_HOME", ".config");
    return folder.empty() ? folder : folder + "/window.conf";
}

WindowSettings LoadWindowSettings(const std::string& path) {
    if (path.empty()) return {};
    // Never waits on opening (a FIFO in its place) and reads only a regular file.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat info {};
    std::string text;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<size_t>(info.st_size) <= kMaxFileSize) {
        // The extra byte reveals a file that grew after fstat: a total of 4097 leaves text empty,
        // which parses to the defaults.
        char buffer[kMaxFileSize + 1];
        size_t total = 0;
        ssize_t n = 0;
        while (total < sizeof buffer && (n = read(fd, buffer + total, sizeof buffer - total)) > 0) {
            total += static_cast<size_t>(n);
        }
        if (n >= 0 && total <= kMaxFileSize) text.assign(buffer, total);
    }
    close(fd);
    return ParseWindowSettings(text);
}

bool SaveWindowSettings(const std::string& path, const WindowSettings& settings) {
    if (path.empty()) return false;
    const size_t slash = path.rfind('/');
    // The temporary file shares the target's folder because rename cannot cross file systems.
    // Without a slash in the path, npos + 1 wraps to 0 and the prefix is empty.
    std::string temporary = path.substr(0, slash + 1) + ".window.conf.XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        Report("cannot save the window's size in", path);
        return false;
    }
    const std::string text = FormatWindowSettings(settings);
    // A short write counts as failure, so a truncated file is not renamed over the old settings.
    // mkostemp gives access to the owner alone, hence the fchmod.
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                         fchmod(fd, 0644) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
        Report("cannot save the window's size in", path);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

int32_t ChooseWindowScale(int32_t usableWidth, int32_t usableHeight, int32_t remembered) {
    const bool known = usableWidth > 0 && usableHeight > 0;
    // A remembered scale yields to the present display: 5 becomes 3 where LargestScale gives 3.
    // Anything below 1 counts as nothing remembered.
    if (remembered >= 1) {
        return known ? std::min(remembered, shared::LargestScale(usableWidth, usableHeight))
                     : std::min(remembered, kMaxRememberedScale);
    }
    return known ? shared::StartScale(usableWidth, usableHeight) : kScaleWithoutDisplay;
}

int32_t WindowStart(int32_t usableStart, int32_t usableLength, int32_t windowLength) {
    // Start 100, usable length 1000 and window 600 give 300, the centre. A window of 1200 starts
    // at 100, so only its far end sticks out.
    return usableStart + std::max(0, (usableLength - windowLength) / 2);
}

}  // namespace plat::sdl

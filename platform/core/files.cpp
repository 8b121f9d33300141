// The handheld's file calls over POSIX files, for the one folder the game keeps data in.
//
// The device folder "\Windows\" is the program's data folder on the host (DataFolder);
// nothing outside it can be named. Writing with CREATE_ALWAYS never touches the old file
// until the new one is complete: the bytes go to a fresh temporary file beside it, and
// CloseHandle puts that file in place with one rename only if every write went through in
// full. A save that fails or is cut short therefore leaves the last good file as it was.
#include "platform/backend.h"
#include "platform/platform.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

constexpr char16_t kDeviceFolder[] = u"\\Windows\\";
constexpr size_t kDeviceFolderLength = sizeof kDeviceFolder / sizeof kDeviceFolder[0] - 1;
// Longer names are nothing the game uses; the limit keeps every host path well short of
// PATH_MAX together with the folder.
constexpr size_t kMaxNameLength = 64;
// The game holds at most two files open at once (a copy reads one and writes another).
constexpr size_t kMaxOpenFiles = 4;

struct OpenFile {
    bool used = false;
    bool writing = false;
    bool failed = false;  // a write went wrong: the temporary file must not replace the target
    int fd = -1;
    std::string tempPath;    // writing only
    std::string targetPath;  // writing only
};

std::array<OpenFile, kMaxOpenFiles> openFiles;

std::string dataFolder;

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// mkdir -p, with the folders it makes private to the user.
bool MakeFolders(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string parent = path.substr(0, slash);
        if (mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

char ToLowerAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char>(c - u'A' + 'a') : static_cast<char>(c);
}

// A plain name: letters, digits, '.', '-' and '_', not starting with '.', so it can hold no
// separator, no "..", and never names one of our own hidden temporary files.
bool IsPlainNameChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'.' || c == u'-' || c == u'_';
}

// The host path of a device path inside "\Windows\", or an empty string when the name is
// not one we accept or there is no data folder.
std::string HostPath(LPCWSTR deviceName) {
    if (deviceName == nullptr) return {};
    for (size_t i = 0; i < kDeviceFolderLength; ++i) {
        if (ToLowerAscii(deviceName[i]) != ToLowerAscii(kDeviceFolder[i])) return {};
    }
    LPCWSTR name = deviceName + kDeviceFolderLength;
    std::string result;
    for (size_t i = 0; name[i] != 0; ++i) {
        if (i >= kMaxNameLength || !IsPlainNameChar(name[i])) return {};
        result += static_cast<char>(name[i]);
    }
    if (result.empty() || result[0] == '.') return {};
    const char* folder = DataFolder();
    if (folder[0] == 0) return {};
    return std::string(folder) + "/" + result;
}

OpenFile* FindOpen(HANDLE handle) {
    for (OpenFile& file : openFiles) {
        if (file.used && static_cast<HANDLE>(&file) == handle) return &file;
    }
    return nullptr;
}

OpenFile* FreeSlot() {
    for (OpenFile& file : openFiles) {
        if (!file.used) return &file;
    }
    return nullptr;
}

HANDLE OpenForReading(const std::string& path) {
    OpenFile* slot = FreeSlot();
    if (slot == nullptr) return INVALID_HANDLE_VALUE;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    *slot = OpenFile{};
    slot->used = true;
    slot->fd = fd;
    return slot;
}

HANDLE CreateForWriting(const std::string& path) {
    OpenFile* slot = FreeSlot();
    if (slot == nullptr) return INVALID_HANDLE_VALUE;
    // Hidden, so no device name can reach it; mkostemp opens it O_EXCL with mode 0600.
    size_t slash = path.rfind('/');
    std::string temp = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    *slot = OpenFile{};
    slot->used = true;
    slot->writing = true;
    slot->fd = fd;
    slot->tempPath = temp;
    slot->targetPath = path;
    return slot;
}

// The rename is only durable once the folder itself is on disk; a failure here loses
// nothing that a crash right after the save would not.
void SyncFolderOf(const std::string& path) {
    std::string folder = path.substr(0, path.rfind('/'));
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

const char* DataFolder() {
    // Read afresh each time: tests point XDG_DATA_HOME at a folder of their own.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (IsAbsolute(xdg)) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!IsAbsolute(home)) {
            const passwd* user = getpwuid(getuid());
            home = user != nullptr ? user->pw_dir : nullptr;
        }
        if (!IsAbsolute(home)) {
            dataFolder.clear();
            return dataFolder.c_str();
        }
        base = std::string(home) + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    dataFolder = (base == "/" ? std::string() : base) + "/korvane";
    if (!MakeFolders(dataFolder)) dataFolder.clear();
    return dataFolder.c_str();
}

HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD /*shareMode*/,
                   SECURITY_ATTRIBUTES* /*securityAttributes*/, DWORD creationDisposition,
                   DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/) {
    std::string path = HostPath(fileName);
    if (path.empty()) return INVALID_HANDLE_VALUE;
    if (access == GENERIC_READ && creationDisposition == OPEN_EXISTING) {
        return OpenForReading(path);
    }
    if (access == GENERIC_WRITE && creationDisposition == CREATE_ALWAYS) {
        return CreateForWriting(path);
    }
    return INVALID_HANDLE_VALUE;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead,
              OVERLAPPED* /*overlapped*/) {
    if (bytesRead != nullptr) *bytesRead = 0;
    OpenFile* file = FindOpen(handle);
    if (file == nullptr || file->writing || (buffer == nullptr && bytesToRead > 0)) return FALSE;
    auto* bytes = static_cast<char*>(buffer);
    DWORD done = 0;
    while (done < bytesToRead) {
        size_t chunk = std::min<size_t>(bytesToRead - done, SSIZE_MAX);
        ssize_t n = read(file->fd, bytes + done, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (bytesRead != nullptr) *bytesRead = done;
            return FALSE;
        }
        if (n == 0) break;  // end of file: a short read, not an error
        done += static_cast<DWORD>(n);
    }
    if (bytesRead != nullptr) *bytesRead = done;
    return TRUE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, DWORD* bytesWritten,
               OVERLAPPED* /*overlapped*/) {
    if (bytesWritten != nullptr) *bytesWritten = 0;
    OpenFile* file = FindOpen(handle);
    if (file == nullptr || !file->writing) return FALSE;
    if (buffer == nullptr && bytesToWrite > 0) {
        file->failed = true;
        return FALSE;
    }
    const auto* bytes = static_cast<const char*>(buffer);
    DWORD done = 0;
    while (done < bytesToWrite) {
        size_t chunk = std::min<size_t>(bytesToWrite - done, SSIZE_MAX);
        ssize_t n = write(file->fd, bytes + done, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            file->failed = true;
            if (bytesWritten != nullptr) *bytesWritten = done;
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (bytesWritten != nullptr) *bytesWritten = done;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    OpenFile* file = FindOpen(handle);
    if (file == nullptr) return FALSE;
    bool ok = true;
    if (file->writing) {
        ok = !file->failed && fsync(file->fd) == 0;
        ok = close(file->fd) == 0 && ok;
        ok = ok && rename(file->tempPath.c_str(), file->targetPath.c_str()) == 0;
        if (ok) {
            SyncFolderOf(file->targetPath);
        } else {
            unlink(file->tempPath.c_str());
        }
    } else {
        close(file->fd);
    }
    *file = OpenFile{};
    return ok ? TRUE : FALSE;
}

}  // namespace plat

// The handheld's file calls over POSIX files, for the one folder the game keeps data in.
//
// The device folder "\Windows\" is the program's data folder on the host (DataFolder);
// nothing outside it can be named. Writing with CREATE_ALWAYS never touches the old file
// until the new one is complete: the bytes go to a fresh temporary file beside it, and
// CloseHandle puts that file in place with one rename only if every write went through in
// full. A save that fails or is cut short therefore leaves the last good file as it was.
// Only regular files are opened, and opening never waits (a FIFO would wait for a writer).
// Failures the host explains (no space, no permission, an I/O error) are reported to it in
// one line each; a missing file is not a failure worth a line.
#include "platform/backend.h"
#include "platform/platform.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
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
    int writeError = 0;  // errno of a write that went wrong: the temporary file must not replace the target
    int fd = -1;
    std::string tempPath;  // writing only
    std::string path;      // the file read, or the one a write replaces
};

std::array<OpenFile, kMaxOpenFiles> openFiles;

std::string dataFolder;
DWORD lastError = 0;
int dataLockFd = -1;
// The name of the data folder's lock: hidden, so no device name reaches it.
constexpr char kLockName[] = ".korvane.lock";
// A temporary file's name ends in a dot and this many letters or digits (mkostemp's).
constexpr size_t kTemporarySuffixLength = 6;

// Records the error of a failed call for GetLastError; returns FALSE for the caller.
BOOL Fail(DWORD error) {
    lastError = error;
    return FALSE;
}

DWORD ErrorOf(int hostError) {
    switch (hostError) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// The game saves as it goes: a failure that lasts (a read-only folder) is told once, not at
// every save that meets it again; once a write goes through, it would be told anew.
std::string lastReport;

void Report(const char* what, const std::string& path, const char* reason) {
    const std::string line = std::string(what) + " " + path + ": " + reason;
    if (line == lastReport) return;
    lastReport = line;
    ReportToHost(line.c_str());
}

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
    const std::u16string_view name(deviceName + kDeviceFolderLength);
    if (name.size() > kMaxNameLength) return {};
    const std::string result = PlainFileName(name);
    if (result.empty()) return {};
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

HANDLE CannotRead(const std::string& path, int hostError, const char* reason) {
    lastError = ErrorOf(hostError);
    if (hostError != ENOENT) Report("cannot read", path, reason);
    return INVALID_HANDLE_VALUE;
}

// A FIFO, a device, a folder: none of them is a file the game wrote, and opening one could
// wait for good or do something to the device, so they are refused before they are opened.
HANDLE OpenForReading(const std::string& path) {
    OpenFile* slot = FreeSlot();
    if (slot == nullptr) return CannotRead(path, EMFILE, std::strerror(EMFILE));
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return CannotRead(path, errno, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return CannotRead(path, EINVAL, "not a regular file");
    // Non-blocking in case something else took its place meanwhile; a regular file
    // ignores the flag.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return CannotRead(path, errno, std::strerror(errno));
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return CannotRead(path, EINVAL, "not a regular file");
    }
    *slot = OpenFile{};
    slot->used = true;
    slot->fd = fd;
    slot->path = path;
    return slot;
}

HANDLE CreateForWriting(const std::string& path) {
    OpenFile* slot = FreeSlot();
    if (slot == nullptr) {
        lastError = ERROR_GEN_FAILURE;
        Report("cannot write", path, std::strerror(EMFILE));
        return INVALID_HANDLE_VALUE;
    }
    // Hidden, so no device name can reach it; mkostemp opens it O_EXCL with mode 0600.
    size_t slash = path.rfind('/');
    std::string temp = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        lastError = ErrorOf(errno);
        Report("cannot write", path, std::strerror(errno));
        return INVALID_HANDLE_VALUE;
    }
    // The file that is replaced keeps its permissions: the player may have opened it up
    // to a group or closed it further.
    struct stat old;
    if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 0777);
    *slot = OpenFile{};
    slot->used = true;
    slot->writing = true;
    slot->fd = fd;
    slot->tempPath = temp;
    slot->path = path;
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

// ".NAME.XXXXXX": the temporary file CreateForWriting makes for a plain NAME.
bool IsTemporaryName(const char* name) {
    const size_t length = std::strlen(name);
    if (length < kTemporarySuffixLength + 3 || name[0] != '.' || name[1] == '.') return false;
    const size_t dot = length - kTemporarySuffixLength - 1;
    if (name[dot] != '.') return false;
    for (size_t i = 1; i < dot; ++i) {
        if (!IsPlainNameChar(static_cast<char16_t>(name[i]))) return false;
    }
    for (size_t i = dot + 1; i < length; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Called with the folder's lock held, so no save of another copy is under way: every
// temporary file of ours there was left by a save that was cut short.
void RemoveLeftoverTemporaryFiles(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) {
        struct stat info;
        if (IsTemporaryName(entry->d_name) &&
            fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == geteuid()) {
            unlinkat(dirfd(dir), entry->d_name, 0);
        }
    }
    closedir(dir);
}

}  // namespace

std::string UserFolder(const char* xdgVariable, const char* underHome) {
    // Read afresh each time: tests point the XDG variables at folders of their own. A
    // relative value is no value, as the XDG rules say.
    const char* xdg = std::getenv(xdgVariable);
    std::string base;
    if (IsAbsolute(xdg)) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!IsAbsolute(home)) {
            const passwd* user = getpwuid(getuid());
            home = user != nullptr ? user->pw_dir : nullptr;
        }
        if (!IsAbsolute(home)) return {};
        base = std::string(home) + "/" + underHome;
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string folder = (base == "/" ? std::string() : base) + "/korvane";
    if (!MakeFolders(folder)) folder.clear();
    return folder;
}

std::string PlainFileName(std::u16string_view name) {
    if (name.empty() || name.front() == u'.') return {};
    std::string result;
    for (char16_t c : name) {
        if (!IsPlainNameChar(c)) return {};
        result += static_cast<char>(c);
    }
    return result;
}

const char* DataFolder() {
    dataFolder = UserFolder("XDG_DATA_HOME", ".local/share");
    return dataFolder.c_str();
}

// The host path of a device name, or an empty string with the error recorded.
std::string HostPathOrFail(LPCWSTR deviceName) {
    std::string path = HostPath(deviceName);
    if (path.empty()) lastError = DataFolder()[0] == 0 ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_NAME;
    return path;
}

HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD /*shareMode*/,
                   SECURITY_ATTRIBUTES* /*securityAttributes*/, DWORD creationDisposition,
                   DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/) {
    std::string path = HostPathOrFail(fileName);
    if (path.empty()) return INVALID_HANDLE_VALUE;
    if (access == GENERIC_READ && creationDisposition == OPEN_EXISTING) {
        return OpenForReading(path);
    }
    if (access == GENERIC_WRITE && creationDisposition == CREATE_ALWAYS) {
        return CreateForWriting(path);
    }
    lastError = ERROR_GEN_FAILURE;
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
            lastError = ErrorOf(errno);
            Report("cannot read", file->path, std::strerror(errno));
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
        file->writeError = EFAULT;
        return Fail(ERROR_GEN_FAILURE);
    }
    const auto* bytes = static_cast<const char*>(buffer);
    DWORD done = 0;
    while (done < bytesToWrite) {
        size_t chunk = std::min<size_t>(bytesToWrite - done, SSIZE_MAX);
        ssize_t n = write(file->fd, bytes + done, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            file->writeError = n < 0 ? errno : ENOSPC;
            if (bytesWritten != nullptr) *bytesWritten = done;
            return Fail(ErrorOf(file->writeError));
        }
        done += static_cast<DWORD>(n);
    }
    if (bytesWritten != nullptr) *bytesWritten = done;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    OpenFile* file = FindOpen(handle);
    if (file == nullptr) return Fail(ERROR_GEN_FAILURE);
    int error = 0;
    if (file->writing) {
        error = file->writeError;
        if (error == 0 && fsync(file->fd) != 0) error = errno;
        if (close(file->fd) != 0 && error == 0) error = errno;
        if (error == 0 && rename(file->tempPath.c_str(), file->path.c_str()) != 0) error = errno;
        if (error == 0) {
            SyncFolderOf(file->path);
            lastReport.clear();
        } else {
            unlink(file->tempPath.c_str());
            lastError = ErrorOf(error);
            Report("cannot write", file->path, std::strerror(error));
        }
    } else {
        close(file->fd);
    }
    *file = OpenFile{};
    return error == 0 ? TRUE : FALSE;
}

BOOL MoveFileW(LPCWSTR existingFileName, LPCWSTR newFileName) {
    const std::string from = HostPathOrFail(existingFileName);
    const std::string to = HostPathOrFail(newFileName);
    if (from.empty() || to.empty()) return FALSE;
    // Two copies never share the folder (LockDataFolder), so nothing can take the name
    // between this look and the rename.
    struct stat info;
    if (lstat(to.c_str(), &info) == 0) return Fail(ERROR_ALREADY_EXISTS);
    if (errno == ENOENT && rename(from.c_str(), to.c_str()) == 0) {
        SyncFolderOf(to);
        return TRUE;
    }
    const int error = errno;
    // A file that is not there is nothing to tell anyone about.
    if (error != ENOENT) {
        ReportToHost(("cannot rename " + from + " to " + to + ": " + std::strerror(error)).c_str());
    }
    return Fail(ErrorOf(error));
}

// FILETIME counts 100-nanosecond intervals from 1601; the host's times count from 1970.
FILETIME FileTimeOf(const timespec& time) {
    constexpr uint64_t kIntervalsTo1970 = 116444736000000000ull;
    const uint64_t intervals = kIntervalsTo1970 + static_cast<uint64_t>(time.tv_sec) * 10000000ull +
                               static_cast<uint64_t>(time.tv_nsec) / 100;
    return {static_cast<DWORD>(intervals), static_cast<DWORD>(intervals >> 32)};
}

BOOL GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID information) {
    const std::string path = HostPathOrFail(fileName);
    if (path.empty()) return FALSE;
    if (level != GetFileExInfoStandard || information == nullptr) return Fail(ERROR_GEN_FAILURE);
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return Fail(ErrorOf(errno));
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information);
    data->dwFileAttributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    // Not every host file system keeps a creation time: the last write stands in for it.
    data->ftCreationTime = FileTimeOf(info.st_mtim);
    data->ftLastAccessTime = FileTimeOf(info.st_atim);
    data->ftLastWriteTime = FileTimeOf(info.st_mtim);
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR fileName) {
    const std::string path = HostPathOrFail(fileName);
    if (path.empty()) return FALSE;
    if (unlink(path.c_str()) != 0) {
        const int error = errno;
        if (error != ENOENT) ReportToHost(("cannot remove " + path + ": " + std::strerror(error)).c_str());
        return Fail(ErrorOf(error));
    }
    SyncFolderOf(path);
    return TRUE;
}

DWORD GetLastError() { return lastError; }

FolderLock LockDataFolder(std::string* why) {
    if (dataLockFd >= 0) return FolderLock::Held;
    const std::string folder = DataFolder();
    if (folder.empty()) {
        *why = "there is no data folder";
        return FolderLock::Unavailable;
    }
    const std::string path = folder + "/" + kLockName;
    // A folder the player made read-only still takes a lock through a file opened for reading.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
    int openError = errno;
    if (fd < 0) {
        fd = open(path.c_str(), O_RDONLY | kFlags);
        // Not there to open for reading: why it could not be made is the cause to tell.
        if (fd < 0 && errno != ENOENT) openError = errno;
    }
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *why = path + ": " + (fd < 0 ? std::strerror(openError) : "not a regular file");
        if (fd >= 0) close(fd);
        return FolderLock::Unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) return FolderLock::HeldElsewhere;
        *why = path + ": " + std::strerror(error);
        return FolderLock::Unavailable;
    }
    dataLockFd = fd;
    RemoveLeftoverTemporaryFiles(folder);
    return FolderLock::Held;
}

void UnlockDataFolder() {
    if (dataLockFd >= 0) close(dataLockFd);
    dataLockFd = -1;
}

}  // namespace plat

#include "platform/sdl/single_copy.h"

#include "platform/backend.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace plat::sdl::single_copy {

namespace {

constexpr char kRequest[] = "raise";
constexpr char kAnswer[] = "ok";
// A peer that says nothing is given up on after this long, so neither side can hang.
constexpr time_t kPatienceSeconds = 2;

int lockFd = -1;
int listenFd = -1;
bool otherRunning = false;
bool otherCopyListens = false;  // the other copy was found through the runtime folder
std::string socketPath;
// Never destroyed while it runs: a program that ends through exit() (Xlib does so when the
// display goes away) must not meet a joinable thread's destructor, which would abort it.
std::thread* listener = nullptr;
Uint32 raiseEvent = 0;
// A raise event is in SDL's queue and not handled yet: one is enough, however many
// requests come, so a flood of them never fills the queue.
std::atomic<bool> raisePending{false};

// A folder only we can enter: ours, not a link, no access for group or others.
bool PrivateFolder(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 077) == 0;
}

std::string Folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && PrivateFolder(runtime)) return runtime;
    const std::string fallback = "/tmp/korvane-" + std::to_string(getuid());
    mkdir(fallback.c_str(), 0700);  // when it exists already, the check below decides
    return PrivateFolder(fallback) ? fallback : std::string();
}

bool AddressOf(const std::string& path, sockaddr_un* address) {
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

void SetPatience(int fd) {
    const timeval patience{kPatienceSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
}

bool SameUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer &&
           peer.uid == getuid();
}

// What the peer sends until it closes its side, at most n bytes.
size_t ReceiveAll(int fd, char* buffer, size_t n) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = recv(fd, buffer + got, n - got, 0);
        if (r > 0) {
            got += static_cast<size_t>(r);
        } else if (r < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    return got;
}

// The running copy's listener: each request of the same user to raise the window becomes
// an SDL event, which the main thread handles (HandleEvent).
void Listen(int fd, Uint32 eventType) {
    for (;;) {
        const int peer = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // Release shut the socket down
        }
        if (SameUser(peer)) {
            SetPatience(peer);
            char request[sizeof kRequest] = {};  // one byte more than the request: longer is refused
            const size_t got = ReceiveAll(peer, request, sizeof request);
            if (got == sizeof kRequest - 1 && std::memcmp(request, kRequest, got) == 0) {
                bool queued = true;
                if (!raisePending.exchange(true)) {
                    SDL_Event event{};
                    event.type = eventType;
                    queued = SDL_PushEvent(&event) == 1;
                    if (!queued) raisePending = false;
                }
                if (queued) send(peer, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
            }
        }
        close(peer);
    }
}

// The runtime folder's lock, which also says where the running copy listens. HeldElsewhere
// means another copy runs that can be asked to raise its window.
FolderLock TakeRuntimeLock(std::string* why) {
    const std::string folder = Folder();
    if (folder.empty()) {
        *why = "no private runtime folder";
        return FolderLock::Unavailable;
    }
    socketPath = folder + "/korvane.sock";
    sockaddr_un address{};
    if (!AddressOf(socketPath, &address)) {
        *why = "the runtime folder's path is too long for a socket";
        return FolderLock::Unavailable;
    }
    const std::string lockPath = folder + "/korvane.lock";
    lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) {
        *why = lockPath + ": " + std::strerror(errno);
        return FolderLock::Unavailable;
    }
    if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(lockFd);
        lockFd = -1;
        if (error == EWOULDBLOCK) return FolderLock::HeldElsewhere;
        *why = lockPath + ": " + std::strerror(error);
        return FolderLock::Unavailable;
    }
    return FolderLock::Held;
}

void DropRuntimeLock() {
    if (lockFd >= 0) close(lockFd);
    lockFd = -1;
}

// With the runtime folder's lock held, no copy listens there: a socket left by one that
// crashed can go.
void StartListening() {
    sockaddr_un address{};
    AddressOf(socketPath, &address);
    unlink(socketPath.c_str());
    raiseEvent = SDL_RegisterEvents(1);
    raisePending = false;
    listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (raiseEvent == static_cast<Uint32>(-1) || listenFd < 0 ||
        bind(listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listenFd, 4) != 0) {
        std::fprintf(stderr, "korvane: another start cannot bring this window to the front: %s\n",
                     std::strerror(errno));
        if (listenFd >= 0) close(listenFd);
        listenFd = -1;
        raiseEvent = 0;
        return;
    }
    listener = new std::thread(Listen, listenFd, raiseEvent);
}

}  // namespace

bool Claim() {
    std::string runtimeWhy;
    const FolderLock runtime = TakeRuntimeLock(&runtimeWhy);
    if (runtime == FolderLock::HeldElsewhere) {
        otherRunning = true;
        otherCopyListens = true;
        return true;
    }
    // The runtime folder is one user's session at best (a second login may have another),
    // and may be unusable: the save file's own folder decides whether another copy runs.
    std::string dataWhy;
    switch (LockDataFolder(&dataWhy)) {
    case FolderLock::Held:
        break;
    case FolderLock::HeldElsewhere:
        std::fprintf(stderr,
                     "korvane: another copy is running on %s and cannot be brought to the front "
                     "from here; this one ends\n",
                     DataFolder());
        DropRuntimeLock();
        otherRunning = true;
        return true;
    case FolderLock::Unavailable:
        if (runtime != FolderLock::Held) {
            std::fprintf(stderr,
                         "korvane: no lock can keep a second copy from writing the same save file "
                         "(%s; %s), so this one does not start\n",
                         runtimeWhy.c_str(), dataWhy.c_str());
            return false;
        }
        std::fprintf(stderr, "korvane: the data folder's lock cannot be taken (%s); only the runtime "
                     "folder's keeps a second copy away\n", dataWhy.c_str());
        break;
    }
    if (runtime == FolderLock::Held) {
        StartListening();
    } else {
        std::fprintf(stderr, "korvane: %s; another start cannot bring this window to the front\n",
                     runtimeWhy.c_str());
    }
    return true;
}

bool OtherCopyRunning() { return otherRunning; }

bool AskToRaise() {
    sockaddr_un address{};
    if (!otherCopyListens || !AddressOf(socketPath, &address)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    char answer[sizeof kAnswer] = {};
    size_t got = 0;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && SameUser(fd)) {
        SetPatience(fd);
        const auto length = static_cast<ssize_t>(sizeof kRequest - 1);
        if (send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) == length) {
            shutdown(fd, SHUT_WR);
            got = ReceiveAll(fd, answer, sizeof answer);
        }
    }
    close(fd);
    return got == sizeof kAnswer - 1 && std::memcmp(answer, kAnswer, got) == 0;
}

bool HandleEvent(const SDL_Event& event, SDL_Window* window) {
    if (raiseEvent == 0 || event.type != raiseEvent) return false;
    raisePending = false;  // a request from now on queues a raise of its own
    if (window != nullptr) {
        if ((SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0) SDL_RestoreWindow(window);
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
    }
    return true;
}

void Release() {
    if (listenFd >= 0) {
        shutdown(listenFd, SHUT_RDWR);  // wakes the listener out of accept
        if (listener != nullptr) {
            listener->join();
            delete listener;
            listener = nullptr;
        }
        close(listenFd);
        listenFd = -1;
        unlink(socketPath.c_str());  // still ours: we hold the lock until just below
    }
    DropRuntimeLock();
    UnlockDataFolder();
    otherRunning = false;
    otherCopyListens = false;
    raiseEvent = 0;
}

}  // namespace plat::sdl::single_copy

/*
 * Runs SaveAtRest(true) on one worker thread, woken through two flags guarded by the mutex. The
 * thread object is tested outside that lock, so Start and Stop must not overlap.
 */
#include "platform/sdl/saver.h"

#include "platform/backend.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace plat::sdl::saver {

namespace {

std::mutex lock;
std::condition_variable wake;
bool requested = false;
bool stopping = false;
std::thread thread;

void Run() {
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        wake.wait(held, [] { return requested || stopping; });
        // Tested before stopping, so a write still pending at Stop is done first.
        if (requested) {
            requested = false;
            // Unlocked during the write, so Request need not wait for the disk.
            held.unlock();
            SaveAtRest(true);
            held.lock();
        } else {
            return;
        }
    }
}

}  // namespace

void Start() {
    if (thread.joinable()) return;
    const std::lock_guard<std::mutex> held(lock);
    requested = false;
    stopping = false;
    thread = std::thread(Run);
}

void Request() {
    {
        const std::lock_guard<std::mutex> held(lock);
        requested = true;
    }
    wake.notify_one();
}

void Stop() {
    if (!thread.joinable()) return;
    {
        const std::lock_guard<std::mutex> held(lock);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

}  // namespace plat::sdl::saver

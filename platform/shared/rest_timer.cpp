/*
 * Holds a single pending rest with its point and due time, on a clock the caller supplies. Start
 * replaces it, Cancel drops it, and ReportIfDue hands it on once.
 */
#include "platform/shared/rest_timer.h"

#include "platform/backend.h"

namespace plat::shared::rest_timer {

namespace {

bool pending = false;
uint64_t due = 0;
int32_t restX = 0;
int32_t restY = 0;

}  // namespace

void Start(bool onScreen, int32_t x, int32_t y, uint64_t nowMilliseconds) {
    input::HoverEnd();
    pending = onScreen;
    restX = x;
    restY = y;
    due = nowMilliseconds + kRestMilliseconds;
}

void Cancel() {
    pending = false;
    input::HoverEnd();
}

int64_t Remaining(uint64_t nowMilliseconds) {
    if (!pending) return -1;
    // Compared before subtracting, since the unsigned difference would wrap once the due time is
    // past.
    return nowMilliseconds >= due ? 0 : static_cast<int64_t>(due - nowMilliseconds);
}

bool ReportIfDue(uint64_t nowMilliseconds) {
    if (!pending || nowMilliseconds < due) return false;
    pending = false;
    input::Hover(restX, restY);
    return true;
}

}  // namespace plat::shared::rest_timer

/*
 * Turns pointer events into paired pen input: Down begins a stroke, and Move, Up and Lift do
 * nothing without one. The last device point is kept so that Lift can end the stroke without being
 * given a point.
 */
#include "platform/shared/pen.h"

namespace plat::shared::pen {

namespace {

bool down = false;
int32_t lastX = 0;  // where it was last, on the device screen
int32_t lastY = 0;

}  // namespace

bool Down(const Placement& place, int32_t x, int32_t y) {
    if (down || !ToDevice(place, x, y, &lastX, &lastY)) return false;
    down = true;
    input::PenDown(lastX, lastY);
    return true;
}

bool Move(const Placement& place, int32_t x, int32_t y) {
    if (!down) return false;
    ToDeviceClamped(place, x, y, &lastX, &lastY);
    input::PenMove(lastX, lastY);
    return true;
}

bool Up(const Placement& place, int32_t x, int32_t y) {
    if (!down) return false;
    ToDeviceClamped(place, x, y, &lastX, &lastY);
    return Lift();
}

bool Lift() {
    if (!down) return false;
    // Cleared here, so a Lift after Up sends no second PenUp.
    down = false;
    input::PenUp(lastX, lastY);
    return true;
}

void Reset() { down = false; }

}  // namespace plat::shared::pen

// The pointer's rests, for tooltips: a move with no button held and then none for a moment
// is a rest; so is the pen held down that long. A back end tells the timer when the pointer
// starts or stops resting and waits for input no longer than Remaining, so the idle
// program still blocks with no timeout when no rest is pending.
#pragma once

#include <cstdint>

namespace plat::shared::rest_timer {

inline constexpr uint32_t kRestMilliseconds = 500;

// The pointer moved, or the pen went down, at a device point (onScreen false when the
// point is off the device screen: no rest can come of it). Hides any tooltip.
void Start(bool onScreen, int32_t x, int32_t y, uint64_t nowMilliseconds);
// The pointer left, a button was lifted, a key was pressed: no rest. Hides any tooltip.
void Cancel();
// Milliseconds until the pending rest falls due (0 when it is due), or -1 with none pending.
int64_t Remaining(uint64_t nowMilliseconds);
// Reports a rest that has fallen due to the window system (input::Hover); true if it did.
bool ReportIfDue(uint64_t nowMilliseconds);

}  // namespace plat::shared::rest_timer

// How the 240 x 320 device screen sits in a window or page of any size: the largest whole
// scale that fits (at least 1), centred, nearest-neighbour, the rest in a dark grey.
// Shared by the desktop and web back ends, and kept apart from both so it can be checked
// on plain buffers.
#pragma once

#include "platform/backend.h"

#include <cstdint>

namespace plat::shared {

inline constexpr uint32_t kBackground = 0x202020;

struct Placement {
    int32_t scale;
    int32_t left;  // window position of the device screen's top-left pixel; negative when
    int32_t top;   // the window is smaller than the device screen
};

Placement PlaceScreen(int32_t windowWidth, int32_t windowHeight);

// The device pixel under a window point; false when the point is outside the device screen.
bool ToDevice(const Placement& place, int32_t x, int32_t y, int32_t* deviceX, int32_t* deviceY);

// The nearest device pixel to a window point, for a pen that was put down on the screen
// and is dragged or lifted off it.
void ToDeviceClamped(const Placement& place, int32_t x, int32_t y, int32_t* deviceX,
                     int32_t* deviceY);

// Draws the screen into a 32-bit 0xAARRGGBB target of the given size (pitch in bytes),
// writing every target pixel exactly once and none outside it.
void DrawScaled(const Screen& screen, const Placement& place, void* target, int32_t width,
                int32_t height, int32_t pitch);

}  // namespace plat::shared

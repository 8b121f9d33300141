// How the 240 x 320 device screen sits in a window or page of any size: the largest whole
// scale that fits (at least 1), centred, nearest-neighbour, the rest in a dark grey (black
// when the screen is all there is, as in fullscreen).
// Shared by the desktop and web back ends, and kept apart from both so it can be checked
// on plain buffers.
#pragma once

#include "platform/backend.h"

#include <cstdint>

namespace plat::shared {

inline constexpr uint32_t kBackground = 0x202020;
inline constexpr uint32_t kFullscreenBackground = 0x000000;

struct Placement {
    int32_t scale;
    int32_t left;  // window position of the device screen's top-left pixel; negative when
    int32_t top;   // the window is smaller than the device screen
};

Placement PlaceScreen(int32_t windowWidth, int32_t windowHeight);

// The largest whole scale (at least 1) at which the device screen fits in an area.
int32_t LargestScale(int32_t width, int32_t height);

// The scale a window opens at on a display with this usable area (the desktop's panels
// left out): the largest whole scale that fits within 90 % of it, at least 1. So the
// window is large on a large display and leaves room around it.
int32_t StartScale(int32_t usableWidth, int32_t usableHeight);

// The device pixel under a window point; false when the point is outside the device screen.
bool ToDevice(const Placement& place, int32_t x, int32_t y, int32_t* deviceX, int32_t* deviceY);

// The nearest device pixel to a window point, for a pen that was put down on the screen
// and is dragged or lifted off it.
void ToDeviceClamped(const Placement& place, int32_t x, int32_t y, int32_t* deviceX,
                     int32_t* deviceY);

// Draws the screen into a 32-bit 0xAARRGGBB target of the given size (pitch in bytes),
// writing every target pixel exactly once and none outside it; what the screen leaves
// uncovered gets the background colour (0xRRGGBB).
void DrawScaled(const Screen& screen, const Placement& place, void* target, int32_t width,
                int32_t height, int32_t pitch, uint32_t background = kBackground);

}  // namespace plat::shared

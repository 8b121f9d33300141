/*
 * Works out where the scaled device screen lies in a window, maps window points back to device
 * pixels and paints the picture. PlaceScreen yields the Placement that the mapping and DrawScaled
 * take; both need the same one, or the pen would land beside what is seen. Its scale must be at
 * least 1, since they divide by it.
 */
#include "platform/shared/screen_placement.h"

#include <algorithm>
#include <cstring>

namespace plat::shared {

namespace {

// The window surface may carry alpha; the picture is always opaque.
constexpr uint32_t kOpaque = 0xFF000000;

// Plain division rounds towards zero and would put points just left of or above the screen on
// pixel 0. At scale 2, an offset of -1 gives -1 here, so ToDevice refuses it.
int32_t FloorDiv(int32_t a, int32_t b) {
    int32_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

int32_t LargestScale(int32_t width, int32_t height) {
    return std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
}

int32_t StartScale(int32_t usableWidth, int32_t usableHeight) {
    // 90 % in whole pixels, worked out in 64 bits so that no size can overflow.
    const auto ninetyPercent = [](int32_t size) {
        return static_cast<int32_t>(std::max<int64_t>(0, int64_t{size} * 9 / 10));
    };
    // For example, 1920 x 1040 shrinks to 1728 x 936 and gives scale 2, where the full area would
    // give 3.
    return LargestScale(ninetyPercent(usableWidth), ninetyPercent(usableHeight));
}

Placement PlaceScreen(int32_t windowWidth, int32_t windowHeight) {
    const int32_t scale = LargestScale(windowWidth, windowHeight);
    return {scale, (windowWidth - kScreenWidth * scale) / 2,
            (windowHeight - kScreenHeight * scale) / 2};
}

bool ToDevice(const Placement& place, int32_t x, int32_t y, int32_t* deviceX, int32_t* deviceY) {
    int32_t dx = FloorDiv(x - place.left, place.scale);
    int32_t dy = FloorDiv(y - place.top, place.scale);
    if (dx < 0 || dy < 0 || dx >= kScreenWidth || dy >= kScreenHeight) {
        return false;
    }
    *deviceX = dx;
    *deviceY = dy;
    return true;
}

void ToDeviceClamped(const Placement& place, int32_t x, int32_t y, int32_t* deviceX,
                     int32_t* deviceY) {
    *deviceX = std::clamp(FloorDiv(x - place.left, place.scale), 0, kScreenWidth - 1);
    *deviceY = std::clamp(FloorDiv(y - place.top, place.scale), 0, kScreenHeight - 1);
}

void DrawScaled(const Screen& screen, const Placement& place, void* target, int32_t width,
                int32_t height, int32_t pitch, uint32_t backgroundColour) {
    const int32_t s = place.scale;
    const uint32_t background = backgroundColour | kOpaque;
    // The visible columns of the picture, in window coordinates.
    const int32_t x0 = std::clamp(place.left, 0, width);
    // With x0 as lower bound, a picture wholly outside the window gives an empty span, never a
    // reversed one.
    const int32_t x1 = std::clamp(place.left + kScreenWidth * s, x0, width);
    auto* bytes = static_cast<uint8_t*>(target);
    int32_t builtSourceRow = -1;
    for (int32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bytes + static_cast<ptrdiff_t>(y) * pitch);
        int32_t sy = y - place.top;
        if (sy < 0 || sy >= kScreenHeight * s || x0 == x1) {
            std::fill(row, row + width, background);
            continue;
        }
        int32_t sourceRow = sy / s;
        if (sourceRow == builtSourceRow) {
            // A repeated row: the one above is already this source row, scaled.
            std::memcpy(row, bytes + static_cast<ptrdiff_t>(y - 1) * pitch,
                        static_cast<size_t>(width) * 4);
            continue;
        }
        std::fill(row, row + x0, background);
        const uint32_t* source = &screen.pixels[sourceRow * kScreenWidth];
        int32_t sx = (x0 - place.left) / s;
        // The window's left edge may cut the first column: with left -5 and scale 3, sx is 1 and
        // one target pixel of it remains.
        int32_t repeat = s - (x0 - place.left) % s;
        for (int32_t x = x0; x < x1; ++sx) {
            const uint32_t pixel = source[sx] | kOpaque;
            const int32_t end = std::min(x + repeat, x1);
            while (x < end) {
                row[x++] = pixel;
            }
            repeat = s;
        }
        std::fill(row + x1, row + width, background);
        builtSourceRow = sourceRow;
    }
}

}  // namespace plat::shared

#include "platform/shared/pacing.h"

#include "platform/backend.h"

#include <algorithm>
#include <array>

namespace plat::shared::pacing {

namespace {

// Areas of the main window drawn since the screen was last shown. A settle draws a few
// hundred cells at most between two frames; should more pile up, a frame is shown anyway.
constexpr size_t kMaxAreas = 256;
std::array<RECT, kMaxAreas> drawn;
size_t drawnCount = 0;

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

void Observe(const TraceEvent& event, Backend& backend) {
    if (event.kind != TraceEvent::Kind::BitBlt || event.fromPaint || event.hwnd == nullptr ||
        event.hwnd != MainTopLevel()) {
        return;
    }
    // Only what can land on the screen counts; positions may be anything.
    const auto fit = [](int64_t v, int32_t hi) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, 0, hi));
    };
    const RECT area{fit(event.a, kScreenWidth), fit(event.b, kScreenHeight),
                    fit(int64_t{event.a} + std::max(event.c, 0), kScreenWidth),
                    fit(int64_t{event.b} + std::max(event.d, 0), kScreenHeight)};
    if (area.right <= area.left || area.bottom <= area.top) return;
    const bool seenFirst =
        drawnCount == kMaxAreas ||
        std::any_of(drawn.begin(), drawn.begin() + static_cast<ptrdiff_t>(drawnCount),
                    [&](const RECT& r) { return Overlap(r, area); });
    if (seenFirst) {
        drawnCount = 0;
        backend.Sleep(kFrameMilliseconds);  // shows the screen, which calls Presented
    }
    drawn[drawnCount++] = area;
}

void Presented() { drawnCount = 0; }

}  // namespace plat::shared::pacing

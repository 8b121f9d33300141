// The least a page of ours costs, as Korvane's page is built: an emscripten program that
// fills a 240 x 320 canvas once, shown at the page's scale, then does nothing; its site is
// kept by the same service worker as Korvane's, and precompressed the same way. bench/run
// measures Korvane's page against it.
#include <emscripten.h>

#include <cstdint>
#include <vector>

// clang-format off
EM_JS(void, floor_present, (const uint8_t* rgba, int32_t width, int32_t height), {
    const canvas = document.getElementById('screen');
    canvas.width = width;
    canvas.height = height;
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    canvas.getContext('2d', { alpha: false }).putImageData(new ImageData(pixels, width, height), 0, 0);
    // As Korvane's page does once its first picture is up: the worker that keeps the site.
    if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js');
});
// clang-format on

int main() {
    constexpr int32_t kWidth = 240;
    constexpr int32_t kHeight = 320;
    // 0x336699, as the desktop floor fills its window.
    std::vector<uint32_t> pixels(kWidth * kHeight, 0xFF996633u);
    floor_present(reinterpret_cast<const uint8_t*>(pixels.data()), kWidth, kHeight);
    return 0;
}

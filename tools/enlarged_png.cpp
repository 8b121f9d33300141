/*
 * Scales RGBA pixels up in memory by nearest neighbour, then hands the finished buffer to libpng's
 * simplified write API in one call.
 */
#include "tools/enlarged_png.h"

#include <png.h>

namespace korvane::tools {

bool WriteEnlargedPng(const std::string& path, int32_t width, int32_t height,
                      const std::vector<unsigned char>& rgba, int32_t factor) {
    // The sign checks come first, so the casts to size_t cannot wrap a negative size into a huge
    // one.
    if (width <= 0 || height <= 0 || factor <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return false;
    }
    const size_t scale = static_cast<size_t>(factor);
    const size_t outWidth = static_cast<size_t>(width) * scale;
    const size_t outHeight = static_cast<size_t>(height) * scale;
    std::vector<unsigned char> out(outWidth * outHeight * 4);
    for (size_t y = 0; y < outHeight; ++y) {
        for (size_t x = 0; x < outWidth; ++x) {
            // Integer division picks the source pixel: at width 32 and factor 2, x 5, y 3 reads
            // pixel (2, 1), byte 136.
            const size_t from = ((y / scale) * static_cast<size_t>(width) + x / scale) * 4;
            const size_t to = (y * outWidth + x) * 4;
            for (size_t k = 0; k < 4; ++k) out[to + k] = rgba[from + k];
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(outWidth);
    image.height = static_cast<png_uint_32>(outHeight);
    image.format = PNG_FORMAT_RGBA;
    // A positive stride means the top row comes first.
    return png_image_write_to_file(&image, path.c_str(), 0, out.data(),
                                   static_cast<png_int_32>(outWidth * 4), nullptr) != 0;
}

}  // namespace korvane::tools

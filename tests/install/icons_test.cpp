// The icon files the build exports for the desktop's icon theme show the program's icon
// pixel for pixel, transparent exactly where the picture's transparent symbol is; the larger
// sizes show the 32-px picture with each of its pixels a square of 2, 4 or 8.
#include "resources/icons.h"

#include <gtest/gtest.h>
#include <png.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Case {
    const plat::BitmapResource* icon;
    int32_t size;
};

// Names the case in test names by its size rather than by its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.size << " px"; }

std::string IconPath(int32_t size) {
    const std::string s = std::to_string(size);
    return KORVANE_BINARY_DIR "/icons/hicolor/" + s + "x" + s + "/apps/" KORVANE_APP_ID ".png";
}

class ExportedIconTest : public ::testing::TestWithParam<Case> {};

INSTANTIATE_TEST_SUITE_P(Sizes, ExportedIconTest,
                         ::testing::Values(Case{&korvane::kIcon16, 16}, Case{&korvane::kIcon32, 32},
                                           Case{&korvane::kIcon32, 64}, Case{&korvane::kIcon32, 128},
                                           Case{&korvane::kIcon32, 256}),
                         [](const ::testing::TestParamInfo<Case>& c) { return std::to_string(c.param.size); });

TEST_P(ExportedIconTest, MatchesThePicture) {
    const plat::BitmapResource& icon = *GetParam().icon;
    const int32_t size = GetParam().size;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, IconPath(size).c_str()), 0) << IconPath(size);
    image.format = PNG_FORMAT_RGBA;
    ASSERT_EQ(image.width, static_cast<png_uint_32>(size));
    ASSERT_EQ(image.height, static_cast<png_uint_32>(size));
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr), 0);

    // The picture's rows, each followed by a newline, after an optional leading one.
    const char* picture = icon.picture + (icon.picture[0] == '\n' ? 1 : 0);
    const int32_t factor = size / icon.width;
    int32_t transparent = 0;
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            const char symbol = picture[(y / factor) * (icon.width + 1) + x / factor];
            const unsigned char* px = rgba.data() + (y * size + x) * 4;
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            if (symbol == korvane::kIconTransparentSymbol) {
                ASSERT_EQ(px[3], 0);
                ++transparent;
                continue;
            }
            uint32_t rgb = 0xFFFFFFFF;
            for (const plat::PaletteEntry& e : icon.palette) {
                if (e.symbol == symbol) rgb = e.rgb;
            }
            ASSERT_NE(rgb, 0xFFFFFFFFu) << "symbol '" << symbol << "'";
            ASSERT_EQ(px[3], 0xFF);
            ASSERT_EQ(static_cast<uint32_t>(px[0] << 16 | px[1] << 8 | px[2]), rgb);
        }
    }
    // The corners are background: a square of solid colour would not pass for the icon.
    EXPECT_GT(transparent, 0);
    EXPECT_EQ(rgba[3], 0);
}

}  // namespace

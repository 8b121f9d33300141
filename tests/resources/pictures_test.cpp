// The text pictures: every one must be readable by the bitmap loader, and the ones the
// player tells apart at a glance must stay clearly different.
#include "platform/commctrl/standard_images.h"
#include "resources/icons.h"
#include "resources/tables.h"
#include "tests/support/text_pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using korvane::testing_support::BitmapName;
using korvane::testing_support::BitmapPixels;
using korvane::testing_support::FindProgramBitmap;
using korvane::testing_support::ProgramBitmapPixels;
using plat::BitmapResource;

// Checks the bitmaps built into the program: palettes, names, sizes and the pixels they decode to.
// AllPictures() gathers the program bitmaps, the standard image strip and both icons for the
// general palette and decoding test, while the later tests look pictures up by name and compare
// decoded pixels. Decoded pictures are indexed row first, then column, with colours as 0xRRGGBB.
// The list holds pointers to the resources themselves, so its loop must bind by reference; a copy
// would leave dangling pointers.
std::vector<const BitmapResource*> AllPictures() {
    std::vector<const BitmapResource*> all;
    for (const BitmapResource& b : korvane::kProgramBitmaps) {
        all.push_back(&b);
    }
    all.push_back(&plat::StandardSmallImages());
    all.push_back(&korvane::kIcon32);
    all.push_back(&korvane::kIcon16);
    return all;
}

TEST(Pictures, EveryPictureIsWellFormed) {
    for (const BitmapResource* b : AllPictures()) {
        SCOPED_TRACE(BitmapName(*b));
        EXPECT_TRUE(b->bitsPerPixel == 1 || b->bitsPerPixel == 4);
        // The palette may not exceed what a pixel can index: 2 entries at 1 bit, 16 at 4 bits.
        EXPECT_LE(b->palette.size(), size_t{1} << b->bitsPerPixel);
        std::set<char> symbols;
        std::set<uint32_t> colours;
        for (const plat::PaletteEntry& e : b->palette) {
            // insert() reports false in second when the value is already in the set, which is how
            // a repeated symbol or colour shows up.
            EXPECT_TRUE(symbols.insert(e.symbol).second) << "symbol '" << e.symbol << "' twice";
            EXPECT_TRUE(colours.insert(e.rgb).second) << "colour " << e.rgb << " twice";
            // Only the low 24 bits may be used; the top byte must be zero.
            EXPECT_LE(e.rgb, 0xFFFFFFu);
            EXPECT_NE(e.symbol, '\n');
        }
        EXPECT_TRUE(BitmapPixels(*b).has_value());
    }
}

TEST(Pictures, ProgramBitmapsHaveUniqueNames) {
    std::set<std::string> names;
    for (const BitmapResource& b : korvane::kProgramBitmaps) {
        EXPECT_TRUE(b.name != nullptr || b.id != 0);
        EXPECT_TRUE(names.insert(BitmapName(b)).second) << BitmapName(b) << " twice";
    }
}

TEST(Pictures, TheProgramNamesEveryBitmapItLoads) {
    const struct {
        std::u16string_view name;
        int32_t width, height, bitsPerPixel;
    } expected[] = {
        {u"BUBBLE20A", 20, 20, 4},    {u"BUBBLE20B", 20, 20, 4},   {u"BUBBLE20C", 20, 20, 4},
        {u"BUBBLE20D", 20, 20, 4},    {u"BUBBLE20E", 20, 20, 4},   {u"BLANK20WHITE", 20, 20, 1},
        {u"BTN_NEW_GAME", 16, 16, 4}, {u"BTN_END_GAME", 16, 16, 4}, {u"BTN_STATS", 16, 16, 4},
        {u"BMP_ABOUT", 131, 49, 4},
    };
    for (const auto& e : expected) {
        const BitmapResource* b = FindProgramBitmap(e.name);
        // A missing bitmap must stop the test here, because the next lines dereference the
        // pointer. The name is narrowed character by character for the message, which works
        // because these names are plain ASCII.
        ASSERT_NE(b, nullptr) << std::string(e.name.begin(), e.name.end());
        EXPECT_EQ(b->width, e.width);
        EXPECT_EQ(b->height, e.height);
        EXPECT_EQ(b->bitsPerPixel, e.bitsPerPixel);
    }
}

constexpr std::u16string_view kBubbles[] = {u"BUBBLE20A", u"BUBBLE20B", u"BUBBLE20C",
                                            u"BUBBLE20D", u"BUBBLE20E"};

TEST(Pictures, BubbleKindsAreClearlyDifferent) {
    for (size_t a = 0; a < 5; ++a) {
        // Starting at a + 1 compares each pair once and never a kind with itself, giving ten pairs
        // for five kinds.
        for (size_t b = a + 1; b < 5; ++b) {
            auto pa = ProgramBitmapPixels(kBubbles[a]);
            auto pb = ProgramBitmapPixels(kBubbles[b]);
            // A fatal check, since the loops below index rows 0 to 19 directly.
            ASSERT_EQ(pa.size(), 20u);
            ASSERT_EQ(pb.size(), 20u);
            int differing = 0;
            for (int y = 0; y < 20; ++y) {
                for (int x = 0; x < 20; ++x) {
                    // Each comparison adds 0 or 1, so the sum counts the pixels that differ at the
                    // same position.
                    differing += pa[y][x] != pb[y][x];
                }
            }
            // A cell has 20 x 20 = 400 pixels, so at least 61 of them, just over 15%, must differ.
            EXPECT_GT(differing, 60) << "kinds " << a << " and " << b;
        }
    }
}

// The highlight outline is drawn on a cell's outermost pixels; the balls leave them white.
TEST(Pictures, BubblesLeaveTheOuterRingWhiteAndAreGreys) {
    for (std::u16string_view name : kBubbles) {
        auto p = ProgramBitmapPixels(name);
        ASSERT_EQ(p.size(), 20u);
        // One index walks all four edges at once: top and bottom rows, then left and right
        // columns.
        for (int k = 0; k < 20; ++k) {
            EXPECT_EQ(p[0][k], 0xFFFFFFu);
            EXPECT_EQ(p[19][k], 0xFFFFFFu);
            EXPECT_EQ(p[k][0], 0xFFFFFFu);
            EXPECT_EQ(p[k][19], 0xFFFFFFu);
        }
        // A ball, not a blank: its middle row crosses a rim on both sides.
        EXPECT_EQ(p[10][1], 0x000000u);
        EXPECT_EQ(p[10][18], 0x000000u);
        for (const auto& row : p) {
            for (uint32_t c : row) {
                // A grey has equal red, green and blue bytes: 0xC0C0C0 gives 0xC0 three times,
                // while 0xC0C0C1 fails on blue.
                EXPECT_TRUE((c >> 16) == ((c >> 8) & 0xFF) && (c >> 16) == (c & 0xFF)) << c;
            }
        }
    }
}

TEST(Pictures, BlankCellIsAllWhite) {
    auto p = ProgramBitmapPixels(u"BLANK20WHITE");
    // Without this check an empty result would pass, as the loops would have nothing to compare.
    ASSERT_EQ(p.size(), 20u);
    for (const auto& row : p) {
        for (uint32_t c : row) {
            EXPECT_EQ(c, 0xFFFFFFu);
        }
    }
}

// Buttons and the standard images sit on the command bar's grey: their corners show it, and
// each image draws something of its own.
TEST(Pictures, ButtonImagesAreDistinctPicturesOnTheBarGrey) {
    // Indexed as image, row, column. Entries 0 to 2 are the program's buttons and 3 to 17 are cut
    // from the standard strip.
    std::vector<std::vector<std::vector<uint32_t>>> images;
    for (std::u16string_view name : {u"BTN_NEW_GAME", u"BTN_END_GAME", u"BTN_STATS"}) {
        images.push_back(ProgramBitmapPixels(name));
    }
    auto strip = BitmapPixels(plat::StandardSmallImages());
    ASSERT_TRUE(strip.has_value());
    // The slicing below relies on this width of 240 pixels: the last image ends exactly at column
    // 240, the end of the row.
    ASSERT_EQ(plat::StandardSmallImages().width, 15 * 16);
    ASSERT_EQ(plat::StandardSmallImages().height, 16);
    for (int k = 0; k < 15; ++k) {
        auto& image = images.emplace_back();
        for (const auto& row : *strip) {
            // Copies 16 columns of each strip row into image k; for k = 2 these are columns 32 to
            // 47.
            image.emplace_back(row.begin() + 16 * k, row.begin() + 16 * k + 16);
        }
    }
    for (size_t a = 0; a < images.size(); ++a) {
        // The traced number is the position in images, so a failure at 5 means strip image 2.
        SCOPED_TRACE(a);
        ASSERT_EQ(images[a].size(), 16u);
        EXPECT_EQ(images[a][0][0], 0xC0C0C0u);
        EXPECT_EQ(images[a][15][15], 0xC0C0C0u);
        for (size_t b = a + 1; b < images.size(); ++b) {
            int differing = 0;
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) {
                    differing += images[a][y][x] != images[b][y][x];
                }
            }
            // Out of 256 pixels at least 21 must differ. This covers buttons against strip images
            // too, not just images from the same source.
            EXPECT_GT(differing, 20) << "images " << a << " and " << b;
        }
    }
}

TEST(Pictures, IconsKeepTheirColourCountsAndTransparentCorners) {
    const struct {
        const BitmapResource* icon;
        int32_t size;
        // The small icon is held to 4 colours, tighter than the 16 its palette could hold at 4
        // bits per pixel.
        size_t maxColours;
    } icons[] = {{&korvane::kIcon32, 32, 16}, {&korvane::kIcon16, 16, 4}};
    for (const auto& i : icons) {
        SCOPED_TRACE(i.size);
        EXPECT_EQ(i.icon->id, korvane::IDI_KORVANE);
        EXPECT_EQ(i.icon->width, i.size);
        EXPECT_EQ(i.icon->height, i.size);
        EXPECT_LE(i.icon->palette.size(), i.maxColours);
        bool transparentListed = false;
        for (const plat::PaletteEntry& e : i.icon->palette) {
            // Symbol and colour must match in the same palette entry; finding them in two separate
            // entries does not count.
            transparentListed = transparentListed || (e.symbol == korvane::kIconTransparentSymbol &&
                                                      e.rgb == korvane::kIconTransparentRgb);
        }
        EXPECT_TRUE(transparentListed);
        auto p = BitmapPixels(*i.icon);
        ASSERT_TRUE(p.has_value());
        int last = i.size - 1;
        // Visits the four corners as x, y pairs, with last being 31 or 15. The first element
        // spells out std::pair so that the type of the braced list can be deduced.
        for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
            EXPECT_EQ((*p)[y][x], korvane::kIconTransparentRgb);
        }
    }
}

}  // namespace

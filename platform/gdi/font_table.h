// The system font as pictures: every glyph the window system can draw, rasterised at build
// time (tools/make_font.cpp), so drawing text needs no font file or rasteriser at run time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

struct GlyphImage {
    char32_t code;
    int32_t advance;
    int32_t left;  // from the pen position to the picture's left edge
    int32_t top;   // from the baseline up to the picture's top edge
    int32_t width;
    int32_t rows;
    // Row after row, each in whole bytes, the leftmost pixel in the top bit; 1 = ink.
    const unsigned char* ink;

    bool Ink(int32_t x, int32_t y) const {
        return ((ink[y * ((width + 7) / 8) + x / 8] >> (7 - x % 8)) & 1) != 0;
    }
};

struct FontTable {
    int32_t ascent;  // from the top of a line to the baseline
    int32_t height;  // from one line to the next
    const GlyphImage* glyphs;  // by ascending code
    size_t count;
    GlyphImage missing;  // drawn for a character the table lacks
};

extern const FontTable kSystemFontTable;

}  // namespace plat

// Rasterises the system font into a C++ table at build time:
//   korvane_make_font FONT.ttf PIXELS OUTPUT.cpp
//
// Every printable Latin-1 character and the font's missing-glyph box, rendered by FreeType
// in monochrome with the font's own hinting, become the table platform/gdi/font_table.h
// describes. The program draws from the table alone, so no font file or rasteriser is needed
// at run time and every back end draws the same pixels.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Rendered {
    unsigned code;  // 0 for the missing-glyph box
    long advance, left, top, width, rows;
    size_t inkOffset;
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "korvane_make_font: %s\n", what.c_str());
    std::exit(1);
}

// Renders the glyph now in the face's slot; its ink goes to the end of `ink`, one row after
// another, each row in whole bytes with the leftmost pixel in the top bit.
Rendered Take(FT_Face face, unsigned code, std::vector<unsigned char>& ink) {
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) Fail("cannot render " + std::to_string(code));
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& b = slot->bitmap;
    Rendered r{code, (slot->advance.x + 32) >> 6, slot->bitmap_left, slot->bitmap_top,
               static_cast<long>(b.width), static_cast<long>(b.rows), ink.size()};
    const size_t pitch = (b.width + 7) / 8;
    for (unsigned y = 0; y < b.rows; ++y) {
        const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
        std::vector<unsigned char> packed(pitch, 0);
        for (unsigned x = 0; x < b.width; ++x) {
            if (((row[x >> 3] >> (7 - (x & 7))) & 1) != 0) packed[x >> 3] |= 0x80 >> (x & 7);
        }
        ink.insert(ink.end(), packed.begin(), packed.end());
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) Fail("usage: korvane_make_font FONT.ttf PIXELS OUTPUT.cpp");
    const char* fontPath = argv[1];
    const int pixels = std::atoi(argv[2]);
    if (pixels <= 0 || pixels > 64) Fail("pixel size out of range");

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) Fail("FreeType did not start");
    if (FT_New_Face(library, fontPath, 0, &face) != 0) Fail(std::string("cannot read ") + fontPath);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) Fail("no such pixel size");

    std::vector<unsigned char> ink;
    std::vector<Rendered> glyphs;
    if (FT_Load_Glyph(face, 0, FT_LOAD_TARGET_MONO) != 0) Fail("no missing-glyph box");
    const Rendered missing = Take(face, 0, ink);
    for (unsigned code = 0x20; code <= 0xFF; ++code) {
        if (code >= 0x7F && code < 0xA0) continue;  // controls
        // A character the font lacks keeps its place as the missing-glyph box, as FreeType
        // would have drawn it.
        if (FT_Load_Char(face, code, FT_LOAD_TARGET_MONO) != 0) Fail("cannot load " + std::to_string(code));
        glyphs.push_back(Take(face, code, ink));
    }
    const FT_Size_Metrics& m = face->size->metrics;
    const long ascent = (m.ascender + 32) >> 6;
    const long height = (m.height + 32) >> 6;

    FILE* out = std::fopen(argv[3], "w");
    if (out == nullptr) Fail(std::string("cannot write ") + argv[3]);
    std::fprintf(out, "// Made by tools/make_font.cpp from %s at %d pixels; do not edit.\n", fontPath, pixels);
    std::fprintf(out, "#include \"platform/gdi/font_table.h\"\n\nnamespace plat {\n\nnamespace {\n\n");
    std::fprintf(out, "constexpr unsigned char kInk[] = {");
    for (size_t i = 0; i < ink.size(); ++i) std::fprintf(out, "%s%u,", i % 24 == 0 ? "\n    " : " ", ink[i]);
    std::fprintf(out, "\n};\n\n");
    const auto row = [&](const Rendered& r) {
        std::fprintf(out, "    {0x%02X, %ld, %ld, %ld, %ld, %ld, kInk + %zu},\n", r.code, r.advance, r.left, r.top,
                     r.width, r.rows, r.inkOffset);
    };
    std::fprintf(out, "constexpr GlyphImage kMissing[] = {\n");
    row(missing);
    std::fprintf(out, "};\n\nconstexpr GlyphImage kGlyphs[] = {\n");
    for (const Rendered& r : glyphs) row(r);
    std::fprintf(out, "};\n\n}  // namespace\n\n");
    std::fprintf(out, "extern const FontTable kSystemFontTable{%ld, %ld, kGlyphs, %zu, kMissing[0]};\n\n", ascent,
                 height, glyphs.size());
    std::fprintf(out, "}  // namespace plat\n");
    const bool ok = std::ferror(out) == 0;
    if (std::fclose(out) != 0 || !ok) Fail(std::string("cannot write ") + argv[3]);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}

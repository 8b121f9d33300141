// The system font and DrawTextW.
//
// One proportional font, rasterised at build time in monochrome with the font's own hinting
// (font_table.h), so glyphs stay crisp at every whole scale and every back end draws the
// same pixels.
#include "platform/gdi/font_table.h"
#include "platform/gdi/gdi.h"
#include "platform/system/system.h"

#include <algorithm>
#include <array>

namespace plat {

namespace {

using i64 = int64_t;

// Longest text drawn in one call; longer texts are cut there.
constexpr size_t kMaxText = 1024;
// Lines past this limit are dropped by BreakLines, and the height DrawTextW returns counts only
// the lines kept.
constexpr size_t kMaxLines = 64;

struct Font {
    const FontTable& table;
    FontMetrics metrics;
};

// Binary search, so it relies on the table being sorted by ascending code. There is always a glyph
// to return: a code the table lacks gets the table's missing picture, with that picture's own
// advance.
const GlyphImage& GlyphOf(const Font& font, char32_t c) {
    const GlyphImage* end = font.table.glyphs + font.table.count;
    const GlyphImage* found = std::lower_bound(font.table.glyphs, end, c,
                                               [](const GlyphImage& g, char32_t code) { return g.code < code; });
    return found != end && found->code == c ? *found : font.table.missing;
}

// Built on the first call and shared from then on. The metrics come from the table, so measuring,
// dialog units and drawing all agree.
Font& TheFont() {
    static Font font = [] {
        Font f{kSystemFontTable, {}};
        f.metrics.ascent = f.table.ascent;
        f.metrics.height = f.table.height;
        int32_t sum = 0;
        // Adding 32 turns a capital into its small letter ('A' is 65, 'a' is 97), so 26 rounds add
        // up 52 advances, hence the divisor below.
        for (char32_t c = 'A'; c <= 'Z'; ++c) sum += GlyphOf(f, c).advance + GlyphOf(f, c + 32).advance;
        f.metrics.averageWidth = sum / 52.0;
        return f;
    }();
    return font;
}

// The characters a text shows: prefix marks taken out unless DT_NOPREFIX, surrogate pairs
// joined, carriage returns dropped (a line ends at '\n').
size_t Prepare(LPCWSTR text, int32_t length, UINT format, std::array<char32_t, kMaxText>& out) {
    size_t n = 0;
    for (int32_t i = 0; (length < 0 ? text[i] != 0 : i < length) && n < kMaxText; ++i) {
        char32_t c = text[i];
        if ((format & DT_NOPREFIX) == 0 && c == u'&') {
            // The mark is skipped and the character after it is taken as it stands, so "&File"
            // gives "File" and "A&&B" gives "A&B". A mark at the very end has nothing after it and
            // vanishes.
            const bool more = length < 0 ? text[i + 1] != 0 : i + 1 < length;
            if (!more) continue;
            c = text[++i];
        }
        // For example 0xD83D 0xDE00 becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high half
        // without its partner stays a character of its own.
        if (c >= 0xD800 && c < 0xDC00) {
            const bool more = length < 0 ? text[i + 1] != 0 : i + 1 < length;
            if (more && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
            }
        }
        if (c == u'\r') continue;
        out[n++] = c;
    }
    return n;
}

// Control characters take no width. The drawing loop in DrawTextW skips the same range without
// moving the pen, and the two must stay in step or alignment would drift.
int32_t Advance(Font& font, char32_t c) {
    if (c < 0x20) return 0;
    return GlyphOf(font, c).advance;
}

// A half-open range of indices into the prepared characters. The width leaves out trailing blanks,
// so it can be less than the sum of the advances from begin to end.
struct Line {
    size_t begin;
    size_t end;
    int32_t width;
};

int32_t Measure(Font& font, const char32_t* text, size_t begin, size_t end) {
    while (end > begin && text[end - 1] == U' ') --end;  // trailing blanks take no room
    int32_t w = 0;
    for (size_t i = begin; i < end; ++i) w += Advance(font, text[i]);
    return w;
}

// Break a text into lines: at '\n' unless single-line, and with DT_WORDBREAK also between
// words where the next word would pass the width. A word wider than the line stands alone.
size_t BreakLines(Font& font, const char32_t* text, size_t n, UINT format, i64 maxWidth,
                  std::array<Line, kMaxLines>& lines) {
    size_t count = 0;
    auto add = [&](size_t b, size_t e) {
        if (count < kMaxLines) lines[count++] = {b, e, Measure(font, text, b, e)};
    };
    // Any '\n' stays inside the one line, where it has no width and draws nothing.
    if ((format & DT_SINGLELINE) != 0) {
        add(0, n);
        return count;
    }
    size_t paragraph = 0;
    // The test is <= so that empty text still yields one empty line, and "a\n" yields two: "a" and
    // an empty one.
    while (paragraph <= n && count < kMaxLines) {
        size_t paragraphEnd = paragraph;
        while (paragraphEnd < n && text[paragraphEnd] != U'\n') ++paragraphEnd;
        size_t pos = paragraph;
        if ((format & DT_WORDBREAK) == 0) {
            add(pos, paragraphEnd);
        } else {
            // Runs at least once, so an empty paragraph still takes up a line.
            do {
                const size_t start = pos;
                i64 width = 0;
                size_t lineEnd = paragraphEnd;
                size_t next = paragraphEnd;
                for (size_t i = start; i < paragraphEnd; ++i) {
                    const int32_t a = Advance(font, text[i]);
                    // A blank never forces a break; it may hang past the edge, since Measure drops
                    // it. The first character is always accepted, so each line makes progress.
                    // With a width of 50 and advances of 10, "abc defg" overflows at 'e', walks
                    // back to index 4 and breaks there: "abc" measures 30 and "defg" starts the
                    // next line.
                    if (width + a > maxWidth && i > start && text[i] != U' ') {
                        size_t space = i;
                        while (space > start && text[space - 1] != U' ') --space;
                        if (space > start) {
                            lineEnd = space;
                            next = space;
                        } else {
                            while (i < paragraphEnd && text[i] != U' ') ++i;
                            lineEnd = i;
                            next = i;
                        }
                        break;
                    }
                    width += a;
                }
                add(start, lineEnd);
                // The blanks at the break are skipped so that the next line starts on a word. If
                // only blanks remain, the paragraph ends without an extra empty line.
                pos = next;
                while (pos < paragraphEnd && text[pos] == U' ') ++pos;
            } while (pos < paragraphEnd && count < kMaxLines);
        }
        paragraph = paragraphEnd + 1;
    }
    return count;
}

}  // namespace

const FontMetrics& SystemFont() { return TheFont().metrics; }

int32_t TextWidth(LPCWSTR text, int32_t length) {
    if (text == nullptr) return 0;
    static std::array<char32_t, kMaxText> chars;
    // Prefix marks are counted as ordinary characters here, and trailing blanks count too, unlike
    // in Measure.
    const size_t n = Prepare(text, length, DT_NOPREFIX, chars);
    Font& font = TheFont();
    int32_t w = 0;
    for (size_t i = 0; i < n; ++i) w += Advance(font, chars[i]);
    return w;
}

int32_t DialogUnitsToPixelsX(int32_t units) {
    // The product is taken in floating point and the fraction dropped: with an average width of
    // 6.5, 50 units give 81.25, so 81 pixels.
    return static_cast<int32_t>(units * SystemFont().averageWidth / 4.0);
}

int32_t DialogUnitsToPixelsY(int32_t units) {
    return static_cast<int32_t>(i64{units} * SystemFont().height / 8);
}

// Returns the height of the lines kept, even when clipping hides some or all of them. It returns 0
// for a null text or rectangle and, when drawing, for an empty rectangle or a context that cannot
// be drawn on.
int32_t DrawTextW(HDC hdc, LPCWSTR text, int32_t length, RECT* rect, UINT format) {
    if (text == nullptr || rect == nullptr) return 0;
    Font& font = TheFont();
    static std::array<char32_t, kMaxText> chars;
    static std::array<Line, kMaxLines> lines;
    const size_t n = Prepare(text, length, format, chars);
    const i64 rectWidth = i64{rect->right} - rect->left;
    const size_t lineCount = BreakLines(font, chars.data(), n, format, rectWidth, lines);
    const int32_t lineHeight = font.metrics.height;
    const int32_t total = static_cast<int32_t>(lineCount) * lineHeight;

    // Measuring returns before the context is resolved, so it neither needs a drawable surface nor
    // leaves a trace. Left and top stay put; right may move past the given width when a single
    // word is wider.
    if ((format & DT_CALCRECT) != 0) {
        int32_t widest = 0;
        for (size_t i = 0; i < lineCount; ++i) widest = std::max(widest, lines[i].width);
        rect->right = static_cast<int32_t>(std::min<i64>(i64{rect->left} + widest, INT32_MAX));
        rect->bottom = static_cast<int32_t>(std::min<i64>(i64{rect->top} + total, INT32_MAX));
        return total;
    }

    Surface s{};
    if (IsEmptyRect(*rect) || !ResolveSurface(hdc, &s)) return 0;
    // The trace carries the text as shown, cut to a terminated copy.
    static std::array<char16_t, kMaxText + 1> shown;
    size_t shownLength = 0;
    for (size_t i = 0; i < n && shownLength < kMaxText; ++i) {
        shown[shownLength++] = chars[i] < 0x10000 ? static_cast<char16_t>(chars[i]) : u'?';
    }
    shown[shownLength] = 0;
    // Sent before the clip is worked out, so text that ends up wholly clipped is still traced,
    // with the caller's coordinates rather than the buffer's.
    TraceToBackend(TraceEvent{TraceEvent::Kind::DrawText, s.hwnd, rect->left, rect->top, rect->right,
                              rect->bottom, 0, shown.data(), s.fromPaint});

    // Everything stays inside the rectangle and the surface's clip.
    const auto clamp = [](i64 v, int32_t lo, int32_t hi) {
        // std::clamp needs its low bound not above its high one, and a surface's clip can be
        // inverted when empty, hence the max.
        return static_cast<int32_t>(std::clamp<i64>(v, lo, std::max(lo, hi)));
    };
    // With originX 100 and a clip of 0 to 120, a rectangle from 10 to 50 becomes 110 to 120. One
    // from 30 to 50 collapses to 120 to 120, which the empty test below catches.
    const RECT clip{clamp(i64{rect->left} + s.originX, s.clip.left, s.clip.right),
                    clamp(i64{rect->top} + s.originY, s.clip.top, s.clip.bottom),
                    clamp(i64{rect->right} + s.originX, s.clip.left, s.clip.right),
                    clamp(i64{rect->bottom} + s.originY, s.clip.top, s.clip.bottom)};
    if (IsEmptyRect(clip)) return total;

    i64 y = i64{rect->top} + s.originY;
    if ((format & DT_SINGLELINE) != 0 && (format & DT_VCENTER) != 0) {
        // A 16-pixel line in a 30-pixel rectangle moves down 7. In a 10-pixel one it moves up 3,
        // and the clip cuts what sticks out.
        y += (i64{rect->bottom} - rect->top - lineHeight) / 2;
    }
    for (size_t li = 0; li < lineCount; ++li, y += lineHeight) {
        const Line& line = lines[li];
        i64 x = i64{rect->left} + s.originX;
        if ((format & DT_CENTER) != 0) {
            x += (rectWidth - line.width) / 2;
        } else if ((format & DT_RIGHT) != 0) {
            x += rectWidth - line.width;
        }
        // The background covers just the measured width of the line, not the whole rectangle, and
        // must go down before the glyphs or it would paint over their ink.
        if (s.opaqueBack) {
            const i64 top = std::max<i64>(y, clip.top);
            const i64 bottom = std::min<i64>(y + lineHeight, clip.bottom);
            const i64 left = std::max<i64>(x, clip.left);
            const i64 right = std::min<i64>(x + line.width, clip.right);
            for (i64 py = top; py < bottom; ++py) {
                for (i64 px = left; px < right; ++px) s.pixels[py * s.stride + px] = s.backColour;
            }
        }
        const i64 baseline = y + font.metrics.ascent;
        // Once the pen reaches the right edge the line is finished. Characters left of the clip
        // are still walked, because their advances bring later ones into view.
        for (size_t i = line.begin; i < line.end && x < clip.right; ++i) {
            const char32_t c = chars[i];
            if (c < 0x20) continue;
            const GlyphImage& g = GlyphOf(font, c);
            const i64 gx = x + g.left;
            // Rows count downwards while top counts up from the baseline: baseline 12 and top 9
            // put the first row at 3.
            const i64 gy = baseline - g.top;
            for (int32_t row = 0; row < g.rows; ++row) {
                const i64 py = gy + row;
                if (py < clip.top || py >= clip.bottom) continue;
                for (int32_t col = 0; col < g.width; ++col) {
                    const i64 px = gx + col;
                    if (px < clip.left || px >= clip.right) continue;
                    if (g.Ink(col, row)) {
                        s.pixels[py * s.stride + px] = s.textColour;
                    }
                }
            }
            x += g.advance;
        }
    }
    return total;
}

}  // namespace plat

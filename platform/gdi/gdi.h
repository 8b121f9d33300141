// The graphics layer of the window system: device contexts, GDI objects, the drawing
// primitives and text, over pixels someone hands it. It knows nothing of windows.
//
// Shape of the thing:
// - Device contexts and GDI objects (brushes, pens, bitmaps) come from fixed pools, so
//   drawing allocates nothing. A handle is its slot and a generation, so a released handle
//   never names what takes its slot later (drawing.cpp).
// - A context draws on a surface: a pixel buffer, the place of the context's (0, 0) in it and
//   a clip rectangle inside it. A memory context's surface is its selected bitmap. Any other
//   context draws on pixels the layer above owns (a window's): it keeps only the owner's
//   handle and the routine that reaches those pixels, and asks afresh each time it draws or
//   is read, so a context that outlives its owner draws nothing and fails.
// - Coordinates a caller gives may be anything: every primitive clips in 64-bit arithmetic
//   before it touches a pixel, and a routine that stays inside a surface's clip stays inside
//   its buffer.
// - One proportional system font, rasterised at build time (font_table.h, text.cpp); dialog
//   units convert to pixels from its metrics.
// - What is drawn is traced to the back end (through the system layer) with the owner's
//   handle and whether a paint drew it, so tests and pacing see drawing as it happens.
#pragma once

#include "platform/backend.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdint>

namespace plat {

inline bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// What two rectangles have in common (empty, possibly inverted, when nothing).
inline RECT Intersect(const RECT& a, const RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// ---------------------------------------------------------------------------------------
// Surfaces

// Where a device context's drawing lands, for the drawing routines: a pixel buffer, the
// place of the context's (0, 0) in it, and the clip rectangle in buffer coordinates (always
// inside the buffer, so a routine that stays inside the clip stays inside the buffer).
struct Surface {
    uint32_t* pixels;
    int32_t stride;
    int32_t originX;
    int32_t originY;
    RECT clip;
    HWND hwnd;  // the owner drawn on, null for a memory context
    bool fromPaint;
    uint32_t textColour;
    uint32_t backColour;
    bool opaqueBack;
};
// False when the context cannot be drawn on (released, its owner gone, no bitmap in it).
bool ResolveSurface(HDC hdc, Surface* surface);

// Pixels another layer owns, as a context over them sees them at one moment.
struct PixelTarget {
    uint32_t* pixels;  // row after row
    int32_t stride;    // pixels in a row
    int32_t originX;   // the context's (0, 0) in the buffer
    int32_t originY;
    RECT bounds;       // what the context may read and draw, inside the buffer
    RECT visible;      // what of the buffer can be seen: drawing is clipped to it as well
};
// Reaches the pixels of an owner for a context: fills *target and returns true, or false
// when the owner is gone. `drawing` says the pixels are about to change (else they are read).
using ReachPixels = bool (*)(HWND owner, bool drawing, PixelTarget* target);

// A context over an owner's pixels, reached through `reach` whenever it draws or is read;
// `fromPaint` marks a paint's context in the trace. Null when the pool is full.
HDC CreateOwnerDC(ReachPixels reach, HWND owner, bool fromPaint);
// Limit what a context over an owner's pixels draws to a rectangle in its own coordinates.
void ClipOwnerDC(HDC hdc, const RECT& clip);
// Whether a context is one over an owner's pixels made for a paint.
bool IsPaintDC(HDC hdc);
// Release a context over an owner's pixels; false for any other handle.
bool ReleaseOwnerDC(HDC hdc);

// ---------------------------------------------------------------------------------------
// Drawing beyond the program's calls, for the controls

// Text colour and background of a device context: the default is black text on an opaque
// white background. Greyed text sets a grey text colour and a transparent background.
void SetDCTextColour(HDC hdc, uint32_t rgb);
void SetDCBackground(HDC hdc, uint32_t rgb, bool opaque);
// Fill [left, right) x [top, bottom) with a colour of our choosing (control frames).
void FillRectColour(HDC hdc, const RECT* rect, uint32_t rgb);
// A bitmap of our own, filled with one colour, for controls that compose pictures.
HBITMAP CreatePixelBitmap(int32_t width, int32_t height, uint32_t rgb);
// Size of a bitmap handle; false for a non-bitmap.
bool BitmapSize(HBITMAP bitmap, int32_t* width, int32_t* height);
// The bitmap resource of a module by name or MAKEINTRESOURCEW number, or null.
const BitmapResource* FindBitmapResource(HINSTANCE instance, LPCWSTR name);
// Colour of a solid brush (stock or ours); false for the null brush or a non-brush.
bool BrushColour(HBRUSH brush, uint32_t* rgb);

// ---------------------------------------------------------------------------------------
// The system font (one proportional font, monochrome, hinted)
struct FontMetrics {
    int32_t height;         // line height in pixels
    int32_t ascent;         // baseline below the line's top
    double averageWidth;    // average advance over A-Z a-z
};
const FontMetrics& SystemFont();
// Advance width of a text in pixels (length -1: up to the terminator).
int32_t TextWidth(LPCWSTR text, int32_t length);
// Dialog units to pixels, from the system font's metrics.
int32_t DialogUnitsToPixelsX(int32_t units);
int32_t DialogUnitsToPixelsY(int32_t units);

// The graphics layer's part of ResetWindowSystem: every context and object released, with
// generations going on so that no handle from before comes back to life.
void ResetGdi();

}  // namespace plat

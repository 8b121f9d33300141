// Drawing: device contexts and GDI objects from fixed pools, bitmaps decoded from the
// module's text pictures, and the primitives (BitBlt, Polyline, FillRect).
//
// Coordinates a caller gives may be anything (a damaged save file can put a cell at
// INT32_MIN): every routine clips in 64-bit arithmetic before it touches a pixel. An empty
// or inverted rectangle, a width or height below 1, a line of fewer than two points and a
// null, stale or foreign handle draw nothing and give the call's failure value.
//
// A handle (HDC, HGDIOBJ) is not the address of its state but its slot and a generation,
// (generation << kSlotBits) | (slot + 1), so a released handle never names the context or
// object that takes its slot later; the stock objects are generation 0.
#include "platform/gdi/gdi.h"
#include "platform/system/system.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace plat {

struct ContextState;

// A GDI object's state: a brush, a pen or a bitmap.
struct ObjectState {
    enum class Kind : uint8_t { Free, Brush, NullBrush, Pen, Bitmap };
    HGDIOBJ handle = nullptr;
    Kind kind = Kind::Free;
    uint32_t rgb = 0;
    bool stock = false;
    int32_t width = 0;
    int32_t height = 0;
    const uint32_t* shared = nullptr;  // decoded resource pixels, read-only
    std::vector<uint32_t> own;         // the bitmap's own pixels once drawn on
    ContextState* selectedIn = nullptr;
};

// A device context's state.
struct ContextState {
    enum class Kind : uint8_t { Free, Owner, Memory };
    HDC handle = nullptr;
    Kind kind = Kind::Free;
    ReachPixels reach = nullptr;  // an owner's context: how its pixels are reached
    HWND owner = nullptr;
    bool fromPaint = false;
    bool clipped = false;
    RECT clip{};             // the context's coordinates
    ObjectState* bitmap = nullptr;
    ObjectState* pen = nullptr;
    ObjectState* brush = nullptr;
    uint32_t textColour = 0x000000;
    uint32_t backColour = 0xFFFFFF;
    bool opaqueBack = true;
};

namespace {

using i64 = int64_t;
__extension__ using i128 = __int128;

constexpr size_t kMaxDCs = 64;
constexpr size_t kMaxObjects = 256;
constexpr size_t kStockCount = 9;
constexpr int32_t kMaxBitmapExtent = 4096;
constexpr int32_t kDefaultBitmap = 8;  // the stock bitmap a memory context starts with

constexpr uintptr_t kSlotBits = 10;
constexpr uintptr_t kSlotMask = (uintptr_t{1} << kSlotBits) - 1;
static_assert(kMaxDCs <= kSlotMask && kStockCount + kMaxObjects <= kSlotMask);

template <typename Handle>
Handle MakeHandle(uintptr_t generation, size_t slot) {
    return reinterpret_cast<Handle>((generation << kSlotBits) | (slot + 1));
}

// The slot a handle names, from 0; kSlotMask for null.
size_t SlotOf(const void* handle) { return (reinterpret_cast<uintptr_t>(handle) & kSlotMask) - 1; }

struct ContextSlot {
    ContextState state;
    uintptr_t generation = 1;
};
// Object slots 0..kStockCount-1 are the stock objects, the pool's follow.
struct ObjectSlot {
    ObjectState state;
    uintptr_t generation = 1;
};

std::array<ContextSlot, kMaxDCs> dcs;
std::array<ObjectSlot, kMaxObjects> objects;

std::array<ObjectState, kStockCount>& Stock() {
    static std::array<ObjectState, kStockCount> stock = [] {
        std::array<ObjectState, kStockCount> s{};
        const uint32_t brushes[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
        for (int i = 0; i < 5; ++i) {
            s[i].kind = ObjectState::Kind::Brush;
            s[i].rgb = brushes[i];
        }
        s[NULL_BRUSH].kind = ObjectState::Kind::NullBrush;
        s[WHITE_PEN].kind = ObjectState::Kind::Pen;
        s[WHITE_PEN].rgb = 0xFFFFFF;
        s[BLACK_PEN].kind = ObjectState::Kind::Pen;
        s[BLACK_PEN].rgb = 0x000000;
        s[kDefaultBitmap].kind = ObjectState::Kind::Bitmap;
        s[kDefaultBitmap].width = 1;
        s[kDefaultBitmap].height = 1;
        static const uint32_t white = 0xFFFFFF;
        s[kDefaultBitmap].shared = &white;
        for (size_t i = 0; i < s.size(); ++i) {
            s[i].stock = true;
            s[i].handle = MakeHandle<HGDIOBJ>(0, i);
        }
        return s;
    }();
    return stock;
}

// Decoded text pictures, kept for the run once first used.
struct Decoded {
    const BitmapResource* resource;
    std::vector<uint32_t> pixels;
};
std::vector<Decoded> decoded;

ObjectState* Obj(HGDIOBJ h) {
    const size_t slot = SlotOf(h);
    ObjectState* o = nullptr;
    if (slot < kStockCount) {
        o = &Stock()[slot];
    } else if (slot - kStockCount < kMaxObjects) {
        o = &objects[slot - kStockCount].state;
    }
    return o != nullptr && o->kind != ObjectState::Kind::Free && o->handle == h ? o : nullptr;
}

ContextState* Dc(HDC h) {
    const size_t slot = SlotOf(h);
    if (slot >= kMaxDCs) return nullptr;
    ContextState* dc = &dcs[slot].state;
    return dc->kind != ContextState::Kind::Free && dc->handle == h ? dc : nullptr;
}

ContextState* NewDc(ContextState::Kind kind) {
    for (size_t i = 0; i < kMaxDCs; ++i) {
        ContextState& dc = dcs[i].state;
        if (dc.kind == ContextState::Kind::Free) {
            dc = ContextState{};
            dc.handle = MakeHandle<HDC>(dcs[i].generation, i);
            dc.kind = kind;
            dc.pen = &Stock()[BLACK_PEN];
            dc.brush = &Stock()[WHITE_BRUSH];
            dc.bitmap = &Stock()[kDefaultBitmap];
            return &dc;
        }
    }
    return nullptr;
}

void FreeDc(ContextState* dc) {
    if (dc->bitmap != nullptr && !dc->bitmap->stock) dc->bitmap->selectedIn = nullptr;
    ++dcs[SlotOf(dc->handle)].generation;
    *dc = ContextState{};
}

// A fresh object of the pool, its handle given, or null when the pool is full.
ObjectState* NewObject() {
    for (size_t i = 0; i < kMaxObjects; ++i) {
        ObjectState& o = objects[i].state;
        if (o.kind == ObjectState::Kind::Free) {
            o = ObjectState{};
            o.handle = MakeHandle<HGDIOBJ>(objects[i].generation, kStockCount + i);
            return &o;
        }
    }
    return nullptr;
}

void FreeObject(ObjectState* o) {
    ++objects[SlotOf(o->handle) - kStockCount].generation;
    *o = ObjectState{};
}

const uint32_t* BitmapPixels(const ObjectState* b) { return b->own.empty() ? b->shared : b->own.data(); }

std::string Utf8Name(LPCWSTR name, int32_t id) {
    if (name == nullptr) return "#" + std::to_string(id);
    std::string out;
    for (LPCWSTR p = name; *p != 0; ++p) out += *p < 0x80 ? static_cast<char>(*p) : '?';
    return out;
}

[[noreturn]] void Malformed(const BitmapResource& r, const std::string& why) {
    std::fprintf(stderr, "korvane: bitmap %s is malformed: %s\n", Utf8Name(r.name, r.id).c_str(),
                 why.c_str());
    std::abort();
}

std::vector<uint32_t> Decode(const BitmapResource& r) {
    if (r.width <= 0 || r.height <= 0 || r.width > kMaxBitmapExtent || r.height > kMaxBitmapExtent) {
        Malformed(r, "size out of range");
    }
    if (r.bitsPerPixel != 1 && r.bitsPerPixel != 4) Malformed(r, "depth is neither 1 nor 4 bits");
    if (r.palette.empty() || r.palette.size() > (size_t{1} << r.bitsPerPixel)) {
        Malformed(r, "palette size does not suit the depth");
    }
    if (r.picture == nullptr) Malformed(r, "no picture");
    std::array<int32_t, 256> colourOf;
    colourOf.fill(-1);
    for (const PaletteEntry& e : r.palette) {
        colourOf[static_cast<unsigned char>(e.symbol)] = static_cast<int32_t>(e.rgb & 0xFFFFFF);
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
    const char* p = r.picture;
    if (*p == '\n') ++p;
    for (int32_t y = 0; y < r.height; ++y) {
        for (int32_t x = 0; x < r.width; ++x, ++p) {
            if (*p == '\n' || *p == 0) {
                Malformed(r, "row " + std::to_string(y) + " has " + std::to_string(x) +
                                 " characters, not " + std::to_string(r.width));
            }
            const int32_t c = colourOf[static_cast<unsigned char>(*p)];
            if (c < 0) {
                Malformed(r, std::string("character '") + *p + "' in row " + std::to_string(y) +
                                 " is not in the palette");
            }
            pixels[static_cast<size_t>(y) * static_cast<size_t>(r.width) + static_cast<size_t>(x)] =
                static_cast<uint32_t>(c);
        }
        if (y + 1 < r.height) {
            if (*p != '\n') Malformed(r, "row " + std::to_string(y) + " is longer than the width");
            ++p;
        }
    }
    if (*p == '\n') ++p;
    if (*p != 0) Malformed(r, "more than " + std::to_string(r.height) + " rows, or a row too long");
    return pixels;
}

const uint32_t* DecodedPixels(const BitmapResource& r) {
    for (const Decoded& d : decoded) {
        if (d.resource == &r) return d.pixels.data();
    }
    decoded.push_back({&r, Decode(r)});
    return decoded.back().pixels.data();
}

bool SameName(LPCWSTR a, LPCWSTR b) {
    if (a == nullptr || b == nullptr) return false;
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The readable area behind a context, for BitBlt's source.
struct Source {
    const uint32_t* pixels;
    int32_t stride;
    int32_t originX;
    int32_t originY;
    RECT bounds;  // buffer coordinates
};

bool ResolveSource(HDC hdc, Source* s) {
    const ContextState* dc = Dc(hdc);
    if (dc == nullptr) return false;
    if (dc->kind == ContextState::Kind::Memory) {
        const ObjectState* b = dc->bitmap;
        *s = {BitmapPixels(b), b->width, 0, 0, {0, 0, b->width, b->height}};
        return true;
    }
    PixelTarget t{};
    if (!dc->reach(dc->owner, false, &t)) return false;
    *s = {t.pixels, t.stride, t.originX, t.originY, t.bounds};
    return true;
}

void Trace(const Surface& s, TraceEvent::Kind kind, int32_t a, int32_t b, int32_t c, int32_t d,
           int32_t e = 0) {
    TraceToBackend(TraceEvent{kind, s.hwnd, a, b, c, d, e, nullptr, s.fromPaint});
}

// Clip a rectangle given in context coordinates to the surface, in buffer coordinates.
RECT ClipToSurface(const Surface& s, i64 left, i64 top, i64 right, i64 bottom) {
    auto fit = [](i64 v, int32_t lo, int32_t hi) {
        return static_cast<int32_t>(std::clamp<i64>(v, lo, std::max(lo, hi)));
    };
    return {fit(left + s.originX, s.clip.left, s.clip.right),
            fit(top + s.originY, s.clip.top, s.clip.bottom),
            fit(right + s.originX, s.clip.left, s.clip.right),
            fit(bottom + s.originY, s.clip.top, s.clip.bottom)};
}

void Fill(const Surface& s, const RECT& r, uint32_t rgb) {
    if (IsEmptyRect(r)) return;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint32_t* row = s.pixels + static_cast<ptrdiff_t>(y) * s.stride;
        std::fill(row + r.left, row + r.right, rgb);
    }
}

// A line from (x0, y0) towards (x1, y1) in buffer coordinates, its end point left out.
// Each step along the major axis takes the pixel nearest the true line (a tie goes to the
// side of the start point, so a line and its reverse differ only at their ends); only the steps
// that can fall inside the clip are visited, so a line of any length costs at most the
// clip's extent.
void Segment(const Surface& s, i64 x0, i64 y0, i64 x1, i64 y1, uint32_t rgb) {
    const i64 dx = x1 - x0;
    const i64 dy = y1 - y0;
    const i64 adx = dx < 0 ? -dx : dx;
    const i64 ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const i64 steps = xMajor ? adx : ady;
    if (steps == 0) return;
    const i64 minor = xMajor ? ady : adx;
    const i64 majorStart = xMajor ? x0 : y0;
    const i64 minorStart = xMajor ? y0 : x0;
    const i64 majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const i64 minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const i64 lo = xMajor ? s.clip.left : s.clip.top;
    const i64 hi = xMajor ? s.clip.right : s.clip.bottom;
    // Steps t with majorStart + majorSign * t in [lo, hi).
    i64 first = majorSign > 0 ? lo - majorStart : majorStart - (hi - 1);
    i64 last = majorSign > 0 ? hi - 1 - majorStart : majorStart - lo;
    first = std::max<i64>(first, 0);
    last = std::min<i64>(last, steps - 1);
    for (i64 t = first; t <= last; ++t) {
        const i64 offset =
            static_cast<i64>((i128{2} * t * minor + steps - 1) / (i128{2} * steps));
        const i64 major = majorStart + majorSign * t;
        const i64 other = minorStart + minorSign * offset;
        const i64 x = xMajor ? major : other;
        const i64 y = xMajor ? other : major;
        if (x >= s.clip.left && x < s.clip.right && y >= s.clip.top && y < s.clip.bottom) {
            s.pixels[y * s.stride + x] = rgb;
        }
    }
}

}  // namespace

void ResetGdi() {
    // Generations go on counting, so no handle from before the reset comes back to life.
    for (ContextSlot& slot : dcs) {
        if (slot.state.kind != ContextState::Kind::Free) FreeDc(&slot.state);
    }
    for (ObjectSlot& slot : objects) {
        if (slot.state.kind != ObjectState::Kind::Free) FreeObject(&slot.state);
    }
    decoded.clear();
    decoded.shrink_to_fit();
}

bool BrushColour(HBRUSH brush, uint32_t* rgb) {
    const ObjectState* o = Obj(brush);
    if (o == nullptr || o->kind != ObjectState::Kind::Brush) return false;
    *rgb = o->rgb;
    return true;
}

bool ResolveSurface(HDC hdc, Surface* s) {
    ContextState* dc = Dc(hdc);
    if (dc == nullptr) return false;
    s->fromPaint = dc->fromPaint;
    s->textColour = dc->textColour;
    s->backColour = dc->backColour;
    s->opaqueBack = dc->opaqueBack;
    if (dc->kind == ContextState::Kind::Memory) {
        ObjectState* b = dc->bitmap;
        if (b->stock) return false;
        if (b->own.empty()) {
            // First drawing on a loaded bitmap: it gets pixels of its own, the resource stays.
            b->own.assign(b->shared, b->shared + static_cast<ptrdiff_t>(b->width) * b->height);
            b->shared = nullptr;
        }
        *s = {b->own.data(), b->width, 0, 0, {0, 0, b->width, b->height}, nullptr, dc->fromPaint,
              dc->textColour, dc->backColour, dc->opaqueBack};
        return true;
    }
    PixelTarget t{};
    if (!dc->reach(dc->owner, true, &t)) return false;
    s->pixels = t.pixels;
    s->stride = t.stride;
    s->hwnd = dc->owner;
    s->originX = t.originX;
    s->originY = t.originY;
    s->clip = t.bounds;
    if (dc->clipped) {
        const RECT& p = dc->clip;
        s->clip = Intersect(s->clip, {p.left + s->originX, p.top + s->originY, p.right + s->originX,
                                      p.bottom + s->originY});
    }
    // Only what can be seen.
    s->clip = Intersect(s->clip, t.visible);
    if (IsEmptyRect(s->clip)) s->clip = {};
    return true;
}

// ---------------------------------------------------------------------------------------
// Contexts

HDC CreateOwnerDC(ReachPixels reach, HWND owner, bool fromPaint) {
    if (reach == nullptr) return nullptr;
    ContextState* dc = NewDc(ContextState::Kind::Owner);
    if (dc == nullptr) return nullptr;
    dc->reach = reach;
    dc->owner = owner;
    dc->fromPaint = fromPaint;
    return dc->handle;
}

void ClipOwnerDC(HDC hdc, const RECT& clip) {
    ContextState* dc = Dc(hdc);
    if (dc == nullptr || dc->kind != ContextState::Kind::Owner) return;
    dc->clipped = true;
    dc->clip = clip;
}

bool IsPaintDC(HDC hdc) {
    const ContextState* dc = Dc(hdc);
    return dc != nullptr && dc->kind == ContextState::Kind::Owner && dc->fromPaint;
}

bool ReleaseOwnerDC(HDC hdc) {
    ContextState* dc = Dc(hdc);
    if (dc == nullptr || dc->kind != ContextState::Kind::Owner) return false;
    FreeDc(dc);
    return true;
}

// Null stands for the screen; any other handle must name a live context.
HDC CreateCompatibleDC(HDC hdc) {
    if (hdc != nullptr && Dc(hdc) == nullptr) return nullptr;
    ContextState* dc = NewDc(ContextState::Kind::Memory);
    return dc != nullptr ? dc->handle : nullptr;
}

BOOL DeleteDC(HDC hdc) {
    ContextState* dc = Dc(hdc);
    if (dc == nullptr) return FALSE;
    FreeDc(dc);
    return TRUE;
}

void SetDCTextColour(HDC hdc, uint32_t rgb) {
    if (ContextState* dc = Dc(hdc)) dc->textColour = rgb & 0xFFFFFF;
}

void SetDCBackground(HDC hdc, uint32_t rgb, bool opaque) {
    if (ContextState* dc = Dc(hdc)) {
        dc->backColour = rgb & 0xFFFFFF;
        dc->opaqueBack = opaque;
    }
}

// ---------------------------------------------------------------------------------------
// Objects

HGDIOBJ GetStockObject(int32_t which) {
    if (which < WHITE_BRUSH || which > BLACK_PEN) return nullptr;
    return Stock()[static_cast<size_t>(which)].handle;
}

const BitmapResource* FindBitmapResource(HINSTANCE instance, LPCWSTR name) {
    // The common controls' own images are not among a program's resources.
    if (instance == nullptr || instance == HINST_COMMCTRL || instance->resources == nullptr ||
        name == nullptr) {
        return nullptr;
    }
    for (const BitmapResource& r : instance->resources->bitmaps) {
        if (IS_INTRESOURCE(name) ? (r.id != 0 && r.id == static_cast<int32_t>(reinterpret_cast<uintptr_t>(name)))
                                 : SameName(r.name, name)) {
            return &r;
        }
    }
    return nullptr;
}

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
    const BitmapResource* r = FindBitmapResource(instance, name);
    if (r == nullptr) return nullptr;
    const uint32_t* pixels = DecodedPixels(*r);
    ObjectState* o = NewObject();
    if (o == nullptr) return nullptr;
    o->kind = ObjectState::Kind::Bitmap;
    o->width = r->width;
    o->height = r->height;
    o->shared = pixels;
    return o->handle;
}

HBITMAP CreatePixelBitmap(int32_t width, int32_t height, uint32_t rgb) {
    if (width <= 0 || height <= 0 || width > kMaxBitmapExtent || height > kMaxBitmapExtent) {
        return nullptr;
    }
    ObjectState* o = NewObject();
    if (o == nullptr) return nullptr;
    o->kind = ObjectState::Kind::Bitmap;
    o->width = width;
    o->height = height;
    o->own.assign(static_cast<size_t>(width) * static_cast<size_t>(height), rgb & 0xFFFFFF);
    return o->handle;
}

bool BitmapSize(HBITMAP bitmap, int32_t* width, int32_t* height) {
    const ObjectState* o = Obj(bitmap);
    if (o == nullptr || o->kind != ObjectState::Kind::Bitmap) return false;
    *width = o->width;
    *height = o->height;
    return true;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    ContextState* dc = Dc(hdc);
    ObjectState* o = Obj(object);
    if (dc == nullptr || o == nullptr) return nullptr;
    ObjectState* previous = nullptr;
    switch (o->kind) {
    case ObjectState::Kind::Bitmap:
        if (dc->kind != ContextState::Kind::Memory) return nullptr;
        if (o->selectedIn != nullptr && o->selectedIn != dc) return nullptr;
        previous = dc->bitmap;
        if (!previous->stock) previous->selectedIn = nullptr;
        dc->bitmap = o;
        if (!o->stock) o->selectedIn = dc;
        break;
    case ObjectState::Kind::Pen:
        previous = dc->pen;
        dc->pen = o;
        break;
    case ObjectState::Kind::Brush:
    case ObjectState::Kind::NullBrush:
        previous = dc->brush;
        dc->brush = o;
        break;
    case ObjectState::Kind::Free:
        return nullptr;
    }
    return previous->handle;
}

BOOL DeleteObject(HGDIOBJ object) {
    ObjectState* o = Obj(object);
    if (o == nullptr) return FALSE;
    if (o->stock) return TRUE;
    if (o->selectedIn != nullptr) return FALSE;  // still in a context: deleting it would leave that one dangling
    FreeObject(o);
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// Primitives

BOOL BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source,
            int32_t sourceX, int32_t sourceY, DWORD rop) {
    Surface d{};
    Source s{};
    if (width <= 0 || height <= 0 || rop != SRCCOPY || !ResolveSurface(dest, &d) ||
        !ResolveSource(source, &s)) {
        return FALSE;
    }
    Trace(d, TraceEvent::Kind::BitBlt, x, y, width, height);
    const i64 dx = i64{x} + d.originX;
    const i64 dy = i64{y} + d.originY;
    const i64 sx = i64{sourceX} + s.originX;
    const i64 sy = i64{sourceY} + s.originY;
    // The part of the block inside both the destination's clip and the source's bounds.
    const i64 left = std::max({i64{0}, d.clip.left - dx, s.bounds.left - sx});
    const i64 top = std::max({i64{0}, d.clip.top - dy, s.bounds.top - sy});
    const i64 right = std::min({i64{width}, d.clip.right - dx, s.bounds.right - sx});
    const i64 bottom = std::min({i64{height}, d.clip.bottom - dy, s.bounds.bottom - sy});
    if (left >= right || top >= bottom) return TRUE;
    const size_t count = static_cast<size_t>(right - left);
    // Within one buffer the rows go in the order that does not overwrite rows still to copy.
    const bool upwards = d.pixels == s.pixels && dy > sy;
    for (i64 i = 0; i < bottom - top; ++i) {
        const i64 row = upwards ? bottom - 1 - i : top + i;
        std::memmove(d.pixels + (dy + row) * d.stride + dx + left,
                     s.pixels + (sy + row) * s.stride + sx + left, count * sizeof(uint32_t));
    }
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int32_t count) {
    Surface s{};
    if (points == nullptr || count < 2 || !ResolveSurface(hdc, &s)) return FALSE;
    Trace(s, TraceEvent::Kind::Polyline, points[0].x, points[0].y, points[count - 1].x,
          points[count - 1].y, count);
    const ObjectState* pen = Dc(hdc)->pen;
    for (int32_t i = 0; i + 1 < count; ++i) {
        Segment(s, i64{points[i].x} + s.originX, i64{points[i].y} + s.originY,
                i64{points[i + 1].x} + s.originX, i64{points[i + 1].y} + s.originY, pen->rgb);
    }
    return TRUE;
}

int32_t FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Surface s{};
    if (rect == nullptr || IsEmptyRect(*rect) || !ResolveSurface(hdc, &s)) return 0;
    const ObjectState* b = Obj(brush);
    if (b == nullptr || (b->kind != ObjectState::Kind::Brush && b->kind != ObjectState::Kind::NullBrush)) {
        return 0;
    }
    Trace(s, TraceEvent::Kind::FillRect, rect->left, rect->top, rect->right, rect->bottom);
    if (b->kind == ObjectState::Kind::Brush) {
        Fill(s, ClipToSurface(s, rect->left, rect->top, rect->right, rect->bottom), b->rgb);
    }
    return 1;
}

void FillRectColour(HDC hdc, const RECT* rect, uint32_t rgb) {
    Surface s{};
    if (rect == nullptr || IsEmptyRect(*rect) || !ResolveSurface(hdc, &s)) return;
    Fill(s, ClipToSurface(s, rect->left, rect->top, rect->right, rect->bottom), rgb & 0xFFFFFF);
}

}  // namespace plat

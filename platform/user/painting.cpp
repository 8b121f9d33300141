// Window painting: the device contexts of windows (GetDC, BeginPaint and the frame's), the
// update region and UpdateWindow.
//
// A window's context is a context of the graphics layer over the window's own pixels: it
// keeps the window's handle and reaches the pixels afresh each time it draws, so it draws
// nothing once the window is gone. Drawing is clipped to the client area (the whole window
// for the frame's context), to the update region for a paint's, and to what of the window
// lies on the device screen.
#include "platform/user/window_system.h"

#include <algorithm>

namespace plat {

namespace {

RECT UnionRect(const RECT& a, const RECT& b) {
    if (IsEmptyRect(a)) return b;
    if (IsEmptyRect(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// A window's pixels for one of its contexts: its client area, or the whole window.
bool ReachWindow(HWND hwnd, bool drawing, bool frame, PixelTarget* t) {
    Window* w = LookupWindow(hwnd);
    if (w == nullptr) return false;
    if (drawing) MarkScreenChanged();  // a window's pixels are about to change
    t->pixels = w->pixels.data();
    t->stride = w->Width();
    if (frame) {
        t->originX = 0;
        t->originY = 0;
        t->bounds = {0, 0, w->Width(), w->Height()};
    } else {
        const RECT& n = w->nonClient;
        t->originX = n.left;
        t->originY = n.top;
        t->bounds = {n.left, n.top, w->Width() - n.right, w->Height() - n.bottom};
    }
    // Only what lands on the device screen can be seen.
    const RECT screen = ScreenRect(w);
    t->visible = Intersect({0, 0, w->Width(), w->Height()},
                           {-screen.left, -screen.top, kScreenWidth - screen.left, kScreenHeight - screen.top});
    return true;
}

bool ReachClient(HWND hwnd, bool drawing, PixelTarget* t) { return ReachWindow(hwnd, drawing, false, t); }
bool ReachFrame(HWND hwnd, bool drawing, PixelTarget* t) { return ReachWindow(hwnd, drawing, true, t); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Contexts

HDC GetDC(HWND hwnd) {
    if (LookupWindow(hwnd) == nullptr) return nullptr;
    return CreateOwnerDC(ReachClient, hwnd, false);
}

HDC GetWindowFrameDC(HWND hwnd) {
    if (LookupWindow(hwnd) == nullptr) return nullptr;
    return CreateOwnerDC(ReachFrame, hwnd, false);
}

int32_t ReleaseDC(HWND /*hwnd*/, HDC hdc) { return ReleaseOwnerDC(hdc) ? 1 : 0; }

// A window that is gone gets a cleared PAINTSTRUCT, so that the EndPaint that follows finds
// no context in it to release.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    if (ps == nullptr) return nullptr;
    *ps = PAINTSTRUCT{};
    Window* w = LookupWindow(hwnd);
    if (w == nullptr) return nullptr;
    const RECT update = w->update;
    const bool erase = w->updateErase;
    w->update = {};
    w->updateErase = false;
    ps->rcPaint = update;
    ps->fErase = FALSE;
    const HDC dc = CreateOwnerDC(ReachClient, hwnd, true);
    if (dc != nullptr) ClipOwnerDC(dc, update);
    if (erase && !IsEmptyRect(update)) {
        uint32_t rgb = 0;
        if (!BrushColour(w->windowClass->background, &rgb)) {
            ps->fErase = TRUE;  // no background: the window must erase for itself
        } else {
            FillRectColour(dc, &update, rgb);
        }
    }
    ps->hdc = dc;
    return ps->hdc;
}

BOOL EndPaint(HWND /*hwnd*/, const PAINTSTRUCT* ps) {
    if (ps == nullptr) return FALSE;
    if (IsPaintDC(ps->hdc)) ReleaseOwnerDC(ps->hdc);
    return TRUE;
}

LRESULT PaintWith(HWND hwnd, DrawProc draw) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc != nullptr) draw(hwnd, dc);
    EndPaint(hwnd, &ps);
    return 0;
}

void RedrawWith(HWND hwnd, DrawProc draw) {
    HDC dc = GetDC(hwnd);
    if (dc != nullptr) draw(hwnd, dc);
    ReleaseDC(hwnd, dc);
}

// ---------------------------------------------------------------------------------------
// The update region: one rectangle, the bounding box of what was invalidated.

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    Window* w = LookupWindow(hwnd);
    if (w == nullptr || (rect != nullptr && IsEmptyRect(*rect))) return FALSE;
    const RECT client{0, 0, w->ClientWidth(), w->ClientHeight()};
    RECT r = rect != nullptr ? *rect : client;
    r = {std::max(r.left, client.left), std::max(r.top, client.top), std::min(r.right, client.right),
         std::min(r.bottom, client.bottom)};
    if (IsEmptyRect(r)) return TRUE;
    w->update = UnionRect(w->update, r);
    if (erase) w->updateErase = true;
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = LookupWindow(hwnd);
    if (w == nullptr || (rect != nullptr && IsEmptyRect(*rect))) return FALSE;
    RECT& u = w->update;
    if (rect == nullptr) {
        u = {};
    } else {
        const RECT& v = *rect;
        const bool coversX = v.left <= u.left && v.right >= u.right;
        const bool coversY = v.top <= u.top && v.bottom >= u.bottom;
        // Only what leaves a rectangle behind can be taken away from a rectangle.
        if (coversX && coversY) {
            u = {};
        } else if (coversX && v.top <= u.top && v.bottom > u.top) {
            u.top = v.bottom;
        } else if (coversX && v.bottom >= u.bottom && v.top < u.bottom) {
            u.bottom = v.top;
        } else if (coversY && v.left <= u.left && v.right > u.left) {
            u.left = v.right;
        } else if (coversY && v.right >= u.right && v.left < u.right) {
            u.right = v.left;
        }
    }
    if (IsEmptyRect(u)) {
        u = {};
        w->updateErase = false;
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    const Window* w = LookupWindow(hwnd);
    if (w == nullptr) return FALSE;
    if (IsReallyVisible(w) && !IsEmptyRect(w->update)) SendMessageW(hwnd, WM_PAINT, 0, 0);
    // A window brought up to date is worth showing at once: at start-up, the window as
    // created before anything else draws on it.
    PresentIfChanged();
    return TRUE;
}

}  // namespace plat

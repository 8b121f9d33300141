/*
 * Turns a character picture with a palette into the window's icon. SetWindowIcon only stores a
 * pointer and the colour to leave out; ApplyWindowIcon later decodes the picture into a temporary
 * SDL surface, and does nothing if no picture was set.
 */
#include "platform/sdl/window_icon.h"

#include "platform/sdl/sdl_backend.h"

#include <array>
#include <cstdint>

namespace plat::sdl {

namespace {

const BitmapResource* icon = nullptr;
uint32_t transparent = 0;

// The picture as ARGB pixels, or false when it does not read as its size says.
bool Decode(const BitmapResource& r, uint32_t* pixels) {
    std::array<int32_t, 256> colourOf;
    // -1 marks a character the palette lacks. Meeting one, or the string's end, refuses the
    // picture, so a string too short for its size is not read past its end.
    colourOf.fill(-1);
    for (const PaletteEntry& e : r.palette) {
        colourOf[static_cast<unsigned char>(e.symbol)] = static_cast<int32_t>(e.rgb & 0xFFFFFF);
    }
    const char* p = r.picture;
    if (p == nullptr) return false;
    if (*p == '\n') ++p;
    for (int32_t y = 0; y < r.height; ++y) {
        for (int32_t x = 0; x < r.width; ++x, ++p) {
            const int32_t c = *p == 0 ? -1 : colourOf[static_cast<unsigned char>(*p)];
            if (c < 0) return false;
            const auto rgb = static_cast<uint32_t>(c);
            pixels[y * r.width + x] = rgb == transparent ? 0 : 0xFF000000u | rgb;
        }
        if (*p == '\n') ++p;
    }
    return true;
}

}  // namespace

void SetWindowIcon(const BitmapResource& picture, uint32_t transparentRgb) {
    icon = &picture;
    transparent = transparentRgb & 0xFFFFFF;
}

void ApplyWindowIcon(SDL_Window* window) {
    if (window == nullptr || icon == nullptr || icon->width <= 0 || icon->height <= 0 || icon->width > 256 ||
        icon->height > 256) {
        return;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, icon->width, icon->height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    SDL_LockSurface(surface);
    // Decode writes rows back to back at y * width + x, so padded rows would come out skewed; such
    // a surface is refused and the window keeps the icon it had.
    bool ok = surface->pitch == icon->width * 4 && Decode(*icon, static_cast<uint32_t*>(surface->pixels));
    SDL_UnlockSurface(surface);
    if (ok) SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace plat::sdl

// The program's icon (icon group 21): a few bubbles, drawn as text like the other bitmaps.
// The game itself never loads it; the desktop back end shows it as the window icon and the
// install exports it for the desktop's menus.
//
// Transparency: the symbol ' ' (space) stands for a pixel that is not painted. Its palette
// entry carries the colour kIconTransparentRgb (0xFF00FF), which no opaque pixel uses, so a
// converter that looks only at colours can key on it as well.
#pragma once

#include "platform/platform.h"

namespace korvane {

inline constexpr int32_t IDI_KORVANE = 21;
inline constexpr char kIconTransparentSymbol = ' ';
inline constexpr uint32_t kIconTransparentRgb = 0xFF00FF;

extern const plat::BitmapResource kIcon32;  // 32 x 32, up to 16 colours
extern const plat::BitmapResource kIcon16;  // 16 x 16, 4 colours (kept at 4 bits a pixel)

}  // namespace korvane

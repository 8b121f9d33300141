// The program's resources: bitmaps, the menu and the dialog templates, kept as data.
#pragma once

#include "platform/platform.h"

namespace korvane {

inline constexpr int32_t IDR_MAIN_MENU = 100;

// The program's module: its resources, for LoadBitmapW, FindResourceW and the rest.
plat::HINSTANCE ProgramInstance();

}  // namespace korvane

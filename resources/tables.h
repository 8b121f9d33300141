// The lists that make up the program's resource table, one file of resources/ each.
#pragma once

#include "platform/platform.h"

#include <span>

namespace korvane {

extern const std::span<const plat::BitmapResource> kProgramBitmaps;  // bitmaps.cpp
extern const std::span<const plat::MenuResource> kProgramMenus;      // main_menu.cpp
extern const std::span<const plat::DialogResource> kProgramDialogs;  // dialog_templates.cpp

}  // namespace korvane

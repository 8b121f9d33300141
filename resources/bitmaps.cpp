#include "resources/tables.h"

namespace korvane {

const std::span<const plat::BitmapResource> kProgramBitmaps{};

}  // namespace korvane

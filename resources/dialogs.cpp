/*
 * Defines the program's dialog table as an empty span, holding no templates.
 */
#include "resources/tables.h"

namespace korvane {

const std::span<const plat::DialogResource> kProgramDialogs{};

}  // namespace korvane

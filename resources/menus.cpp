/*
 * Supplies the program's menu list as an empty span: no menus.
 */
#include "resources/tables.h"

namespace korvane {

const std::span<const plat::MenuResource> kProgramMenus{};

}  // namespace korvane

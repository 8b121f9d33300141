/*
 * Joins the three resource lists into one shared module.
 */
#include "resources/resources.h"
#include "resources/tables.h"

namespace korvane {

plat::HINSTANCE ProgramInstance() {
    // Static, because the returned address must outlive the call.
    static const plat::ResourceTable table{kProgramBitmaps, kProgramMenus, kProgramDialogs};
    static const plat::Module module{&table};
    return &module;
}

}  // namespace korvane

// Menu 100: the command bar's "Game" and "Info" menus. A null text is a separator.
#include "resources/tables.h"

namespace korvane {

using namespace plat;

namespace {

constexpr MenuItemResource kGameItems[] = {
    {u"New Game", 101}, {u"End Game", 102}, {nullptr, 0},  {u"Undo", 106},
    {nullptr, 0},       {u"Preferences...", 104}, {u"Exit", 110},
};

constexpr MenuItemResource kInfoItems[] = {
    {u"Statistics...", 107},
    {nullptr, 0},
    {u"About...", 103},
};

constexpr MenuPopupResource kMainMenu[] = {
    {u"Game", kGameItems},
    {u"Info", kInfoItems},
};

constexpr MenuResource kMenus[] = {{100, kMainMenu}};

}  // namespace

const std::span<const MenuResource> kProgramMenus{kMenus};

}  // namespace korvane

// Where the program's own data (sounds, help) lives: beside the executable in a build tree,
// in the shared data folder once installed.
#pragma once

#include <string>
#include <string_view>

namespace plat::sdl {

// <exe dir>/data if that folder exists (a build tree); else, installed, <exe dir>/../share/korvane,
// or <exe dir>/../share/games/korvane when the program is in a folder called games.
std::string DataFolderBeside(std::string_view executableDir);

// The data folder of the running executable, looked up once.
const std::string& DataFolder();

// The full path of a file in a folder, or "" when the name is not a plain file name
// (PlainFileName): the game only ever names files, and a name must not reach outside the
// folder.
std::string FileIn(std::string_view folder, std::u16string_view name);

}  // namespace plat::sdl

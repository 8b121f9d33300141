// Writing a picture enlarged by a whole factor, each pixel a square of factor × factor: the
// icon sizes for the desktop and the screenshots for software centres keep the program's
// pixels crisp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::tools {

// rgba holds width × height pixels, four bytes each, row by row. Returns false when the file
// cannot be written or the sizes do not match.
bool WriteEnlargedPng(const std::string& path, int32_t width, int32_t height,
                      const std::vector<unsigned char>& rgba, int32_t factor);

}  // namespace korvane::tools

// Which folders may include what.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace plat::testing {
namespace {

// ---------------------------------------------------------------------------------------
// Only platform/sdl/ (and the benchmarks' floor program) may include SDL.

TEST(SdlBoundary, NoFileOutsideTheSdlBackEndIncludesAnSdlHeader) {
    namespace fs = std::filesystem;
    const fs::path root = KORVANE_SOURCE_DIR;
    const std::regex sdlInclude(R"(^\s*#\s*include\s*[<"](SDL2/)?SDL)");
    std::vector<std::string> offenders;
    int32_t scanned = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        if (it->is_directory()) {
            const std::string relative = fs::relative(p, root).generic_string();
            if (name.starts_with(".") || name.starts_with("build") || relative == "platform/sdl") {
                it.disable_recursion_pending();
            }
            continue;
        }
        // The benchmarks' floor is a bare SDL program by design: what a window costs at least.
        if (fs::relative(p, root).generic_string() == "bench/floor.cpp") continue;
        const std::string ext = p.extension().string();
        if (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc" && ext != ".c") continue;
        ++scanned;
        std::ifstream in(p);
        for (std::string line; std::getline(in, line);) {
            if (std::regex_search(line, sdlInclude)) {
                offenders.push_back(fs::relative(p, root).generic_string() + ": " + line);
            }
        }
    }
    EXPECT_GT(scanned, 10) << "the scan found the sources";
    EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
}

}  // namespace
}  // namespace plat::testing

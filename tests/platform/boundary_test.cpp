// Which files may include what: the window system's layers only the layers below them, the
// back ends only the seam (platform.h, backend.h), the game only platform.h, and nothing but
// the SDL back end SDL. The build enforces the layers' calls as well (platform/CMakeLists.txt);
// this test names the file that broke a rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace plat::testing {
namespace {

struct IncludeRule {
    const char* files;      // the files it binds: a pattern over their paths from the top
    const char* forbidden;  // what they may not include: a pattern over the included name
    std::vector<std::string> excepted;  // files it leaves out, by path
};

const IncludeRule kIncludeRules[] = {
    // The benchmarks' floor is a bare SDL program by design: what a window costs at least.
    {R"(^(?!platform/sdl/))", R"(^[<"](SDL2/)?SDL)", {"bench/floor.cpp"}},
    // Each layer of the window system sees only the layers below it.
    {R"(^platform/system/)", R"(^"platform/(gdi|user|commctrl)/)", {}},
    {R"(^platform/gdi/)", R"(^"platform/(user|commctrl)/)", {}},
    {R"(^platform/user/)", R"(^"platform/commctrl/)", {}},
    // The back ends and what they share meet the window system at its seam. The headless
    // dialog script aims at what the topmost dialog shows, which only the dialog manager knows.
    {R"(^platform/(headless|sdl|web|shared)/)", R"(^"platform/(system|gdi|user|commctrl)/)",
     {"platform/headless/dialog_script.cpp"}},
    // The game sees the handheld's services and nothing else; its entry points choose a back end.
    {R"(^(app|engine|display|storage|dialogs|resources)/)", R"(^"platform/(?!platform\.h"))",
     {"app/main.cpp", "app/main_web.cpp"}},
};

struct Source {
    std::string path;  // from the top of the tree
    std::vector<std::string> includes;  // what its #include lines name, as written
};

std::vector<Source> Sources() {
    namespace fs = std::filesystem;
    const fs::path root = KORVANE_SOURCE_DIR;
    const std::regex include(R"(^\s*#\s*include\s*([<"][^>"]*[>"]))");
    std::vector<Source> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        if (it->is_directory()) {
            if (name.starts_with(".") || name.starts_with("build") || name == "node_modules") {
                it.disable_recursion_pending();
            }
            continue;
        }
        const std::string ext = p.extension().string();
        if (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc" && ext != ".c") continue;
        Source source{fs::relative(p, root).generic_string(), {}};
        std::ifstream in(p);
        std::smatch m;
        for (std::string line; std::getline(in, line);) {
            if (std::regex_search(line, m, include)) source.includes.push_back(m[1]);
        }
        out.push_back(std::move(source));
    }
    return out;
}

TEST(IncludeRules, EveryFileIncludesOnlyWhatItsFolderMayUse) {
    const std::vector<Source> sources = Sources();
    EXPECT_GT(sources.size(), 100u) << "the scan found the sources";
    for (const IncludeRule& rule : kIncludeRules) {
        SCOPED_TRACE(std::string("files ") + rule.files + ", forbidden " + rule.forbidden);
        const std::regex files(rule.files);
        const std::regex forbidden(rule.forbidden);
        std::vector<std::string> offenders;
        int32_t bound = 0;
        for (const Source& source : sources) {
            if (!std::regex_search(source.path, files)) continue;
            if (std::find(rule.excepted.begin(), rule.excepted.end(), source.path) != rule.excepted.end()) continue;
            ++bound;
            for (const std::string& included : source.includes) {
                if (std::regex_search(included, forbidden)) offenders.push_back(source.path + ": " + included);
            }
        }
        EXPECT_GT(bound, 0) << "the rule binds some file";
        EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
        for (const std::string& path : rule.excepted) {
            EXPECT_TRUE(std::filesystem::exists(std::string(KORVANE_SOURCE_DIR) + "/" + path))
                << path << " is excepted but not there";
        }
    }
}

}  // namespace
}  // namespace plat::testing

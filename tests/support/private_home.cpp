// Linked into every test program: the program runs with a home folder, XDG folders and a
// runtime folder of its own, made when its tests start and removed when they end, so no test
// reads or writes those of whoever runs the suite, even one that forgets to point the data
// folder elsewhere. Tests that need a folder of their own still make one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

class PrivateHome : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "korvane-home-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        const std::pair<const char*, const char*> folders[] = {
            {"HOME", "/home"},
            {"XDG_DATA_HOME", "/home/.local/share"},
            {"XDG_CONFIG_HOME", "/home/.config"},
            {"XDG_CACHE_HOME", "/home/.cache"},
            {"XDG_STATE_HOME", "/home/.local/state"},
            {"XDG_RUNTIME_DIR", "/runtime"},
        };
        for (const auto& [variable, place] : folders) {
            const std::string path = root_ + place;
            std::filesystem::create_directories(path);
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
            setenv(variable, path.c_str(), 1);
        }
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

private:
    std::string root_;
};

const ::testing::Environment* const kPrivateHome =
    ::testing::AddGlobalTestEnvironment(new PrivateHome);

}  // namespace

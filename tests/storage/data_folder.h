// A private data folder per test: XDG_DATA_HOME points at a fresh temporary folder, and
// helpers read and write the files the game keeps there.
#pragma once

#include "engine/records.h"
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace korvane::testing_support {

using Bytes = std::vector<uint8_t>;

class DataFolderTest : public ::testing::Test {
protected:
    // The old XDG_DATA_HOME has to be saved before it is replaced. The korvane folder itself is
    // not created here, so a test starts as on a first run until WriteFile or a save makes it.
    void SetUp() override {
        plat::headless::Install();
        ResetAllRecords();
        std::string pattern = ::testing::TempDir() + "korvane-storage-XXXXXX";
        // mkdtemp writes the name it chose over the XXXXXX, so root_ is taken from the pattern
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        if (const char* old = std::getenv("XDG_DATA_HOME")) savedXdg_ = old;
        // Kept apart from the saved text, since a variable set to nothing must come back as set,
        // not removed.
        hadXdg_ = std::getenv("XDG_DATA_HOME") != nullptr;
        setenv("XDG_DATA_HOME", root_.c_str(), 1);
        folder_ = root_ + "/korvane";
    }

    void TearDown() override {
        if (hadXdg_) {
            setenv("XDG_DATA_HOME", savedXdg_.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        std::error_code ignored;
        // A test may have taken away write permission on the folder, which would stop its contents
        // being removed. The folder may also not exist, so errors are ignored.
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(root_, ignored);
    }

    std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

    void WriteFile(const std::string& name, const Bytes& bytes) {
        std::filesystem::create_directories(folder_);
        std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good());
    }

    // A missing file reads as empty bytes, the same as an empty one; Exists tells the two apart.
    Bytes ReadFile(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool Exists(const std::string& name) const { return std::filesystem::exists(PathOf(name)); }

    // Names in the data folder, sorted: shows leftovers such as temporary files.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder_, ignored)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root_;
    std::string folder_;

private:
    std::string savedXdg_;
    bool hadXdg_ = false;
};

inline uint32_t WordAt(const Bytes& bytes, size_t offset) {
    // The bytes are widened before the shift, so a top byte of 0x80 or more cannot run into the
    // sign bit of an int.
    return static_cast<uint32_t>(bytes.at(offset)) | static_cast<uint32_t>(bytes.at(offset + 1)) << 8 |
           static_cast<uint32_t>(bytes.at(offset + 2)) << 16 |
           static_cast<uint32_t>(bytes.at(offset + 3)) << 24;
}

// The reverse of WordAt: 0x01020304 is stored as 4, 3, 2, 1. The bytes must already be there, as
// at() throws past the end.
inline void PutWordAt(Bytes& bytes, size_t offset, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace korvane::testing_support

// The synthesised sound files in the build's data folder, and the generator that makes them.
#include "resources/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(KORVANE_BINARY_DIR) / "data";

// Reads the whole file as raw bytes. One that cannot be opened gives an empty vector, not an
// error, which the size checks in the first two tests turn into a failure.
std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds a little-endian number from its top byte down: the bytes 22 56 become 0x5622, which is
// 22050. A read past the end throws through at().
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k) {
        v = (v << 8) | b.at(at + static_cast<size_t>(k));
    }
    return v;
}

// The size is tested first, so a short file gives false instead of a read past its end.
bool Tag(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    return b.size() >= at + 4 && std::equal(tag, tag + 4, b.begin() + static_cast<long>(at));
}

const struct {
    const char* name;
    int minMs, maxMs;
} kSounds[] = {
    {"kvrn_pop.wav", 80, 150},        {"kvrn_woopop.wav", 250, 350}, {"kvrn_end.wav", 600, 800},
    {"kvrn_highscore.wav", 700, 900}, {"kvrn_undo.wav", 150, 250},   {"default.wav", 200, 600},
};

TEST(Sounds, FilesAreShortMonoPcmWithoutClippingOrClicks) {
    for (const auto& s : kSounds) {
        SCOPED_TRACE(s.name);
        std::vector<uint8_t> b = ReadAll(kData / s.name);
        // The header reads below go up to byte 43, and at() would throw on a shorter file, so the
        // test stops here.
        ASSERT_GE(b.size(), 44u);
        EXPECT_TRUE(Tag(b, 0, "RIFF"));
        // The RIFF length leaves out its own tag and size field, the first 8 bytes.
        EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
        EXPECT_TRUE(Tag(b, 8, "WAVE"));
        EXPECT_TRUE(Tag(b, 12, "fmt "));
        EXPECT_EQ(Le(b, 16, 4), 16u);
        EXPECT_EQ(Le(b, 20, 2), 1u);  // PCM
        EXPECT_EQ(Le(b, 22, 2), 1u);  // mono
        EXPECT_EQ(Le(b, 24, 4), 22050u);
        // Bytes per second: 22050 samples of 2 bytes on one channel.
        EXPECT_EQ(Le(b, 28, 4), 44100u);
        EXPECT_EQ(Le(b, 32, 2), 2u);
        EXPECT_EQ(Le(b, 34, 2), 16u);
        EXPECT_TRUE(Tag(b, 36, "data"));
        uint32_t bytes = Le(b, 40, 4);
        ASSERT_EQ(bytes, b.size() - 44);
        size_t count = bytes / 2;
        int ms = static_cast<int>(count * 1000 / 22050);
        EXPECT_GE(ms, s.minMs);
        EXPECT_LE(ms, s.maxMs);

        std::vector<int> samples;
        for (size_t n = 0; n < count; ++n) {
            // The cast through int16_t brings the sign back: FF FF reads as 65535 and becomes -1.
            samples.push_back(static_cast<int16_t>(Le(b, 44 + 2 * n, 2)));
        }
        int peak = 0;
        for (int v : samples) {
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_GT(peak, 8000);    // well above silence...
        EXPECT_LT(peak, 23000);   // ...and well below full scale (about -6 dBFS)
        // A sound that starts or stops far from zero is heard as a click.
        EXPECT_LT(std::abs(samples.front()), 300);
        EXPECT_LT(std::abs(samples.back()), 300);
    }
}

// What the page plays is what the program synthesises: the same samples as the desktop's
// files, every one of them, and nothing for a name that is no sound.
TEST(Sounds, SynthesisMakesTheFilesBytes) {
    ASSERT_EQ(std::size(kSounds), korvane::kSoundFileNames.size());
    for (const char* name : korvane::kSoundFileNames) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> file = ReadAll(kData / name);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(korvane::WavFile(korvane::SoundSamples(name)), file);
    }
    // Names match whole and by case: a missing extension or capitals give no samples.
    for (const char* name : {"", "kvrn_pop", "KVRN_POP.WAV", "korvane.htm"}) {
        EXPECT_TRUE(korvane::SoundSamples(name).empty()) << name;
    }
}

#ifdef KORVANE_MAKE_SOUNDS
// Another run of the generator writes the very same bytes as the build did.
TEST(Sounds, GeneratorIsDeterministic) {
    // The process id keeps test runs going on side by side out of one another's folder.
    fs::path dir = fs::temp_directory_path() / ("korvane_sounds_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string command = std::string("'") + KORVANE_MAKE_SOUNDS + "' '" + dir.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const auto& s : kSounds) {
        EXPECT_EQ(ReadAll(dir / s.name), ReadAll(kData / s.name)) << s.name;
    }
    fs::remove_all(dir);
}

TEST(Sounds, GeneratorFailsOnAFolderItCannotWrite) {
    // The generator's own complaint is expected here and thrown away; its exit status is what
    // counts.
    std::string command =
        std::string("'") + KORVANE_MAKE_SOUNDS + "' /nonexistent/korvane 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}
#endif

}  // namespace

// The desktop back end's parts that need no window: where the picture goes in a window of
// any size, the size a window opens at and what it remembers, where a pointer lands on the
// device screen, where data files are found, which sound files play, and how the running
// copy takes requests to raise its window.
#include "platform/sdl/audio.h"
#include "platform/sdl/data_files.h"
#include "platform/sdl/single_copy.h"
#include "platform/sdl/window_settings.h"
#include "platform/shared/screen_placement.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace plat::sdl {
namespace {

using namespace plat::shared;

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// Placement

struct PlacementCase {
    // The window's size in window pixels. The expected Placement lists scale, left and top, where
    // left and top are the window position of the device screen's first pixel and may be negative.
    int32_t width, height;
    Placement expected;
};

// The scale is the smaller of width / 240 and height / 320 in whole numbers, but at least 1, and
// half of the space left over goes before the screen. For 1024 x 768 that is min(4, 2) = 2, left
// (1024 - 480) / 2 = 272 and top (768 - 640) / 2 = 64. For 200 x 300 the scale stays 1 and left
// becomes (200 - 240) / 2 = -20.
TEST(PlaceScreen, TakesTheLargestWholeScaleThatFitsAndCentres) {
    const PlacementCase cases[] = {
        {480, 640, {2, 0, 0}},      // the starting size
        {240, 320, {1, 0, 0}},
        {1024, 768, {2, 272, 64}},  // height decides
        {1000, 1000, {3, 140, 20}},
        {719, 2000, {2, 119, 680}},  // width decides, one short of scale 3
        {720, 960, {3, 0, 0}},
        {200, 300, {1, -20, -10}},   // smaller than the device: scale 1, clipped evenly
        {481, 641, {2, 0, 0}},
        {0, 0, {1, -120, -160}},
    };
    for (const auto& c : cases) {
        Placement p = PlaceScreen(c.width, c.height);
        EXPECT_EQ(p.scale, c.expected.scale) << c.width << "x" << c.height;
        EXPECT_EQ(p.left, c.expected.left) << c.width << "x" << c.height;
        EXPECT_EQ(p.top, c.expected.top) << c.width << "x" << c.height;
    }
}

// Both sides count, though height decides in the larger cases: 2560 x 1600 leaves 2304 x 1440,
// room for 9 widths but only 4 heights. For INT32_MAX, 90 % is 1932735282, and divided by 320 that
// gives 6039797; multiplying by 9 or 90 in 32 bits first would overflow.
TEST(StartScale, TheLargestWholeScaleWithinNinetyPercentOfTheUsableArea) {
    struct Case {
        int32_t width, height, scale;
    };
    const Case cases[] = {
        {1024, 768, 2},    // 90 % of 768 is 691: two device heights, not three
        {2560, 1600, 4},   // 1440 high: 4.5 device heights
        {3840, 2160, 6},   // 1944 high: 6.07
        {1920, 1080, 3},
        {1280, 1066, 2},   // 959 high: one pixel short of 3 x 320
        {1280, 1067, 3},   // 960 high: exactly 3 x 320
        {800, 600, 1},
        {240, 320, 1},     // the device screen's own size: at least 1
        {0, 0, 1},
        {-5, 100000, 1},
        {INT32_MAX, INT32_MAX, 6039797},  // no overflow on any size
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
    }
}

// A remembered scale is measured against the full display area, not the 90 % used for a first
// start. On 2560 x 1600, scale 5 needs 1200 x 1600 and just fits, while 6 would need 1920 rows and
// falls back to 5. A remembered 0 means there is none.
TEST(ChooseWindowScale, TheRememberedScaleWhileItFitsTheDisplay) {
    struct Case {
        int32_t width, height, remembered, scale;
    };
    const Case cases[] = {
        {2560, 1600, 0, 4},   // nothing remembered: the start scale
        {2560, 1600, 3, 3},   // remembered, and it fits
        {2560, 1600, 5, 5},   // more than the start scale, but the display has room
        {2560, 1600, 6, 5},   // no room for 6 x 320: the largest that fits
        {1024, 768, 9, 2},
        {1024, 768, 1, 1},
        {0, 0, 0, 2},         // no display size known: twice the device screen
        {0, 0, 7, 7},         // or what was remembered
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseWindowScale(c.width, c.height, c.remembered), c.scale)
            << c.width << "x" << c.height << " remembering " << c.remembered;
    }
}

// Works on one axis at a time: start + (length - window) / 2, but not less than start. With a
// panel of 24 pixels above, 24 + (744 - 640) / 2 = 76. A window longer than the area would get a
// negative offset, so it is placed at start and runs over the far end only.
TEST(WindowStart, CentredOnTheUsableAreaAndNeverBeforeItsStart) {
    struct Case {
        int32_t start, length, window, expected;
    };
    const Case cases[] = {
        {0, 1024, 480, 272},   // centred
        {0, 768, 640, 64},
        {24, 744, 640, 76},    // a panel above: centred in what is left
        {0, 240, 320, 0},      // too small: at the start, not at -40
        {30, 210, 320, 30},    // too small, below a panel: under the panel
        {0, 320, 320, 0},      // just fits
        {1920, 1080, 1280, 1920},  // a second display's area: too small, at its start
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowStart(c.start, c.length, c.window), c.expected)
            << c.window << " in " << c.length << " from " << c.start;
    }
}

// One window point and what both mappings make of it. deviceX and deviceY are compared only when
// inside is true; the clamped pair is compared for every point.
struct PointCase {
    int32_t x, y;
    bool inside;
    int32_t deviceX, deviceY;         // when inside
    int32_t clampedX, clampedY;
};

// Inside, the device pixel is (point - edge) / scale: x 751 gives (751 - 272) / 2 = 239, the last
// column, and 752 gives 240, which is outside. The point 271 guards the near edge: (271 - 272) / 2
// is 0 in C++, so a range check made only after the division would wrongly accept it.
TEST(ToDevice, MapsWindowPointsOntoTheDeviceScreen) {
    const Placement place{2, 272, 64};  // 1024 x 768
    const PointCase cases[] = {
        {272, 64, true, 0, 0, 0, 0},
        {273, 65, true, 0, 0, 0, 0},
        {274, 66, true, 1, 1, 1, 1},
        {751, 703, true, 239, 319, 239, 319},
        {271, 64, false, 0, 0, 0, 0},
        {272, 63, false, 0, 0, 0, 0},
        {752, 703, false, 0, 0, 239, 319},
        {751, 704, false, 0, 0, 239, 319},
        {0, 0, false, 0, 0, 0, 0},
        {-5, 400, false, 0, 0, 0, 168},
        {2000, 100, false, 0, 0, 239, 18},
    };
    for (const auto& c : cases) {
        int32_t x = -1;
        int32_t y = -1;
        ASSERT_EQ(ToDevice(place, c.x, c.y, &x, &y), c.inside) << c.x << "," << c.y;
        if (c.inside) {
            EXPECT_EQ(x, c.deviceX) << c.x << "," << c.y;
            EXPECT_EQ(y, c.deviceY) << c.x << "," << c.y;
        }
        // The clamped mapping has no failure result: a point outside moves to the nearest device
        // pixel, each axis on its own. For (-5, 400), x becomes 0 while y keeps its true place,
        // (400 - 64) / 2 = 168.
        ToDeviceClamped(place, c.x, c.y, &x, &y);
        EXPECT_EQ(x, c.clampedX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.clampedY) << c.x << "," << c.y;
    }
}

// With a negative left and top the window's corner lies within the device screen, so window point
// 0,0 is device pixel 0 - (-20) = 20, 0 - (-10) = 10. Far outside, 500 + 20 = 520 is clamped to
// 239.
TEST(ToDevice, ClippedScreenCountsFromItsHiddenEdge) {
    const Placement place{1, -20, -10};
    int32_t x = -1;
    int32_t y = -1;
    ASSERT_TRUE(ToDevice(place, 0, 0, &x, &y));
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 10);
    ToDeviceClamped(place, 500, 500, &x, &y);
    EXPECT_EQ(x, 239);
    EXPECT_EQ(y, 319);
}

// ---------------------------------------------------------------------------------------
// Drawing

// Every device pixel different, so a pixel drawn from the wrong place shows.
std::unique_ptr<Screen> PatternScreen() {
    auto screen = std::make_unique<Screen>();
    for (int32_t y = 0; y < kScreenHeight; ++y) {
        for (int32_t x = 0; x < kScreenWidth; ++x) {
            // x stays below 240 and fills the low 8 bits; y goes up to 319 and needs 9 bits, from
            // bit 8 to bit 16. The fields do not overlap each other or the constant bit 23, so no
            // two pixels share a value.
            screen->pixels[y * kScreenWidth + x] = static_cast<uint32_t>(x | (y << 8) | 0x800000);
        }
    }
    return screen;
}

TEST(DrawScaled, EveryWindowPixelShowsItsDevicePixelOrTheBackground) {
    const auto screen = PatternScreen();
    constexpr uint32_t kPadding = 0xDEADBEEF;
    // The sizes cover an exact fit, borders on all sides, one pixel left over (721 x 961), and
    // windows smaller than the device screen in one or both directions, where the picture is
    // clipped. At 2000 x 5, top is (5 - 320) / 2 = -157, so drawing must start within the picture.
    const std::pair<int32_t, int32_t> sizes[] = {
        {480, 640}, {1000, 1000}, {721, 961}, {201, 300}, {240, 320}, {1, 1}, {2000, 5},
    };
    for (auto [width, height] : sizes) {
        // A pitch wider than a row, as surfaces have: the padding must stay untouched.
        const int32_t pitchPixels = width + 3;
        std::vector<uint32_t> target(static_cast<size_t>(pitchPixels) * height, kPadding);
        const Placement place = PlaceScreen(width, height);
        // The last argument is the pitch in bytes, four for each pixel, while width and height are
        // in pixels.
        DrawScaled(*screen, place, target.data(), width, height, pitchPixels * 4);
        // At most five wrong pixels are reported for each size, so a fault across the picture does
        // not flood the output with a line for every pixel.
        int mismatches = 0;
        for (int32_t y = 0; y < height && mismatches < 5; ++y) {
            for (int32_t x = 0; x < pitchPixels && mismatches < 5; ++x) {
                uint32_t expected = kPadding;
                int32_t dx = 0;
                int32_t dy = 0;
                if (x < width) {
                    // The expected colour comes from ToDevice, so this test holds drawing and
                    // pointer mapping to the same geometry: a click lands on the pixel seen there.
                    // The top byte is set to full in picture and background alike.
                    expected = ToDevice(place, x, y, &dx, &dy) ? (screen->At(dx, dy) | 0xFF000000)
                                                                : (kBackground | 0xFF000000);
                }
                uint32_t got = target[static_cast<size_t>(y) * pitchPixels + x];
                if (got != expected) {
                    ++mismatches;
                    ADD_FAILURE() << width << "x" << height << " at " << x << "," << y << ": "
                                  << std::hex << got << " instead of " << expected;
                }
            }
        }
    }
}

TEST(DrawScaled, FullscreenSurroundsTheScreenWithBlack) {
    const auto screen = PatternScreen();
    const int32_t width = 1024;
    const int32_t height = 768;
    std::vector<uint32_t> target(static_cast<size_t>(width) * height, 0xDEADBEEF);
    const Placement place = PlaceScreen(width, height);
    DrawScaled(*screen, place, target.data(), width, height, width * 4, kFullscreenBackground);
    EXPECT_EQ(target[0], 0xFF000000u);
    EXPECT_EQ(target[static_cast<size_t>(height) * width - 1], 0xFF000000u);
    // The first device pixel must sit at row 64, column 272. Together with the two black corners
    // this shows that the other background colour changes the border and not the picture.
    EXPECT_EQ(target[static_cast<size_t>(place.top) * width + place.left], screen->At(0, 0) | 0xFF000000);
}

// ---------------------------------------------------------------------------------------
// Data files

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/korvane-desktop-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    fs::path dir;
};

using DataFolderTest = TempFolder;

// The same program folder is asked before and after its data folder is made, so the choice depends
// on what is on disk at the time of the call. The installed path is the fallback and is returned
// without being looked for. A trailing slash must not end up doubled in the result.
TEST_F(DataFolderTest, BuildTreeDataBesideTheProgramElseTheInstalledShare) {
    EXPECT_EQ(DataFolderBeside(dir.string()), dir.string() + "/../share/korvane");
    fs::create_directory(dir / "data");
    EXPECT_EQ(DataFolderBeside(dir.string()), dir.string() + "/data");
    EXPECT_EQ(DataFolderBeside(dir.string() + "/"), dir.string() + "/data");
}

TEST(DataFolder, InstalledInAGamesFolderTheDataIsInShareGames) {
    struct Case {
        const char* executableDir;
        const char* data;
    };
    // Only a last folder named exactly "games" selects share/games, with or without a trailing
    // slash. "minigames" merely ends in those letters, and in /usr/games/bin the name is not last,
    // so both get the plain share folder.
    const Case cases[] = {
        {"/usr/games", "/usr/games/../share/games/korvane"},
        {"/usr/games/", "/usr/games/../share/games/korvane"},
        {"/tmp/unpacked/usr/games", "/tmp/unpacked/usr/games/../share/games/korvane"},
        {"/home/u/.local/bin", "/home/u/.local/bin/../share/korvane"},
        {"/opt/minigames", "/opt/minigames/../share/korvane"},
        {"/usr/games/bin", "/usr/games/bin/../share/korvane"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DataFolderBeside(c.executableDir), c.data) << c.executableDir;
    }
}

// The decision rests on the name alone: /d need not exist. Separators, spaces, percent signs,
// letters outside ASCII and a leading dot are each refused, and a refusal is an empty path rather
// than a cleaned-up name.
TEST(DataFile, OnlyPlainNamesReachTheFolder) {
    struct Case {
        std::u16string_view name;
        const char* path;  // "" when refused
    };
    const Case cases[] = {
        {u"kvrn_pop.wav", "/d/kvrn_pop.wav"},
        {u"korvane.htm", "/d/korvane.htm"},
        {u"", ""},
        {u".", ""},
        {u"..", ""},
        {u"../korvane.dat", ""},
        {u"sub/file.wav", ""},
        {u"\\Windows\\kvrn_pop.wav", ""},
        {u"a b.wav", ""},
        {u"caf\u00e9.wav", ""},
        {u"/etc/passwd", ""},
        {u".hidden.wav", ""},
        {u"kvrn%2Fpop.wav", ""},
        {u"a?b.htm", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileIn("/d", c.name), c.path);
    }
}

// ---------------------------------------------------------------------------------------
// The window's remembered size

TEST(WindowSettings, ReadBackAsWritten) {
    // Covers both ends of the scale range and both values of the flag. In {0, true} no scale is
    // remembered, and the fullscreen flag must survive the round trip without one.
    const WindowSettings cases[] = {{1, false}, {3, true}, {kMaxRememberedScale, false}, {0, true}};
    for (const WindowSettings& written : cases) {
        const WindowSettings read = ParseWindowSettings(FormatWindowSettings(written));
        EXPECT_EQ(read.scale, written.scale);
        EXPECT_EQ(read.fullscreen, written.fullscreen);
    }
}

TEST(WindowSettings, AnythingDamagedMeansTheDefaults) {
    // One bad line discards the whole file: "scale=3\nwidth=700\n" gives scale 0 although its
    // first line is valid. Numbers must be whole and in range, so "3x", 65 and a value too large
    // for 32 bits are refused, as is a carriage return before the line end.
    const char* damaged[] = {
        "scale=0\n",  "scale=65\n",        "scale=-3\n",       "scale=3x\n",
        "scale=\n",   "scale 3\n",         "fullscreen=2\n",   "scale=3\nwidth=700\n",
        "=3\n",       "scale=99999999999\n", "scale=3\r\n",   "\x01\x02\x03",
    };
    for (const char* text : damaged) {
        const WindowSettings read = ParseWindowSettings(text);
        EXPECT_EQ(read.scale, 0) << text;
        EXPECT_FALSE(read.fullscreen) << text;
    }
    // A file that names only one of them keeps the default for the other.
    EXPECT_EQ(ParseWindowSettings("# note\n\nscale=5\n").scale, 5);
    // The last line may lack its line end and still counts.
    EXPECT_TRUE(ParseWindowSettings("fullscreen=1").fullscreen);
}

// Tests that may point XDG_CONFIG_HOME into the temporary folder. The old value is put back before
// the folder is removed, so later tests in this process never see a path that is gone.
class WindowSettingsFile : public TempFolder {
protected:
    void TearDown() override {
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
        TempFolder::TearDown();
    }

private:
    // Read when the fixture object is made, before a test body can change the variable. It is a
    // copy because a later setenv may invalidate the pointer getenv returned.
    const std::string config_ = std::getenv("XDG_CONFIG_HOME");
};

TEST_F(WindowSettingsFile, SavedAndLoadedInTheConfigFolder) {
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    const std::string path = WindowSettingsPath();
    EXPECT_EQ(path, (dir / "korvane" / "window.conf").string());
    EXPECT_EQ(LoadWindowSettings(path).scale, 0);  // missing: the defaults

    // The test never makes the korvane folder itself; the calls under test must have done so by
    // the time the file is written.
    ASSERT_TRUE(SaveWindowSettings(path, WindowSettings{4, true}));
    const WindowSettings read = LoadWindowSettings(path);
    EXPECT_EQ(read.scale, 4);
    EXPECT_TRUE(read.fullscreen);
    // Nothing left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "korvane"), fs::directory_iterator()), 1);

    // A relative XDG_CONFIG_HOME is not taken: the home folder's .config is.
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    const std::string home = std::getenv("HOME");
    EXPECT_EQ(WindowSettingsPath(), home + "/.config/korvane/window.conf");
}

// Opening a FIFO for reading normally blocks until a writer comes, so a loader that did this would
// hang here instead of failing an expectation.
TEST_F(WindowSettingsFile, OnlyASmallRegularFileIsRead) {
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(LoadWindowSettings(fifo.string()).scale, 0);  // and it did not wait for a writer
    EXPECT_EQ(LoadWindowSettings(dir.string()).scale, 0);   // a folder

    std::string large = "scale=3\n";
    // The filler is a comment line, which the parser accepts, so these 5008 bytes are valid
    // settings and only their size can be the reason for refusal. The small file below holds the
    // same first line and loads as 3.
    large += std::string(5000, '#');
    Write("large", std::vector<uint8_t>(large.begin(), large.end()));
    EXPECT_EQ(LoadWindowSettings((dir / "large").string()).scale, 0);

    const std::string good = "scale=3\n";
    Write("good", std::vector<uint8_t>(good.begin(), good.end()));
    EXPECT_EQ(LoadWindowSettings((dir / "good").string()).scale, 3);
}

TEST_F(WindowSettingsFile, AFailedSaveLeavesTheOldFileAndSaysSo) {
    const std::string path = (dir / "window.conf").string();
    ASSERT_TRUE(SaveWindowSettings(path, WindowSettings{3, false}));
    ::testing::internal::CaptureStderr();
    // The target folder does not exist and saving does not create it. The failure must show in the
    // return value and in exactly one line on stderr naming the folder, and the settings saved
    // before at the other path stay readable.
    EXPECT_FALSE(SaveWindowSettings((dir / "missing" / "window.conf").string(), WindowSettings{5, true}));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot save the window's size in " + (dir / "missing").string()),
              std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(LoadWindowSettings(path).scale, 3);
}

// ---------------------------------------------------------------------------------------
// Sound

// A PCM WAV file of the given format holding `frames` frames of a square wave.
std::vector<uint8_t> Wav(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames) {
    // Bytes in one frame, all channels together: 16-bit stereo gives 2 * 16 / 8 = 4, so 1000
    // frames make 4000 bytes of data.
    const uint32_t blockAlign = channels * bits / 8u;
    const uint32_t dataBytes = frames * blockAlign;
    std::vector<uint8_t> bytes;
    // Writes exactly four characters, the length of a RIFF tag, which is why "fmt " carries its
    // trailing space. The two helpers below write the low byte first, as the format demands on any
    // host.
    auto text = [&](const char* s) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(s[i]));
    };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint32_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    text("RIFF");
    // The RIFF size leaves out its own tag and size field: the header is 44 bytes long, less 8 is
    // 36, plus the sound data.
    u32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * blockAlign);
    u16(blockAlign);
    u16(bits);
    text("data");
    u32(dataBytes);
    // The level changes every 16 bytes, starting with 0xC0. The same bytes serve both widths:
    // 8-bit samples are unsigned around 0x80, so these lie 64 below and above it, and as signed
    // 16-bit samples they read 0x4040 and 0xC0C0, one positive and one negative.
    for (uint32_t i = 0; i < dataBytes; ++i) {
        bytes.push_back((i / 16) % 2 != 0 ? 0x40 : 0xC0);
    }
    return bytes;
}

class SoundTest : public TempFolder {
protected:
    void SetUp() override {
        // Never the machine's sound card: SDL's silent driver still runs a real device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        TempFolder::SetUp();
    }
    void TearDown() override {
        // The device and the loaded sounds belong to the process, not to the fixture. Without
        // this, a test that expects a closed device would depend on which test ran before it.
        audio::Shutdown();
        TempFolder::TearDown();
    }
};

TEST_F(SoundTest, PlaysWavFilesOfAnyCommonFormatAndRefusesTheRest) {
    Write("mono8.wav", Wav(1, 8000, 8, 400));
    Write("stereo16.wav", Wav(2, 22050, 16, 1000));
    Write("mono16_48k.wav", Wav(1, 48000, 16, 2000));
    Write("garbage.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'});
    Write("empty.wav", {});
    // A well-formed header with no frames after it: there is nothing to play, so it counts as
    // unplayable.
    Write("silent.wav", Wav(1, 8000, 8, 0));
    auto truncated = Wav(1, 8000, 16, 400);
    // 12 bytes of RIFF header and 8 of chunk header leave 10 of the 16 format bytes.
    truncated.resize(30);  // cut inside the format chunk
    Write("truncated.wav", truncated);
    const std::string folder = dir.string();
    const std::pair<const char16_t*, bool> cases[] = {
        {u"mono8.wav", true},     {u"stereo16.wav", true}, {u"mono16_48k.wav", true},
        {u"missing.wav", false},  {u"garbage.wav", false}, {u"empty.wav", false},
        {u"truncated.wav", false}, {u"silent.wav", false},  {u"../mono8.wav", false},
    };
    for (auto [name, playable] : cases) {
        const std::u16string_view view(name);
        EXPECT_EQ(audio::Play(folder, name), playable) << std::string(view.begin(), view.end());
        // Again from memory, with the same answer.
        EXPECT_EQ(audio::Play(folder, name), playable) << std::string(view.begin(), view.end());
    }
    // The refused names come last in the table, so this also shows that a failed request does not
    // close a device already open.
    EXPECT_TRUE(audio::DeviceOpen());
}

// The device is opened only for a sound that can be played; neither a damaged nor a missing file
// is reason enough.
TEST_F(SoundTest, NothingPlayableLeavesTheDeviceClosed) {
    Write("garbage.wav", {'R', 'I', 'F', 'F'});
    EXPECT_FALSE(audio::Play(dir.string(), u"garbage.wav"));
    EXPECT_FALSE(audio::Play(dir.string(), u"missing.wav"));
    EXPECT_FALSE(audio::DeviceOpen());
}

// The second Play can succeed only from the copy kept in memory. Shutdown drops that copy along
// with the device, so the last Play has to go to the disk and fails.
TEST_F(SoundTest, ALoadedSoundKeepsPlayingAfterItsFileIsGone) {
    Write("cue.wav", Wav(1, 8000, 8, 400));
    ASSERT_TRUE(audio::Play(dir.string(), u"cue.wav"));
    fs::remove(dir / "cue.wav");
    EXPECT_TRUE(audio::Play(dir.string(), u"cue.wav"));
    audio::Shutdown();
    EXPECT_FALSE(audio::DeviceOpen());
    // Shut down, the sounds are forgotten: the file is looked for again.
    EXPECT_FALSE(audio::Play(dir.string(), u"cue.wav"));
}

// ---------------------------------------------------------------------------------------
// Requests to raise the window

class RaiseRequests : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        // The environment must point into the temporary folder before Claim runs, since Ask looks
        // for the socket in this runtime folder. The folder is open to its owner alone, as the XDG
        // rules require of a runtime folder.
        fs::create_directory(dir / "runtime", error_);
        fs::permissions(dir / "runtime", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        ASSERT_TRUE(single_copy::Claim());
        ASSERT_FALSE(single_copy::OtherCopyRunning());
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the claim is given up while SDL still runs, and the folder goes
        // last.
        single_copy::Release();
        SDL_Quit();
        TempFolder::TearDown();
    }

    // One later start's request, as it sends it; true when the running copy answered.
    bool Ask() {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (dir / "runtime" / "korvane.sock").string();
        // The extra byte is the closing zero. The path has to fit the small fixed array in
        // sockaddr_un: here it is 48 characters, 49 bytes with the zero.
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        char answer[2] = {};
        // The steps run in order and stop at the first failure. Shutting down the sending side
        // marks the end of the request while the answer can still come back; MSG_WAITALL waits for
        // both bytes of "ok", and MSG_NOSIGNAL turns a closed peer into an error instead of a
        // SIGPIPE. The test's thread is blocked in recv meanwhile, so the answer has to come from
        // another thread.
        bool answered = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                        send(fd, "raise", 5, MSG_NOSIGNAL) == 5 && shutdown(fd, SHUT_WR) == 0 &&
                        recv(fd, answer, 2, MSG_WAITALL) == 2 && std::memcmp(answer, "ok", 2) == 0;
        close(fd);
        return answered;
    }

    static int QueuedEvents() {
        // Pumping first brings waiting events into the queue. Peeking without a buffer then only
        // counts them and leaves them there.
        SDL_PumpEvents();
        return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    std::error_code error_;
};

TEST_F(RaiseRequests, AFloodQueuesOneRaiseAndEveryRequestIsAnswered) {
    // SDL may have queued events of its own at start, so the flood is measured as a difference:
    // 200 requests may add one event.
    const int before = QueuedEvents();
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(Ask()) << "request " << i;
    EXPECT_EQ(QueuedEvents(), before + 1);

    // Once it is handled, the next request queues a raise of its own.
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) single_copy::HandleEvent(event, nullptr);
    EXPECT_EQ(QueuedEvents(), 0);
    ASSERT_TRUE(Ask());
    // The second request arrives while the first raise is still queued, so it is answered but adds
    // no event: one poll takes the raise and the queue is empty again. HandleEvent returns true
    // for that event, and it must cope with having no window.
    ASSERT_TRUE(Ask());
    ASSERT_EQ(SDL_PollEvent(&event), 1);
    EXPECT_TRUE(single_copy::HandleEvent(event, nullptr));
    EXPECT_EQ(QueuedEvents(), 0);
}

}  // namespace
}  // namespace plat::sdl

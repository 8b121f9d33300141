// Small services, the common controls' bars, the headless back end and the rule that only
// the SDL back end sees SDL.
#include "tests/platform/platform_test_support.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

namespace plat::testing {
namespace {

using Chance = WindowTest;
using Formatting = WindowTest;
using Sound = WindowTest;
using Shell = WindowTest;
using StatusBar = WindowTest;
using CommandBar = WindowTest;
using Headless = WindowTest;

// ---------------------------------------------------------------------------------------
// Time and chance

TEST_F(Chance, TheGeneratorRepeatsItsSequenceForASeedOnEveryMachine) {
    // The literal values pin the algorithm itself: a generator that merely repeated its own
    // sequence would pass the second loop but not the first comparison.
    srand(12345);
    const std::vector<int32_t> pinned{235318264, 569910583, 1901863042, 1794732421, 699287380};
    std::vector<int32_t> first;
    for (int i = 0; i < 5; ++i) first.push_back(rand());
    EXPECT_EQ(first, pinned);
    // Seeding again must restart the sequence, whatever was drawn in between.
    srand(12345);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rand(), pinned[static_cast<size_t>(i)]);
    srand(12346);
    EXPECT_NE(rand(), pinned[0]);
    // The largest seed must not push results below zero. ASSERT_GE stops at the first negative
    // value instead of reporting up to a thousand.
    srand(0xFFFFFFFFu);
    for (int i = 0; i < 1000; ++i) ASSERT_GE(rand(), 0);
    // Discards the seed set above, so the next value is the first one of seed 1. TearDown resets
    // once more, so a reset has to bear being repeated.
    ResetWindowSystem();
    EXPECT_EQ(rand(), 908834774) << "a reset starts from seed 1";
}

TEST_F(Chance, RandomAndTheClockComeFromTheBackEnd) {
    // The values are handed out in order; once the list is used up, the last one keeps coming.
    headless::SetRandom({7, 8});
    EXPECT_EQ(Random(), 7u);
    EXPECT_EQ(Random(), 8u);
    EXPECT_EQ(Random(), 8u) << "the last value repeats";
    EXPECT_EQ(GetTickCount(), 0u);
    // Sleep moves the virtual clock by exactly the time asked for, so 250 + 500 gives 750 with no
    // tolerance needed.
    Sleep(250);
    Sleep(500);
    EXPECT_EQ(GetTickCount(), 750u);
    EXPECT_EQ(headless::VirtualTime(), 750u);
    EXPECT_EQ(headless::Sleeps(), (std::vector<uint32_t>{250, 500}));
    // Installing again in the middle of a test drops the scripted values and the elapsed time:
    // Random returns its default and the clock is back at 0.
    headless::Install();
    EXPECT_EQ(Random(), 0x12345678u);
    EXPECT_EQ(headless::VirtualTime(), 0u);
}

// ---------------------------------------------------------------------------------------
// wsprintfW

std::u16string Format(LPCWSTR format, auto... args) {
    // Room for 1023 characters and the terminator, the limit that the truncation test below pins.
    WCHAR buffer[1024];
    const int32_t n = wsprintfW(buffer, format, args...);
    // The returned count must equal the length up to the terminator, so each use of this helper
    // checks the count along with the text.
    EXPECT_EQ(static_cast<size_t>(n), std::u16string(buffer).size());
    return buffer;
}

TEST_F(Formatting, SignedUnsignedTextsAndPercent) {
    // The values for %ld and %lu are 32 bits wide here, although long has 64 bits on many
    // platforms.
    EXPECT_EQ(Format(u"You scored %ld points!", int32_t{90}), u"You scored 90 points!");
    EXPECT_EQ(Format(u"%d", int32_t{0}), u"0");
    EXPECT_EQ(Format(u"%d", int32_t{-42}), u"-42");
    // The smallest value has no positive counterpart in 32 bits, so simply negating it before
    // writing the digits would overflow.
    EXPECT_EQ(Format(u"%ld", INT32_MIN), u"-2147483648");
    EXPECT_EQ(Format(u"%ld", INT32_MAX), u"2147483647");
    EXPECT_EQ(Format(u"%u %lu", uint32_t{4294967295u}, uint32_t{7}), u"4294967295 7");
    EXPECT_EQ(Format(u"[%s]", u"Shifter"), u"[Shifter]");
    EXPECT_EQ(Format(u"100%%"), u"100%");
    EXPECT_EQ(Format(u"%d%s%d", int32_t{1}, u"-", int32_t{2}), u"1-2");
    // The format also ends in a lone percent sign, which must be written out without reading
    // beyond the terminator.
    EXPECT_EQ(Format(u"%q stays, %"), u"%q stays, %") << "unknown conversions show as written";
}

TEST_F(Formatting, StopsAt1023CharactersAndTerminates) {
    std::u16string longText(3000, u'x');
    // Longer than the limit and filled with a marker, so a write past index 1023 would show.
    WCHAR buffer[1100];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // The 3000 characters use up the whole limit, so the number after them is dropped. The count
    // of 1023 leaves out the terminator, which sits at index 1023.
    EXPECT_EQ(wsprintfW(buffer, u"%s%d", longText.c_str(), int32_t{5}), 1023);
    EXPECT_EQ(buffer[1023], 0);
    EXPECT_EQ(buffer[1024], u'#') << "nothing written past the limit";
}

// ---------------------------------------------------------------------------------------
// Sound

TEST_F(Sound, MissingFileFallsBackToTheDefaultUnlessNoDefault) {
    // Sounds count as available until marked otherwise: kvrn_end.wav is never mentioned here, yet
    // it plays in the first case.
    headless::SetSoundAvailable(u"kvrn_pop.wav", false);
    headless::SetSoundAvailable(u"kvrn_undo.wav", false);
    struct Case {
        const char16_t* name;
        UINT flags;
        BOOL result;
        std::vector<std::u16string> played;
    };
    // Both pop and undo are missing and differ only in SND_NODEFAULT. With the flag the call fails
    // in silence; without it "default" is played and the call succeeds.
    const Case cases[] = {
        {u"kvrn_end.wav", SND_ASYNC | SND_NODEFAULT, TRUE, {u"kvrn_end.wav"}},
        {u"kvrn_pop.wav", SND_ASYNC | SND_NODEFAULT, FALSE, {}},
        {u"kvrn_undo.wav", SND_ASYNC, TRUE, {u"default"}},
    };
    for (const Case& c : cases) {
        // Sounds reads from the log, so clearing it leaves just the current case to compare.
        headless::ClearLog();
        EXPECT_EQ(sndPlaySoundW(c.name, c.flags), c.result) << headless::Utf8(c.name);
        EXPECT_EQ(headless::Sounds(), c.played) << headless::Utf8(c.name);
    }
    // With the default gone as well there is nothing to fall back on, so the call fails even
    // without SND_NODEFAULT.
    headless::SetSoundAvailable(u"default", false);
    headless::ClearLog();
    EXPECT_FALSE(sndPlaySoundW(u"kvrn_undo.wav", SND_ASYNC));
    EXPECT_TRUE(headless::Sounds().empty());
}

// ---------------------------------------------------------------------------------------
// Shell: input panel and help viewer

TEST_F(Shell, TheInputPanelIsAlwaysDown) {
    SIPINFO sip{};
    sip.cbSize = sizeof sip;
    // SIPF_ON is set beforehand to show that the query clears it, while the other bit must come
    // back untouched.
    sip.fdwFlags = SIPF_ON | 0x10;
    EXPECT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0));
    EXPECT_EQ(sip.fdwFlags, 0x10u);
    EXPECT_TRUE(SHSipInfo(SPI_SETSIPINFO, 0, &sip, 0));
    // A missing structure is reported as failure, not written through.
    EXPECT_FALSE(SHSipInfo(SPI_GETSIPINFO, 0, nullptr, 0));
}

TEST_F(Shell, OnlyTheHelpViewerWithADocumentOfOurOwnStarts) {
    auto start = [](const char16_t* app, const char16_t* command) {
        // CreateProcessW takes a writable command line, so the literal is copied into a string
        // first.
        std::u16string line = command;
        return CreateProcessW(app, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                              nullptr);
    };
    // The one accepted form is peghelp.exe with "file:" and a plain document name. The refusals
    // below each break one part of it: another program, no prefix, an empty name, a path that
    // climbs out, and an absolute path.
    EXPECT_TRUE(start(u"peghelp.exe", u"file:korvane.htm"));
    EXPECT_FALSE(start(u"cmd.exe", u"file:korvane.htm"));
    EXPECT_FALSE(start(u"peghelp.exe", u"korvane.htm"));
    EXPECT_FALSE(start(u"peghelp.exe", u"file:"));
    EXPECT_FALSE(start(u"peghelp.exe", u"file:../../etc/passwd"));
    EXPECT_FALSE(start(u"peghelp.exe", u"file:/etc/passwd"));
    // The document is recorded without its prefix, and the five refused starts leave no entry.
    EXPECT_EQ(headless::Documents(), std::vector<std::u16string>{u"korvane.htm"});
}

// ---------------------------------------------------------------------------------------
// Status bar and command bar

TEST_F(StatusBar, LiesAlongTheBottomShowsItsPartsAndCopiesItsTexts) {
    const HWND main = Main();
    // The 8 is the size in bytes of the structure, two 32-bit fields, which callers fill in
    // themselves.
    INITCOMMONCONTROLSEX icc{8, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&icc));
    const HWND bar = CreateStatusWindowW(WS_CHILD | WS_VISIBLE, u"Welcome back!", main, 42);
    ASSERT_EQ(GetDlgItem(main, 42), bar);
    RECT r;
    // The rectangle is kept for the pixel checks further down, which take their rows from it.
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 240);
    EXPECT_EQ(r.bottom, 320);
    EXPECT_EQ(r.bottom - r.top, SystemFont().height + 7) << "one line of text plus its borders";
    // Each entry is the right edge of a part, and -1 stretches the last one to the end of the bar.
    // Here the parts cover x 0 to 168 and 169 to 239.
    const int32_t edges[] = {169, -1};
    EXPECT_TRUE(SendMessageW(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges)));
    std::u16string style = u"Continuous";
    EXPECT_TRUE(SendMessageW(bar, SB_SETTEXT, 1, reinterpret_cast<LPARAM>(style.c_str())));
    // Changing the string after the message shows that the bar keeps a copy, not the caller's
    // pointer.
    style = u"overwritten by the caller";
    EXPECT_EQ(headless::StatusTexts(0), std::vector<std::u16string>{u"Welcome back!"});
    EXPECT_EQ(headless::StatusTexts(1), std::vector<std::u16string>{u"Continuous"});
    // These three refusals must also leave the two parts as they are, because the pixel checks
    // below still rely on the edge at 169.
    EXPECT_FALSE(SendMessageW(bar, SB_SETTEXT, 200, reinterpret_cast<LPARAM>(u"no such part")));
    EXPECT_FALSE(SendMessageW(bar, SB_SETPARTS, 0, reinterpret_cast<LPARAM>(edges)));
    EXPECT_FALSE(SendMessageW(bar, SB_SETPARTS, 2, 0));
    // Ink of both texts lies in their parts: the first left of x 169, the second right of it.
    Pump();
    // Counts black pixels over the full height of the bar. The right limit is exclusive, so the
    // two ranges used below share no column.
    auto inkBetween = [&](int32_t left, int32_t right) {
        int32_t ink = 0;
        for (int32_t y = r.top; y < r.bottom; ++y) {
            for (int32_t x = left; x < right; ++x) ink += Pixel(x, y) == kBlack;
        }
        return ink;
    };
    // A loose lower limit is enough to tell text from an empty part without fixing the exact
    // glyphs.
    EXPECT_GT(inkBetween(0, 169), 20);
    EXPECT_GT(inkBetween(169, 240), 20);
    // The first part's sunken box ends at x 168 with its light right edge; the second's
    // starts at 169 with its shadowed left edge.
    EXPECT_EQ(Pixel(168, r.top + 5), 0xFFFFFFu);
    EXPECT_EQ(Pixel(169, r.top + 5), 0x808080u);
    // Written for looking at only; nothing compares it, and a failed save does not fail the test.
    headless::SavePng(headless::ScreenNow(), std::string(KORVANE_BINARY_DIR) + "/status_bar.png");
}

TEST_F(StatusBar, FollowsItsParentsNewSizeWhenToldWithWmSize) {
    const HWND main = Main();
    const HWND bar = CreateStatusWindowW(WS_CHILD | WS_VISIBLE, u"", main, 42);
    // Only the parent is resized here; the bar takes its new place through the message that
    // follows.
    MoveWindow(main, 0, 0, 200, 300, TRUE);
    // Both parameters are 0, so the bar has to take the new size from its parent, not from the
    // message.
    SendMessageW(bar, WM_SIZE, 0, 0);
    RECT r;
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.bottom, 300);
}

TEST_F(CommandBar, IsA26PixelLightGreyStripAcrossTheTop) {
    const HWND main = Main();
    const HWND bar = CommandBar_Create(nullptr, main, 40);
    ASSERT_EQ(GetDlgItem(main, 40), bar);
    // A height of 26 covers rows 0 to 25. The pixels below check the last grey row and the first
    // white one at x 239, the last column, so the strip must span the full width.
    EXPECT_EQ(CommandBar_Height(bar), 26);
    EXPECT_EQ(CommandBar_Height(nullptr), 0);
    // Pixels can be checked only after the pending paints have run.
    Pump();
    EXPECT_EQ(Pixel(0, 0), 0xC0C0C0u);
    EXPECT_EQ(Pixel(239, 25), 0xC0C0C0u);
    EXPECT_EQ(Pixel(239, 26), kWhite);
}

// ---------------------------------------------------------------------------------------
// Headless back end

TEST_F(Headless, ScreensRoundTripThroughPngAndCompareWithGoldens) {
    const HWND main = Main();
    Pump();
    HDC dc = GetDC(main);
    const RECT block{10, 10, 30, 20};
    FillRect(dc, &block, GetStockObject(DKGRAY_BRUSH));
    ReleaseDC(main, dc);
    const std::string dir = ::testing::TempDir() + "korvane_png_test";
    std::filesystem::create_directories(dir);
    const std::string golden = dir + "/golden.png";
    std::filesystem::remove(golden);
    auto screen = std::make_unique<Screen>(headless::ScreenNow());
    ASSERT_TRUE(headless::SavePng(*screen, golden));
    auto loaded = std::make_unique<Screen>();
    // Loaded into a separate screen, so the comparison really tests what went through the file.
    ASSERT_TRUE(headless::LoadPng(golden, loaded.get()));
    EXPECT_TRUE(std::equal(std::begin(screen->pixels), std::end(screen->pixels), std::begin(loaded->pixels)));
    EXPECT_EQ(headless::CompareWithGolden(*screen, golden), "");
    screen->pixels[5 * kScreenWidth + 7] = 0x123456;
    const std::string difference = headless::CompareWithGolden(*screen, golden);
    EXPECT_NE(difference.find("1 pixels differ"), std::string::npos) << difference;
    EXPECT_NE(difference.find("(7, 5)"), std::string::npos) << difference;
    // A failed comparison leaves the actual picture beside the golden, under the golden's name
    // with ".actual.png" added.
    EXPECT_TRUE(std::filesystem::exists(golden + ".actual.png"));
    EXPECT_NE(headless::CompareWithGolden(*screen, dir + "/missing.png"), "");
    std::ofstream(dir + "/not.png") << "not a picture";
    EXPECT_FALSE(headless::LoadPng(dir + "/not.png", loaded.get()));
    std::filesystem::remove_all(dir);
}

TEST_F(Headless, LogCopiesTextsAndCanBeSwitchedOff) {
    const HWND main = Main();
    const HWND bar = CreateStatusWindowW(WS_CHILD | WS_VISIBLE, u"", main, 42);
    std::u16string text = u"Play!";
    SendMessageW(bar, SB_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    text = u"gone";
    // The newest entry is taken because creating the bar may already have logged a text for part
    // 0.
    EXPECT_EQ(headless::StatusTexts(0).back(), u"Play!");
    headless::ClearLog();
    headless::SetLogging(false);
    Sleep(10);
    SendMessageW(bar, SB_SETTEXT, 0, reinterpret_cast<LPARAM>(u"quiet"));
    EXPECT_TRUE(headless::Log().empty());
    EXPECT_EQ(headless::VirtualTime(), 10u) << "the clock runs without the log";
    // Switched on again before the test ends, so the setting is not left off.
    headless::SetLogging(true);
    EXPECT_EQ(headless::Utf8(u"Bubble \u00e9\u20ac"), "Bubble \xc3\xa9\xe2\x82\xac");
}

TEST_F(Headless, DrawingIsTracedWithItsWindowAndWhetherFromPaint) {
    const HWND main = Main();
    react = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint also mark the window as painted; without them WM_PAINT would
        // keep coming and Pump would not finish.
        HDC dc = BeginPaint(h, &ps);
        const POINT line[] = {{0, 46}, {240, 46}};
        Polyline(dc, line, 2);
        EndPaint(h, &ps);
        return true;
    };
    Pump();
    HDC dc = GetDC(main);
    RECT r{20, 29, 105, 44};
    FillRect(dc, &r, GetStockObject(WHITE_BRUSH));
    DrawTextW(dc, u"Score:", -1, &r, DT_SINGLELINE);
    ReleaseDC(main, dc);
    // A reference to the live log, so it is taken after the last drawing call and nothing is drawn
    // while it is read.
    const auto& log = headless::Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, TraceEvent::Kind::Polyline);
    EXPECT_TRUE(log[0].fromPaint);
    EXPECT_EQ((std::vector<int32_t>{log[0].a, log[0].b, log[0].c, log[0].d, log[0].e}),
              (std::vector<int32_t>{0, 46, 240, 46, 2}));
    EXPECT_EQ(log[1].kind, TraceEvent::Kind::FillRect);
    EXPECT_FALSE(log[1].fromPaint);
    EXPECT_EQ(log[2].kind, TraceEvent::Kind::DrawText);
    EXPECT_EQ(log[2].hwnd, main);
    EXPECT_EQ(log[2].text, u"Score:");
}

// ---------------------------------------------------------------------------------------
// Only platform/sdl/ (and the benchmarks' floor program) may include SDL.

TEST(SdlBoundary, NoFileOutsideTheSdlBackEndIncludesAnSdlHeader) {
    namespace fs = std::filesystem;
    const fs::path root = KORVANE_SOURCE_DIR;
    // Anchored at the start of the line, so an include behind comment slashes does not count. It
    // matches <SDL.h> as well as "SDL2/SDL_ttf.h", with spaces allowed around the hash.
    const std::regex sdlInclude(R"(^\s*#\s*include\s*[<"](SDL2/)?SDL)");
    std::vector<std::string> offenders;
    int32_t scanned = 0;
    // Written with an explicit iterator because a range-based loop gives no access to
    // disable_recursion_pending.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        if (it->is_directory()) {
            // The generic form uses forward slashes on every platform, so the comparison with
            // "platform/sdl" holds everywhere.
            const std::string relative = fs::relative(p, root).generic_string();
            // Hidden and build directories are skipped by name at any depth, so "build-debug" is
            // left out too. The SDL back end is matched by its path from the root, so a directory
            // named sdl elsewhere is still scanned.
            if (name.starts_with(".") || name.starts_with("build") || relative == "platform/sdl") {
                it.disable_recursion_pending();
            }
            continue;
        }
        // The benchmarks' floor is a bare SDL program by design: what a window costs at least.
        if (fs::relative(p, root).generic_string() == "bench/floor.cpp") continue;
        const std::string ext = p.extension().string();
        if (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc" && ext != ".c") continue;
        // Counts the files actually read. With a wrong root there would be no offenders either,
        // and the check on this count keeps that from passing as success.
        ++scanned;
        std::ifstream in(p);
        for (std::string line; std::getline(in, line);) {
            if (std::regex_search(line, sdlInclude)) {
                // Path and offending line are kept together, so one run lists all violations.
                offenders.push_back(fs::relative(p, root).generic_string() + ": " + line);
            }
        }
    }
    EXPECT_GT(scanned, 10) << "the scan found the sources";
    EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
}

}  // namespace
}  // namespace plat::testing

// The system calls: time and chance, formatting, sound requests, the input panel and the
// help viewer.
#include "tests/platform/platform_test_support.h"

#include <string>

namespace plat::testing {
namespace {

using Chance = WindowTest;
using Formatting = WindowTest;
using Sound = WindowTest;
using Shell = WindowTest;

// ---------------------------------------------------------------------------------------
// Time and chance

TEST_F(Chance, TheGeneratorRepeatsItsSequenceForASeedOnEveryMachine) {
    // The expected numbers are written out and not computed, so a generator that differs by
    // machine or library would be noticed.
    srand(12345);
    const std::vector<int32_t> pinned{235318264, 569910583, 1901863042, 1794732421, 699287380};
    std::vector<int32_t> first;
    for (int i = 0; i < 5; ++i) first.push_back(rand());
    EXPECT_EQ(first, pinned);
    srand(12345);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rand(), pinned[static_cast<size_t>(i)]);
    srand(12346);
    EXPECT_NE(rand(), pinned[0]);
    // The largest seed must not lead to negative results. ASSERT_GE stops at the first one, where
    // EXPECT_GE could report a thousand.
    srand(0xFFFFFFFFu);
    for (int i = 0; i < 1000; ++i) ASSERT_GE(rand(), 0);
    ResetWindowSystem();
    EXPECT_EQ(rand(), 908834774) << "a reset starts from seed 1";
}

TEST_F(Chance, RandomAndTheClockComeFromTheBackEnd) {
    // Random() draws on this list, separately from the seeded rand(). Two values serve three
    // calls: 7, 8, then 8 again.
    headless::SetRandom({7, 8});
    EXPECT_EQ(Random(), 7u);
    EXPECT_EQ(Random(), 8u);
    EXPECT_EQ(Random(), 8u) << "the last value repeats";
    EXPECT_EQ(GetTickCount(), 0u);
    // Sleep() moves the virtual clock forward and records its argument: 250 + 500 = 750, in both
    // GetTickCount() and VirtualTime().
    Sleep(250);
    Sleep(500);
    EXPECT_EQ(GetTickCount(), 750u);
    EXPECT_EQ(headless::VirtualTime(), 750u);
    EXPECT_EQ(headless::Sleeps(), (std::vector<uint32_t>{250, 500}));
    // Installing again drops the list set above and puts the clock back to 0, so a test does not
    // inherit either from the one before.
    headless::Install();
    EXPECT_EQ(Random(), 0x12345678u);
    EXPECT_EQ(headless::VirtualTime(), 0u);
}

// ---------------------------------------------------------------------------------------
// wsprintfW

std::u16string Format(LPCWSTR format, auto... args) {
    // Holds the 1023 characters at which wsprintfW stops, and the terminator.
    WCHAR buffer[1024];
    const int32_t n = wsprintfW(buffer, format, args...);
    // The returned count is compared with the length up to the terminator, so each use of this
    // helper checks the return value as well as the text.
    EXPECT_EQ(static_cast<size_t>(n), std::u16string(buffer).size());
    return buffer;
}

TEST_F(Formatting, SignedUnsignedTextsAndPercent) {
    EXPECT_EQ(Format(u"You scored %ld points!", int32_t{90}), u"You scored 90 points!");
    EXPECT_EQ(Format(u"%d", int32_t{0}), u"0");
    EXPECT_EQ(Format(u"%d", int32_t{-42}), u"-42");
    // The smallest value has no positive counterpart in 32 bits, so simply negating it before
    // taking the digits would overflow.
    EXPECT_EQ(Format(u"%ld", INT32_MIN), u"-2147483648");
    EXPECT_EQ(Format(u"%ld", INT32_MAX), u"2147483647");
    // Read as signed, the first argument would print as -1.
    EXPECT_EQ(Format(u"%u %lu", uint32_t{4294967295u}, uint32_t{7}), u"4294967295 7");
    EXPECT_EQ(Format(u"[%s]", u"Shifter"), u"[Shifter]");
    EXPECT_EQ(Format(u"100%%"), u"100%");
    EXPECT_EQ(Format(u"%d%s%d", int32_t{1}, u"-", int32_t{2}), u"1-2");
    // The percent sign at the very end has nothing after it; the formatter has to stop there and
    // not step over the terminator.
    EXPECT_EQ(Format(u"%q stays, %"), u"%q stays, %") << "unknown conversions show as written";
}

TEST_F(Formatting, StopsAt1023CharactersAndTerminates) {
    std::u16string longText(3000, u'x');
    // Longer than the limit and filled with '#', so a write past the limit lands inside the array,
    // where it can be seen.
    WCHAR buffer[1100];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // The text alone uses up the limit, so the number after it finds no room. Characters fill 0 to
    // 1022 and the terminator takes 1023.
    EXPECT_EQ(wsprintfW(buffer, u"%s%d", longText.c_str(), int32_t{5}), 1023);
    EXPECT_EQ(buffer[1023], 0);
    EXPECT_EQ(buffer[1024], u'#') << "nothing written past the limit";
}

// ---------------------------------------------------------------------------------------
// Sound

TEST_F(Sound, MissingFileFallsBackToTheDefaultUnlessNoDefault) {
    headless::SetSoundAvailable(u"kvrn_pop.wav", false);
    headless::SetSoundAvailable(u"kvrn_undo.wav", false);
    struct Case {
        const char16_t* name;
        UINT flags;
        BOOL result;
        std::vector<std::u16string> played;
    };
    // One sound that exists and two that do not. Without SND_NODEFAULT a missing file still counts
    // as success, because the default is played in its place.
    const Case cases[] = {
        {u"kvrn_end.wav", SND_ASYNC | SND_NODEFAULT, TRUE, {u"kvrn_end.wav"}},
        {u"kvrn_pop.wav", SND_ASYNC | SND_NODEFAULT, FALSE, {}},
        {u"kvrn_undo.wav", SND_ASYNC, TRUE, {u"default"}},
    };
    for (const Case& c : cases) {
        headless::ClearLog();
        EXPECT_EQ(sndPlaySoundW(c.name, c.flags), c.result) << headless::Utf8(c.name);
        EXPECT_EQ(headless::Sounds(), c.played) << headless::Utf8(c.name);
    }
    // The fallback can be missing too, and then the call fails even though SND_NODEFAULT was not
    // given.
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
    // A second bit is set beside SIPF_ON: the query has to clear the one and leave the other, so
    // 0x10 remains.
    sip.fdwFlags = SIPF_ON | 0x10;
    EXPECT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0));
    EXPECT_EQ(sip.fdwFlags, 0x10u);
    EXPECT_TRUE(SHSipInfo(SPI_SETSIPINFO, 0, &sip, 0));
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
    EXPECT_TRUE(start(u"peghelp.exe", u"file:korvane.htm"));
    // From here each call breaks one condition: the program's name, the "file:" prefix, a name
    // after it, and that name being plain, without steps upward or a path.
    EXPECT_FALSE(start(u"cmd.exe", u"file:korvane.htm"));
    EXPECT_FALSE(start(u"peghelp.exe", u"korvane.htm"));
    EXPECT_FALSE(start(u"peghelp.exe", u"file:"));
    EXPECT_FALSE(start(u"peghelp.exe", u"file:../../etc/passwd"));
    EXPECT_FALSE(start(u"peghelp.exe", u"file:/etc/passwd"));
    EXPECT_EQ(headless::Documents(), std::vector<std::u16string>{u"korvane.htm"});
}

// ---------------------------------------------------------------------------------------
// File names the program gives

// Passes everything to the headless back end and keeps the names it was asked to play or
// open, so a test sees what reached the back end and not only what it did.
class NamesAsked final : public Backend {
public:
    // Taken when the object is made, so it has to be made before SetBackend() installs it.
    // Otherwise it would find itself here and forward calls to itself without end.
    Backend* inner = GetBackend();
    std::vector<std::u16string> names;

    void Present(const Screen& screen) override { inner->Present(screen); }
    void WaitForInput() override { inner->WaitForInput(); }
    void Sleep(uint32_t milliseconds) override { inner->Sleep(milliseconds); }
    uint32_t TickCount() override { return inner->TickCount(); }
    uint32_t Random() override { return inner->Random(); }
    bool PlaySound(const char16_t* name, bool isDefault) override {
        // Noted before the call is passed on, so a name that the inner back end turns down is
        // still on record.
        names.emplace_back(name);
        return inner->PlaySound(name, isDefault);
    }
    bool OpenDocument(const char16_t* name) override {
        names.emplace_back(name);
        return inner->OpenDocument(name);
    }
    void Raise() override { inner->Raise(); }
    void Trace(const TraceEvent& event) override { inner->Trace(event); }
};

using FileNames = WindowTest;

// Every back end gets the same names from the system calls: plain file names and nothing
// else, whatever the back end would make of the rest.
TEST_F(FileNames, OnlyPlainNamesReachTheBackEndToPlayOrOpen) {
    NamesAsked asked;
    SetBackend(&asked);
    const struct {
        const char16_t* name;
        bool plain;
    } cases[] = {
        {u"kvrn_pop.wav", true}, {u"korvane.htm", true}, {u"../x y.wav", false}, {u"help me\u00e9.htm", false},
        {u".hidden.wav", false}, {u"sub/a.wav", false},  {u"a\\b.wav", false}, {u"", false},
    };
    for (const auto& c : cases) {
        const std::string shown = headless::Utf8(c.name);
        asked.names.clear();
        // SND_NODEFAULT keeps the default sound out of the record. The check is on the form of the
        // name and not its ending, so korvane.htm passes as a sound and kvrn_pop.wav as a
        // document.
        EXPECT_EQ(sndPlaySoundW(c.name, SND_ASYNC | SND_NODEFAULT), c.plain ? TRUE : FALSE) << shown;
        std::u16string line = std::u16string(u"file:") + c.name;
        EXPECT_EQ(CreateProcessW(u"peghelp.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 nullptr, nullptr),
                  c.plain ? TRUE : FALSE)
            << shown;
        // One entry from the sound call and one from the help viewer, in that order.
        const std::vector<std::u16string> both{c.name, c.name};
        EXPECT_EQ(asked.names, c.plain ? both : std::vector<std::u16string>{}) << shown;
    }
    // A name that is no file of ours is a missing sound: the default plays instead.
    asked.names.clear();
    EXPECT_TRUE(sndPlaySoundW(u"../x y.wav", SND_ASYNC));
    EXPECT_EQ(asked.names, std::vector<std::u16string>{u"default"});
    // The object is local, so the earlier back end has to be put back before it goes out of scope
    // and leaves a dangling pointer.
    SetBackend(asked.inner);
}

}  // namespace
}  // namespace plat::testing

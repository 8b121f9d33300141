// The status line's two parts and the sound cues.
#include "tests/engine/game_fixture.h"

namespace korvane::testing {
namespace {

using plat::headless::Log;
using plat::headless::Sounds;
using plat::headless::StatusTexts;

// Adds nothing to GameTest; it only gives these tests a suite name of their own. The tests call
// the status and sound functions directly and read the result from the headless back end's log.
class StatusTest : public GameTest {};

TEST_F(StatusTest, TextsGoToPartZeroOfTheStatusBar) {
    SetStatusText(u"Play!");
    SetStatusText(u"You scored 2 points!");
    EXPECT_EQ(StatusTexts(0), (std::vector<std::u16string>{u"Play!", u"You scored 2 points!"}));
    EXPECT_TRUE(StatusTexts(1).empty());
}

// ShowStyleName(nullptr) has to find the bar through the main window, so with no main window
// neither part may receive a text.
TEST_F(StatusTest, WithoutAStatusBarTextsAreDropped) {
    hwndMain = nullptr;  // before the main window is recorded
    SetStatusText(u"Play!");
    ShowStyleName(nullptr);
    EXPECT_TRUE(StatusTexts(0).empty());
    EXPECT_TRUE(StatusTexts(1).empty());
}

// Here the main window exists but was made without a status bar, so the lookup of the bar fails
// one step later than with a null hwndMain.
class NoStatusBarTest : public GameTest {
protected:
    void SetUp() override { SetUpGame(WindowOptions{.commandBar = true, .statusBar = false}, TestBitmapsInstance()); }
};

TEST_F(NoStatusBarTest, AMainWindowWithoutTheBarDropsTexts) {
    playRecord.inGame = 1;
    SetStatusText(u"Play!");
    ShowStyleName(nullptr);
    // The whole log is searched, not one part's texts, so a status entry for any part fails the
    // test.
    for (const auto& entry : Log()) {
        EXPECT_NE(entry.kind, plat::TraceEvent::Kind::Status);
    }
}

TEST_F(StatusTest, StyleNameFollowsTheRunningGameElseThePreferredStyle) {
    struct Case {
        int32_t inGame;
        int32_t style;
        int32_t preferredStyle;
        const char16_t* shown;
    };
    // Where both styles are valid they differ, so reading the wrong record shows the wrong name:
    // {1, STYLE_STANDARD, STYLE_SHIFTER} must give "Standard", not "Shifter".
    const Case cases[] = {
        {1, STYLE_STANDARD, STYLE_SHIFTER, u"Standard"},
        {1, STYLE_MEGASHIFT, STYLE_STANDARD, u"MegaShift"},
        {0, STYLE_STANDARD, STYLE_CONTINUOUS, u"Continuous"},
        {0, STYLE_CONTINUOUS, STYLE_SHIFTER, u"Shifter"},
        // a number outside the four styles (a damaged save file) names no style
        {1, 4, STYLE_SHIFTER, u""},
        {0, STYLE_STANDARD, -1, u""},
        {0, STYLE_STANDARD, INT32_MAX, u""},
    };
    for (const Case& c : cases) {
        playRecord.inGame = c.inGame;
        gameRecord.style = c.style;
        preferences.preferredStyle = c.preferredStyle;
        plat::headless::ClearLog();
        ShowStyleName(nullptr);
        // A list of exactly one text is expected, so an unknown style must still send an empty
        // text, which replaces the name shown before. Sending nothing would fail.
        EXPECT_EQ(StatusTexts(1), std::vector<std::u16string>{c.shown}) << c.style << " " << c.preferredStyle;
    }
}

TEST_F(StatusTest, StyleNameGoesToTheBarItIsGiven) {
    hwndMain = nullptr;  // OnCreate passes the new bar before the main window is recorded
    preferences.preferredStyle = STYLE_MEGASHIFT;
    ShowStyleName(hwndStatus);
    EXPECT_EQ(StatusTexts(1), std::vector<std::u16string>{u"MegaShift"});
}

TEST_F(StatusTest, SoundCuesPlayTheirFilesWithTheirFlags) {
    preferences.playSounds = 1;
    struct Case {
        int32_t cue;
        const char16_t* file;
        int32_t flags;
    };
    const Case cases[] = {
        {SOUND_POP, u"kvrn_pop.wav", 3},
        {SOUND_BIG_POP, u"kvrn_woopop.wav", 3},
        {SOUND_GAME_OVER, u"kvrn_end.wav", 3},
        {SOUND_HIGH_SCORE, u"kvrn_highscore.wav", 3},
        {SOUND_UNDO, u"kvrn_undo.wav", 1},
    };
    for (const Case& c : cases) {
        plat::headless::ClearLog();
        PlaySoundCue(c.cue);
        std::vector<std::pair<std::u16string, int32_t>> played;
        for (const auto& entry : Log()) {
            if (entry.kind == plat::TraceEvent::Kind::Sound) {
                played.emplace_back(entry.text, entry.a);
            }
        }
        // Stops the test here, because front() on an empty vector is undefined. Only the first
        // sound logged for a cue is compared.
        ASSERT_FALSE(played.empty()) << c.cue;
        EXPECT_EQ(played.front().first, c.file) << c.cue;
        EXPECT_EQ(played.front().second, c.flags) << c.cue;
    }
}

TEST_F(StatusTest, UnknownCuesAndSoundsOffStaySilent) {
    preferences.playSounds = 1;
    for (int32_t cue : {0, 1999, 2004, 2005, 2007, -2000, INT32_MAX}) {
        PlaySoundCue(cue);
    }
    EXPECT_TRUE(Sounds().empty());

    preferences.playSounds = 0;
    for (int32_t cue : {SOUND_POP, SOUND_BIG_POP, SOUND_GAME_OVER, SOUND_HIGH_SCORE, SOUND_UNDO}) {
        PlaySoundCue(cue);
    }
    // The log was not cleared after the first loop, so this also covers the unknown cues played
    // while sounds were on.
    for (const auto& entry : Log()) {
        EXPECT_NE(entry.kind, plat::TraceEvent::Kind::Sound);
    }
}

}  // namespace
}  // namespace korvane::testing

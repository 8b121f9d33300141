// Saving during play, the whole program headless: the game is written whenever the program
// waits for the player, and a save made in an emergency (the display gone) part way through a
// pop holds the game as it stood before that pop, never a board half settled.
#include "application_fixture.h"
#include "platform/headless/dialog_script.h"
#include "tests/support/record_image.h"

#include <cstring>
#include <set>
#include <tuple>
#include <utility>

namespace korvane::app_testing {
namespace {

using testing_support::Bytes;
using testing_support::RecordImage;

class SavingTest : public ApplicationTest {
protected:
    // A script step that checks the save file holds the records as they are now.
    void ExpectSaved(const char* after) {
        headless::Then([this, after] { EXPECT_TRUE(ReadFile("korvane.dat") == RecordImage()) << after; });
    }
};

constexpr int32_t kPlaySounds = 1041;
constexpr int32_t kResetStatistics = 1061;

void Post(UINT command) {
    headless::Then([command] { PostMessageW(hwndMain, WM_COMMAND, command, 0); });
}

TEST_F(SavingTest, AtEveryWaitAfterAMoveOrACommandTheFileHoldsTheGame) {
    PrepareSaveFile([] {
        preferences.showStartupDemo = 0;
        preferences.confirmEndGame = 0;
        StartNewGame();
        statsTable.entries[STYLE_STANDARD] = {3, 300, 600, 12, {}};
    });
    ExpectSaved("the start");
    PopAGroupWithThePen();
    headless::Then([] { ASSERT_EQ(undoAvailable, 1) << "a pop"; });
    ExpectSaved("a pop");
    Post(IDM_UNDO);
    ExpectSaved("Undo");
    Post(IDM_PREFERENCES);
    headless::TapControl(kPlaySounds);
    headless::TapCaptionOk();
    headless::Then([] { ASSERT_EQ(preferences.playSounds, 0); });
    ExpectSaved("Preferences");
    Post(IDM_STATISTICS);
    headless::TapControl(kResetStatistics);
    headless::TapMessageBoxButton(IDYES);
    headless::Then([] { ASSERT_EQ(statsTable.entries[STYLE_STANDARD].gamesPlayed, 0u); });
    ExpectSaved("Reset Statistics");
    Post(IDM_NEW_GAME);
    ExpectSaved("New Game");
    Post(IDM_END_GAME);
    headless::Then([] { ASSERT_EQ(headless::DialogCaption(), u"Your Score"); });
    ExpectSaved("End Game, with the score dialog open");
    headless::TapCaptionClose();
    ExpectSaved("the score dialog closed");
    headless::Close();
    EXPECT_EQ(Run(), 0);
}

// What a save file holds of a game: whether one is in progress, its score, its bubbles.
struct Held {
    uint32_t inGame;
    int32_t score;
    int32_t bubbles;
    bool operator<(const Held& other) const {
        return std::make_tuple(inGame, score, bubbles) < std::make_tuple(other.inGame, other.score, other.bubbles);
    }
    bool operator==(const Held& other) const { return !(*this < other) && !(other < *this); }
};

int32_t WordOf(const Bytes& file, size_t offset) {
    int32_t word = 0;
    std::memcpy(&word, file.data() + offset, 4);  // the file is little-endian, as this host
    return word;
}

Held HeldIn(const Bytes& file) {
    int32_t bubbles = 0;
    for (int32_t i = 0; i < kUsed; ++i) {
        for (int32_t j = 0; j < kUsed; ++j) bubbles += WordOf(file, static_cast<size_t>(i * 440 + j * 20 + 12)) != 0;
    }
    return {static_cast<uint32_t>(WordOf(file, 12016)), WordOf(file, 9700), bubbles};
}

Held HeldNow() {
    int32_t bubbles = 0;
    for (int32_t i = 0; i < kUsed; ++i) {
        for (int32_t j = 0; j < kUsed; ++j) bubbles += CellAt(i, j).occupied;
    }
    return {static_cast<uint32_t>(playRecord.inGame), Score(), bubbles};
}

class EmergencyDuringAPopTest : public SavingTest, public ::testing::WithParamInterface<int32_t> {};

// The display goes at any moment of a pop (here: at every drawing, pause and sound of it,
// the emergency save runs): the file then holds the game from before the pop, its board
// at rest and every bubble once.
TEST_P(EmergencyDuringAPopTest, TheFileHoldsTheGameFromBeforeThePop) {
    const int32_t style = GetParam();
    PrepareSaveFile([style] {
        preferences.showStartupDemo = 0;
        preferences.preferredStyle = style;
        headless::SetRandom({7});
        StartNewGame();
    });
    Held before{};
    Held after{};
    std::vector<Bytes> files;
    const auto cell = std::make_shared<POINT>();
    headless::Then([cell] {
        ASSERT_TRUE(FindGroup(&cell->x, &cell->y));
        TapCell(cell->x, cell->y);
    });
    headless::Then([&, cell] {
        before = HeldNow();
        headless::OnEachTrace([&](const TraceEvent&) {
            RunEmergencySave();
            files.push_back(ReadFile("korvane.dat"));
        });
        TapCell(cell->x, cell->y);
    });
    headless::Then([&] {
        headless::OnEachTrace(nullptr);
        after = HeldNow();
    });
    headless::Close();
    EXPECT_EQ(Run(), 0);

    ASSERT_LT(after.bubbles, before.bubbles + (FeedsFromReserve(style) ? kUsed * kUsed : 0));
    ASSERT_NE(after.score, before.score) << "a pop";
    ASSERT_GT(files.size(), 20u);
    std::set<Bytes> distinct(files.begin(), files.end());
    for (const Bytes& file : distinct) {
        EXPECT_EQ(HeldIn(file), before);
        // The game takes it back as it is: a board at rest for its style.
        WriteFile("korvane.dat", file);
        ResetAllRecords();
        headless::ClearLog();
        LoadGameFile();
        EXPECT_EQ(headless::Reports(), std::vector<std::string>{});
        EXPECT_EQ(playRecord.inGame, 1);
    }
}

std::string StyleName(const ::testing::TestParamInfo<int32_t>& info) {
    constexpr const char* kNames[] = {"Standard", "Continuous", "Shifter", "MegaShift"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(EachStyle, EmergencyDuringAPopTest,
                         ::testing::Values(STYLE_STANDARD, STYLE_CONTINUOUS, STYLE_SHIFTER, STYLE_MEGASHIFT),
                         StyleName);

}  // namespace
}  // namespace korvane::app_testing

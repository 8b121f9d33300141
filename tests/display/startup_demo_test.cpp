// The startup demo: the board, the highlight and the info line at each of its pauses, its
// cues and pauses in order under each style, what it leaves behind, and its gate at start-up.
#include "app/app.h"
#include "display/display.h"
#include "engine/engine.h"
#include "platform/backend.h"
#include "resources/resources.h"
#include "storage/storage.h"
#include "tests/engine/game_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

namespace korvane::testing {
namespace {

using plat::headless::Utf8;

// Passes everything to the back end it wraps and runs an action after each pause, so a test
// can look at the board between the demo's stages (the demo never waits for input).
class SleepWatcher final : public plat::Backend {
public:
    plat::Backend* inner = nullptr;
    std::function<void()> onSleep;

    void Present(const plat::Screen& screen) override { inner->Present(screen); }
    void WaitForInput() override { inner->WaitForInput(); }
    void Sleep(uint32_t milliseconds) override {
        inner->Sleep(milliseconds);
        if (onSleep) onSleep();
    }
    uint32_t TickCount() override { return inner->TickCount(); }
    uint32_t Random() override { return inner->Random(); }
    bool PlaySound(const char16_t* name, bool isDefault) override { return inner->PlaySound(name, isDefault); }
    bool OpenDocument(const char16_t* name) override { return inner->OpenDocument(name); }
    void Raise() override { inner->Raise(); }
    void Trace(const plat::TraceEvent& event) override { inner->Trace(event); }
};

// What a test sees at one pause.
struct Moment {
    std::vector<std::string> board;
    int32_t active;
    int32_t count;

    bool operator==(const Moment&) const = default;
};

void PrintTo(const Moment& m, std::ostream* os) {
    *os << "active " << m.active << ", count " << m.count << "\n";
    for (const std::string& row : m.board) *os << "  " << row << "\n";
}

// An 11 x 11 picture from its lowest rows; the rows above are empty.
std::vector<std::string> Bottom(std::vector<std::string> lowest) {
    std::vector<std::string> rows(11 - lowest.size(), std::string(11, '.'));
    rows.insert(rows.end(), lowest.begin(), lowest.end());
    return rows;
}

const std::vector<std::string> kEmptyBoard = Bottom({});

const std::vector<std::string> kPattern = Bottom({
    "..A..A.C...",
    "..A..A.C...",
    "..AAAA.C...",
    "..A..A.C...",
    "..A..A.C...",
    "..EEEEEE...",
    "...........",
    "...........",
});

const std::vector<std::string> kUnderlineMarked = Bottom({
    "..A..A.C...",
    "..A..A.C...",
    "..AAAA.C...",
    "..A..A.C...",
    "..A..A.C...",
    "..eeeeee...",
    "...........",
    "...........",
});

// Fallen and closed up to the right.
const std::vector<std::string> kClosedAfterUnderline = Bottom({
    "......A..AC",
    "......A..AC",
    "......A..AC",
    "......A..AC",
    "......AAAAC",
});

const std::vector<std::string> kClosedAfterUnderlineIMarked = Bottom({
    "......A..Ac",
    "......A..Ac",
    "......A..Ac",
    "......A..Ac",
    "......AAAAc",
});

const std::vector<std::string> kClosedAfterI = Bottom({
    ".......A..A",
    ".......A..A",
    ".......A..A",
    ".......A..A",
    ".......AAAA",
});

const std::vector<std::string> kClosedAfterIHMarked = Bottom({
    ".......a..a",
    ".......a..a",
    ".......a..a",
    ".......a..a",
    ".......aaaa",
});

// Under the sliding styles, at settling's own pause: fallen and closed up, not slid yet. The
// popped cells keep their marks until the pop is over, so a bubble resting on one shows
// as marked.
const std::vector<std::string> kSettlingAfterUnderline = Bottom({
    "......A..AC",
    "......A..AC",
    "......a..AC",
    "......A..AC",
    "......AAAAC",
});

const std::vector<std::string> kSettlingAfterI = Bottom({
    ".........Aa",
    ".........Aa",
    ".........Aa",
    ".........Aa",
    ".......AAAa",
});

// Rows also slid to the right.
const std::vector<std::string> kSlidAfterUnderline = Bottom({
    "........AAC",
    "........AAC",
    "........AAC",
    "........AAC",
    "......AAAAC",
});

const std::vector<std::string> kSlidAfterUnderlineIMarked = Bottom({
    "........AAc",
    "........AAc",
    "........AAc",
    "........AAc",
    "......AAAAc",
});

const std::vector<std::string> kSlidAfterI = Bottom({
    ".........AA",
    ".........AA",
    ".........AA",
    ".........AA",
    ".......AAAA",
});

const std::vector<std::string> kSlidAfterIHMarked = Bottom({
    ".........aa",
    ".........aa",
    ".........aa",
    ".........aa",
    ".......aaaa",
});

bool Slides(int32_t style) { return style == STYLE_SHIFTER || style == STYLE_MEGASHIFT; }

std::vector<Moment> ExpectedMoments(int32_t style) {
    if (!Slides(style)) {
        return {
            {kPattern, 0, 0},
            {kUnderlineMarked, 1, 0},
            {kClosedAfterUnderline, 0, 0},
            {kClosedAfterUnderlineIMarked, 1, 5},
            {kClosedAfterI, 0, 0},
            {kClosedAfterIHMarked, 1, 12},
        };
    }
    // Settling pauses once before the rows slide, with the selection still in place.
    return {
        {kPattern, 0, 0},
        {kUnderlineMarked, 1, 0},
        {kSettlingAfterUnderline, 1, 0},
        {kSlidAfterUnderline, 0, 0},
        {kSlidAfterUnderlineIMarked, 1, 5},
        {kSettlingAfterI, 1, 5},
        {kSlidAfterI, 0, 0},
        {kSlidAfterIHMarked, 1, 12},
        {kEmptyBoard, 1, 12},
    };
}

// Pauses and cues in the order they happen: "sleep 250", "kvrn_pop.wav", ...
std::vector<std::string> PausesAndCues() {
    std::vector<std::string> out;
    for (const auto& entry : plat::headless::Log()) {
        if (entry.kind == plat::TraceEvent::Kind::Sleep) {
            out.push_back("sleep " + std::to_string(entry.a));
        } else if (entry.kind == plat::TraceEvent::Kind::Sound && entry.b != 0) {
            out.push_back(Utf8(entry.text));
        }
    }
    return out;
}

// The info line: from under the command bar down to the separator.
std::vector<uint32_t> InfoLinePixels() {
    const plat::Screen& screen = plat::headless::ScreenNow();
    return std::vector<uint32_t>(screen.pixels + kCommandBarHeight * plat::kScreenWidth,
                                 screen.pixels + (kCommandBarHeight + 20) * plat::kScreenWidth);
}

class StartupDemoTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        watcher_.inner = plat::GetBackend();
        plat::SetBackend(&watcher_);
    }

    void TearDown() override { plat::SetBackend(watcher_.inner); }

    // Runs the demo, noting the board and the selection at every pause.
    std::vector<Moment> RunNotingMoments() {
        std::vector<Moment> moments;
        watcher_.onSleep = [&] { moments.push_back({BoardPicture(), selectionActive, selectionCount}); };
        RunStartupDemo();
        watcher_.onSleep = nullptr;
        return moments;
    }

    SleepWatcher watcher_;
};

class StartupDemoStyleTest : public StartupDemoTest, public ::testing::WithParamInterface<int32_t> {};

INSTANTIATE_TEST_SUITE_P(Styles, StartupDemoStyleTest,
                         ::testing::Values(STYLE_STANDARD, STYLE_CONTINUOUS, STYLE_SHIFTER, STYLE_MEGASHIFT),
                         [](const ::testing::TestParamInfo<int32_t>& style) { return Utf8(StyleNames[style.param]); });

TEST_P(StartupDemoStyleTest, BoardAtEveryPauseFollowsTheStyle) {
    gameRecord.style = GetParam();
    preferences.playSounds = 1;

    EXPECT_EQ(RunNotingMoments(), ExpectedMoments(GetParam()));
    EXPECT_EQ(BoardPicture(), kEmptyBoard);
}

TEST_P(StartupDemoStyleTest, PausesAndCuesComeInOrder) {
    gameRecord.style = GetParam();
    preferences.playSounds = 1;
    RunStartupDemo();

    const std::string pause = "sleep 250";
    const std::string pop = "kvrn_pop.wav";
    const std::string bigPop = "kvrn_woopop.wav";
    if (Slides(GetParam())) {
        EXPECT_EQ(PausesAndCues(), (std::vector<std::string>{pause, pause, pop, pause, pause, pause,
                                                              pop, pause, pause, pause, bigPop, pause}));
    } else {
        EXPECT_EQ(PausesAndCues(),
                  (std::vector<std::string>{pause, pause, pop, pause, pause, pop, pause, pause, bigPop}));
    }
}

// The demo plays on a board of its own: the game's style, reserve, statistics, preferences
// and the flag of a game in progress are as they were.
TEST_P(StartupDemoStyleTest, LeavesTheGameRecordsAlone) {
    gameRecord.style = GetParam();
    preferences.playSounds = 1;
    preferences.showStartupDemo = 1;
    preferences.preferredStyle = STYLE_MEGASHIFT;
    for (int32_t c = 0; c < kReserveColumns; ++c) {
        for (int32_t r = 0; r < kStorageSize; ++r) gameRecord.reserve[c][r] = (c + r) % 5;
    }
    gameRecord.reserveIndex = 7;
    gameRecord.seed = 424242;
    for (int32_t s = 0; s < kStyleEntries; ++s) {
        statsTable.entries[s] = StyleStats{static_cast<uint32_t>(s + 1), 900u + static_cast<uint32_t>(s),
                                           5000u, 42, {}};
    }
    const GameRecord gameBefore = gameRecord;
    const Preferences preferencesBefore = preferences;
    const StatsTable statsBefore = statsTable;

    RunStartupDemo();

    EXPECT_EQ(gameRecord.style, GetParam());
    EXPECT_EQ(std::memcmp(gameRecord.reserve, gameBefore.reserve, sizeof gameBefore.reserve), 0);
    EXPECT_EQ(gameRecord.reserveIndex, 7);
    EXPECT_EQ(gameRecord.seed, gameBefore.seed);
    EXPECT_EQ(std::memcmp(&statsTable, &statsBefore, sizeof statsBefore), 0);
    EXPECT_EQ(std::memcmp(&preferences, &preferencesBefore, sizeof preferencesBefore), 0);
    EXPECT_EQ(playRecord.inGame, 0);
    EXPECT_EQ(demoRunning, 0);
}

TEST_F(StartupDemoTest, SilentWithSoundsOff) {
    preferences.playSounds = 0;
    RunStartupDemo();

    EXPECT_TRUE(plat::headless::Sounds().empty());
    EXPECT_EQ(plat::headless::Sleeps(), std::vector<uint32_t>(6, 250));
    EXPECT_EQ(BoardPicture(), kEmptyBoard);
}

// Whatever an earlier game left behind, the demo starts from its own clean board and ends
// with the state a new player sees.
TEST_F(StartupDemoTest, EndsOnAnEmptyElevenByElevenBoard) {
    playRecord.scoreSlot = 3;
    gameRecord.scores[0] = 77;
    gameRecord.scores[3] = 55;
    gameRecord.columns = 5;
    gameRecord.rows = 7;
    gameRecord.cellSize = 13;
    SetBoard({"AbC", "dEa"});
    gameRecord.columns = 5;
    for (int32_t i = 0; i < kStorageSize; ++i) {
        CellAt(i, 15).occupied = 1;  // far outside the demo's board
        CellAt(i, 15).color = 1;
        UndoCellAt(i, 2).occupied = 1;
        UndoCellAt(i, 2).color = 3;
    }
    selectionActive = 1;
    selectionCount = 4;
    selectionPoints = 12;
    demoRunning = 0;

    int32_t runningDuringPauses = 1;
    watcher_.onSleep = [&] { runningDuringPauses &= demoRunning; };
    RunStartupDemo();

    EXPECT_EQ(runningDuringPauses, 1);
    EXPECT_EQ(demoRunning, 0);
    EXPECT_EQ(playRecord.scoreSlot, 0);
    EXPECT_EQ(gameRecord.scores[0], 0);
    EXPECT_EQ(gameRecord.scores[3], 55);
    EXPECT_EQ(gameRecord.columns, 11);
    EXPECT_EQ(gameRecord.rows, 11);
    EXPECT_EQ(gameRecord.cellSize, 20);
    EXPECT_EQ(selectionActive, 0);
    EXPECT_EQ(selectionCount, 0);
    EXPECT_EQ(selectionPoints, 0);
    for (int32_t i = 0; i < kStorageSize; ++i) {
        for (int32_t j = 0; j < kStorageSize; ++j) {
            const Cell& cell = CellAt(i, j);
            SCOPED_TRACE(CellName(i, j));
            ASSERT_EQ(cell.occupied, 0);
            ASSERT_EQ(cell.marked, 0);
            ASSERT_EQ(cell.color, kEmpty);
            ASSERT_EQ(UndoCellAt(i, j).occupied, 0);
            if (i < 11 && j < 11) {
                ASSERT_EQ(cell.x, 9 + 20 * i);
                ASSERT_EQ(cell.y, 49 + 20 * j);
            }
        }
    }
    // And the screen agrees: every cell blank, no outline left.
    EXPECT_EQ(BoardArea(), std::vector<uint32_t>(220 * 220, kWhite));
}

TEST_F(StartupDemoTest, InfoLineShowsZeroAndZeroThroughout) {
    gameRecord.scores[0] = 1234;
    selectionPoints = 56;
    std::vector<std::vector<uint32_t>> infoLines;
    watcher_.onSleep = [&] { infoLines.push_back(InfoLinePixels()); };
    RunStartupDemo();

    std::vector<std::string> texts;
    for (const auto& entry : plat::headless::Log()) {
        if (entry.kind == plat::TraceEvent::Kind::DrawText && entry.hwnd == hwndMain) {
            texts.push_back(Utf8(entry.text));
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Score:", "0", "Bubble Points:", "0"}));
    ASSERT_EQ(infoLines.size(), 6u);
    for (const auto& line : infoLines) {
        EXPECT_EQ(line, InfoLinePixels());
    }
    EXPECT_NE(std::count(infoLines[0].begin(), infoLines[0].end(), kBlack), 0) << "the info line is blank";
}

TEST_F(StartupDemoTest, ATapAfterwardsOnlyAsksForANewGame) {
    RunStartupDemo();
    const std::vector<uint32_t> boardAfterDemo = BoardArea();
    const std::vector<uint32_t> infoLineAfterDemo = InfoLinePixels();

    const struct {
        int32_t x, y;
    } taps[] = {{9 + 20 * 8 + 5, 49 + 20 * 10 + 5}, {120, 100}, {50, 35}, {239, 268}};
    for (const auto& tap : taps) {
        SCOPED_TRACE(std::to_string(tap.x) + "," + std::to_string(tap.y));
        plat::headless::ClearLog();
        OnTap(hwndMain, plat::WM_LBUTTONDOWN, 0,
              plat::MAKELPARAM(static_cast<plat::WORD>(tap.x), static_cast<plat::WORD>(tap.y)));
        EXPECT_EQ(plat::headless::StatusTexts(0), std::vector<std::u16string>{u"Tap the '!' button to play!"});
        EXPECT_TRUE(plat::headless::Sounds().empty());
        EXPECT_EQ(selectionActive, 0);
        EXPECT_EQ(BoardPicture(), kEmptyBoard);
    }
    // Nothing is drawn on the board or in the info line.
    EXPECT_EQ(BoardArea(), boardAfterDemo);
    EXPECT_EQ(InfoLinePixels(), infoLineAfterDemo);
}

class StartupDemoPictureTest : public StartupDemoTest {
protected:
    void SetUp() override {
        SetUpGame(WindowOptions{}, ProgramInstance());
        watcher_.inner = plat::GetBackend();
        plat::SetBackend(&watcher_);
    }
};

TEST_F(StartupDemoPictureTest, PatternWithTheUnderlineHighlighted) {
    auto picture = std::make_unique<plat::Screen>();
    int32_t pauses = 0;
    watcher_.onSleep = [&] {
        if (++pauses == 2) *picture = plat::headless::ScreenNow();
    };
    RunStartupDemo();
    ASSERT_GE(pauses, 2);

    const std::string golden = KORVANE_SOURCE_DIR "/tests/display/golden/startup_demo_underline.png";
    EXPECT_EQ(plat::headless::CompareWithGolden(*picture, golden), "");
}

// The whole program from its first start: the demo runs before the first input is taken,
// and only when no game is in progress and the player has not switched it off.
class StartupGateTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "korvane-demo-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        if (const char* old = std::getenv("XDG_DATA_HOME")) saved_ = old;
        hadXdg_ = std::getenv("XDG_DATA_HOME") != nullptr;
        setenv("XDG_DATA_HOME", root_.c_str(), 1);
        StartProcess();
    }

    void TearDown() override {
        plat::SetBackend(watcher_.inner);
        if (hadXdg_) {
            setenv("XDG_DATA_HOME", saved_.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // A fresh start of the program: no window, records as at load time.
    void StartProcess() {
        plat::headless::Install();
        ResetAllRecords();
        watcher_.inner = plat::GetBackend();
        plat::SetBackend(&watcher_);
    }

    // Writes a save file with the given preferences and game state, as a previous run would.
    void SaveState(int32_t showStartupDemo, int32_t inGame) {
        ResetAllRecords();
        preferences.showStartupDemo = showStartupDemo;
        preferences.playSounds = 1;
        playRecord.inGame = inGame;
        SetBoard({"AAB", "BCC", "ABA"});
        SaveGameFile();
        StartProcess();
    }

    // Runs the program until its first wait for input, notes what is seen there, and closes it.
    int32_t RunUntilFirstInput() {
        watcher_.onSleep = [&] { demoSeen_ |= demoRunning; };
        plat::headless::Then([&] {
            pausesBeforeInput_ = plat::headless::Sleeps();
            startupAtInput_ = atStartup;
            boardAtInput_ = BoardPicture();
        });
        plat::headless::Close();
        return RunApplication(ProgramInstance(), nullptr, nullptr, plat::SW_SHOW);
    }

    SleepWatcher watcher_;
    int32_t demoSeen_ = 0;
    std::vector<uint32_t> pausesBeforeInput_;
    int32_t startupAtInput_ = -1;
    std::vector<std::string> boardAtInput_;

private:
    std::string root_;
    std::string saved_;
    bool hadXdg_ = false;
};

TEST_F(StartupGateTest, FirstRunPlaysTheDemoBeforeTakingInput) {
    EXPECT_EQ(RunUntilFirstInput(), 0);

    EXPECT_EQ(demoSeen_, 1);
    EXPECT_EQ(pausesBeforeInput_, std::vector<uint32_t>(6, 250));
    EXPECT_EQ(startupAtInput_, 0);
    EXPECT_EQ(boardAtInput_, kEmptyBoard);
    EXPECT_EQ(plat::headless::Sounds(),
              (std::vector<std::u16string>{u"kvrn_pop.wav", u"kvrn_pop.wav", u"kvrn_woopop.wav"}));
    const auto status = plat::headless::StatusTexts(0);
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.back(), u"Welcome to Korvane!");
}

TEST_F(StartupGateTest, NoDemoWhenSwitchedOffOrWhenResumingAGame) {
    const struct {
        int32_t showStartupDemo, inGame;
    } cases[] = {{0, 0}, {1, 1}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("showStartupDemo " + std::to_string(c.showStartupDemo) + ", inGame " +
                     std::to_string(c.inGame));
        SaveState(c.showStartupDemo, c.inGame);
        demoSeen_ = 0;
        EXPECT_EQ(RunUntilFirstInput(), 0);
        EXPECT_EQ(demoSeen_, 0);
        EXPECT_TRUE(pausesBeforeInput_.empty());
        EXPECT_EQ(startupAtInput_, 0);
        EXPECT_TRUE(plat::headless::Sounds().empty());
    }
}

}  // namespace
}  // namespace korvane::testing

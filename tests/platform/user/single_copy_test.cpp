// One running copy per user: the window lookup sees another copy through the back end, and
// bringing that copy's window to the front asks that copy to raise it.
#include "app/app.h"
#include "engine/records.h"
#include "platform/headless/single_copy.h"
#include "resources/resources.h"
#include "tests/platform/platform_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace plat::testing {
namespace {

using SingleCopy = WindowTest;

// The one string serves as both class name and title in these lookups, so another copy has to
// answer to it in both places.
constexpr const char16_t* kName = u"Korvane";

TEST_F(SingleCopy, LookupAnswersForAnotherCopyOnlyUnderTheProgramsNameAndOnlyWhileOneRuns) {
    EXPECT_EQ(FindWindowW(kName, kName), nullptr);
    headless::PretendOtherCopy(true);
    const HWND other = FindWindowW(kName, kName);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(IsWindow(other)) << "not a window of this process";
    // A null class or title matches anything, but when both are given both must fit: u"Other" with
    // the right title finds nothing, and neither does the right class with u"Korvane2".
    const struct {
        LPCWSTR className;
        LPCWSTR title;
        bool found;
    } cases[] = {
        {kName, nullptr, true}, {nullptr, kName, true}, {u"Other", kName, false}, {kName, u"Korvane2", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindWindowW(c.className, c.title), c.found ? other : nullptr);
    }

    // The lookups above must not count as raises, so the counter is read before the call as well
    // as after it.
    EXPECT_EQ(headless::OtherCopyRaises(), 0);
    EXPECT_TRUE(SetForegroundWindow(other));
    EXPECT_EQ(headless::OtherCopyRaises(), 1);
    EXPECT_EQ(SendMessageW(other, WM_CLOSE, 0, 0), 0) << "nothing else reaches the other copy";

    headless::PretendOtherCopy(false);  // it ended meanwhile
    // The handle kept from the lookup is refused once the copy has ended, and the counter stays at
    // 1.
    EXPECT_FALSE(SetForegroundWindow(other));
    EXPECT_EQ(headless::OtherCopyRaises(), 1);
}

TEST_F(SingleCopy, WindowOfThisProcessIsFoundFirst) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = kName;
    ASSERT_TRUE(RegisterClassW(&wc));
    // Local and pretended copy both answer to the name below; the counter at 0 shows that the
    // raise stayed in this process.
    const HWND local = CreateWindowExW(0, kName, kName, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                       CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    headless::PretendOtherCopy(true);
    EXPECT_EQ(FindWindowW(kName, kName), local);
    EXPECT_TRUE(SetForegroundWindow(local));
    EXPECT_EQ(headless::OtherCopyRaises(), 0);
}

// A second start of the program while a copy runs.
TEST_F(SingleCopy, SecondStartRaisesTheRunningCopyAndEndsWithZeroLeavingTheSaveFileAlone) {
    std::string root = ::testing::TempDir() + "korvane-single-XXXXXX";
    // mkdtemp writes over the six X in place, so it needs the string's own buffer. On failure the
    // test ends here, before the environment is changed.
    ASSERT_NE(mkdtemp(root.data()), nullptr);
    const char* old = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate what getenv returned. Afterwards the old
    // pointer only tells a set variable from an unset one.
    const std::string saved = old != nullptr ? old : "";
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    std::filesystem::create_directories(root + "/korvane");
    const std::string save = root + "/korvane/korvane.dat";
    { std::ofstream(save, std::ios::binary) << "not a save file"; }

    korvane::ResetAllRecords();
    // Set before the start, so that loading the records would show as a changed score.
    korvane::gameRecord.scores[0] = 4321;
    headless::PretendOtherCopy(true);
    const int32_t code = korvane::RunApplication(korvane::ProgramInstance(), nullptr, nullptr, SW_SHOW);

    EXPECT_EQ(code, 0);
    EXPECT_EQ(headless::OtherCopyRaises(), 1);
    EXPECT_TRUE(ZOrder().empty()) << "no window was made";
    EXPECT_EQ(korvane::gameRecord.scores[0], 4321) << "nothing was loaded";
    std::ifstream in(save, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a save file");
    // A default directory iterator is the end, so the distance counts the entries: 1 means no
    // second file appeared beside the save file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root + "/korvane"), {}), 1);

    korvane::ResetAllRecords();
    // The environment outlives this test. A variable that was unset is removed again, because an
    // empty value is not the same as none.
    if (old != nullptr) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace plat::testing

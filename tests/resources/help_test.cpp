// The help document: one self-contained page that speaks of the program's own words.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Reads the built help page from the data folder under KORVANE_BINARY_DIR and checks its raw HTML
// text. Each test loads the page afresh through Help(). A file that cannot be opened yields an
// empty string instead of an error.
std::string Help() {
    std::ifstream in(std::string(KORVANE_BINARY_DIR) + "/data/korvane.htm");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Help, IsCopiedIntoTheDataFolderAsOneSelfContainedPage) {
    std::string page = Help();
    ASSERT_FALSE(page.empty());
    // Searching backwards from position 0 can match only at the very start, so nothing may precede
    // the doctype.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("</html>"), std::string::npos);
    for (const char* outside : {"<script", "src=", "<link", "http:", "https:", "@import"}) {
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    }
}

TEST(Help, NamesTheStylesPreferencesSaveFileAndKeys) {
    std::string page = Help();
    // These are matched against the page source, so entities stay encoded and a phrase split
    // across two source lines would not be found.
    for (const char* text : {"Standard", "Continuous", "Shifter", "MegaShift", "Play Sounds",
                             "Display Startup Demo", "Confirm End Game", "Guest Mode",
                             "Game Style:", "100 &minus; 20 &times;",
                             "$XDG_DATA_HOME/korvane/korvane.dat",
                             "~/.local/share/korvane/korvane.dat", "F1", "F10", "Arrow keys",
                             "Ctrl+N", "Ctrl+Z", "Ctrl+Q", "Shift+Tab"}) {
        EXPECT_NE(page.find(text), std::string::npos) << text;
    }
}

}  // namespace

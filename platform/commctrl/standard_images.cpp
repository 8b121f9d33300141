// The common controls' standard small colour images, drawn as text like the program's own
// bitmaps. Each image is kept as its own 16 x 16 picture so it can be read in the source;
// the strip that callers load is laid out from them when the program is compiled.
#include "platform/commctrl/standard_images.h"

#include <array>
#include <cstddef>

namespace plat {

namespace {

constexpr int kSize = 16;
constexpr int kCount = 15;

// The sixteen colours of the handheld's toolbars, on their light grey.
constexpr PaletteEntry kPalette[] = {
    {'+', 0xC0C0C0}, {'.', 0xFFFFFF}, {'#', 0x000000}, {'o', 0x808080},
    {'y', 0xFFFF00}, {'Y', 0x808000}, {'b', 0x0000FF}, {'B', 0x000080},
    {'r', 0xFF0000}, {'R', 0x800000}, {'g', 0x00FF00}, {'G', 0x008000},
    {'c', 0x00FFFF}, {'C', 0x008080}, {'m', 0xFF00FF}, {'M', 0x800080},
};

// Scissors.
constexpr char kCut[] = R"(
++++++++++++++++
++++#++++++#++++
++++#++++++#++++
++++##++++##++++
+++++#++++#+++++
+++++##++##+++++
++++++#++#++++++
++++++####++++++
+++++++##+++++++
++++++#++#++++++
+++BBBB++BBBB+++
++B+++B++B+++B++
++B+++B++B+++B++
++B+++B++B+++B++
+++BBB++++BBB+++
++++++++++++++++
)";

// Two pages.
constexpr char kCopy[] = R"(
++++++++++++++++
+########+++++++
+#......##++++++
+#.......#++++++
+#.ooo########++
+#....#......##+
+#.ooo#.......#+
+#....#.ooooo.#+
+#.ooo#.......#+
+#....#.ooooo.#+
+#....#.......#+
+######.ooooo.#+
++++++#.......#+
++++++#.......#+
++++++#########+
++++++++++++++++
)";

// A clipboard with a sheet on it.
constexpr char kPaste[] = R"(
++++++++++++++++
++++######++++++
+####....####+++
+#YY######YY#+++
+#YYYYYYYYYY#+++
+#YYYYYYYYYY#+++
+#YYYY#########+
+#YYYY#.......#+
+#YYYY#.......#+
+#YYYY#.ooooo.#+
+#YYYY#.......#+
+#YYYY#.ooooo.#+
+#YYYY#.......#+
+#YYYY#.ooooo.#+
+#YYYY#.......#+
+##############+
)";

// A hooked arrow turning back to the left.
constexpr char kUndo[] = R"(
++++++++++++++++
++++++++++++++++
++++B+++++++++++
+++BB+++++++++++
++BbBBBBBBB+++++
+BbbbbbbbbbBB+++
++BbBBBBBBBbbB++
+++BB++++++BBbB+
++++B+++++++BbB+
++++++++++++BbB+
+++++++++++BBbB+
++++++++++BbbB++
+++++++BBBbbB+++
+++++++BBBBB++++
++++++++++++++++
++++++++++++++++
)";

// The undo arrow, mirrored.
constexpr char kRedo[] = R"(
++++++++++++++++
++++++++++++++++
+++++++++++B++++
+++++++++++BB+++
+++++BBBBBBBbB++
+++BBbbbbbbbbbB+
++BbbBBBBBBBbB++
+BbBB++++++BB+++
+BbB+++++++B++++
+BbB++++++++++++
+BbBB+++++++++++
++BbbB++++++++++
+++BbbBBB+++++++
++++BBBBB+++++++
++++++++++++++++
++++++++++++++++
)";

// A red cross.
constexpr char kDelete[] = R"(
++++++++++++++++
++++++++++++++++
++++++++++++++++
+++rr+++++++rr++
++++rr+++++rr+++
+++++rr+++rr++++
++++++rr+rr+++++
+++++++rrr++++++
+++++++rrr++++++
++++++rr+rr+++++
+++++rr+++rr++++
++++rr+++++rr+++
+++rr+++++++rr++
++rr+++++++++rr+
++++++++++++++++
++++++++++++++++
)";

// A blank page with a folded corner.
constexpr char kNewFile[] = R"(
++++++++++++++++
+++#######++++++
+++#.....##+++++
+++#.....#.#++++
+++#.....####+++
+++#........#+++
+++#........#+++
+++#........#+++
+++#........#+++
+++#........#+++
+++#........#+++
+++#........#+++
+++#........#+++
+++#........#+++
+++##########+++
++++++++++++++++
)";

// An open folder.
constexpr char kOpen[] = R"(
++++++++++++++++
++++++++++++++++
++++++++++###+++
+++++++++#+++#+#
++++++++++++++##
++###++++++++###
+#yYy#######++++
+#yyyyyyyyy#++++
+#yyyy##########
+#yyy#YYYYYYYYY#
+#yy#YYYYYYYYY#+
+#y#YYYYYYYYY#++
+##YYYYYYYYY#+++
+###########++++
++++++++++++++++
++++++++++++++++
)";

// A floppy disk.
constexpr char kSave[] = R"(
++++++++++++++++
+##############+
+#B#........#B#+
+#B#........#B#+
+#B#........#BB#
+#B#........#BB#
+#B##########BB#
+#BBBBBBBBBBBBB#
+#BB#########BB#
+#BB#ooo#ooo#BB#
+#BB#ooo#.oo#BB#
+#BB#ooo#.oo#BB#
+#BB#ooo#ooo#BB#
++#############+
++++++++++++++++
++++++++++++++++
)";

// A page under a magnifying glass.
constexpr char kPrintPreview[] = R"(
++++++++++++++++
+#########++++++
+#.......##+++++
+#........#+++++
+#.oooooo##+++++
+#.....##cc##+++
+#.oooo#..cc#+++
+#....#c.cccc#++
+#.ooo#cccccc#++
+#.....#cccc#+++
+#.oooo##cc##+++
+#.......##+##++
+#.oooooo.#++##+
+#........#+++##
+##########++++#
++++++++++++++++
)";

// A property card with a check list.
constexpr char kProperties[] = R"(
++++++++++++++++
+##############+
+#BBBBBBBBBBBB#+
+#............#+
+#...G........#+
+#G.G..oooooo.#+
+#.G..........#+
+#............#+
+#...G........#+
+#G.G..oooooo.#+
+#.G..........#+
+#............#+
+#...G........#+
+#G.G..oooooo.#+
+#.G..........#+
+##############+
)";

// A question mark.
constexpr char kHelp[] = R"(
++++++++++++++++
+++++BBBBBB+++++
++++BBbbbbBB++++
+++BBb++++bBB+++
+++BBB++++bBB+++
++++++++++bBB+++
+++++++++bBB++++
++++++++bBB+++++
+++++++bBB++++++
+++++++BBB++++++
+++++++BBB++++++
++++++++++++++++
+++++++bBB++++++
+++++++BBB++++++
++++++++++++++++
++++++++++++++++
)";

// Binoculars.
constexpr char kFind[] = R"(
++++++++++++++++
++++++++++++++++
+++###++++###+++
+++#o#++++#o#+++
++##o##++##o##++
++#ooo####ooo#++
+##ooo#oo#ooo##+
+#ooooo##ooooo#+
+#ooooo##ooooo#+
+#######++#####+
+#.ccc#++++#ccc#
+#cccc#++++#cccc
+######++++#####
++++++++++++++++
++++++++++++++++
++++++++++++++++
)";

// One page's content carried over to another.
constexpr char kReplace[] = R"(
++++++++++++++++
+######+++++++++
+#....#+++++++++
+#.bb.#+++++++++
+#.bb.#+++++++++
+#.bb.#+++++++++
+#.bb.#+++++++++
+#....#++######+
+######++#....#+
+++#++#++#.rr.#+
+++#++##+#.rr.#+
+++#######.rr.#+
++++++##+#.rr.#+
++++++#++#....#+
+++++++++######+
++++++++++++++++
)";

// A printer with a sheet coming out.
constexpr char kPrint[] = R"(
++++++++++++++++
++++########++++
++++#......#++++
++++#.oooo.#++++
++++#......#++++
+++##.oooo.##+++
++#..........#++
+##############+
+#oooooooooooo#+
+#ooooooooooGo#+
+#oooooooooooo#+
+##############+
++#..........#++
++############++
++++++++++++++++
++++++++++++++++
)";

constexpr std::array<const char*, kCount> kImages = {
    kCut, kCopy, kPaste, kUndo, kRedo, kDelete, kNewFile, kOpen,
    kSave, kPrintPreview, kProperties, kHelp, kFind, kReplace, kPrint,
};

// A picture of kSize rows of kSize symbols after its leading newline, each in the palette.
constexpr bool IsImage(const char* text) {
    if (*text++ != '\n') {
        return false;
    }
    for (int row = 0; row < kSize; ++row) {
        for (int x = 0; x < kSize; ++x, ++text) {
            bool known = false;
            for (const PaletteEntry& entry : kPalette) {
                known = known || entry.symbol == *text;
            }
            if (!known) {
                return false;
            }
        }
        if (*text++ != '\n') {
            return false;
        }
    }
    return *text == '\0';
}

constexpr bool AllImages() {
    for (const char* image : kImages) {
        if (!IsImage(image)) {
            return false;
        }
    }
    return true;
}
static_assert(AllImages(), "every standard image is 16 x 16 in the palette");

// Row r of the strip is row r of every image, side by side.
constexpr auto kStrip = [] {
    std::array<char, kSize * (kSize * kCount + 1) + 1> strip{};
    std::size_t n = 0;
    for (int row = 0; row < kSize; ++row) {
        for (const char* image : kImages) {
            const char* line = image + 1 + row * (kSize + 1);
            for (int x = 0; x < kSize; ++x) {
                strip[n++] = line[x];
            }
        }
        strip[n++] = '\n';
    }
    strip[n] = '\0';
    return strip;
}();

constexpr BitmapResource kStandardSmallImages{
    nullptr, 0, kSize * kCount, kSize, 4, kPalette, kStrip.data(),
};

}  // namespace

const BitmapResource& StandardSmallImages() { return kStandardSmallImages; }

}  // namespace plat

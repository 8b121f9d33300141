// The program's bitmaps, drawn as text: one character a pixel, so a change to a picture
// reads as a picture in a diff. Each picture names its palette; the characters mean
// nothing outside it.
#include "resources/tables.h"

namespace korvane {

namespace {

using plat::BitmapResource;
using plat::PaletteEntry;

// Greys on white, shared by the pictures of the board. Darker symbols look heavier.
constexpr PaletteEntry kGreys[] = {
    {'.', 0xFFFFFF}, {'-', 0xE0E0E0}, {'+', 0xC0C0C0}, {'=', 0xA0A0A0},
    {'o', 0x808080}, {'%', 0x606060}, {'@', 0x404040}, {'#', 0x000000},
};

constexpr PaletteEntry kMono[] = {
    {'.', 0xFFFFFF},
    {'#', 0x000000},
};

// The command bar's buttons sit on its light grey.
constexpr PaletteEntry kButtonColours[] = {
    {'+', 0xC0C0C0}, {'.', 0xFFFFFF}, {'o', 0x808080}, {'@', 0x404040}, {'#', 0x000000},
    {'G', 0x40E040}, {'g', 0x00A000}, {'d', 0x006000},
};

// ---------------------------------------------------------------------------------------
// The five bubble kinds. Each ball keeps the outermost ring of its cell white, because the
// highlight outline is drawn on those pixels and must stand clear of the rim.

// Kind 0: plain, lit from the upper left.
constexpr char kBubble20A[] = R"(
....................
.......######.......
.....##......##.....
....#.........-#....
...#...........+#...
..#............-=#..
..#...........-+=#..
.#............-+=o#.
.#............-+=o#.
.#...........-++=%#.
.#..........--+=o%#.
.#.........--+=o%%#.
.#........--+==o%%#.
..#-...---++==o%%#..
..#+----+++=oo%%%#..
...#=+++===o%%%%#...
....#oooooo%%%%#....
.....##%%%%%%##.....
.......######.......
....................
)";

// Kind 1: a ring and a dot.
constexpr char kBubble20B[] = R"(
....................
.......######.......
.....##......##.....
....#..........#....
...#.....@@.....#...
..#....@@@@@@...-#..
..#...@@....@@..-#..
.#...@@......@@.-+#.
.#...@...##...@--+#.
.#..@@..####..@@+=#.
.#..@@..####..@@+=#.
.#...@...##..-@+==#.
.#...@@.....-@@+==#.
..#...@@...-@@+==#..
..#....@@@@@@+===#..
...#-----@@+====#...
....#+++++=====#....
.....##======##.....
.......######.......
....................
)";

// Kind 2: a chequered band between dithered caps.
constexpr char kBubble20C[] = R"(
....................
.......######.......
.....##.+.+.+##.....
....#+.+.+.+.+.#....
...#+.+.+.+.+.+-#...
..#+.+.+.+.+.+.-+#..
..#.+.+.+.+.+.+-+#..
.#..##..##..##..###.
.#..##..##..##..###.
.###..##..##..##..#.
.###..##..##..##..#.
.#..##..##..##..###.
.#..##..##..##..###.
..#+.+.+.+--++=oo#..
..#--.+---++==ooo#..
...#+--++++=oooo#...
....#=====ooooo#....
.....##oooooo##.....
.......######.......
....................
)";

// Kind 3: a fine check all over, so it reads as the grey ball.
constexpr char kBubble20D[] = R"(
....................
.......######.......
.....##.o.o.o##.....
....#o.o.o.o.o.#....
...#o.o.o.o.o.o-#...
..#o.o.o.o.o.o.o+#..
..#.o.o.o.o.o.o-%#..
.#.o.o.o.o.o.o.o+%#.
.#o.o.o.o.o.o.o-%+#.
.#.o.o.o.o.o.o-%+%#.
.#o.o.o.o.o.o-o+%+#.
.#.o.o.o.o.o-o+%+%#.
.#o.o.o.o.o-o+%+%+#.
..#o.o.o-o-%+%+%+#..
..#-o-o-o-%+%+%+%#..
...#+%-%+%+%+%+%#...
....#+%+%+%+%+%#....
.....##%+%+%+##.....
.......######.......
....................
)";

// Kind 4: a globe, its lattice fading into the shade.
constexpr char kBubble20E[] = R"(
....................
.......######.......
.....##......##.....
....#...=..=...#....
...#.=..=..=..=.#...
..#.=...=..=...=-#..
..#=============o#..
.#.=...=....=...o+#.
.#.=...=....=..-o+#.
.#.=...=....=..-%=#.
.#.=...=....=.--%=#.
.#.=...=....=--+@=#.
.#.=...=....o-++@=#.
..#========oo%%@@#..
..#.=...=--o++=@=#..
...#-o--o-+%==@=#...
....#+++%+=@===#....
.....##======##.....
.......######.......
....................
)";

// The empty cell.
constexpr char kBlank20White[] = R"(
....................
....................
....................
....................
....................
....................
....................
....................
....................
....................
....................
....................
....................
....................
....................
....................
....................
....................
....................
....................
)";

// ---------------------------------------------------------------------------------------
// Command bar buttons.

// New Game: the '!' that the status line asks the player to tap.
constexpr char kBtnNewGame[] = R"(
++++++++++++++++
++++++dddd++++++
+++++dGGggd+++++
+++++dGgggd+++++
+++++dGgggd+++++
++++++dGgd++++++
++++++dGgd++++++
++++++dggd++++++
++++++dggd++++++
+++++++dd+++++++
++++++++++++++++
+++++++dd+++++++
++++++dGgd++++++
++++++dggd++++++
+++++++dd+++++++
++++++++++++++++
)";

// End Game: a no-entry sign.
constexpr char kBtnEndGame[] = R"(
++++++++++++++++
+++++ooooo@+++++
++++ooo@@oo@++++
+++ooo@++@@o@+++
++ooo@+++++@o@++
+ooo@o@+++++oo@+
+oo@+@o@++++@o@+
+o@+++@o@++++o@+
+o@++++@o@+++o@+
+oo@++++@o@+oo@+
+@o@+++++@oooo@+
++@o@+++++ooo@++
+++@oo@++ooo@+++
++++@oooooo@++++
+++++@@@@@@+++++
++++++++++++++++
)";

// Statistics: a hash grid.
constexpr char kBtnStats[] = R"(
++++++++++++++++
++++++++++++++++
+++++##++##+++++
+++++##++##+++++
+++++##++##+++++
++############++
++############++
+++++##++##+++++
+++++##++##+++++
++############++
++############++
+++++##++##+++++
+++++##++##+++++
+++++##++##+++++
++++++++++++++++
++++++++++++++++
)";

constexpr BitmapResource kBitmaps[] = {
    {u"BUBBLE20A", 0, 20, 20, 4, kGreys, kBubble20A},
    {u"BUBBLE20B", 0, 20, 20, 4, kGreys, kBubble20B},
    {u"BUBBLE20C", 0, 20, 20, 4, kGreys, kBubble20C},
    {u"BUBBLE20D", 0, 20, 20, 4, kGreys, kBubble20D},
    {u"BUBBLE20E", 0, 20, 20, 4, kGreys, kBubble20E},
    {u"BLANK20WHITE", 0, 20, 20, 1, kMono, kBlank20White},
    {u"BTN_NEW_GAME", 0, 16, 16, 4, kButtonColours, kBtnNewGame},
    {u"BTN_END_GAME", 0, 16, 16, 4, kButtonColours, kBtnEndGame},
    {u"BTN_STATS", 0, 16, 16, 4, kButtonColours, kBtnStats},
};

}  // namespace

const std::span<const plat::BitmapResource> kProgramBitmaps{kBitmaps};

}  // namespace korvane

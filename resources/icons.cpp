/*
 * Holds the program's icon as two text pictures, one character a pixel, at 32 by 32 and 16 by 16.
 * Each picture is paired with a palette that turns its characters into colours, and both are
 * published under the same icon id. The palettes and pictures stay private to the file; only the
 * two resources at the end refer to them.
 */
#include "resources/icons.h"

namespace korvane {

namespace {

using plat::PaletteEntry;

// The space around the balls is transparent, while '.' is opaque white. The eight greys repeat the
// values of kGreys in bitmaps.cpp, which is private there, so a change of shade has to be made in
// both.
constexpr PaletteEntry kIconGreys[] = {
    {kIconTransparentSymbol, kIconTransparentRgb},
    {'.', 0xFFFFFF}, {'-', 0xE0E0E0}, {'+', 0xC0C0C0}, {'=', 0xA0A0A0},
    {'o', 0x808080}, {'%', 0x606060}, {'@', 0x404040}, {'#', 0x000000},
};

// The small picture may use only these four characters; a '+' or '=' copied from the large one
// would have no colour here.
constexpr PaletteEntry kIconFourGreys[] = {
    {kIconTransparentSymbol, kIconTransparentRgb},
    {'.', 0xFFFFFF},
    {'o', 0x808080},
    {'#', 0x000000},
};

// Three bubbles in a pile: a plain one on a ringed one and a banded one.
constexpr char kLarge[] = R"(
                                
                                
              ####              
            ##....##            
          ##........##          
          #..........#          
         #...........+#         
         #..........-+#         
        #...........-+o#        
        #...........-=o#        
        #..........-+=o#        
        #.........-+=oo#        
         #.......-+=oo#         
         #.....--+=ooo#         
          #---+++=ooo#          
      #######===ooo#######      
    ##.....###oooo###.....##    
   #.........######.........#   
  #...@@@@@..-#  #..........-#  
  #..@@@.@@@.-#  #..........-#  
 #..@@.....@@-=##...........-=# 
 #..@...#...@-=###..##..##..### 
 #.@@..###..@@=##.##..##..##..# 
 #.@@..###.-@@o##.##..##..##..# 
 #..@...#.--@=o###..##..##..### 
 #..@@...--@@oo##.......--+=oo# 
  #..@@@-@@@oo#  #....--++=oo#  
  #+--@@@@@ooo#  #+---++=oooo#  
   #====ooooo#    #====ooooo#   
    ##ooooo##      ##ooooo##    
      #####          #####      
                                
)";

// The same pile, small enough that each ball keeps one mark: shading, check or ring.
constexpr char kSmall[] = R"(
      ####      
     #....#     
    #......#    
    #.....o#    
    #....oo#    
    #...ooo#    
     #oooo#     
      ####      
  ####    ####  
 #.o.o#  #....# 
#.o.o.o##.oooo.#
#o.o.o.##.o##o.#
#.o.o.o##.o##o.#
#o.o.o.##.oooo.#
 #o.o.#  #...o# 
  ####    ####  
)";

}  // namespace

// Icons go by id with a null name, the reverse of the entries in kBitmaps. The size must match the
// drawing: 32 rows of 32 characters, trailing spaces included.
const plat::BitmapResource kIcon32{nullptr, IDI_KORVANE, 32, 32, 4, kIconGreys, kLarge};
// Shares its id with kIcon32, so only the size tells the two apart.
const plat::BitmapResource kIcon16{nullptr, IDI_KORVANE, 16, 16, 4, kIconFourGreys, kSmall};

}  // namespace korvane

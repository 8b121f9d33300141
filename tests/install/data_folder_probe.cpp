// Prints the data folder the desktop back end would use for a program in the folder given:
//   korvane_data_folder_probe EXE_DIR
// so the install test checks the installed layout against the program's own lookup.
#include "platform/sdl/data_files.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s EXE_DIR\n", argv[0]);
        return 2;
    }
    std::printf("%s\n", plat::sdl::DataFolderBeside(argv[1]).c_str());
    return 0;
}

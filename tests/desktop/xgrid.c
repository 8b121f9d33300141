/* Reads a grid of equal cells of a window in one go and prints one word per cell, a line
 * per row: "=RRGGBB" for a cell of one colour, else a hash of its pixels, so cells that
 * look alike print alike.
 * Usage: xgrid WINDOW-ID LEFT TOP CELL-SIZE COLUMNS ROWS */
#include "ximage.h"

#include <stdint.h>

int main(int argc, char** argv) {
    if (argc != 7) {
        fprintf(stderr, "usage: xgrid WINDOW-ID LEFT TOP CELL-SIZE COLUMNS ROWS\n");
        return 2;
    }
    Display* display = ximage_open();
    const int size = atoi(argv[4]), columns = atoi(argv[5]), rows = atoi(argv[6]);
    int width = size * columns, height = size * rows;
    if (size <= 0 || width <= 0 || height <= 0) {
        return 2;
    }
    unsigned* rgb = ximage_grab(display, ximage_window(display, argv[1]), atoi(argv[2]),
                                atoi(argv[3]), &width, &height);
    XCloseDisplay(display);
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const unsigned first = rgb[j * size * width + i * size];
            int uniform = 1;
            uint32_t hash = 2166136261u;  /* FNV-1a over the cell's pixels */
            for (int y = j * size; y < (j + 1) * size; ++y) {
                for (int x = i * size; x < (i + 1) * size; ++x) {
                    const unsigned p = rgb[y * width + x];
                    uniform = uniform && p == first;
                    for (int k = 0; k < 3; ++k) {
                        hash = (hash ^ ((p >> (8 * k)) & 0xFF)) * 16777619u;
                    }
                }
            }
            if (uniform) {
                printf("%s=%06x", i ? " " : "", first);
            } else {
                printf("%s%08x", i ? " " : "", hash);
            }
        }
        printf("\n");
    }
    free(rgb);
    return 0;
}

/* Saves a window, or a region of it, as a PNG, as the X server shows it. The same pixels
 * always give the same bytes, so two shots compare with cmp.
 * Usage: xshot WINDOW-ID|root FILE.png [X Y WIDTH HEIGHT] */
#include "ximage.h"

#include <png.h>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 7) {
        fprintf(stderr, "usage: xshot WINDOW-ID|root FILE.png [X Y WIDTH HEIGHT]\n");
        return 2;
    }
    Display* display = ximage_open();
    int x = 0, y = 0, width = 0, height = 0;
    if (argc == 7) {
        x = atoi(argv[3]);
        y = atoi(argv[4]);
        width = atoi(argv[5]);
        height = atoi(argv[6]);
    }
    unsigned* rgb = ximage_grab(display, ximage_window(display, argv[1]), x, y, &width, &height);
    XCloseDisplay(display);

    FILE* out = fopen(argv[2], "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png != NULL ? png_create_info_struct(png) : NULL;
    if (out == NULL || info == NULL || setjmp(png_jmpbuf(png))) {
        fprintf(stderr, "xshot: cannot write %s\n", argv[2]);
        return 1;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_bytep line = malloc((size_t)width * 3);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            unsigned p = rgb[row * width + col];
            line[col * 3] = (png_byte)(p >> 16);
            line[col * 3 + 1] = (png_byte)(p >> 8);
            line[col * 3 + 2] = (png_byte)p;
        }
        png_write_row(png, line);
    }
    png_write_end(png, NULL);
    png_destroy_write_struct(&png, &info);
    free(line);
    free(rgb);
    return fclose(out) == 0 ? 0 : 1;
}

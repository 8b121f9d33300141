// Writes the program's icon as PNG files for the desktop's icon theme:
//   korvane_export_icons OUT_DIR NAME
// makes OUT_DIR/hicolor/SIZExSIZE/apps/NAME.png for 16 and 32 px from the same text pictures
// the window icon comes from, so the menus and the window agree, and for 64, 128 and 256 px
// from the 32-px picture enlarged by 2, 4 and 8, its pixels kept square.
//   korvane_export_icons --web OUT_DIR RRGGBB
// makes the page's icons the same way: icon-192.png and icon-512.png (the 32-px picture
// enlarged by 6 and 16), and icon-maskable.png, 512 px, that a home screen may cut to any
// shape: the picture enlarged by 8 in the middle of a square of the colour RRGGBB, inside
// the circle such a cut always keeps (four fifths of the side across).
#include "resources/icons.h"
#include "tools/enlarged_png.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// RGBA rows of a text picture; the transparent symbol becomes a fully transparent pixel.
// Returns false when the picture does not match its stated size or uses an unknown symbol.
bool Rasterise(const plat::BitmapResource& icon, std::vector<unsigned char>* rgba) {
    const char* p = icon.picture;
    if (*p == '\n') ++p;
    rgba->assign(static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height) * 4, 0);
    for (int32_t y = 0; y < icon.height; ++y) {
        for (int32_t x = 0; x < icon.width; ++x, ++p) {
            if (*p == '\0' || *p == '\n') return false;
            const plat::PaletteEntry* entry = nullptr;
            for (const plat::PaletteEntry& e : icon.palette) {
                if (e.symbol == *p) entry = &e;
            }
            if (entry == nullptr) return false;
            unsigned char* out = rgba->data() + (static_cast<size_t>(y) * icon.width + x) * 4;
            if (entry->symbol == korvane::kIconTransparentSymbol) continue;
            out[0] = static_cast<unsigned char>(entry->rgb >> 16);
            out[1] = static_cast<unsigned char>(entry->rgb >> 8);
            out[2] = static_cast<unsigned char>(entry->rgb);
            out[3] = 0xFF;
        }
        if (*p != '\n' && *p != '\0') return false;
        if (*p == '\n') ++p;
    }
    return *p == '\0';
}

struct IconFile {
    const plat::BitmapResource* picture;
    int32_t factor;
};

constexpr IconFile kIconFiles[] = {
    {&korvane::kIcon16, 1}, {&korvane::kIcon32, 1}, {&korvane::kIcon32, 2},
    {&korvane::kIcon32, 4}, {&korvane::kIcon32, 8},
};

// The page's icons into outDir; background fills the maskable one.
int ExportWebIcons(const char* program, const std::filesystem::path& outDir, uint32_t background) {
    const plat::BitmapResource& icon = korvane::kIcon32;
    std::vector<unsigned char> rgba;
    if (!Rasterise(icon, &rgba)) {
        std::fprintf(stderr, "%s: the 32x32 icon picture is malformed\n", program);
        return 1;
    }
    // The maskable picture: the icon in the middle of a background twice its size, so at 8
    // times its 32 px are 256 of 512, well inside the kept circle (410 px across).
    const int32_t side = icon.width * 2;
    std::vector<unsigned char> maskable(static_cast<size_t>(side) * side * 4);
    for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x) {
            unsigned char* out = maskable.data() + (static_cast<size_t>(y) * side + x) * 4;
            const int32_t ix = x - icon.width / 2;
            const int32_t iy = y - icon.height / 2;
            const unsigned char* in = nullptr;
            if (ix >= 0 && iy >= 0 && ix < icon.width && iy < icon.height) {
                in = rgba.data() + (static_cast<size_t>(iy) * icon.width + ix) * 4;
            }
            if (in != nullptr && in[3] != 0) {
                std::copy(in, in + 4, out);
            } else {
                out[0] = static_cast<unsigned char>(background >> 16);
                out[1] = static_cast<unsigned char>(background >> 8);
                out[2] = static_cast<unsigned char>(background);
                out[3] = 0xFF;
            }
        }
    }
    const struct {
        const char* name;
        const std::vector<unsigned char>* picture;
        int32_t side;
        int32_t factor;
    } files[] = {
        {"icon-192.png", &rgba, icon.width, 6},
        {"icon-512.png", &rgba, icon.width, 16},
        {"icon-maskable.png", &maskable, side, 8},
    };
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    for (const auto& file : files) {
        const std::string path = (outDir / file.name).string();
        if (error || !korvane::tools::WriteEnlargedPng(path, file.side, file.side, *file.picture,
                                                       file.factor)) {
            std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--web") {
        char* end = nullptr;
        const unsigned long background = std::strtoul(argv[3], &end, 16);
        if (std::strlen(argv[3]) != 6 || *end != '\0') {
            std::fprintf(stderr, "%s: the colour must be six hex digits: %s\n", argv[0], argv[3]);
            return 2;
        }
        return ExportWebIcons(argv[0], argv[2], static_cast<uint32_t>(background));
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR NAME, or %s --web OUT_DIR RRGGBB\n", argv[0], argv[0]);
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    const std::string name = argv[2];
    for (const IconFile& file : kIconFiles) {
        const plat::BitmapResource& icon = *file.picture;
        std::vector<unsigned char> rgba;
        if (!Rasterise(icon, &rgba)) {
            std::fprintf(stderr, "%s: the %dx%d icon picture is malformed\n", argv[0], icon.width,
                         icon.height);
            return 1;
        }
        const std::string side = std::to_string(icon.width * file.factor);
        const std::filesystem::path folder = outDir / "hicolor" / (side + "x" + side) / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string path = (folder / (name + ".png")).string();
        if (error || !korvane::tools::WriteEnlargedPng(path, icon.width, icon.height, rgba, file.factor)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}

// Writes the program's icon as PNG files for the desktop's icon theme:
//   korvane_export_icons OUT_DIR NAME
// makes OUT_DIR/hicolor/SIZExSIZE/apps/NAME.png for 16 and 32 px from the same text pictures
// the window icon comes from, so the menus and the window agree, and for 64, 128 and 256 px
// from the 32-px picture enlarged by 2, 4 and 8, its pixels kept square.
#include "resources/icons.h"
#include "tools/enlarged_png.h"

#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR NAME\n", argv[0]);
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

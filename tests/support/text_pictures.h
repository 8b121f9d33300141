// The text pictures the bitmaps are kept as, read back as rows of colours: for tests that
// look at a picture or compare the screen with it.
#pragma once

#include "platform/platform.h"
#include "resources/tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::testing_support {

using plat::BitmapResource;

inline std::string BitmapName(const BitmapResource& b) {
    if (b.name == nullptr) {
        // Appended rather than concatenated: GCC 12 at -O3 reports a false overlap there.
        std::string number = "#";
        number += std::to_string(b.id);
        return number;
    }
    std::string name;
    for (const char16_t* c = b.name; *c != 0; ++c) {
        name += static_cast<char>(*c);
    }
    return name;
}

// The picture as rows of colours; fails the test and returns nothing when it is malformed.
inline std::optional<std::vector<std::vector<uint32_t>>> BitmapPixels(const BitmapResource& b) {
    std::string_view text = b.picture;
    if (!text.empty() && text.front() == '\n') {
        text.remove_prefix(1);
    }
    if (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
    }
    std::vector<std::vector<uint32_t>> rows;
    while (true) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (static_cast<int32_t>(line.size()) != b.width) {
            ADD_FAILURE() << BitmapName(b) << " row " << rows.size() << " is " << line.size() << " wide";
            return std::nullopt;
        }
        std::vector<uint32_t>& row = rows.emplace_back();
        for (char c : line) {
            bool found = false;
            for (const plat::PaletteEntry& e : b.palette) {
                if (e.symbol == c) {
                    row.push_back(e.rgb);
                    found = true;
                    break;
                }
            }
            if (!found) {
                ADD_FAILURE() << BitmapName(b) << " row " << rows.size() - 1 << " has '" << c
                              << "', not in its palette";
                return std::nullopt;
            }
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    if (static_cast<int32_t>(rows.size()) != b.height) {
        ADD_FAILURE() << BitmapName(b) << " has " << rows.size() << " rows";
        return std::nullopt;
    }
    return rows;
}

inline const BitmapResource* FindProgramBitmap(std::u16string_view name) {
    for (const BitmapResource& b : korvane::kProgramBitmaps) {
        if (b.name != nullptr && name == b.name) {
            return &b;
        }
    }
    return nullptr;
}

inline std::vector<std::vector<uint32_t>> ProgramBitmapPixels(std::u16string_view name) {
    const BitmapResource* b = FindProgramBitmap(name);
    if (b == nullptr) {
        ADD_FAILURE() << "no bitmap of that name";
        return {};
    }
    return BitmapPixels(*b).value_or(std::vector<std::vector<uint32_t>>{});
}

}  // namespace korvane::testing_support

// The five saved records as they stand in memory, end to end: to compare two loads.
#pragma once

#include "engine/records.h"

#include <cstdint>
#include <vector>

namespace korvane::testing_support {

inline std::vector<uint8_t> RecordImage() {
    std::vector<uint8_t> image;
    auto append = [&image](const auto& record) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        image.insert(image.end(), bytes, bytes + sizeof record);
    };
    append(board);
    append(gameRecord);
    append(playRecord);
    append(preferences);
    append(statsTable);
    return image;
}

}  // namespace korvane::testing_support

// The save file and the statistics table.
#pragma once

#include "engine/records.h"

#include <cstdint>

namespace korvane {

inline constexpr uint32_t SAVE_FILE_SIZE = 12988;

void LoadGameFile();
void SaveGameFile();

void ResetStatistics();
uint32_t AverageScore(const StyleStats& entry);
// The best-group rule of a pop: raises bestGroup of the current style's entry to points.
void RaiseBestGroup(int32_t points);

}  // namespace korvane

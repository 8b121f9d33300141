// The save file and the statistics table.
#pragma once

#include "engine/records.h"

#include <cstdint>

namespace korvane {

inline constexpr uint32_t SAVE_FILE_SIZE = 12988;

void LoadGameFile();
void SaveGameFile();
// For a program that must end at once, without its normal shutdown: saves the records if
// LoadGameFile filled them and they have not been saved since (never a file of records
// that were not loaded).
void SaveGameFileBeforeAbruptEnd();

void ResetStatistics();
uint32_t AverageScore(const StyleStats& entry);
// The best-group rule of a pop: raises bestGroup of the current style's entry to points.
void RaiseBestGroup(int32_t points);

}  // namespace korvane

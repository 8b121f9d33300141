// The save file and the statistics table.
#pragma once

#include "engine/records.h"

#include <cstdint>

namespace korvane {

inline constexpr uint32_t SAVE_FILE_SIZE = 12988;

void LoadGameFile();
// Writes the records as they are now (at the end of a run).
void SaveGameFile();

// While the program runs, the game is saved whenever it waits for the player, when no move,
// deal or command is half done and the records are at rest:
// KeepRecordsAtRest takes note of the records as they are (in memory only, cheap);
// WriteRecordsKeptAtRest writes the file if what was last kept has not been written yet,
// true when it did. It reads no record, so it may run on a thread of its own while the
// program goes on.
void KeepRecordsAtRest();
bool WriteRecordsKeptAtRest();
// For a program that must end at once, without its normal shutdown (the display went, in
// the middle of a pop perhaps): writes the records as they last were kept at rest, if that
// has not been written yet, and only records LoadGameFile filled; never the records of the
// moment, which may be half way through a move. Safe to call from another thread.
void SaveGameFileBeforeAbruptEnd();

void ResetStatistics();
uint32_t AverageScore(const StyleStats& entry);
// The best-group rule of a pop: raises bestGroup of the current style's entry to points.
void RaiseBestGroup(int32_t points);

}  // namespace korvane

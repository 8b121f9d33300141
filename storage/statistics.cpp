#include "storage/storage.h"

namespace korvane {

void ResetStatistics() {
    // The reserved words of each entry are carried through untouched.
    for (StyleStats& entry : statsTable.entries) {
        entry.gamesPlayed = 0;
        entry.highScore = 0;
        entry.totalScore = 0;
        entry.bestGroup = 0;
    }
}

uint32_t AverageScore(const StyleStats& entry) {
    return entry.gamesPlayed == 0 ? 0 : entry.totalScore / entry.gamesPlayed;
}

void RaiseBestGroup(int32_t points) {
    // Every game counts here, guest games too: the best group is a record of play, not of
    // counted games.
    StyleStats& entry = CurrentStyleStats();
    if (entry.bestGroup < points) {
        entry.bestGroup = points;
    }
}

}  // namespace korvane

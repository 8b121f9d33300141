/*
 * Defines the one instance of every record and transient variable the engine shares, and can zero
 * them all again.
 */
#include "engine/records.h"

#include <cstring>

namespace korvane {

Board board;
GameRecord gameRecord;
PlayRecord playRecord;
Preferences preferences;
StatsTable statsTable;

UndoBoard undoBoard;
int32_t undoScore;
int32_t undoAvailable;
// FeedFromReserve copies reserveIndex here before taking columns; FillReserve sets it to 0.
int32_t reserveIndexSaved;
int32_t selectionActive;
int32_t selectionCount;
int32_t selectionPoints;
int32_t endBonus;
int32_t atStartup;
int32_t demoRunning;
plat::HWND hwndMain;
plat::HWND hwndStatus;
plat::HINSTANCE hInstance;

void ResetAllRecords() {
    // Zero is bubble kind 0, not kEmpty; only occupied tells that these cells are empty until
    // ClearBoard runs.
    std::memset(&board, 0, sizeof board);
    std::memset(&gameRecord, 0, sizeof gameRecord);
    std::memset(&playRecord, 0, sizeof playRecord);
    std::memset(&preferences, 0, sizeof preferences);
    std::memset(&statsTable, 0, sizeof statsTable);
    std::memset(&undoBoard, 0, sizeof undoBoard);
    undoScore = 0;
    undoAvailable = 0;
    reserveIndexSaved = 0;
    selectionActive = 0;
    selectionCount = 0;
    selectionPoints = 0;
    endBonus = 0;
    atStartup = 0;
    demoRunning = 0;
    hwndMain = nullptr;
    hwndStatus = nullptr;
    hInstance = nullptr;
}

}  // namespace korvane

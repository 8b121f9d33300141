// The game's state: fixed module-level records, alive for the whole run, never allocated.
// Five of them (board, game, play, preferences, statistics) are the save file's content;
// their field order and widths are the file's layout.
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace korvane {

inline constexpr int32_t kStorageSize = 22;       // board storage is 22 x 22 cells
inline constexpr int32_t kReserveColumns = 25;
inline constexpr int32_t kScoreSlots = 8;
inline constexpr int32_t kStyleEntries = 16;
inline constexpr int32_t kEmpty = -1;             // the color of an empty cell
// The board's top-left pixel in the main window's client area, where every board is dealt.
inline constexpr int32_t kBoardLeft = 9;
inline constexpr int32_t kBoardTop = 49;

enum GameStyle : int32_t {
    STYLE_STANDARD = 0,
    STYLE_CONTINUOUS = 1,
    STYLE_SHIFTER = 2,
    STYLE_MEGASHIFT = 3,
};
inline constexpr int32_t kStyleCount = 4;
// What a style adds to settling after a pop: every row slides right; emptied columns are
// refilled from the reserve.
inline bool SlidesRows(int32_t style) { return style == STYLE_SHIFTER || style == STYLE_MEGASHIFT; }
inline bool FeedsFromReserve(int32_t style) { return style == STYLE_CONTINUOUS || style == STYLE_MEGASHIFT; }

struct Cell {
    int32_t color;     // bubble kind 0..4, -1 when empty
    int32_t x;         // left pixel in the main window's client area
    int32_t y;         // top pixel
    int32_t occupied;  // 1 when the cell holds a bubble
    int32_t marked;    // 1 when the cell belongs to the highlighted group
};

// 22 x 22 cells, column-major: cell (i, j) is cells[i * 22 + j].
struct Board {
    Cell cells[kStorageSize * kStorageSize];
};

struct UndoCell {
    int32_t color;
    int32_t occupied;
};

struct UndoBoard {
    UndoCell cells[kStorageSize * kStorageSize];
};

struct GameRecord {
    int32_t columns;
    int32_t rows;
    int32_t style;
    int32_t cellSize;
    int32_t colorCount;
    int32_t scores[kScoreSlots];
    uint32_t seed;
    int32_t reserve[kReserveColumns][kStorageSize];
    int32_t reserveIndex;
    int32_t statsEnabled;
    int32_t reserved[16];
};

struct PlayRecord {
    int32_t spareSettingCopy;
    int32_t scoreSlot;
    int32_t inGame;
    int32_t guestGame;
    int32_t spareWord1;
    int32_t spareWord2;
    int32_t reservedZero[8];  // always written as zero
    int32_t spareWord3;
    int32_t reserved[16];
};

struct Preferences {
    int32_t playSounds;
    int32_t showStartupDemo;
    int32_t confirmEndGame;
    int32_t guestMode;
    int32_t preferredStyle;
    int32_t spareSetting;
    int32_t reserved[16];
};

struct StyleStats {
    uint32_t gamesPlayed;
    uint32_t highScore;
    uint32_t totalScore;
    int32_t bestGroup;
    int32_t reserved[8];
};

struct StatsTable {
    StyleStats entries[kStyleEntries];
};

static_assert(sizeof(Board) == 9680);
static_assert(sizeof(GameRecord) == 2328);
static_assert(sizeof(PlayRecord) == 124);
static_assert(sizeof(Preferences) == 88);
static_assert(sizeof(StatsTable) == 768);

// The saved records
extern Board board;
extern GameRecord gameRecord;
extern PlayRecord playRecord;
extern Preferences preferences;
extern StatsTable statsTable;

// Transient state, never saved
extern UndoBoard undoBoard;
extern int32_t undoScore;
extern int32_t undoAvailable;
extern int32_t reserveIndexSaved;
extern int32_t selectionActive;
extern int32_t selectionCount;
extern int32_t selectionPoints;
extern int32_t endBonus;
extern int32_t atStartup;
extern int32_t demoRunning;
extern plat::HWND hwndMain;
extern plat::HWND hwndStatus;
extern plat::HINSTANCE hInstance;

// Cell (column, row) of the storage. Callers keep both within 0..21.
inline Cell& CellAt(int32_t column, int32_t row) { return board.cells[column * kStorageSize + row]; }
inline UndoCell& UndoCellAt(int32_t column, int32_t row) {
    return undoBoard.cells[column * kStorageSize + row];
}
// The used area's extent clamped to the storage: a damaged save file may hold any number
// in columns and rows, and every loop over the used area must stay inside the 22 x 22 cells.
inline int32_t ClampToStorage(int32_t count) {
    return count < 0 ? 0 : count > kStorageSize ? kStorageSize : count;
}
inline int32_t UsedColumns() { return ClampToStorage(gameRecord.columns); }
inline int32_t UsedRows() { return ClampToStorage(gameRecord.rows); }
// Whether (column, row) names a cell of the storage.
inline bool InStorage(int32_t column, int32_t row) {
    return column >= 0 && column < kStorageSize && row >= 0 && row < kStorageSize;
}
// The score of the game: scores[scoreSlot]. The save file loader keeps scoreSlot in 0..7.
inline int32_t& Score() { return gameRecord.scores[playRecord.scoreSlot]; }

// The statistics entry of the current game's style. The loader keeps style in 0..3; should
// it ever hold anything else, the entry used stays inside the table.
inline StyleStats& CurrentStyleStats() {
    const int32_t style = gameRecord.style;
    return statsTable.entries[style >= 0 && style < kStyleEntries ? style : 0];
}

// Every record and transient variable back to its start-of-program value (all zero):
// for tests and for a second run in one process.
void ResetAllRecords();

}  // namespace korvane

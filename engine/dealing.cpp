#include "app/app.h"
#include "engine/engine.h"

namespace korvane {

namespace {

constexpr int32_t kNewGameSize = 11;
constexpr int32_t kNewGameCellSize = 20;
constexpr int32_t kBoardKinds = 5;  // the board is always dealt from five kinds
constexpr int32_t kReserveKinds = 5;
constexpr plat::DWORD kInternalErrorPause = 2000;

}  // namespace

void StartNewGame() {
    const plat::DWORD seed = plat::Random();
    gameRecord.seed = seed;
    plat::srand(seed);

    gameRecord.style = preferences.preferredStyle;
    playRecord.spareSettingCopy = preferences.spareSetting;
    playRecord.scoreSlot = 0;
    gameRecord.cellSize = kNewGameCellSize;
    gameRecord.colorCount = kReserveKinds;
    gameRecord.columns = kNewGameSize;
    gameRecord.rows = kNewGameSize;
    gameRecord.scores[0] = 0;
    undoScore = 0;
    undoAvailable = 0;

    if (preferences.guestMode != 0) {
        playRecord.guestGame = 1;
        gameRecord.statsEnabled = 0;
    } else {
        playRecord.guestGame = 0;
        gameRecord.statsEnabled = 1;
    }

    do {
        ClearSelection();
        FillBoardRandom();
    } while (!HasMoves());

    if (FeedsFromReserve(gameRecord.style)) {
        FillReserve();
    }

    SetStatusText(u"Play!");
    ShowStyleName(nullptr);
    playRecord.inGame = 1;
}

void FillBoardRandom() {
    ClearBoard();
    const int32_t columns = UsedColumns();
    const int32_t rows = UsedRows();
    // Column by column, top to bottom: the order of draws makes a seed give one board.
    for (int32_t i = 0; i < columns; ++i) {
        for (int32_t j = 0; j < rows; ++j) {
            const int32_t kind = plat::rand() % kBoardKinds;
            Cell& cell = CellAt(i, j);
            cell.color = kind;
            cell.occupied = 1;
            cell.x = kBoardLeft + i * gameRecord.cellSize;
            cell.y = kBoardTop + j * gameRecord.cellSize;
            UndoCellAt(i, j) = UndoCell{kind, 1};
        }
    }
}

void ClearBoard() {
    for (int32_t i = 0; i < kStorageSize; ++i) {
        for (int32_t j = 0; j < kStorageSize; ++j) {
            Cell& cell = CellAt(i, j);
            cell.color = kEmpty;
            cell.occupied = 0;
            cell.marked = 0;
            UndoCellAt(i, j) = UndoCell{kEmpty, 0};
        }
    }
}

void ClearMarks() {
    const int32_t columns = UsedColumns();
    const int32_t rows = UsedRows();
    for (int32_t i = 0; i < columns; ++i) {
        for (int32_t j = 0; j < rows; ++j) {
            CellAt(i, j).marked = 0;
        }
    }
}

void FillReserve() {
    gameRecord.reserveIndex = 0;
    reserveIndexSaved = 0;
    const int32_t rows = UsedRows();
    // A resumed game regenerates its reserve with the colorCount it was saved with; outside
    // the five kinds there are bitmaps for, fall back to the five a new game uses.
    const int32_t kinds = gameRecord.colorCount >= 1 && gameRecord.colorCount <= kReserveKinds
                              ? gameRecord.colorCount
                              : kReserveKinds;
    for (int32_t k = 0; k < kReserveColumns; ++k) {
        // The length is drawn even when rows is 0, so a column's draws stay in step; the
        // length 0 that rows 0 gives is then caught as out of range below.
        const int32_t draw = plat::rand();
        const int32_t length = rows > 0 ? draw % rows + 1 : 0;
        if (length < 1 || length > rows) {
            SetStatusText(u"INTERNAL nb ERROR!");
            PlaySoundCue(SOUND_GAME_OVER);
            plat::Sleep(kInternalErrorPause);
            continue;
        }
        for (int32_t j = 0; j < rows; ++j) {
            gameRecord.reserve[k][j] = j < length ? plat::rand() % kinds : kEmpty;
        }
    }
}

}  // namespace korvane

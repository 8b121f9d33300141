#include "app/app.h"
#include "display/display.h"
#include "engine/engine.h"
#include "storage/storage.h"

namespace korvane {

namespace {

constexpr int32_t kBigGroup = 10;
constexpr plat::DWORD kSlidePause = 250;

bool Occupied(int32_t column, int32_t row) { return CellAt(column, row).occupied != 0; }

// Every move is drawn the moment it happens: settling is the animation. Both cells change
// before either is drawn, so the records never hold the bubble twice, not even while the
// screen is shown between the two drawings.
void MoveBubble(plat::HDC hdc, plat::HDC memoryDc, int32_t fromColumn, int32_t fromRow,
                int32_t toColumn, int32_t toRow) {
    const int32_t color = CellAt(fromColumn, fromRow).color;
    ClearCell(fromColumn, fromRow);
    Cell& target = CellAt(toColumn, toRow);
    target.color = color;
    target.occupied = 1;
    DrawBubble(hdc, memoryDc, toColumn, toRow);
    DrawBlank(hdc, memoryDc, fromColumn, fromRow);
}

void ApplyGravity(plat::HDC hdc, plat::HDC memoryDc, int32_t columns, int32_t rows) {
    for (int32_t i = 0; i < columns; ++i) {
        bool moved = true;
        while (moved) {
            moved = false;
            // After a move the scan carries on with the bubble just moved, so it falls
            // all the way within one scan.
            for (int32_t j = 0; j < rows - 1; ++j) {
                if (Occupied(i, j) && !Occupied(i, j + 1)) {
                    MoveBubble(hdc, memoryDc, i, j, i, j + 1);
                    moved = true;
                }
            }
        }
    }
}

// On a board at rest a column with an empty bottom cell is empty throughout.
void CloseColumns(plat::HDC hdc, plat::HDC memoryDc, int32_t columns, int32_t rows) {
    const int32_t bottom = rows - 1;
    bool moved = true;
    while (moved) {
        moved = false;
        for (int32_t i = 0; i < columns - 1; ++i) {
            if (Occupied(i, bottom) && !Occupied(i + 1, bottom)) {
                for (int32_t j = 0; j < rows; ++j) {
                    if (Occupied(i, j)) {
                        MoveBubble(hdc, memoryDc, i, j, i + 1, j);
                    }
                }
                moved = true;
            }
        }
    }
}

void SlideRows(plat::HDC hdc, plat::HDC memoryDc, int32_t columns, int32_t rows) {
    plat::Sleep(kSlidePause);
    for (int32_t j = 0; j < rows; ++j) {
        bool moved = true;
        while (moved) {
            moved = false;
            for (int32_t i = 0; i < columns - 1; ++i) {
                if (Occupied(i, j) && !Occupied(i + 1, j)) {
                    MoveBubble(hdc, memoryDc, i, j, i + 1, j);
                    moved = true;
                }
            }
        }
    }
}

// Closing has gathered the empty columns at the left: the rightmost of them takes the
// next reserve column, each further one to its left the one after.
void FeedFromReserve(plat::HDC hdc, plat::HDC memoryDc, int32_t columns, int32_t rows) {
    reserveIndexSaved = gameRecord.reserveIndex;
    for (int32_t n = columns - 1; n >= 0; --n) {
        if (Occupied(n, rows - 1)) {
            continue;
        }
        // A reserve index out of range (only a damaged save file holds one) gets a fresh reserve.
        if (gameRecord.reserveIndex < 0 || gameRecord.reserveIndex >= kReserveColumns) {
            FillReserve();
        }
        const int32_t* entries = gameRecord.reserve[gameRecord.reserveIndex];
        int32_t top = rows - 1;
        while (top >= 0 && entries[top] == kEmpty) {
            --top;
        }
        // Drawn from its top bubble down to the bottom one.
        for (int32_t e = top; e >= 0; --e) {
            Cell& cell = CellAt(n, rows - 1 - e);
            cell.color = entries[e];
            cell.occupied = 1;
            DrawBubble(hdc, memoryDc, n, rows - 1 - e);
        }
        ++gameRecord.reserveIndex;
        if (gameRecord.reserveIndex >= kReserveColumns) {
            FillReserve();
        }
    }
}

}  // namespace

void PlayPopSound() { PlaySoundCue(selectionCount < kBigGroup ? SOUND_POP : SOUND_BIG_POP); }

void RemoveMarked(plat::HDC hdc) {
    plat::HDC memoryDc = plat::CreateCompatibleDC(hdc);
    const int32_t columns = UsedColumns();
    const int32_t rows = UsedRows();
    for (int32_t i = 0; i < columns; ++i) {
        for (int32_t j = 0; j < rows; ++j) {
            if (CellAt(i, j).marked != 0) {
                ClearCell(i, j);
                DrawBlank(hdc, memoryDc, i, j);
            }
        }
    }
    plat::DeleteDC(memoryDc);
}

void ClearCell(int32_t column, int32_t row) {
    if (!InStorage(column, row)) {
        return;
    }
    Cell& cell = CellAt(column, row);
    cell.occupied = 0;
    cell.color = kEmpty;
}

void SettleBoard(plat::HDC hdc) {
    const int32_t columns = UsedColumns();
    const int32_t rows = UsedRows();
    // The passes look at the bottom row; a board without one has nothing to settle.
    if (columns < 1 || rows < 1) {
        return;
    }
    plat::HDC memoryDc = plat::CreateCompatibleDC(hdc);
    const int32_t style = gameRecord.style;
    const bool slides = SlidesRows(style);
    const bool feeds = FeedsFromReserve(style);

    ApplyGravity(hdc, memoryDc, columns, rows);
    CloseColumns(hdc, memoryDc, columns, rows);
    if (slides) {
        SlideRows(hdc, memoryDc, columns, rows);
    }
    // The startup demo plays on a board of its own and leaves the game's reserve alone.
    if (feeds && demoRunning == 0) {
        FeedFromReserve(hdc, memoryDc, columns, rows);
        if (style == STYLE_MEGASHIFT) {
            SlideRows(hdc, memoryDc, columns, rows);
        }
    }
    plat::DeleteDC(memoryDc);
}

void ScoreGroup() {
    const int32_t n = selectionCount;
    const int32_t points = n > 0 ? n * n - n : 0;
    // Wraps like the handheld's 32-bit arithmetic instead of overflowing.
    Score() = static_cast<int32_t>(static_cast<uint32_t>(Score()) + static_cast<uint32_t>(points));
    RaiseBestGroup(points);
    plat::WCHAR text[64];
    plat::wsprintfW(text, u"You scored %ld points!", points);
    SetStatusText(text);
}

}  // namespace korvane

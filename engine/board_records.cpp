/*
 * Clears the highlighted group and looks for two equal neighbours; dealing repeats both until the
 * board has a move.
 */
#include "engine/engine.h"

namespace korvane {

void ClearSelection() {
    const int32_t columns = UsedColumns();
    const int32_t rows = UsedRows();
    for (int32_t i = 0; i < columns; ++i) {
        for (int32_t j = 0; j < rows; ++j) {
            CellAt(i, j).marked = 0;
        }
    }
    // SelectGroup increments this, so a leftover would inflate the points.
    selectionCount = 0;
    selectionActive = 0;
    selectionPoints = 0;
}

int32_t HasMoves() {
    // Every pair of neighbours is compared once, from its lower or right-hand member.
    for (int32_t i = UsedColumns() - 1; i >= 0; --i) {
        for (int32_t j = UsedRows() - 1; j >= 0; --j) {
            const int32_t color = CellAt(i, j).color;
            // Gaps all hold -1; without this skip two adjacent ones would pass as a move.
            if (color == kEmpty) {
                continue;
            }
            if (j > 0 && CellAt(i, j - 1).color == color) {
                return 1;
            }
            if (i > 0 && CellAt(i - 1, j).color == color) {
                return 1;
            }
        }
    }
    return 0;
}

}  // namespace korvane

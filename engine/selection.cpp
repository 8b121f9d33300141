#include "engine/engine.h"

namespace korvane {

namespace {

// A line covers its start pixel up to, but not including, its end point.
void DrawLine(plat::HDC hdc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const plat::POINT points[2] = {{x0, y0}, {x1, y1}};
    plat::Polyline(hdc, points, 2);
}

bool SameKind(int32_t column, int32_t row, int32_t color) { return CellAt(column, row).color == color; }

}  // namespace

void SelectGroup(plat::HWND hwnd, int32_t column, int32_t row) {
    const int32_t columns = UsedColumns();
    const int32_t rows = UsedRows();
    // Cells beyond the used area are never part of a group (they are empty on a sound board).
    if (column < 0 || column >= columns || row < 0 || row >= rows) {
        return;
    }
    Cell& cell = CellAt(column, row);
    if (cell.marked != 0) {
        return;
    }
    cell.marked = 1;
    ++selectionCount;

    const int32_t i = column;
    const int32_t j = row;
    const int32_t color = cell.color;

    const bool above = j > 0 && SameKind(i, j - 1, color);
    if (above) {
        SelectGroup(hwnd, i, j - 1);
    }
    const bool below = j + 1 < rows && SameKind(i, j + 1, color);
    if (below) {
        SelectGroup(hwnd, i, j + 1);
    }
    const bool left = i > 0 && SameKind(i - 1, j, color);
    if (left) {
        SelectGroup(hwnd, i - 1, j);
    }
    const bool right = i < columns - 1 && SameKind(i + 1, j, color);
    if (right) {
        SelectGroup(hwnd, i + 1, j);
    }

    // Only a lone bubble gets here with a count below 2: it is no group.
    if (selectionCount < 2) {
        ClearSelection();
        return;
    }

    // This cell's share of the outline, drawn as soon as its part of the search is done so
    // the player sees the outline grow.
    plat::HDC hdc = plat::GetDC(hwnd);
    const int32_t x = cell.x;
    const int32_t y = cell.y;
    const int32_t s = gameRecord.cellSize;
    if (!above) {
        DrawLine(hdc, x, y, x + s, y);
    }
    if (!below) {
        DrawLine(hdc, x, y + s - 1, x + s, y + s - 1);
    }
    if (!left) {
        DrawLine(hdc, x, y, x, y + s);
    }
    if (!right) {
        DrawLine(hdc, x + s - 1, y, x + s - 1, y + s);
    }
    // Inner corners close the notch the two neighbours' edges leave round an unmatched
    // diagonal; the neighbour flags already say the neighbours exist on the board.
    if (left && above && !SameKind(i - 1, j - 1, color)) {
        DrawLine(hdc, x, y, x, y + 1);
    }
    if (right && above && !SameKind(i + 1, j - 1, color)) {
        DrawLine(hdc, x + s - 1, y, x + s - 1, y + 1);
    }
    if (left && below && !SameKind(i - 1, j + 1, color)) {
        DrawLine(hdc, x, y + s - 1, x, y + s);
    }
    if (right && below && !SameKind(i + 1, j + 1, color)) {
        DrawLine(hdc, x + s - 1, y + s - 1, x + s - 1, y + s);
    }
    plat::ReleaseDC(hwnd, hdc);

    selectionActive = 1;
}

void UpdateSelectionPoints() { selectionPoints = selectionCount * selectionCount - selectionCount; }

}  // namespace korvane

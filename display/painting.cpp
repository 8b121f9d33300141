/*
 * Paints the info line, the separator and the grid of cells onto a device context supplied by the
 * caller. PaintBoard draws the whole picture, with the outline after the cell bitmaps, while
 * RedrawMarked copies just the marked cells again, which wipes their outline. Cell pictures go
 * through CopyCellBitmap, which needs a memory context that its callers create once and share
 * between cells. Positions, colours, marks, score and the demo flag come from the shared game
 * state, which this code only reads.
 */
#include "app/app.h"
#include "display/display.h"
#include "engine/records.h"

#include <array>

namespace korvane {

namespace {

constexpr std::array<const plat::WCHAR*, 5> kBubbleBitmaps = {
    u"BUBBLE20A", u"BUBBLE20B", u"BUBBLE20C", u"BUBBLE20D", u"BUBBLE20E",
};
constexpr const plat::WCHAR* kBlankBitmap = u"BLANK20WHITE";

// The info line sits under the command bar, whose height is asked for afresh each time.
int32_t CommandBarHeight(plat::HWND hwnd) {
    // Without a command bar the height counts as 0 and the info line moves to the top of the
    // window.
    plat::HWND commandBar = plat::GetDlgItem(hwnd, ID_COMMANDBAR);
    return commandBar == nullptr ? 0 : plat::CommandBar_Height(commandBar);
}

// A kind outside the five (only a damaged save file holds one) is drawn as an empty cell.
const plat::WCHAR* BubbleBitmap(int32_t color) {
    return color >= 0 && color < static_cast<int32_t>(kBubbleBitmaps.size()) ? kBubbleBitmaps[color]
                                                                             : kBlankBitmap;
}

// Draws one bitmap at the position stored in the cell, and does nothing for a cell outside the
// storage. The bitmap is loaded for this one copy and released again, so the caller keeps only the
// memory context.
void CopyCellBitmap(plat::HDC hdc, plat::HDC memoryDc, int32_t column, int32_t row,
                    const plat::WCHAR* name) {
    if (!InStorage(column, row)) {
        return;
    }
    const Cell& cell = CellAt(column, row);
    const int32_t s = gameRecord.cellSize;
    plat::HBITMAP bitmap = plat::LoadBitmapW(hInstance, name);
    plat::HGDIOBJ previous = plat::SelectObject(memoryDc, bitmap);
    plat::BitBlt(hdc, cell.x, cell.y, s, s, memoryDc, 0, 0, plat::SRCCOPY);
    // The old bitmap goes back first: GDI does not delete a bitmap that is still selected into a
    // context, and the next cell needs the context free.
    plat::SelectObject(memoryDc, previous);
    plat::DeleteObject(bitmap);
}

// The end point itself is not drawn, so a line from y to y + s covers s pixels: with y = 40 and s
// = 20, rows 40 to 59.
void DrawLine(plat::HDC hdc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const plat::POINT points[2] = {{x0, y0}, {x1, y1}};
    plat::Polyline(hdc, points, 2);
}

bool Marked(int32_t column, int32_t row) { return CellAt(column, row).marked != 0; }

// The outline lies on the outermost pixels inside the marked cells' own squares, so
// redrawing the marked bubbles wipes it without touching anything else.
void DrawCellOutline(plat::HDC hdc, int32_t i, int32_t j, int32_t columns, int32_t rows) {
    const Cell& cell = CellAt(i, j);
    const int32_t x = cell.x;
    const int32_t y = cell.y;
    const int32_t s = gameRecord.cellSize;
    const bool hasLeft = i > 0;
    const bool hasRight = i < columns - 1;
    const bool hasAbove = j > 0;
    const bool hasBelow = j < rows - 1;
    // The position test comes first, so Marked is not asked about a cell beyond the board. Such a
    // neighbour counts as unmarked, which closes the outline along the board's edge.
    const bool left = hasLeft && Marked(i - 1, j);
    const bool right = hasRight && Marked(i + 1, j);
    const bool above = hasAbove && Marked(i, j - 1);
    const bool below = hasBelow && Marked(i, j + 1);

    if (!left) {
        DrawLine(hdc, x, y, x, y + s);
    }
    if (!right) {
        DrawLine(hdc, x + s - 1, y, x + s - 1, y + s);
    }
    if (!above) {
        DrawLine(hdc, x, y, x + s, y);
    }
    if (!below) {
        DrawLine(hdc, x, y + s - 1, x + s, y + s - 1);
    }
    // left/right/above/below are only true where that neighbour is on the board, so each
    // diagonal looked at below is on the board too.
    if (left && above && !Marked(i - 1, j - 1)) {
        // An inner corner: this cell draws neither its left nor its top side, yet the left cell's
        // top side and the upper cell's left side meet here. This single pixel joins them; the
        // next three cases do the same for the other corners.
        DrawLine(hdc, x, y, x, y + 1);
    }
    if (right && above && !Marked(i + 1, j - 1)) {
        DrawLine(hdc, x + s - 1, y, x + s - 1, y + 1);
    }
    if (right && below && !Marked(i + 1, j + 1)) {
        DrawLine(hdc, x + s - 1, y + s - 1, x + s - 1, y + s);
    }
    if (left && below && !Marked(i - 1, j + 1)) {
        DrawLine(hdc, x, y + s - 1, x, y + s);
    }
}

}  // namespace

void DrawScore(plat::HWND hwnd, plat::HDC hdc) {
    const int32_t h = CommandBarHeight(hwnd);
    plat::RECT field{20, h + 3, 105, h + 18};
    plat::FillRect(hdc, &field, plat::GetStockObject(plat::WHITE_BRUSH));
    plat::DrawTextW(hdc, u"Score:", -1, &field, plat::DT_SINGLELINE);
    // The same rectangle with its left side moved puts the number in a fixed column after the
    // label.
    field.left = 70;
    plat::WCHAR text[16];
    plat::wsprintfW(text, u"%ld", Score());
    plat::DrawTextW(hdc, text, -1, &field, plat::DT_SINGLELINE);
}

void DrawSelectionPoints(plat::HWND hwnd, plat::HDC hdc) {
    plat::RECT client{};
    plat::GetClientRect(hwnd, &client);
    const int32_t h = CommandBarHeight(hwnd);
    // Starts right of the score field, which ends at 105, so either field can be redrawn alone.
    // Both end above the separator: with a bar of 24 they fill rows 27 to 41, and the line is at
    // 44.
    plat::RECT field{110, h + 3, client.right, h + 18};
    plat::FillRect(hdc, &field, plat::GetStockObject(plat::WHITE_BRUSH));
    plat::DrawTextW(hdc, u"Bubble Points:", -1, &field, plat::DT_SINGLELINE);
    field.left = 205;
    plat::WCHAR text[16];
    plat::wsprintfW(text, u"%d", selectionPoints);
    plat::DrawTextW(hdc, text, -1, &field, plat::DT_SINGLELINE);
}

void DrawBlank(plat::HDC hdc, plat::HDC memoryDc, int32_t column, int32_t row) {
    CopyCellBitmap(hdc, memoryDc, column, row, kBlankBitmap);
}

void DrawBubble(plat::HDC hdc, plat::HDC memoryDc, int32_t column, int32_t row) {
    // CopyCellBitmap tests this too, but CellAt in its argument is evaluated before that call.
    if (!InStorage(column, row)) {
        return;
    }
    CopyCellBitmap(hdc, memoryDc, column, row, BubbleBitmap(CellAt(column, row).color));
}

void DrawSeparator(plat::HWND hwnd, plat::HDC hdc) {
    plat::RECT client{};
    plat::GetClientRect(hwnd, &client);
    const int32_t h = CommandBarHeight(hwnd);
    DrawLine(hdc, 0, h + 20, client.right, h + 20);
}

void PaintBoard(plat::HWND hwnd, plat::HDC hdc) {
    plat::HDC memoryDc = plat::CreateCompatibleDC(hdc);
    const int32_t columns = UsedColumns();
    const int32_t rows = UsedRows();

    DrawSeparator(hwnd, hdc);
    // The demo writes the info line itself.
    if (demoRunning == 0) {
        DrawScore(hwnd, hdc);
    }
    for (int32_t i = 0; i < columns; ++i) {
        for (int32_t j = 0; j < rows; ++j) {
            if (CellAt(i, j).occupied != 0) {
                DrawBubble(hdc, memoryDc, i, j);
            } else {
                DrawBlank(hdc, memoryDc, i, j);
            }
        }
    }
    // Needs its own pass after the bitmaps, since copying a cell's bitmap covers the pixels its
    // outline lies on.
    if (selectionActive != 0) {
        for (int32_t i = 0; i < columns; ++i) {
            for (int32_t j = 0; j < rows; ++j) {
                if (Marked(i, j)) {
                    DrawCellOutline(hdc, i, j, columns, rows);
                }
            }
        }
    }
    if (demoRunning == 0) {
        DrawSelectionPoints(hwnd, hdc);
    }
    plat::DeleteDC(memoryDc);
}

// Finds its cells by their marks, so it has to run before the marks are cleared.
void RedrawMarked(plat::HDC hdc) {
    plat::HDC memoryDc = plat::CreateCompatibleDC(hdc);
    const int32_t columns = UsedColumns();
    const int32_t rows = UsedRows();
    for (int32_t i = 0; i < columns; ++i) {
        for (int32_t j = 0; j < rows; ++j) {
            if (Marked(i, j)) {
                CopyCellBitmap(hdc, memoryDc, i, j, BubbleBitmap(CellAt(i, j).color));
            }
        }
    }
    plat::DeleteDC(memoryDc);
}

}  // namespace korvane

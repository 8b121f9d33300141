// Drawing the info line, the board and the highlight outline; the startup demo.
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace korvane {

void DrawScore(plat::HWND hwnd, plat::HDC hdc);
void DrawSelectionPoints(plat::HWND hwnd, plat::HDC hdc);
void DrawBlank(plat::HDC hdc, plat::HDC memoryDc, int32_t column, int32_t row);
void DrawBubble(plat::HDC hdc, plat::HDC memoryDc, int32_t column, int32_t row);
void DrawSeparator(plat::HWND hwnd, plat::HDC hdc);
void PaintBoard(plat::HWND hwnd, plat::HDC hdc);
void RedrawMarked(plat::HDC hdc);

void RunStartupDemo();

}  // namespace korvane

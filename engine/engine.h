// Dealing, selection, popping and settling, the end of a game and undo.
#pragma once

#include "engine/records.h"
#include "platform/platform.h"

namespace korvane {

// Records
void ClearSelection();
int32_t HasMoves();

// Dealing a new game
void StartNewGame();
void FillBoardRandom();
void ClearBoard();
void ClearMarks();
void FillReserve();

// Taps and group selection
plat::LRESULT OnTap(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
void SelectGroup(plat::HWND hwnd, int32_t column, int32_t row);
void UpdateSelectionPoints();

// Popping and settling
void PlayPopSound();
void RemoveMarked(plat::HDC hdc);
void ClearCell(int32_t column, int32_t row);
void SettleBoard(plat::HDC hdc);
void ScoreGroup();

// End of game
plat::LRESULT CmdEndGame(plat::HWND hwnd, plat::UINT id, plat::HWND control, plat::UINT code);
void FinishGame();

// Undo
plat::LRESULT CmdUndo(plat::HWND hwnd, plat::UINT id, plat::HWND control, plat::UINT code);

}  // namespace korvane

// The modal dialogs: score, guest score, statistics, preferences and about.
#pragma once

#include "platform/platform.h"

namespace korvane {

inline constexpr int32_t IDD_SCORE = 1000;
inline constexpr int32_t IDD_ABOUT = 1020;
inline constexpr int32_t IDD_PREFERENCES = 1040;
inline constexpr int32_t IDD_STATISTICS = 1060;
inline constexpr int32_t IDD_GUEST_SCORE = 1080;

// Runs dialog template dialogId of the program's resources modally, owned by owner, with
// initialisation value 0, and returns what the dialog ended with.
plat::INT_PTR RunDialog(plat::HWND owner, int32_t dialogId, plat::DLGPROC dialogProc);

plat::INT_PTR ScoreDlgProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
plat::INT_PTR GuestScoreDlgProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                plat::LPARAM lParam);
plat::LRESULT CmdStatistics(plat::HWND hwnd, plat::UINT id, plat::HWND control, plat::UINT code);
plat::INT_PTR StatisticsDlgProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                plat::LPARAM lParam);
void FillStatistics(plat::HWND dialog);
plat::LRESULT CmdPreferences(plat::HWND hwnd, plat::UINT id, plat::HWND control, plat::UINT code);
plat::INT_PTR PreferencesDlgProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                 plat::LPARAM lParam);
plat::LRESULT CmdAbout(plat::HWND hwnd, plat::UINT id, plat::HWND control, plat::UINT code);
plat::INT_PTR AboutDlgProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);

}  // namespace korvane

// Shared by the engine and display tests: a main window like the game's (optionally with a
// 26-pixel command bar and the status bar), a resource module of plain test bitmaps, and
// boards built from text pictures.
#pragma once

#include "app/app.h"
#include "engine/engine.h"
#include "engine/records.h"
#include "platform/headless/headless.h"
#include "tests/support/game_window.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace korvane::testing {

inline constexpr int32_t kCommandBarHeight = 26;
inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kBlack = 0x000000;
// Flat colours of the test bitmaps, so a pixel tells which bitmap covers it. None is
// black (the outline) or white (an empty cell).
inline constexpr uint32_t kKindColors[5] = {0xA0A0A0, 0x808080, 0x606060, 0xC0C0C0, 0x404040};

// A module whose bitmaps are plain squares: BUBBLE20A..E in kKindColors, BLANK20WHITE white.
inline plat::HINSTANCE TestBitmapsInstance() {
    static const std::string square = [] {
        std::string rows;
        for (int row = 0; row < 20; ++row) {
            rows += "\n" + std::string(20, '#');
        }
        return rows;
    }();
    static const std::array<std::array<plat::PaletteEntry, 1>, 6> palettes = {{
        {{{'#', kKindColors[0]}}},
        {{{'#', kKindColors[1]}}},
        {{{'#', kKindColors[2]}}},
        {{{'#', kKindColors[3]}}},
        {{{'#', kKindColors[4]}}},
        {{{'#', kWhite}}},
    }};
    static const plat::BitmapResource bitmaps[] = {
        {u"BUBBLE20A", 0, 20, 20, 4, palettes[0], square.c_str()},
        {u"BUBBLE20B", 0, 20, 20, 4, palettes[1], square.c_str()},
        {u"BUBBLE20C", 0, 20, 20, 4, palettes[2], square.c_str()},
        {u"BUBBLE20D", 0, 20, 20, 4, palettes[3], square.c_str()},
        {u"BUBBLE20E", 0, 20, 20, 4, palettes[4], square.c_str()},
        {u"BLANK20WHITE", 0, 20, 20, 1, palettes[5], square.c_str()},
    };
    static const plat::ResourceTable table{bitmaps, {}, {}};
    static const plat::Module module{&table};
    return &module;
}

inline plat::LRESULT TestWindowProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam,
                                    plat::LPARAM lParam) {
    if (message == plat::WM_PAINT) {
        plat::PAINTSTRUCT ps{};
        plat::BeginPaint(hwnd, &ps);
        plat::EndPaint(hwnd, &ps);
        return 0;
    }
    return plat::DefWindowProcW(hwnd, message, wParam, lParam);
}

struct WindowOptions {
    bool commandBar = true;
    bool statusBar = true;
};

// Installs the headless back end, clears every record and creates a white main window
// filling the screen, with the bars asked for. Records it in hwndMain and points hInstance
// at the module given (the test bitmaps unless a test says otherwise).
class GameTest : public ::testing::Test {
protected:
    void SetUp() override { SetUpGame(WindowOptions{}, TestBitmapsInstance()); }

    void SetUpGame(WindowOptions options, plat::HINSTANCE instance) {
        plat::headless::Install();
        ResetAllRecords();
        hInstance = instance;
        window = testing_support::CreateGameWindow(TestWindowProc, instance);
        ASSERT_NE(window, nullptr);
        if (options.commandBar) {
            ASSERT_NE(testing_support::AddCommandBar(window), nullptr);
        }
        if (options.statusBar) {
            ASSERT_NE(testing_support::AddStatusBar(window), nullptr);
        }
        plat::UpdateWindow(window);
        plat::headless::ClearLog();
    }

    // A tap at (x, y) of the main window's client area, handed to the tap handler as the
    // window procedure does.
    void TapAt(int32_t x, int32_t y) {
        OnTap(window, plat::WM_LBUTTONDOWN, 0,
              plat::MAKELPARAM(static_cast<plat::WORD>(x), static_cast<plat::WORD>(y)));
    }

    // A tap on the middle of cell (column, row).
    void TapCell(int32_t column, int32_t row) { TapAt(19 + 20 * column, 59 + 20 * row); }

    plat::HWND window = nullptr;
};

// Board pictures: one string a row, top row first, one character a column: '.' is empty,
// 'A'..'E' kinds 0..4; lower case 'a'..'e' the same kinds, marked. Sets columns, rows and
// cellSize 20 and the cells' positions, as dealing does; every other cell is empty.
inline void SetBoard(const std::vector<std::string>& rows) {
    ClearBoard();
    gameRecord.rows = static_cast<int32_t>(rows.size());
    gameRecord.columns = rows.empty() ? 0 : static_cast<int32_t>(rows[0].size());
    gameRecord.cellSize = 20;
    for (int32_t j = 0; j < gameRecord.rows; ++j) {
        for (int32_t i = 0; i < gameRecord.columns; ++i) {
            testing_support::SetCellFromPicture(i, j, rows[static_cast<size_t>(j)][static_cast<size_t>(i)]);
        }
    }
}

// Reserve column k: its entries from the bottom up, -1 (no bubble) after them.
inline void SetReserveColumn(int32_t k, const std::vector<int32_t>& entries) {
    for (int32_t j = 0; j < kStorageSize; ++j) {
        gameRecord.reserve[k][j] = j < static_cast<int32_t>(entries.size()) ? entries[static_cast<size_t>(j)] : kEmpty;
    }
}

inline std::vector<std::string> BoardPicture() {
    std::vector<std::string> rows;
    for (int32_t j = 0; j < UsedRows(); ++j) {
        std::string row;
        for (int32_t i = 0; i < UsedColumns(); ++i) {
            const Cell& cell = CellAt(i, j);
            char c = '.';
            if (cell.occupied != 0) {
                c = static_cast<char>((cell.marked != 0 ? 'a' : 'A') + cell.color);
            } else if (cell.color != kEmpty) {
                c = '?';  // breaks the rule that an empty cell has no kind
            }
            row += c;
        }
        rows.push_back(row);
    }
    return rows;
}

inline std::string CellName(int32_t column, int32_t row) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d,%d)", column, row);
    return text;
}

// The BitBlt events on the main window since the last ClearLog, named by the cell they
// cover, and the pauses as "sleep N", in the order they happened.
inline std::vector<std::string> DrawnCells() {
    std::vector<std::string> out;
    for (const auto& entry : plat::headless::Log()) {
        if (entry.kind == plat::TraceEvent::Kind::BitBlt && entry.hwnd == hwndMain) {
            out.push_back(CellName((entry.a - 9) / 20, (entry.b - 49) / 20));
        } else if (entry.kind == plat::TraceEvent::Kind::Sleep) {
            out.push_back("sleep " + std::to_string(entry.a));
        }
    }
    return out;
}

// One move of a bubble as it is drawn: at its new cell, then its old cell blanked.
inline std::vector<std::string> Move(int32_t fromColumn, int32_t fromRow, int32_t toColumn,
                                     int32_t toRow) {
    return {CellName(toColumn, toRow), CellName(fromColumn, fromRow)};
}

inline std::vector<std::string> Concat(const std::vector<std::vector<std::string>>& parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

using PixelSet = std::set<std::pair<int32_t, int32_t>>;

// Black pixels of the screen in left..right-1 x top..bottom-1. The main window fills the
// screen from its top-left corner, so these are client coordinates too.
inline PixelSet BlackPixels(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const plat::Screen& screen = plat::headless::ScreenNow();
    PixelSet out;
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
            if (screen.At(x, y) == kBlack) {
                out.insert({x, y});
            }
        }
    }
    return out;
}

// The black pixels of the board area (which the test bitmaps never colour black).
inline PixelSet BoardBlackPixels() { return BlackPixels(0, 49, 240, 49 + 20 * 11); }

// The one-pixel frame round cells left..right x top..bottom (inclusive cell indices),
// on the outermost pixels inside them.
inline PixelSet BoxOutline(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const int32_t x0 = 9 + 20 * left;
    const int32_t y0 = 49 + 20 * top;
    const int32_t x1 = 9 + 20 * (right + 1) - 1;
    const int32_t y1 = 49 + 20 * (bottom + 1) - 1;
    PixelSet out;
    for (int32_t x = x0; x <= x1; ++x) {
        out.insert({x, y0});
        out.insert({x, y1});
    }
    for (int32_t y = y0; y <= y1; ++y) {
        out.insert({x0, y});
        out.insert({x1, y});
    }
    return out;
}

inline PixelSet HLine(int32_t x0, int32_t x1, int32_t y) {
    PixelSet out;
    for (int32_t x = x0; x <= x1; ++x) {
        out.insert({x, y});
    }
    return out;
}

inline PixelSet VLine(int32_t x, int32_t y0, int32_t y1) {
    PixelSet out;
    for (int32_t y = y0; y <= y1; ++y) {
        out.insert({x, y});
    }
    return out;
}

inline PixelSet Union(std::initializer_list<PixelSet> parts) {
    PixelSet out;
    for (const PixelSet& part : parts) {
        out.insert(part.begin(), part.end());
    }
    return out;
}

inline std::vector<uint32_t> ScreenCopy() {
    const plat::Screen& screen = plat::headless::ScreenNow();
    return std::vector<uint32_t>(std::begin(screen.pixels), std::end(screen.pixels));
}

// The pixels of the board's 11 x 11 cells, row after row.
inline std::vector<uint32_t> BoardArea() {
    const plat::Screen& screen = plat::headless::ScreenNow();
    std::vector<uint32_t> out;
    for (int32_t y = 49; y < 49 + 220; ++y) {
        for (int32_t x = 9; x < 9 + 220; ++x) {
            out.push_back(screen.At(x, y));
        }
    }
    return out;
}

// Whites out the main window, so a case starts from a clean picture.
inline void ClearScreen() {
    plat::HDC hdc = plat::GetDC(hwndMain);
    const plat::RECT all{0, 0, 240, 320};
    plat::FillRect(hdc, &all, plat::GetStockObject(plat::WHITE_BRUSH));
    plat::ReleaseDC(hwndMain, hdc);
}

// Runs fn with a device context of the main window.
template <typename Fn>
void WithDc(Fn fn) {
    plat::HDC hdc = plat::GetDC(hwndMain);
    fn(hdc);
    plat::ReleaseDC(hwndMain, hdc);
}

}  // namespace korvane::testing

// The game's real main window on the headless screen, with the program's own resources,
// for tests that answer the game's dialogs as a player would.
#pragma once

#include "app/app.h"
#include "dialogs/dialogs.h"
#include "engine/engine.h"
#include "engine/records.h"
#include "platform/headless/dialog_script.h"
#include "resources/resources.h"
#include "tests/support/game_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace korvane::testing {

// Every saved record, compared byte for byte.
struct SavedRecords {
    Board board;
    GameRecord game;
    PlayRecord play;
    Preferences preferences;
    StatsTable stats;

    static SavedRecords Now() { return {korvane::board, gameRecord, playRecord, korvane::preferences, statsTable}; }
    bool operator==(const SavedRecords& other) const {
        return std::memcmp(&board, &other.board, sizeof board) == 0 &&
               std::memcmp(&game, &other.game, sizeof game) == 0 &&
               std::memcmp(&play, &other.play, sizeof play) == 0 &&
               std::memcmp(&preferences, &other.preferences, sizeof preferences) == 0 &&
               std::memcmp(&stats, &other.stats, sizeof stats) == 0;
    }
};

class KorvaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::headless::Install();
        ResetAllRecords();
        hInstance = ProgramInstance();
        // With no game and no demo, creating the window deals the first game.
        ASSERT_NE(testing_support::CreateGameWindow(MainWindowProc, hInstance), nullptr);
        UpdateCommandStates(hwndMain);
        plat::UpdateWindow(hwndMain);
        preferences.playSounds = 1;
        plat::headless::ClearLog();
    }

    // A game in progress on an 11 x 11 board given as a picture: one string a row, top row
    // first, '.' empty, 'A'..'E' the five kinds, lower case marked (highlighted).
    static void SetGame(const std::vector<std::string>& rows, int32_t score, int32_t style = STYLE_STANDARD) {
        testing_support::SetElevenByElevenBoard(rows);
        gameRecord.style = style;
        playRecord.scoreSlot = 0;
        gameRecord.scores[0] = score;
        playRecord.inGame = 1;
        UpdateCommandStates(hwndMain);
        plat::InvalidateRect(hwndMain, nullptr, plat::TRUE);
        plat::UpdateWindow(hwndMain);
    }

    // The player's choice of a command, as the command bar sends it.
    static void Command(plat::UINT id) {
        plat::SendMessageW(hwndMain, plat::WM_COMMAND, plat::MAKEWPARAM(static_cast<plat::WORD>(id), 0), 0);
    }

    // A tap on the middle of cell (column, row), straight to the main window.
    static void TapCell(int32_t column, int32_t row) {
        plat::SendMessageW(hwndMain, plat::WM_LBUTTONDOWN, 0,
                           plat::MAKELPARAM(static_cast<plat::WORD>(19 + 20 * column), static_cast<plat::WORD>(59 + 20 * row)));
    }

    // Runs what is already queued (paints, posted commands) until the loop would wait.
    static void Settle() {
        plat::headless::Then([] { plat::PostQuitMessage(0); });
        plat::MSG msg;
        while (plat::GetMessageW(&msg, nullptr, 0, 0)) plat::DispatchMessageW(&msg);
    }

    static std::u16string Status(int32_t part) {
        const auto texts = plat::headless::StatusTexts(part);
        return texts.empty() ? std::u16string() : texts.back();
    }
};

inline std::u16string Text(int32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// The screen with everything outside the topmost dialog (and an open list) blanked, so a
// golden picture shows the dialog alone, whatever the game and the command bar look like.
plat::Screen DialogOnly();

std::string GoldenPath(const char* name);

}  // namespace korvane::testing

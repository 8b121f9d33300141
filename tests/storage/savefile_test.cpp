// The save file: its exact bytes, loading and saving field by field, short, long, empty and
// damaged files, and saves that fail.
#include "storage/storage.h"

#include "data_folder.h"
#include "engine/engine.h"
#include "tests/support/game_window.h"
#include "tests/support/record_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvane {
namespace {

using testing_support::Bytes;
using testing_support::PutWordAt;
using testing_support::WordAt;

// The records lie in the file back to back, so these offsets follow from the record sizes: a
// change to one record moves those after it. The file ends after 16 statistics entries of 48
// bytes: 12220 + 768 = 12988.
constexpr size_t kFileSize = 12988;
// The board comes first: 22 columns of 22 cells of 20 bytes make 9680.
constexpr size_t kGame = 9680;
// The last reserved word of the game record is at 2324, so the record takes 2328 bytes: 9680 +
// 2328 = 12008.
constexpr size_t kPlay = 12008;
constexpr size_t kPrefs = 12132;
constexpr size_t kStats = 12220;
// A child process's exit status: what the test needs cannot be arranged on this machine.
constexpr int kChildSkipped = 77;

// Cells are stored column by column: 22 rows of 20 bytes make the 440. Cell (3,5) is at 3 * 440 +
// 5 * 20 = 1420. Its five words are color, x, y, occupied and marked.
size_t CellOffset(int column, int row) { return column * 440 + row * 20; }
// The reserve follows 56 bytes of other game fields, as 25 columns of 22 words, 88 bytes to a
// column. Entry (1,0) is at 9680 + 56 + 88 = 9824, and the end at 56 + 2200 = 2256 is where
// reserveIndex begins.
size_t ReserveOffset(int column, int entry) { return kGame + 56 + column * 88 + entry * 4; }

// A file the game could have written for a game in progress, with every other word,
// reserved stretches included, holding a value of its own (its offset, tagged), so a
// field read from or written to the wrong place shows.
Bytes PatternFile() {
    Bytes file(kFileSize);
    for (size_t offset = 0; offset < kFileSize; offset += 4) {
        // The seed's word at 9732, which is 0x2604, becomes 0xA5002604. The loops and lines below
        // then overwrite the words that loading checks against a range, for a tagged value would
        // make the file count as damaged.
        PutWordAt(file, offset, 0xA5000000u | static_cast<uint32_t>(offset));
    }
    for (int i = 0; i < 22; ++i) {
        // Colors run through the accepted range, -1 to 4: cell (0,0) gets -1 and cell (2,3) gets 5
        // - 1 = 4. The -1 is stored as FF FF FF FF.
        for (int j = 0; j < 22; ++j) PutWordAt(file, CellOffset(i, j), (i + j) % 6 - 1);
    }
    // The used cells' places are pixels on the 16-bit plane: their own offsets serve.
    for (int i = 0; i < 11; ++i) {
        for (int j = 0; j < 11; ++j) {
            // The largest place written here is y of cell (10,10), 4400 + 200 + 8 = 4608, well
            // inside the accepted -32768 to 32767.
            PutWordAt(file, CellOffset(i, j) + 4, static_cast<uint32_t>(CellOffset(i, j) + 4));
            PutWordAt(file, CellOffset(i, j) + 8, static_cast<uint32_t>(CellOffset(i, j) + 8));
        }
    }
    for (int k = 0; k < 25; ++k) {
        // The factor 3 shifts the colors from one reserve column to the next, so neighbouring
        // columns do not hold the same entries.
        for (int j = 0; j < 22; ++j) PutWordAt(file, ReserveOffset(k, j), (k * 3 + j) % 6 - 1);
    }
    PutWordAt(file, kGame + 0, 11);       // columns
    PutWordAt(file, kGame + 4, 11);       // rows
    PutWordAt(file, kGame + 8, 2);        // style
    PutWordAt(file, kGame + 12, 20);      // cellSize
    // The highest index that loads, as there are 25 reserve columns; 25 itself counts as damage.
    // The score slot 7 and the preferred style 3 below are the highest of their ranges too.
    PutWordAt(file, kGame + 2256, 24);    // reserveIndex
    PutWordAt(file, kPlay + 4, 7);        // scoreSlot
    PutWordAt(file, kPlay + 8, 1);        // inGame
    // Saving writes zeros to these 32 bytes whatever was loaded, so a tag left here would break
    // the tests that expect the file back byte for byte.
    for (size_t offset = kPlay + 24; offset < kPlay + 56; offset += 4) PutWordAt(file, offset, 0);
    PutWordAt(file, kPrefs + 16, 3);      // preferredStyle
    return file;
}

using testing_support::RecordImage;

// What a first run followed by an exit writes.
Bytes FirstRunFile() {
    // The vector starts as zeros, so the lines below name just the words that differ from zero.
    Bytes file(kFileSize);
    PutWordAt(file, kPlay + 0, 1);    // spareSettingCopy
    PutWordAt(file, kPlay + 56, 100); // spareWord3
    // In file order: playSounds, showStartupDemo, confirmEndGame, guestMode, preferredStyle and
    // spareSetting.
    const uint32_t preferenceWords[] = {1, 1, 1, 0, 0, 1};
    for (size_t i = 0; i < 6; ++i) PutWordAt(file, kPrefs + 4 * i, preferenceWords[i]);
    return file;
}

// The first-run file with the statistics of the given file, as far as it holds them.
Bytes FirstRunFileWithStatsOf(const Bytes& file) {
    Bytes firstRun = FirstRunFile();
    // A file cut before the statistics has none to give, and an iterator past its end would be
    // undefined, hence the size test. The file given must not be longer than kFileSize, or the
    // copy would run past the end of firstRun.
    if (file.size() > kStats) std::copy(file.begin() + kStats, file.end(), firstRun.begin() + kStats);
    return firstRun;
}

using SaveFileTest = testing_support::DataFolderTest;

TEST_F(SaveFileTest, FirstRunSetsDefaultsAndExitWritesTheExactFile) {
    LoadGameFile();
    EXPECT_EQ(preferences.playSounds, 1);
    EXPECT_EQ(preferences.showStartupDemo, 1);
    EXPECT_EQ(preferences.confirmEndGame, 1);
    EXPECT_EQ(preferences.guestMode, 0);
    EXPECT_EQ(preferences.preferredStyle, STYLE_STANDARD);
    EXPECT_EQ(playRecord.spareWord3, 100);
    EXPECT_EQ(playRecord.inGame, 0);
    EXPECT_EQ(gameRecord.columns, 0);
    EXPECT_EQ(board.cells[0].color, 0);

    // The load alone writes no file; the save is what puts the defaults on disk.
    SaveGameFile();
    Bytes file = ReadFile("korvane.dat");
    ASSERT_EQ(file.size(), kFileSize);
    const uint32_t preferenceWords[] = {1, 1, 1, 0, 0, 1};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(WordAt(file, 12132 + 4 * i), preferenceWords[i]) << i;
    // 12064 is spareWord3, at 56 in the play record, and 12032 to 12063 are the bytes 24 to 55
    // before it that are written as zero.
    EXPECT_EQ(WordAt(file, 12064), 100u);
    for (size_t offset = 12032; offset < 12064; ++offset) EXPECT_EQ(file[offset], 0) << offset;
    // Nothing else: every other byte is zero.
    EXPECT_EQ(file, FirstRunFile());
    // A temporary file left behind by the save would show up here as a second entry.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"korvane.dat"});
}

TEST_F(SaveFileTest, FieldsLoadFromTheirOffsets) {
    Bytes file = PatternFile();
    WriteFile("korvane.dat", file);
    LoadGameFile();

    struct Field {
        const char* name;
        size_t offset;
        uint32_t value;
    };
    // Braces refuse to narrow a signed field to uint32_t, so signed fields pass through this cast,
    // which keeps the bits: -1 becomes 0xFFFFFFFF. The seed and the statistics counters go in
    // without it.
    auto u = [](auto v) { return static_cast<uint32_t>(v); };
    // The table copies the field values as it is built, so it has to come after LoadGameFile.
    const Field fields[] = {
        {"cell (0,0) color", CellOffset(0, 0), u(CellAt(0, 0).color)},
        {"cell (3,5) x", CellOffset(3, 5) + 4, u(CellAt(3, 5).x)},
        {"cell (3,5) y", CellOffset(3, 5) + 8, u(CellAt(3, 5).y)},
        {"cell (20,1) occupied", CellOffset(20, 1) + 12, u(CellAt(20, 1).occupied)},
        {"cell (21,21) marked", CellOffset(21, 21) + 16, u(CellAt(21, 21).marked)},
        {"cell (21,21) color", CellOffset(21, 21), u(CellAt(21, 21).color)},
        {"columns", kGame, u(gameRecord.columns)},
        {"rows", kGame + 4, u(gameRecord.rows)},
        {"style", kGame + 8, u(gameRecord.style)},
        {"cellSize", kGame + 12, u(gameRecord.cellSize)},
        {"colorCount", kGame + 16, u(gameRecord.colorCount)},
        {"scores[0]", kGame + 20, u(gameRecord.scores[0])},
        {"scores[7]", kGame + 48, u(gameRecord.scores[7])},
        {"seed", kGame + 52, gameRecord.seed},
        {"reserve[0][0]", ReserveOffset(0, 0), u(gameRecord.reserve[0][0])},
        {"reserve[4][9]", ReserveOffset(4, 9), u(gameRecord.reserve[4][9])},
        {"reserve[24][21]", ReserveOffset(24, 21), u(gameRecord.reserve[24][21])},
        {"reserveIndex", kGame + 2256, u(gameRecord.reserveIndex)},
        {"statsEnabled", kGame + 2260, u(gameRecord.statsEnabled)},
        {"game reserved[0]", kGame + 2264, u(gameRecord.reserved[0])},
        {"game reserved[15]", kGame + 2324, u(gameRecord.reserved[15])},
        {"spareSettingCopy", kPlay, u(playRecord.spareSettingCopy)},
        {"scoreSlot", kPlay + 4, u(playRecord.scoreSlot)},
        {"inGame", kPlay + 8, u(playRecord.inGame)},
        {"guestGame", kPlay + 12, u(playRecord.guestGame)},
        {"spareWord1", kPlay + 16, u(playRecord.spareWord1)},
        {"spareWord2", kPlay + 20, u(playRecord.spareWord2)},
        {"spareWord3", kPlay + 56, u(playRecord.spareWord3)},
        {"play reserved[0]", kPlay + 60, u(playRecord.reserved[0])},
        {"play reserved[15]", kPlay + 120, u(playRecord.reserved[15])},
        {"playSounds", kPrefs, u(preferences.playSounds)},
        {"showStartupDemo", kPrefs + 4, u(preferences.showStartupDemo)},
        {"confirmEndGame", kPrefs + 8, u(preferences.confirmEndGame)},
        {"guestMode", kPrefs + 12, u(preferences.guestMode)},
        {"preferredStyle", kPrefs + 16, u(preferences.preferredStyle)},
        {"spareSetting", kPrefs + 20, u(preferences.spareSetting)},
        {"preferences reserved[0]", kPrefs + 24, u(preferences.reserved[0])},
        {"preferences reserved[15]", kPrefs + 84, u(preferences.reserved[15])},
        {"stats[0] gamesPlayed", kStats, statsTable.entries[0].gamesPlayed},
        {"stats[2] gamesPlayed", kStats + 96, statsTable.entries[2].gamesPlayed},
        {"stats[2] highScore", kStats + 100, statsTable.entries[2].highScore},
        {"stats[2] totalScore", kStats + 104, statsTable.entries[2].totalScore},
        {"stats[2] bestGroup", kStats + 108, u(statsTable.entries[2].bestGroup)},
        {"stats[2] reserved[0]", kStats + 112, u(statsTable.entries[2].reserved[0])},
        {"stats[15] reserved[7]", kStats + 764, u(statsTable.entries[15].reserved[7])},
    };
    for (const Field& field : fields) {
        // Both sides are raw words. A field loaded from the wrong offset nearly always differs,
        // because the tagged words differ from one another; colors and flags repeat and prove
        // less.
        EXPECT_EQ(field.value, WordAt(file, field.offset)) << field.name;
    }
    // Words that the pattern tags with their own offset prove the field came from there.
    EXPECT_EQ(gameRecord.seed, 0xA5000000u | (kGame + 52));
}

TEST_F(SaveFileTest, EncodingIsLittleEndianAtTheFieldsOffset) {
    // With no file present this sets the first-run defaults, and the changes below go on top of
    // them.
    LoadGameFile();
    statsTable.entries[2].gamesPlayed = 0x01020304;
    statsTable.entries[2].bestGroup = -2;
    gameRecord.reserve[1][0] = -1;
    SaveGameFile();
    Bytes file = ReadFile("korvane.dat");
    ASSERT_EQ(file.size(), kFileSize);
    // 12316 is gamesPlayed of entry 2: 12220 + 2 * 48. The lowest byte comes first.
    EXPECT_EQ((Bytes{file.begin() + 12316, file.begin() + 12320}), (Bytes{4, 3, 2, 1}));
    // 12328 is bestGroup, 12 bytes further on. The -2 is stored in two's complement, 0xFFFFFFFE.
    EXPECT_EQ((Bytes{file.begin() + 12328, file.begin() + 12332}), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(WordAt(file, ReserveOffset(1, 0)), 0xFFFFFFFFu);
}

TEST_F(SaveFileTest, SaveLoadSaveIsByteIdenticalWithEveryReservedStretchFilled) {
    const Bytes file = PatternFile();
    WriteFile("korvane.dat", file);
    LoadGameFile();
    // Taken straight after the first load, to be held against the second load of what the program
    // itself saved.
    const Bytes loaded = RecordImage();
    EXPECT_EQ(playRecord.inGame, 1);

    SaveGameFile();
    EXPECT_EQ(ReadFile("korvane.dat"), file);

    // Without the reset, a second load that skipped a field would still pass on the value left
    // from the first.
    ResetAllRecords();
    LoadGameFile();
    EXPECT_EQ(RecordImage(), loaded);
    SaveGameFile();
    EXPECT_EQ(ReadFile("korvane.dat"), file);
    EXPECT_FALSE(Exists("korvane.dat.damaged"));
}

TEST_F(SaveFileTest, PlayRecordBytes24To55AreIgnoredAndWrittenAsZero) {
    Bytes file = PatternFile();
    for (size_t offset = kPlay + 24; offset < kPlay + 56; ++offset) file[offset] = 0xEE;
    WriteFile("korvane.dat", file);
    LoadGameFile();
    EXPECT_EQ(playRecord.inGame, 1);  // loaded normally, not as a damaged file
    EXPECT_EQ(preferences.preferredStyle, 3);
    for (int32_t word : playRecord.reservedZero) EXPECT_EQ(word, 0);

    playRecord.reservedZero[3] = 77;  // even if something put a value there, it goes out as zero
    SaveGameFile();
    Bytes saved = ReadFile("korvane.dat");
    ASSERT_EQ(saved.size(), kFileSize);
    for (size_t offset = kPlay + 24; offset < kPlay + 56; ++offset) EXPECT_EQ(saved[offset], 0) << offset;
    // PatternFile holds zeros in that stretch, so the whole file matches it although the one
    // loaded was full of 0xEE there.
    EXPECT_EQ(saved, PatternFile());
}

TEST_F(SaveFileTest, EmptyFileLeavesEveryRecordZeroWithoutDefaults) {
    // An empty file is not the same as a missing one: a missing one brings the defaults, such as
    // playSounds 1 and spareWord3 100, while here they stay 0.
    WriteFile("korvane.dat", {});
    LoadGameFile();
    EXPECT_EQ(RecordImage(), Bytes(kFileSize, 0));
    EXPECT_EQ(preferences.playSounds, 0);
    EXPECT_EQ(playRecord.spareWord3, 0);
    EXPECT_FALSE(Exists("korvane.dat.damaged"));
    SaveGameFile();
    // Saving brings the file to its full size even though nothing was read.
    EXPECT_EQ(ReadFile("korvane.dat"), Bytes(kFileSize, 0));
}

TEST_F(SaveFileTest, ShortFileFillsTheRecordsAsFarAsItGoes) {
    // Cut inside a word, at a record boundary, inside the statistics, one word short.
    for (size_t length : {size_t{6}, kGame, kGame + 8, kPrefs + 2, kStats + 100, kFileSize - 4}) {
        SCOPED_TRACE(length);
        Bytes full = PatternFile();
        PutWordAt(full, kPlay + 8, 0);  // no game in progress: a cut geometry stays sound
        Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        // The same bytes with zeros up to full size are loaded first and give the records that the
        // cut file must then produce.
        Bytes padded = cut;
        padded.resize(kFileSize, 0);

        WriteFile("korvane.dat", padded);
        ResetAllRecords();
        LoadGameFile();
        Bytes expected = RecordImage();

        WriteFile("korvane.dat", cut);
        // The records still hold the padded file's values here, so without a reset the second load
        // could pass by doing nothing.
        ResetAllRecords();
        LoadGameFile();
        EXPECT_EQ(RecordImage(), expected);
        EXPECT_FALSE(Exists("korvane.dat.damaged"));
        SaveGameFile();
        EXPECT_EQ(ReadFile("korvane.dat"), padded);
    }
}

TEST_F(SaveFileTest, LongFileUsesItsFirstBytesAndIsSavedBackAtFullSize) {
    Bytes file = PatternFile();
    // The 7012 bytes past the end of the last record must neither count as damage nor come back in
    // the saved file.
    file.resize(20000, 0x7F);
    WriteFile("korvane.dat", file);
    LoadGameFile();
    EXPECT_EQ(playRecord.inGame, 1);
    SaveGameFile();
    EXPECT_EQ(ReadFile("korvane.dat"), PatternFile());
}

// One wrong word in an otherwise good file. The length has a default, so a case gives it just when
// the file is to be cut short as well.
struct DamageCase {
    const char* name;
    size_t offset;
    int32_t value;
    // Some rules hold only while a game is in progress, so a case says which state its value is
    // tried in.
    int32_t inGame;
    size_t length = kFileSize;
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const DamageCase& damage, std::ostream* out) { *out << damage.name; }

class DamagedFileTest : public testing_support::DataFolderTest,
                        public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, LoadsAsFirstRunKeepsTheStatisticsAndSetsTheFileAside) {
    const DamageCase& damage = GetParam();
    Bytes file = PatternFile();
    PutWordAt(file, kPlay + 8, static_cast<uint32_t>(damage.inGame));
    PutWordAt(file, damage.offset, static_cast<uint32_t>(damage.value));
    // The cut comes after both words are placed: inGame is at 12016, past the end of the 9780
    // bytes of the short case, where PutWordAt would throw.
    file.resize(damage.length);
    WriteFile("korvane.dat", file);

    LoadGameFile();
    // The load itself moves the damaged file away, before a save can replace it.
    EXPECT_FALSE(Exists("korvane.dat"));
    EXPECT_EQ(ReadFile("korvane.dat.damaged"), file);
    EXPECT_EQ(plat::headless::Reports(),
              std::vector<std::string>{"the save file is damaged; it is kept as korvane.dat.damaged"});
    SaveGameFile();  // compare the records through their encoding
    // The statistics are taken over from the damaged file, while the board, the game, the play
    // record and the preferences go back to first-run values.
    EXPECT_EQ(ReadFile("korvane.dat"), FirstRunFileWithStatsOf(file));
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"korvane.dat", "korvane.dat.damaged"}));
    // The save after a file was set aside goes through without a report of its own.
    EXPECT_EQ(plat::headless::Reports().size(), 1u);
}

// Values just outside a range are tried on both sides where it has two. Sizes and places count as
// damage only in a game, while columns past 23, styles, slots, indexes and colors are refused
// between games too. The names become part of the test names, so they must differ and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EachRangeRule, DamagedFileTest,
    ::testing::Values(
        DamageCase{"columns_0_in_game", kGame, 0, 1}, DamageCase{"columns_23_in_game", kGame, 23, 1},
        DamageCase{"columns_23_between_games", kGame, 23, 0},
        DamageCase{"rows_0_in_game", kGame + 4, 0, 1}, DamageCase{"rows_23_in_game", kGame + 4, 23, 1},
        DamageCase{"rows_negative_between_games", kGame + 4, -1, 0},
        DamageCase{"rows_0_with_odd_in_game_flag", kGame + 4, 0, 2},
        DamageCase{"cellSize_0_in_game", kGame + 12, 0, 1},
        DamageCase{"cellSize_negative_in_game", kGame + 12, -20, 1},
        DamageCase{"cellSize_near_2_to_31_in_game", kGame + 12, INT32_MAX - 5, 1},
        DamageCase{"cellSize_past_its_bound_in_game", kGame + 12, (INT32_MAX - 32767) / 22 + 1, 1},
        DamageCase{"first_cell_x_near_2_to_31_in_game", CellOffset(0, 0) + 4, INT32_MAX - 10, 1},
        DamageCase{"last_used_cell_y_near_minus_2_to_31_in_game", CellOffset(10, 10) + 8, INT32_MIN + 3, 1},
        DamageCase{"used_cell_x_32768_in_game", CellOffset(5, 5) + 4, 32768, 1},
        DamageCase{"used_cell_y_minus_32769_in_game", CellOffset(5, 5) + 8, -32769, 1},
        DamageCase{"style_4", kGame + 8, 4, 0}, DamageCase{"style_negative", kGame + 8, -1, 1},
        DamageCase{"preferredStyle_4", kPrefs + 16, 4, 0},
        DamageCase{"preferredStyle_negative", kPrefs + 16, INT32_MIN, 1},
        DamageCase{"scoreSlot_8", kPlay + 4, 8, 1}, DamageCase{"scoreSlot_negative", kPlay + 4, -1, 0},
        DamageCase{"reserveIndex_25", kGame + 2256, 25, 1},
        DamageCase{"reserveIndex_negative", kGame + 2256, -1, 0},
        DamageCase{"first_cell_color_minus_2", CellOffset(0, 0), -2, 1},
        DamageCase{"last_cell_color_5", CellOffset(21, 21), 5, 0},
        DamageCase{"first_reserve_entry_5", ReserveOffset(0, 0), 5, 1},
        DamageCase{"last_reserve_entry_minus_2", ReserveOffset(24, 21), -2, 0},
        // Cut before the statistics: nothing of them to keep.
        DamageCase{"short_file_style_9", kGame + 8, 9, 0, kGame + 100}),
    [](const ::testing::TestParamInfo<DamageCase>& param) { return std::string(param.param.name); });

TEST_F(SaveFileTest, PlacesAndCellSizesAtTheirBoundsOrWhereNothingUsesThemLoadAsRead) {
    struct Case {
        const char* what;
        size_t offset;
        int32_t value;
        int32_t inGame;
    };
    // The bound on the cell size keeps 22 cells plus a place of 32767 within an int: (2147483647 -
    // 32767) / 22 is 97611403, and 22 * 97611403 + 32767 = 2147483633 still fits. One more gives
    // 2147483655, which does not. Column 11 is unused because the pattern's board has 11 columns,
    // numbered from 0.
    const Case cases[] = {
        {"cell size at its bound", kGame + 12, (INT32_MAX - 32767) / 22, 1},
        {"a used cell at the far end of the plane", CellOffset(10, 10) + 4, 32767, 1},
        {"a used cell at the near end of the plane", CellOffset(0, 0) + 8, -32768, 1},
        {"an unused cell anywhere", CellOffset(11, 0) + 4, INT32_MAX, 1},
        {"a huge cell size between games", kGame + 12, INT32_MAX, 0},
        {"a cell anywhere between games", CellOffset(0, 0) + 4, INT32_MIN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = PatternFile();
        PutWordAt(file, kPlay + 8, static_cast<uint32_t>(c.inGame));
        PutWordAt(file, c.offset, static_cast<uint32_t>(c.value));
        WriteFile("korvane.dat", file);
        // The cases share one fixture, so the records of the case before are cleared by hand.
        ResetAllRecords();
        LoadGameFile();
        EXPECT_FALSE(Exists("korvane.dat.damaged"));
        SaveGameFile();
        EXPECT_EQ(ReadFile("korvane.dat"), file);
    }
}

TEST_F(SaveFileTest, SoundFileWithFlagsOutsideZeroAndOneLoadsAsRead) {
    Bytes file = PatternFile();
    PutWordAt(file, kPrefs + 0, 7);     // playSounds
    // As a signed word this is INT32_MIN, which must survive loading and saving without being
    // turned into 0 or 1.
    PutWordAt(file, kPlay + 12, 0x80000000u);  // guestGame
    PutWordAt(file, kGame + 2260, 3);   // statsEnabled
    PutWordAt(file, CellOffset(2, 2) + 12, 9);  // occupied
    WriteFile("korvane.dat", file);
    LoadGameFile();
    EXPECT_EQ(preferences.playSounds, 7);
    EXPECT_EQ(playRecord.guestGame, INT32_MIN);
    EXPECT_FALSE(Exists("korvane.dat.damaged"));
    SaveGameFile();
    // The odd flags are written back as they were read, not normalised to 0 or 1.
    EXPECT_EQ(ReadFile("korvane.dat"), file);
}

// ---------------------------------------------------------------------------------------
// A game in progress stands as a pop leaves it in its style; a board caught part way
// through settling (bubbles over holes, rows not yet slid, columns not yet closed up or
// refilled) is damaged. Boards as pictures along the bottom rows (SetElevenByElevenBoard).

TEST_F(SaveFileTest, AGameInProgressLoadsOnlyWithItsBoardAtRestForItsStyle) {
    struct Case {
        const char* what;
        int32_t style;
        std::vector<std::string> rows;
        bool atRest;
        // The cases are games in progress unless they say otherwise.
        int32_t inGame = 1;
        // An extra change to the records, made once the board is set and before the save. It is a
        // plain function pointer, so the lambdas given for it cannot capture anything.
        void (*change)() = nullptr;
    };
    // The last string is the bottom row. Here the upper A rests on column 6, the leftmost filled
    // one: columns are closed up to the right, but the upper row has empty places right of its
    // bubble.
    const std::vector<std::string> kStacks = {"......A....", "......ABCDE"};
    // The upper A has gone to column 10, as far right as it can. Columns 0 to 5 are empty, so this
    // is at rest for the shifter style but not for the continuous one, which wants every column
    // filled.
    const std::vector<std::string> kPacked = {"..........A", "......ABCDE"};
    // With a bubble in each of the 11 columns and the upper row packed right, this board suits the
    // refilling styles; the cases that spoil the reserve start from it.
    const std::vector<std::string> kFull = {"..........A", "ABCDEABCDEA"};
    const Case cases[] = {
        {"standard, columns stacked and closed up", STYLE_STANDARD, kStacks, true},
        {"standard, a bubble over a hole", STYLE_STANDARD, {"..........A", "...........", "......ABCDE"}, false},
        {"standard, an empty column right of a full one", STYLE_STANDARD, {"......AB.CD"}, false},
        {"standard, empty columns on the right", STYLE_STANDARD, {"ABCDE......"}, false},
        {"standard, no bubble at all", STYLE_STANDARD, {}, true},
        {"shifter, rows packed right", STYLE_SHIFTER, kPacked, true},
        {"shifter, a row not slid", STYLE_SHIFTER, kStacks, false},
        {"shifter, a bubble over a hole", STYLE_SHIFTER, {"..........A", "...........", "......ABCDE"}, false},
        {"continuous, every column filled", STYLE_CONTINUOUS, kFull, true},
        {"continuous, a column not refilled", STYLE_CONTINUOUS, kPacked, false},
        {"continuous, a reserve column with no bubble", STYLE_CONTINUOUS, kFull, false, 1,
         [] { for (int32_t& entry : gameRecord.reserve[17]) entry = kEmpty; }},
        {"continuous, a reserve column with a gap", STYLE_CONTINUOUS, kFull, false, 1,
         [] { gameRecord.reserve[3][0] = 1; gameRecord.reserve[3][1] = kEmpty; gameRecord.reserve[3][2] = 2; }},
        {"megashift, packed and filled", STYLE_MEGASHIFT, kFull, true},
        {"megashift, a row not slid", STYLE_MEGASHIFT, {"A..........", "ABCDEABCDEA"}, false},
        {"no game in progress: a finished board is never played on", STYLE_SHIFTER,
         {"..........A", "...........", "A.........E"}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file set aside by an earlier case would still answer to Exists below, so each case
        // starts without a data folder.
        std::filesystem::remove_all(folder_);
        ResetAllRecords();
        LoadGameFile();
        preferences.preferredStyle = c.style;
        // The style is set before this call so that the new game is played in it. The board and
        // the flag come afterwards, since a new game would replace them.
        StartNewGame();
        testing_support::SetElevenByElevenBoard(c.rows);
        playRecord.inGame = c.inGame;
        // Runs last, so that neither the new game nor the board picture undoes it.
        if (c.change != nullptr) c.change();
        // Saving does not judge the board: a board caught part way through is written as it
        // stands, and the load has to refuse it.
        SaveGameFile();
        const Bytes file = ReadFile("korvane.dat");

        ResetAllRecords();
        plat::headless::ClearLog();
        LoadGameFile();
        EXPECT_EQ(Exists("korvane.dat.damaged"), !c.atRest);
        // A refused board loads as a first run, with no game in progress.
        EXPECT_EQ(playRecord.inGame, c.atRest ? c.inGame : 0);
        if (c.atRest) {
            // For a board at rest the load must repair or move nothing: the records encode to the
            // same bytes as the file.
            EXPECT_EQ(RecordImage(), file);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Setting a file aside: renamed, never copied, never over a file kept earlier; and when it
// cannot be done, the file is left as it is for good.

// A file that fails the range checks.
Bytes DamagedFile() {
    // The statistics in it stay whole, so a load keeps them and the next save gives
    // FirstRunFileWithStatsOf of this file.
    Bytes file = PatternFile();
    PutWordAt(file, kGame + 8, 9);  // style
    return file;
}

TEST_F(SaveFileTest, EachFileSetAsideTakesTheNextFreeNameAndEarlierOnesStay) {
    const std::vector<std::string> names{"korvane.dat.damaged", "korvane.dat.damaged.1",
                                         "korvane.dat.damaged.2"};
    for (size_t i = 0; i < names.size(); ++i) {
        Bytes file = DamagedFile();
        // The mark lies past the last record, where loading ignores it but a rename carries it
        // along.
        file.push_back(static_cast<uint8_t>(i));  // tells the files apart
        WriteFile("korvane.dat", file);
        // Clears the reports of the round before, so the comparison below sees those of this load
        // alone.
        plat::headless::ClearLog();
        LoadGameFile();
        EXPECT_EQ(plat::headless::Reports(),
                  std::vector<std::string>{"the save file is damaged; it is kept as " + names[i]});
        // Leaves a good file, which the next round writes over with another damaged one.
        SaveGameFile();
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const Bytes kept = ReadFile(names[i]);
        ASSERT_FALSE(kept.empty()) << names[i];
        EXPECT_EQ(kept.back(), i) << names[i];
    }
}

TEST_F(SaveFileTest, LargeFileIsSetAsideByRenamingItNotByCopying) {
    // A sparse gibibyte: its first bytes are a damaged file, the rest a hole.
    WriteFile("korvane.dat", DamagedFile());
    // Growing the file this way takes no disk blocks for the new part on file systems that support
    // holes, whereas a copy would have to go through the whole length.
    std::filesystem::resize_file(PathOf("korvane.dat"), uint64_t{1} << 30);
    struct stat before;
    ASSERT_EQ(stat(PathOf("korvane.dat").c_str(), &before), 0);

    LoadGameFile();
    struct stat after;
    ASSERT_EQ(stat(PathOf("korvane.dat.damaged").c_str(), &after), 0);
    // A copy would have an inode of its own; a rename within the folder keeps it.
    EXPECT_EQ(after.st_ino, before.st_ino);  // the very same file
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"korvane.dat.damaged"});
}

TEST_F(SaveFileTest, OnceEveryNameIsTakenTheOldestCopyMakesRoom) {
    // Each copy written a day after the one before, but numbered out of that order: .37 is
    // the oldest, .12 the next.
    const auto day = [](int number) { return number == 37 ? 0 : number == 12 ? 1 : 2 + number; };
    // Fills the 100 names there are: the plain one and .1 to .99. With day() giving 0 for .37, 1
    // for .12 and 2 + number for the others, no two copies share a time.
    for (int i = 0; i <= 99; ++i) {
        const std::string name = i == 0 ? "korvane.dat.damaged" : "korvane.dat.damaged." + std::to_string(i);
        WriteFile(name, {static_cast<uint8_t>(i)});
        // UTIME_OMIT leaves the access time alone; the modification time is the one set, a day of
        // 86400 seconds apart.
        const timespec times[2] = {{0, UTIME_OMIT}, {1000000000 + 86400 * day(i), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, PathOf(name).c_str(), times, 0), 0);
    }
    // In the second round .37 holds the file set aside in the first, whose modification time is
    // recent, so .12 is now the oldest.
    for (const char* oldest : {"korvane.dat.damaged.37", "korvane.dat.damaged.12"}) {
        Bytes file = DamagedFile();
        file.push_back(0xEE);  // tells it from the copies
        WriteFile("korvane.dat", file);
        plat::headless::ClearLog();

        LoadGameFile();
        EXPECT_EQ(plat::headless::Reports(),
                  std::vector<std::string>{std::string("the save file is damaged; it is kept as ") + oldest +
                                           ", in place of the oldest copy kept before"});
        EXPECT_EQ(ReadFile(oldest), file);
        SaveGameFile();
        EXPECT_EQ(ReadFile("korvane.dat"), FirstRunFileWithStatsOf(DamagedFile())) << "the game is saved again";
        // The 100 kept copies and the new save file: making room replaced one copy and added none.
        EXPECT_EQ(FolderEntries().size(), 101u);
    }
    EXPECT_EQ(ReadFile("korvane.dat.damaged.13"), Bytes{13}) << "a younger copy stays";
}

TEST_F(SaveFileTest, FileThatCannotBeSetAsideIsNeverSavedOver) {
    // Every name taken by a folder, which no copy making room may remove.
    std::filesystem::create_directories(PathOf("korvane.dat.damaged"));
    // With the plain name above this blocks all 100 names.
    for (int i = 1; i <= 99; ++i) std::filesystem::create_directories(PathOf("korvane.dat.damaged." + std::to_string(i)));
    const Bytes file = DamagedFile();
    WriteFile("korvane.dat", file);

    LoadGameFile();
    EXPECT_EQ(preferences.playSounds, 1);  // a first run all the same
    SaveGameFile();
    // The preference changes before each KeepRecordsAtRest so that there is something new to
    // write; otherwise a skipped write could be put down to unchanged records.
    preferences.playSounds = 0;
    KeepRecordsAtRest();
    WriteRecordsKeptAtRest();
    preferences.playSounds = 1;
    KeepRecordsAtRest();
    // The last of the three ways to save tried here, after the one at exit and the one for records
    // kept at rest. All of them must leave the file alone.
    SaveGameFileBeforeAbruptEnd();
    EXPECT_EQ(ReadFile("korvane.dat"), file);
    // The 100 folders and the untouched save file.
    EXPECT_EQ(FolderEntries().size(), 101u);
    EXPECT_EQ(plat::headless::Reports(),
              (std::vector<std::string>{
                  "the save file is damaged and cannot be set aside; this run leaves it as it is",
                  "the game is not saved: the save file that could not be set aside stays as it is"}))
        << "said once a run";

    // The next run that can set it aside does, and saves again.
    std::filesystem::remove(PathOf("korvane.dat.damaged.50"));
    // Loading again stands for the next run: it finds .50 free, sets the file aside there and
    // allows saving once more.
    LoadGameFile();
    SaveGameFile();
    EXPECT_EQ(ReadFile("korvane.dat.damaged.50"), file);
    EXPECT_EQ(ReadFile("korvane.dat"), FirstRunFileWithStatsOf(file));
}

// A save file that is there but cannot be opened or read is set aside like a damaged one,
// so the first-run defaults written at exit replace nothing.
struct UnreadableCase {
    const char* name;
    // Puts something unreadable at the path. The data folder must exist by then, which the test
    // sees to.
    std::function<void(const std::string& path)> make;
};

void PrintTo(const UnreadableCase& unreadable, std::ostream* out) { *out << unreadable.name; }

const UnreadableCase kUnreadableFiles[] = {
    {"folder",
     [](const std::string& path) {
         // The folder is given a file inside, so that it is not empty when it is moved aside.
         std::filesystem::create_directory(path);
         std::ofstream(path + "/inside") << "kept";
     }},
    // Opening a FIFO waits for a writer: the load must not.
    {"fifo", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    // A device reads as endless zeros, which would pass for a file.
    {"device", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
    // A regular file whose first read fails with an I/O error.
    {"io_error",
     [](const std::string& path) { std::filesystem::create_symlink("/proc/self/mem", path); }},
};

class UnreadableFileTest : public testing_support::DataFolderTest,
                           public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableFileTest, IsSetAsideAndTheRunStartsAsAFirstRun) {
    const std::string path = PathOf("korvane.dat");
    std::filesystem::create_directories(folder_);
    GetParam().make(path);
    struct stat before;
    // lstat looks at the link itself. For the device and the I/O error the path is a symbolic
    // link, and stat would report on its target instead.
    ASSERT_EQ(lstat(path.c_str(), &before), 0);

    LoadGameFile();
    struct stat after;
    ASSERT_EQ(lstat(PathOf("korvane.dat.damaged").c_str(), &after), 0);
    // The same inode shows that the thing itself was renamed, links included, and not what a link
    // points to.
    EXPECT_EQ(after.st_ino, before.st_ino);
    const std::vector<std::string>& reports = plat::headless::Reports();
    ASSERT_EQ(reports.size(), 2u);
    // rfind with position 0 tests for a prefix. The system's reason follows it and differs from
    // kind to kind, so it is left unchecked.
    EXPECT_EQ(reports[0].rfind("cannot read " + path + ": ", 0), 0u) << reports[0];
    EXPECT_EQ(reports[1], "the save file cannot be read; it is kept as korvane.dat.damaged");
    SaveGameFile();
    // Plain first-run values with empty statistics, since nothing could be read to keep them from.
    EXPECT_EQ(ReadFile("korvane.dat"), FirstRunFile());
}

INSTANTIATE_TEST_SUITE_P(EachKind, UnreadableFileTest, ::testing::ValuesIn(kUnreadableFiles),
                         [](const ::testing::TestParamInfo<UnreadableCase>& param) {
                             return std::string(param.param.name);
                         });

// Run in a child, as a user that the file's mode shuts out (root reads everything, so a
// root run takes the user nobody for it).
TEST_F(SaveFileTest, FileWithoutReadPermissionIsSetAside) {
    WriteFile("korvane.dat", PatternFile());
    ASSERT_EQ(chmod(PathOf("korvane.dat").c_str(), 0), 0);
    constexpr uid_t kNobody = 65534;
    // Giving up root cannot be taken back, so it happens in a child and the test program keeps its
    // own rights.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0) {
            // The new user needs to own the folders as well as the file: renaming and saving need
            // write permission on the folder.
            for (const std::string& path : {root_, folder_, PathOf("korvane.dat")}) {
                if (chown(path.c_str(), kNobody, kNobody) != 0) _exit(kChildSkipped);
            }
            // The group goes first, because once the user has changed the process may no longer
            // change its group.
            if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(kChildSkipped);
        }
        LoadGameFile();
        SaveGameFile();
        const bool setAside = Exists("korvane.dat.damaged") && ReadFile("korvane.dat") == FirstRunFile();
        // _exit ends the child on the spot. Returning would run the rest of the tests and TearDown
        // a second time, and TearDown would delete the folder that the parent still has to look
        // at.
        _exit(setAside ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Checked before the result, so that a machine where the user cannot be changed skips the test
    // instead of failing it.
    if (WEXITSTATUS(status) == kChildSkipped) GTEST_SKIP() << "cannot take another user here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unreadable file was not set aside before the save";
    // The file kept its mode of 0 when it was renamed, so it has to be made readable before its
    // bytes can be compared.
    ASSERT_EQ(chmod(PathOf("korvane.dat.damaged").c_str(), 0600), 0);
    EXPECT_EQ(ReadFile("korvane.dat.damaged"), PatternFile());
}

TEST_F(SaveFileTest, MissingFileIsAFirstRunWithNothingToReport) {
    LoadGameFile();
    SaveGameFile();
    EXPECT_EQ(ReadFile("korvane.dat"), FirstRunFile());
    // A missing file, unlike an unreadable one, is an ordinary start and gives no message.
    EXPECT_TRUE(plat::headless::Reports().empty());
}

TEST_F(SaveFileTest, SavingKeepsTheFilesPermissions) {
    // 0400 is a file that its own owner may not write; the save must land all the same and leave
    // it at 0400 again.
    for (mode_t mode : {0600, 0644, 0640, 0604, 0400}) {
        WriteFile("korvane.dat", FirstRunFile());
        ASSERT_EQ(chmod(PathOf("korvane.dat").c_str(), mode), 0);
        LoadGameFile();
        // Makes the saved file differ from the one before, so the check of playSounds below proves
        // that the save took place.
        preferences.playSounds = 0;
        SaveGameFile();
        struct stat info;
        ASSERT_EQ(stat(PathOf("korvane.dat").c_str(), &info), 0);
        // The mask drops the file type bits and keeps the permissions with the set-user, set-group
        // and sticky bits.
        EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(WordAt(ReadFile("korvane.dat"), kPrefs), 0u) << std::oct << mode;
        // The next WriteFile must create a new file, not open one that may be read-only. After the
        // last mode it also leaves no file, as the part below needs.
        std::filesystem::remove(PathOf("korvane.dat"));
    }
    // A new file is the player's alone.
    LoadGameFile();
    SaveGameFile();
    struct stat info;
    ASSERT_EQ(stat(PathOf("korvane.dat").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// ---------------------------------------------------------------------------------------
// Saving while the program runs: the records are noted whenever they are at rest, written
// when they changed; an emergency writes what was last at rest, never the records of the
// moment.

TEST_F(SaveFileTest, WhatIsKeptAtRestIsWrittenOnceAndOnlyWhenItChanged) {
    WriteFile("korvane.dat", PatternFile());
    LoadGameFile();
    WriteRecordsKeptAtRest();  // the first time: whatever the file held, now as it is saved
    Bytes saved = ReadFile("korvane.dat");
    // With the file gone, its coming back shows that a write took place; the checks below rely on
    // this.
    std::filesystem::remove(PathOf("korvane.dat"));

    KeepRecordsAtRest();
    WriteRecordsKeptAtRest();
    EXPECT_FALSE(Exists("korvane.dat")) << "nothing changed";

    gameRecord.scores[7] = 4321;
    WriteRecordsKeptAtRest();
    EXPECT_FALSE(Exists("korvane.dat")) << "changed, but not yet kept: no move is known to be over";
    KeepRecordsAtRest();
    EXPECT_FALSE(Exists("korvane.dat")) << "kept, not written";
    gameRecord.scores[7] = 5555;  // the next move under way
    WriteRecordsKeptAtRest();
    // scores[7] is at 9680 + 20 + 28 = 9728. The expected value is 4321 and not 5555, because
    // KeepRecordsAtRest took a copy and the write uses that copy.
    PutWordAt(saved, kGame + 20 + 4 * 7, 4321);
    EXPECT_EQ(ReadFile("korvane.dat"), saved);
    std::filesystem::remove(PathOf("korvane.dat"));
    WriteRecordsKeptAtRest();
    EXPECT_FALSE(Exists("korvane.dat")) << "written once";

    SaveGameFile();
    PutWordAt(saved, kGame + 20 + 4 * 7, 5555);
    EXPECT_EQ(ReadFile("korvane.dat"), saved) << "at exit the records are written as they are";
}

TEST_F(SaveFileTest, AbruptEndWritesTheRecordsAsLastAtRestAndOnlyOnce) {
    SaveGameFile();  // as if this run had ended normally
    std::filesystem::remove(PathOf("korvane.dat"));
    // The normal save has written the records already, so there is nothing left for an abrupt end
    // to write.
    SaveGameFileBeforeAbruptEnd();
    EXPECT_FALSE(Exists("korvane.dat"));

    WriteFile("korvane.dat", PatternFile());
    LoadGameFile();
    std::filesystem::remove(PathOf("korvane.dat"));
    gameRecord.scores[7] = 4321;  // a move under way
    // Loading counts as being at rest, so there is something to write although KeepRecordsAtRest
    // has not been called since.
    SaveGameFileBeforeAbruptEnd();
    EXPECT_EQ(WordAt(ReadFile("korvane.dat"), kGame + 20 + 4 * 7), WordAt(PatternFile(), kGame + 20 + 4 * 7))
        << "the records as loaded, not as they are in the middle of the move";

    KeepRecordsAtRest();  // the move is done
    gameRecord.scores[7] = 5555;  // and the next under way
    // Writing once does not shut off later emergencies: newly kept records that differ are written
    // again.
    SaveGameFileBeforeAbruptEnd();
    EXPECT_EQ(WordAt(ReadFile("korvane.dat"), kGame + 20 + 4 * 7), 4321u);

    std::filesystem::remove(PathOf("korvane.dat"));
    SaveGameFileBeforeAbruptEnd();  // once is enough
    EXPECT_FALSE(Exists("korvane.dat"));
}

// ---------------------------------------------------------------------------------------
// Saves that fail part way or cannot start leave the previous file as it was. Each runs in
// a child process, which may lower its file size limit or mount a file system of its own
// in a private mount namespace; the child checks the folder and reports through its exit
// status, since its mounts vanish with it.

bool MakePrivateMounts() {
    // Needs the right to make a mount namespace; without it this gives false and the test is
    // skipped. The second call makes the existing mounts private, as otherwise mounts made in the
    // child could spread to the rest of the system.
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

struct SaveFault {
    const char* name;
    // Runs in the child before the save; returns false when this machine cannot set it up.
    std::function<bool(const std::string& folder, const Bytes& previous)> arrange;
    // Chooses what the child expects: the new file and no report, or the previous file and one
    // report.
    bool saveLands;
};

// Reports through its result rather than through test macros, since it runs in a child whose
// failures the parent would not see. The file is closed even after a short write, and a failing
// close counts too, because buffered bytes may reach the disk only then.
bool WriteBytes(const std::string& path, const Bytes& bytes) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && ok;
}

// Each fault is arranged inside the child. The tmpfs hides the folder it is mounted on, which is
// why the previous file is handed over and written again there.
const SaveFault kSaveFaults[] = {
    {"no_fault", [](const std::string&, const Bytes&) { return true; }, true},
    {"file_size_limit",
     [](const std::string&, const Bytes&) {
         // Going over the limit raises SIGXFSZ, which ends a process by default. When it is
         // ignored the write fails with an error that the save can handle.
         signal(SIGXFSZ, SIG_IGN);
         // 5000 bytes are fewer than the 12988 of a save file, so the write breaks off part way.
         // The hard limit is lowered as well, which an ordinary user cannot undo.
         rlimit limit{5000, 5000};
         return setrlimit(RLIMIT_FSIZE, &limit) == 0;
     },
     false},
    {"full_file_system",
     [](const std::string& folder, const Bytes& previous) {
         // Room for the previous file and one page more: the new one runs out part way.
         return MakePrivateMounts() &&
                mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=20k,mode=0700") == 0 &&
                WriteBytes(folder + "/korvane.dat", previous);
     },
     false},
    {"read_only_folder",
     [](const std::string& folder, const Bytes&) {
         // For an ordinary user taking away the write bit is enough.
         if (geteuid() != 0) return chmod(folder.c_str(), 0500) == 0;
         // Root passes over permission bits, so the folder is mounted on itself and that mount
         // made read-only. It must be a mount of its own first, for the remount changes the flags
         // of an existing one.
         return MakePrivateMounts() && mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
     },
     false},
};

void PrintTo(const SaveFault& fault, std::ostream* out) { *out << fault.name; }

class SaveFaultTest : public testing_support::DataFolderTest,
                      public ::testing::WithParamInterface<SaveFault> {};

TEST_P(SaveFaultTest, PreviousFileStaysUnlessTheWholeSaveLands) {
    const SaveFault& fault = GetParam();
    const Bytes previous = FirstRunFile();
    WriteFile("korvane.dat", previous);
    LoadGameFile();
    preferences.playSounds = 0;  // the state to save differs from the file
    // The file expected if the save lands: the previous one with playSounds at 0.
    Bytes next = previous;
    PutWordAt(next, kPrefs, 0);

    // The fork comes after the load and the change, so the child starts with a copy of the records
    // that are to be saved.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!fault.arrange(folder_, previous)) _exit(kChildSkipped);
        SaveGameFile();
        const Bytes& expected = fault.saveLands ? next : previous;
        bool fileRight = ReadFile("korvane.dat") == expected;
        // Catches a partly written temporary file left behind by the failed save.
        bool nothingElse = FolderEntries() == std::vector<std::string>{"korvane.dat"};
        // A save that does not land says so in one line, naming the file.
        const std::vector<std::string>& reports = plat::headless::Reports();
        bool toldRight = fault.saveLands ? reports.empty()
                                         : reports.size() == 1 &&
                                               reports[0].rfind("cannot write " + PathOf("korvane.dat") + ": ", 0) == 0;
        // One bit for each check, so a status of 5 means that the file is wrong and the report
        // too, while the folder is in order. The sums end at 7 and cannot be taken for
        // kChildSkipped.
        _exit((fileRight ? 0 : 1) | (nothingElse ? 0 : 2) | (toldRight ? 0 : 4));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
    // This has to come before the bits are read: 77 is 64 + 8 + 4 + 1 and would look like two
    // failed checks.
    if (WEXITSTATUS(status) == kChildSkipped) GTEST_SKIP() << "cannot arrange " << fault.name << " here";
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "the save file is not what it should be";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "something besides the save file is left in the folder";
    EXPECT_EQ(WEXITSTATUS(status) & 4, 0) << "the failure was not told in one line";
}

INSTANTIATE_TEST_SUITE_P(EachFault, SaveFaultTest, ::testing::ValuesIn(kSaveFaults),
                         [](const ::testing::TestParamInfo<SaveFault>& param) {
                             return std::string(param.param.name);
                         });

// The game saves at every move: a folder that stays read-only is told of once, not at every
// save; after a save that goes through, a new failure is told again.
TEST_F(SaveFileTest, AFailureThatLastsIsToldOnceWhileItLasts) {
    WriteFile("korvane.dat", FirstRunFile());
    LoadGameFile();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool root = geteuid() == 0;
        // Root mounts the folder on itself once, still writable; readOnly then switches that mount
        // back and forth.
        if (root && !(MakePrivateMounts() && mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) == 0)) {
            _exit(kChildSkipped);
        }
        const auto readOnly = [&](bool on) {
            if (!root) return chmod(folder_.c_str(), on ? 0500 : 0700) == 0;
            // Without MS_RDONLY the same remount makes the folder writable again.
            const unsigned long flags = MS_REMOUNT | MS_BIND | (on ? MS_RDONLY : 0);
            return mount(nullptr, folder_.c_str(), nullptr, flags, nullptr) == 0;
        };
        // One move as the running game makes it: change, keep, write. The score must be a new one
        // each time, or the write would be skipped as unchanged and no failure could occur.
        const auto move = [](int32_t score) {
            gameRecord.scores[0] = score;
            KeepRecordsAtRest();
            WriteRecordsKeptAtRest();
        };
        if (!readOnly(true)) _exit(kChildSkipped);
        move(1);
        move(2);
        move(3);
        // Three saves have failed by now, and the good file loaded before the fork added no report
        // of its own.
        const bool toldOnce = plat::headless::Reports().size() == 1;
        if (!readOnly(false)) _exit(kChildSkipped);
        move(4);
        // scores[0] is at kGame + 20. The save after the failures holds the latest score, with the
        // three that did not land simply passed over.
        const bool saved = WordAt(ReadFile("korvane.dat"), kGame + 20) == 4;
        if (!readOnly(true)) _exit(kChildSkipped);
        move(5);
        // The reports are not cleared in between, so two means one for each stretch of failures.
        const bool toldAgain = plat::headless::Reports().size() == 2;
        _exit((toldOnce ? 0 : 1) | (saved ? 0 : 2) | (toldAgain ? 0 : 4));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == kChildSkipped) GTEST_SKIP() << "cannot make the folder read-only here";
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "not told exactly once while the folder was read-only";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "not saved once the folder could be written";
    EXPECT_EQ(WEXITSTATUS(status) & 4, 0) << "not told again after a save went through";
}

}  // namespace
}  // namespace korvane

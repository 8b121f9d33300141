// The save file: the five saved records end to end, 12,988 bytes of little-endian 32-bit
// words. Every field is encoded and decoded on its own, in file order, so the file is the
// same whatever the host's byte order or record layout.
#include "storage/storage.h"

#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace korvane {

namespace {

using plat::DWORD;
using plat::HANDLE;

constexpr plat::LPCWSTR kSavePath = u"\\Windows\\korvane.dat";
// Where a file that fails the range checks or cannot be read is kept, so the player loses
// nothing to it; later ones get a number.
constexpr plat::LPCWSTR kDamagedPath = u"\\Windows\\korvane.dat.damaged";
constexpr int32_t kMaxNumberedDamagedFiles = 99;
constexpr size_t kDeviceFolderLength = 9;  // "\\Windows\\"

// The save file could not be set aside: it must not be saved over.
bool saveFileHeld = false;
// Said once a run: the save file is held.
bool heldReported = false;

struct RecordPlace {
    uint32_t offset;
    uint32_t length;
};

constexpr RecordPlace kBoardPlace{0, 9680};
constexpr RecordPlace kGamePlace{9680, 2328};
constexpr RecordPlace kPlayPlace{12008, 124};
constexpr RecordPlace kPreferencesPlace{12132, 88};
constexpr RecordPlace kStatsPlace{12220, 768};

// File order: one read or write each.
constexpr std::array<RecordPlace, 5> kRecordPlaces{kBoardPlace, kGamePlace, kPlayPlace,
                                                   kPreferencesPlace, kStatsPlace};
static_assert(kStatsPlace.offset + kStatsPlace.length == SAVE_FILE_SIZE);

using FileImage = std::array<uint8_t, SAVE_FILE_SIZE>;

// The records as they last were at rest: loaded, or noted while the program waited for the
// player, when no move, deal or command is half done. This, never the records of the
// moment, is what a save made in an emergency writes: the display can go in the middle of
// a pop, and a board caught half settled is no game to go on from.
FileImage atRest{};
// Whether the records have been loaded this run (only loaded records are ever saved in an
// emergency), and whether the state at rest is yet to be written.
bool loaded = false;
bool writeDue = false;
// The state at rest is written on a thread other than the one that notes it (the desktop
// writes from a thread of its own, so that a slow disk never holds up a tap, and an
// emergency save runs on whichever thread noticed the display go). atRestLock guards the
// state and is held only for moments; writeLock lets one writer at a time use the file
// calls, and is taken first.
std::mutex atRestLock;
std::mutex writeLock;

// Walks a record's bytes word by word, least significant byte first.
struct Encoder {
    uint8_t* at;
    void Put(uint32_t value) {
        at[0] = static_cast<uint8_t>(value);
        at[1] = static_cast<uint8_t>(value >> 8);
        at[2] = static_cast<uint8_t>(value >> 16);
        at[3] = static_cast<uint8_t>(value >> 24);
        at += 4;
    }
    void Put(int32_t value) { Put(static_cast<uint32_t>(value)); }
};

struct Decoder {
    const uint8_t* at;
    uint32_t Unsigned() {
        uint32_t value = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                         static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
        at += 4;
        return value;
    }
    int32_t Signed() { return static_cast<int32_t>(Unsigned()); }
    void Skip(uint32_t words) { at += 4 * words; }
};

void EncodeBoard(Encoder out) {
    for (const Cell& cell : board.cells) {
        out.Put(cell.color);
        out.Put(cell.x);
        out.Put(cell.y);
        out.Put(cell.occupied);
        out.Put(cell.marked);
    }
}

void DecodeBoard(Decoder in) {
    for (Cell& cell : board.cells) {
        cell.color = in.Signed();
        cell.x = in.Signed();
        cell.y = in.Signed();
        cell.occupied = in.Signed();
        cell.marked = in.Signed();
    }
}

void EncodeGameRecord(Encoder out) {
    out.Put(gameRecord.columns);
    out.Put(gameRecord.rows);
    out.Put(gameRecord.style);
    out.Put(gameRecord.cellSize);
    out.Put(gameRecord.colorCount);
    for (int32_t score : gameRecord.scores) out.Put(score);
    out.Put(gameRecord.seed);
    for (const auto& column : gameRecord.reserve) {
        for (int32_t entry : column) out.Put(entry);
    }
    out.Put(gameRecord.reserveIndex);
    out.Put(gameRecord.statsEnabled);
    for (int32_t word : gameRecord.reserved) out.Put(word);
}

void DecodeGameRecord(Decoder in) {
    gameRecord.columns = in.Signed();
    gameRecord.rows = in.Signed();
    gameRecord.style = in.Signed();
    gameRecord.cellSize = in.Signed();
    gameRecord.colorCount = in.Signed();
    for (int32_t& score : gameRecord.scores) score = in.Signed();
    gameRecord.seed = in.Unsigned();
    for (auto& column : gameRecord.reserve) {
        for (int32_t& entry : column) entry = in.Signed();
    }
    gameRecord.reserveIndex = in.Signed();
    gameRecord.statsEnabled = in.Signed();
    for (int32_t& word : gameRecord.reserved) word = in.Signed();
}

void EncodePlayRecord(Encoder out) {
    out.Put(playRecord.spareSettingCopy);
    out.Put(playRecord.scoreSlot);
    out.Put(playRecord.inGame);
    out.Put(playRecord.guestGame);
    out.Put(playRecord.spareWord1);
    out.Put(playRecord.spareWord2);
    // Bytes 24..55 always go out as zero, whatever the record holds.
    for (size_t i = 0; i < std::size(playRecord.reservedZero); ++i) out.Put(uint32_t{0});
    out.Put(playRecord.spareWord3);
    for (int32_t word : playRecord.reserved) out.Put(word);
}

void DecodePlayRecord(Decoder in) {
    playRecord.spareSettingCopy = in.Signed();
    playRecord.scoreSlot = in.Signed();
    playRecord.inGame = in.Signed();
    playRecord.guestGame = in.Signed();
    playRecord.spareWord1 = in.Signed();
    playRecord.spareWord2 = in.Signed();
    // Whatever a file holds in bytes 24..55 is ignored.
    for (int32_t& word : playRecord.reservedZero) word = 0;
    in.Skip(std::size(playRecord.reservedZero));
    playRecord.spareWord3 = in.Signed();
    for (int32_t& word : playRecord.reserved) word = in.Signed();
}

void EncodePreferences(Encoder out) {
    out.Put(preferences.playSounds);
    out.Put(preferences.showStartupDemo);
    out.Put(preferences.confirmEndGame);
    out.Put(preferences.guestMode);
    out.Put(preferences.preferredStyle);
    out.Put(preferences.spareSetting);
    for (int32_t word : preferences.reserved) out.Put(word);
}

void DecodePreferences(Decoder in) {
    preferences.playSounds = in.Signed();
    preferences.showStartupDemo = in.Signed();
    preferences.confirmEndGame = in.Signed();
    preferences.guestMode = in.Signed();
    preferences.preferredStyle = in.Signed();
    preferences.spareSetting = in.Signed();
    for (int32_t& word : preferences.reserved) word = in.Signed();
}

void EncodeStatsTable(Encoder out) {
    for (const StyleStats& entry : statsTable.entries) {
        out.Put(entry.gamesPlayed);
        out.Put(entry.highScore);
        out.Put(entry.totalScore);
        out.Put(entry.bestGroup);
        for (int32_t word : entry.reserved) out.Put(word);
    }
}

void DecodeStatsTable(Decoder in) {
    for (StyleStats& entry : statsTable.entries) {
        entry.gamesPlayed = in.Unsigned();
        entry.highScore = in.Unsigned();
        entry.totalScore = in.Unsigned();
        entry.bestGroup = in.Signed();
        for (int32_t& word : entry.reserved) word = in.Signed();
    }
}

Encoder EncoderAt(FileImage& image, RecordPlace place) { return {image.data() + place.offset}; }
Decoder DecoderAt(const FileImage& image, RecordPlace place) {
    return {image.data() + place.offset};
}

bool Within(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// Pixel arithmetic on the board (a cell's place plus the cell size, in the outline) stays
// inside 32 bits: a used cell's stored place is one a pen coordinate (16 bits, signed) can
// name, and the cell size lets the whole storage be laid out from any such place. The game
// itself only ever stores places on the screen and the size 20.
constexpr int32_t kPlaceReach = 32767;
constexpr int32_t kMaxCellSize = (INT32_MAX - kPlaceReach) / kStorageSize;

bool IsPlace(int32_t coordinate) { return Within(coordinate, -kPlaceReach - 1, kPlaceReach); }

bool IsKindOrEmpty(int32_t color) { return Within(color, kEmpty, 4); }

// A game in progress stands as settling leaves a board after every pop: each column one
// unbroken stack on the bottom row, the emptied columns closed up at the left; in the
// sliding styles each row packed against the right edge; in the refilling styles no column
// empty. Anything else was caught part way through a pop (bubbles over holes, rows half
// slid, columns not yet closed up or refilled) and cannot be played on as it is.
bool BoardAtRest(int32_t columns, int32_t rows, int32_t style) {
    bool columnSeen = false;
    for (int32_t i = 0; i < columns; ++i) {
        for (int32_t j = 0; j + 1 < rows; ++j) {
            if (CellAt(i, j).occupied != 0 && CellAt(i, j + 1).occupied == 0) return false;
        }
        const bool empty = CellAt(i, rows - 1).occupied == 0;
        if (empty && (columnSeen || FeedsFromReserve(style))) return false;
        columnSeen = columnSeen || !empty;
    }
    if (SlidesRows(style)) {
        for (int32_t j = 0; j < rows; ++j) {
            bool bubbleSeen = false;
            for (int32_t i = 0; i < columns; ++i) {
                const bool empty = CellAt(i, j).occupied == 0;
                if (empty && bubbleSeen) return false;
                bubbleSeen = bubbleSeen || !empty;
            }
        }
    }
    return true;
}

// A refill stacks a reserve column's bubbles from the bottom row up to its last entry: in
// the refilling styles every column of the reserve holds kinds in its first entries, at
// least one, and nothing after them, as dealing makes it. Any other column would refill a
// column with gaps or not at all, leaving a board no longer at rest.
bool ReserveRefillsWhole(int32_t rows) {
    for (const auto& column : gameRecord.reserve) {
        int32_t kinds = 0;
        while (kinds < rows && column[kinds] != kEmpty) ++kinds;
        if (kinds == 0) return false;
        for (int32_t j = kinds; j < rows; ++j) {
            if (column[j] != kEmpty) return false;
        }
    }
    return true;
}

// What the rest of the game indexes or divides with. Files the game writes itself always
// pass: dealing, settling and the demo store only -1..4 in every board cell and every
// reserve entry (a first run leaves them 0), so all of them are checked, not just the used
// area or the first `rows` entries of a reserve column; that needs no trust in `rows`.
bool RecordsAreSound() {
    // Nothing draws the board of a finished game before a new deal or the demo lays it out
    // anew, but the geometry still bounds every loop over the board, so it stays within the
    // storage in any state; a game in progress needs a real board and cell size.
    if (!Within(gameRecord.columns, 0, kStorageSize) || !Within(gameRecord.rows, 0, kStorageSize)) {
        return false;
    }
    // Any non-zero flag counts as a game in progress somewhere, so the stricter rule
    // follows it rather than the value 1 alone.
    if (playRecord.inGame != 0) {
        if (gameRecord.columns < 1 || gameRecord.rows < 1 || !Within(gameRecord.cellSize, 1, kMaxCellSize)) {
            return false;
        }
        for (int32_t i = 0; i < gameRecord.columns; ++i) {
            for (int32_t j = 0; j < gameRecord.rows; ++j) {
                if (!IsPlace(CellAt(i, j).x) || !IsPlace(CellAt(i, j).y)) return false;
            }
        }
    }
    if (!Within(gameRecord.style, 0, kStyleCount - 1) ||
        !Within(preferences.preferredStyle, 0, kStyleCount - 1) ||
        !Within(playRecord.scoreSlot, 0, kScoreSlots - 1) ||
        !Within(gameRecord.reserveIndex, 0, kReserveColumns - 1)) {
        return false;
    }
    for (const Cell& cell : board.cells) {
        if (!IsKindOrEmpty(cell.color)) return false;
    }
    for (const auto& column : gameRecord.reserve) {
        for (int32_t entry : column) {
            if (!IsKindOrEmpty(entry)) return false;
        }
    }
    if (playRecord.inGame != 0) {
        const int32_t style = gameRecord.style;
        if (!BoardAtRest(gameRecord.columns, gameRecord.rows, style)) return false;
        if (FeedsFromReserve(style) && !ReserveRefillsWhole(gameRecord.rows)) return false;
    }
    return true;
}

void SetFirstRunDefaults() {
    board = Board{};
    gameRecord = GameRecord{};
    playRecord = PlayRecord{};
    preferences = Preferences{};
    statsTable = StatsTable{};

    preferences.playSounds = 1;
    preferences.showStartupDemo = 1;
    preferences.confirmEndGame = 1;
    preferences.guestMode = 0;
    preferences.preferredStyle = STYLE_STANDARD;
    preferences.spareSetting = 1;

    playRecord.spareSettingCopy = 1;
    playRecord.scoreSlot = 0;
    playRecord.inGame = 0;
    playRecord.guestGame = 0;
    playRecord.spareWord1 = 0;
    playRecord.spareWord2 = 0;
    playRecord.spareWord3 = 100;

    ResetStatistics();
}

// The name of set-aside copy `number`: korvane.dat.damaged, korvane.dat.damaged.1, ...
void SetAsideName(int32_t number, plat::WCHAR (&name)[64]) {
    if (number == 0) {
        plat::wsprintfW(name, u"%s", kDamagedPath);
    } else {
        plat::wsprintfW(name, u"%s.%d", kDamagedPath, number);
    }
}

uint64_t Intervals(const plat::FILETIME& time) {
    return static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

// When every name is taken: the copy written longest ago (the lowest number among equals)
// that can be removed is removed, and its number returned; -1 when none can be.
int32_t MakeRoomForACopy() {
    bool tried[kMaxNumberedDamagedFiles + 1] = {};
    for (;;) {
        int32_t oldest = -1;
        uint64_t oldestTime = 0;
        for (int32_t number = 0; number <= kMaxNumberedDamagedFiles; ++number) {
            plat::WCHAR name[64];
            SetAsideName(number, name);
            plat::WIN32_FILE_ATTRIBUTE_DATA data{};
            if (tried[number] ||
                !plat::GetFileAttributesExW(name, plat::GetFileExInfoStandard, &data) ||
                (data.dwFileAttributes & plat::FILE_ATTRIBUTE_DIRECTORY) != 0) {
                continue;
            }
            const uint64_t time = Intervals(data.ftLastWriteTime);
            if (oldest < 0 || time < oldestTime) {
                oldest = number;
                oldestTime = time;
            }
        }
        if (oldest < 0) return -1;
        plat::WCHAR name[64];
        SetAsideName(oldest, name);
        if (plat::DeleteFileW(name)) return oldest;
        tried[oldest] = true;
    }
}

// Moves the save file out of the way, to the first free name of korvane.dat.damaged,
// korvane.dat.damaged.1, ... .99, so no file kept earlier gives way while a name is free;
// once all are taken, the oldest copy makes room. A rename: instant, needing no space,
// whatever the file's size. When it cannot be done the file stays where it is and no save
// of this run replaces it.
void SetFileAside(plat::LPCWSTR what) {
    plat::WCHAR line[256];
    plat::WCHAR name[64];
    bool allTaken = true;
    for (int32_t number = 0; number <= kMaxNumberedDamagedFiles; ++number) {
        SetAsideName(number, name);
        if (plat::MoveFileW(kSavePath, name)) {
            plat::wsprintfW(line, u"the save file %s; it is kept as %s", what, name + kDeviceFolderLength);
            plat::OutputDebugStringW(line);
            return;
        }
        const plat::DWORD error = plat::GetLastError();
        if (error == plat::ERROR_FILE_NOT_FOUND) return;  // gone meanwhile: nothing to keep
        if (error != plat::ERROR_ALREADY_EXISTS) {
            allTaken = false;
            break;
        }
    }
    if (allTaken) {
        const int32_t number = MakeRoomForACopy();
        if (number >= 0) {
            SetAsideName(number, name);
            if (plat::MoveFileW(kSavePath, name)) {
                plat::wsprintfW(line, u"the save file %s; it is kept as %s, in place of the oldest copy kept before",
                                what, name + kDeviceFolderLength);
                plat::OutputDebugStringW(line);
                return;
            }
        }
    }
    saveFileHeld = true;
    plat::wsprintfW(line, u"the save file %s and cannot be set aside; this run leaves it as it is",
                    what);
    plat::OutputDebugStringW(line);
}

// The records from the save file, or the first-run defaults.
void ReadSaveFile() {
    HANDLE file = plat::CreateFileW(kSavePath, plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr,
                                    plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == plat::INVALID_HANDLE_VALUE) {
        const plat::DWORD error = plat::GetLastError();
        SetFirstRunDefaults();
        // A file that is there but cannot be opened (no permission, not a regular file)
        // would be replaced by these defaults at exit: it is set aside first.
        if (error != plat::ERROR_FILE_NOT_FOUND && error != plat::ERROR_PATH_NOT_FOUND) {
            SetFileAside(u"cannot be read");
        }
        return;
    }

    // A short file fills the records from its start; what it lacks stays zero. Reading
    // stops at the first record that comes up short, so no later bytes land out of place.
    FileImage image{};
    uint32_t filled = 0;
    bool readFailed = false;
    for (RecordPlace place : kRecordPlaces) {
        if (filled < place.offset) break;
        DWORD got = 0;
        if (!plat::ReadFile(file, image.data() + place.offset, place.length, &got, nullptr)) {
            readFailed = true;
            break;
        }
        filled += got;
    }
    plat::CloseHandle(file);
    if (readFailed) {
        SetFirstRunDefaults();
        SetFileAside(u"cannot be read");
        return;
    }

    DecodeBoard(DecoderAt(image, kBoardPlace));
    DecodeGameRecord(DecoderAt(image, kGamePlace));
    DecodePlayRecord(DecoderAt(image, kPlayPlace));
    DecodePreferences(DecoderAt(image, kPreferencesPlace));
    DecodeStatsTable(DecoderAt(image, kStatsPlace));

    if (!RecordsAreSound()) {
        // The file is kept aside and the run starts as a first run, except that the
        // statistics the file held are kept: the table has no values that can do harm, and
        // they are the player's record of every game so far.
        SetFileAside(u"is damaged");
        SetFirstRunDefaults();
        if (filled > kStatsPlace.offset) DecodeStatsTable(DecoderAt(image, kStatsPlace));
    }
}

FileImage EncodeRecords() {
    FileImage image{};
    EncodeBoard(EncoderAt(image, kBoardPlace));
    EncodeGameRecord(EncoderAt(image, kGamePlace));
    EncodePlayRecord(EncoderAt(image, kPlayPlace));
    EncodePreferences(EncoderAt(image, kPreferencesPlace));
    EncodeStatsTable(EncoderAt(image, kStatsPlace));
    return image;
}

// The records as they are now are at rest; the caller holds atRestLock.
void NoteRecordsAtRest() {
    const FileImage image = EncodeRecords();
    if (image == atRest) return;
    atRest = image;
    writeDue = true;
}

// Writes the state at rest (unless `always`, only when not written yet); true when the file
// now holds it. The caller holds writeLock. A file that could not be set aside is never
// written over (said once a run).
bool WriteAtRest(bool always) {
    FileImage image;
    {
        const std::lock_guard<std::mutex> hold(atRestLock);
        if (!always && !writeDue) return false;
        writeDue = false;
        image = atRest;
    }
    if (saveFileHeld) {
        if (!heldReported) {
            plat::OutputDebugStringW(u"the game is not saved: the save file that could not be set aside stays as it is");
        }
        heldReported = true;
        return false;
    }
    HANDLE file = plat::CreateFileW(kSavePath, plat::GENERIC_WRITE, 0, nullptr, plat::CREATE_ALWAYS,
                                    plat::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == plat::INVALID_HANDLE_VALUE) return false;
    // One write per record; the file calls put the new file in place only if all of them
    // went through in full.
    for (RecordPlace place : kRecordPlaces) {
        DWORD written = 0;
        plat::WriteFile(file, image.data() + place.offset, place.length, &written, nullptr);
    }
    return plat::CloseHandle(file) != 0;
}

}  // namespace

void LoadGameFile() {
    const std::lock_guard<std::mutex> writing(writeLock);
    const std::lock_guard<std::mutex> hold(atRestLock);
    saveFileHeld = false;
    heldReported = false;
    ReadSaveFile();
    atRest = EncodeRecords();
    loaded = true;
    writeDue = true;
}

void SaveGameFile() {
    KeepRecordsAtRest();
    const std::lock_guard<std::mutex> writing(writeLock);
    WriteAtRest(true);
}

void KeepRecordsAtRest() {
    const std::lock_guard<std::mutex> hold(atRestLock);
    NoteRecordsAtRest();
}

bool WriteRecordsKeptAtRest() {
    const std::lock_guard<std::mutex> writing(writeLock);
    return WriteAtRest(false);
}

void SaveGameFileBeforeAbruptEnd() {
    const std::lock_guard<std::mutex> writing(writeLock);
    if (loaded) WriteAtRest(false);
}

}  // namespace korvane

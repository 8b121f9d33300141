// The platform's file calls: the data folder, the names they accept, byte-exact reading and
// writing, the replace-on-close of a new file, and handles used wrongly.
#include "platform/backend.h"
#include "platform/platform.h"
#include "tests/storage/data_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvane {
namespace {

using plat::CloseHandle;
using plat::CreateFileW;
using plat::DWORD;
using plat::HANDLE;
using plat::INVALID_HANDLE_VALUE;
using testing_support::Bytes;

// Pairs GENERIC_READ with OPEN_EXISTING, so a missing file is a failure and is not made. Failure
// is INVALID_HANDLE_VALUE, not null, so callers compare with that.
HANDLE OpenToRead(plat::LPCWSTR name) {
    return CreateFileW(name, plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr, plat::OPEN_EXISTING,
                       plat::FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Pairs GENERIC_WRITE with CREATE_ALWAYS. What is written shows under the name once the handle is
// closed, so a test has to call CloseHandle before it looks at the result.
HANDLE CreateToWrite(plat::LPCWSTR name) {
    return CreateFileW(name, plat::GENERIC_WRITE, 0, nullptr, plat::CREATE_ALWAYS,
                       plat::FILE_ATTRIBUTE_NORMAL, nullptr);
}

using FileCallsTest = testing_support::DataFolderTest;

// Three calls in one process give answers that follow the environment of the moment, so
// DataFolder() must not keep its first answer.
TEST_F(FileCallsTest, DataFolderFollowsTheEnvironmentAndIsPrivate) {
    // Two levels below root_, so missing parent folders have to be made as well. The stat() below
    // then finds a real folder, not just a path that was put together.
    std::string nested = root_ + "/a/b";
    setenv("XDG_DATA_HOME", nested.c_str(), 1);
    EXPECT_EQ(std::string(plat::DataFolder()), nested + "/korvane");
    struct stat info;
    ASSERT_EQ(stat((nested + "/korvane").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A relative XDG_DATA_HOME is not used; the home folder's default is.
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    // The fallback is built from HOME, so HOME is pointed into the test's own tree before the
    // fallback is tried. Otherwise the call would make a folder in the real home.
    setenv("HOME", root_.c_str(), 1);
    setenv("XDG_DATA_HOME", "relative/place", 1);
    EXPECT_EQ(std::string(plat::DataFolder()), root_ + "/.local/share/korvane");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(std::string(plat::DataFolder()), root_ + "/.local/share/korvane");
    EXPECT_TRUE(std::filesystem::is_directory(root_ + "/.local/share/korvane"));
    // The environment belongs to the whole process; left as it is, HOME would still name this
    // test's root in later tests.
    setenv("HOME", savedHome.c_str(), 1);
}

// The 700 bytes go out as 300 + 0 + 400 and come back as 500 + 200 + 0. The split points differ,
// so the file position has to carry over correctly between calls in both directions.
TEST_F(FileCallsTest, WrittenBytesReadBackExactlyWithShortReadAtTheEnd) {
    Bytes data(700);
    // The uint8_t counter wraps after 255: 700 = 2 * 256 + 188, so the values run from 0 to 255
    // twice and then up to 187. A translated or dropped byte would show.
    std::iota(data.begin(), data.end(), uint8_t{0});  // every byte value, and then some
    HANDLE out = CreateToWrite(u"\\Windows\\bytes.bin");
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(plat::WriteFile(out, data.data(), 300, &written, nullptr));
    EXPECT_EQ(written, 300u);
    // An empty write succeeds. The count still holds 300 from the call before, so reading 0 shows
    // that the call stored it.
    EXPECT_TRUE(plat::WriteFile(out, data.data() + 300, 0, &written, nullptr));
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(plat::WriteFile(out, data.data() + 300, 400, &written, nullptr));
    EXPECT_EQ(written, 400u);
    EXPECT_TRUE(CloseHandle(out));
    EXPECT_EQ(ReadFile("bytes.bin"), data);

    HANDLE in = OpenToRead(u"\\Windows\\bytes.bin");
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    // The buffer is 300 bytes longer than the file and filled with a marker, so a read that stores
    // too much changes back[700].
    Bytes back(1000, 0xCC);
    DWORD got = 0;
    EXPECT_TRUE(plat::ReadFile(in, back.data(), 500, &got, nullptr));
    EXPECT_EQ(got, 500u);
    EXPECT_TRUE(plat::ReadFile(in, back.data() + 500, 500, &got, nullptr));
    EXPECT_EQ(got, 200u);  // end of file: short, and no error
    // Reading at the very end succeeds with a count of 0. A caller tells the end of the file from
    // a failure by the count, not by the result.
    EXPECT_TRUE(plat::ReadFile(in, back.data() + 700, 10, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(CloseHandle(in));
    EXPECT_EQ(Bytes(back.begin(), back.begin() + 700), data);
    EXPECT_EQ(back[700], 0xCC);  // nothing written past what was read
}

TEST_F(FileCallsTest, NewFileReplacesTheOldOneOnlyWhenClosed) {
    WriteFile("korvane.dat", {1, 2, 3, 4, 5});
    // A recognisable mode for the old file. It must still be there at the end, although the name
    // then belongs to newly written data.
    ASSERT_EQ(chmod(PathOf("korvane.dat").c_str(), 0640), 0);
    HANDLE out = CreateToWrite(u"\\Windows\\korvane.dat");
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    const uint8_t fresh[] = {9, 8};
    DWORD written = 0;
    EXPECT_TRUE(plat::WriteFile(out, fresh, sizeof fresh, &written, nullptr));
    EXPECT_EQ(ReadFile("korvane.dat"), (Bytes{1, 2, 3, 4, 5}));  // the old file, whole, until then
    EXPECT_TRUE(CloseHandle(out));
    // The new content replaces the old as a whole. Writing over the front of the old file would
    // have left 9, 8, 3, 4, 5.
    EXPECT_EQ(ReadFile("korvane.dat"), (Bytes{9, 8}));
    // One entry is left, so whatever held the new bytes before the close has not stayed behind
    // under another name.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"korvane.dat"});
    struct stat info;
    ASSERT_EQ(stat(PathOf("korvane.dat").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);  // the replaced file's
}

TEST_F(FileCallsTest, OnlyPlainNamesInsideTheDeviceFolderAreAccepted) {
    // These break the rule of a device folder followed by one plain name in different ways: no
    // folder or the wrong one, no name after it, steps upward, separators of both kinds, a leading
    // dot, a colon, a letter outside ASCII, too great a length, and null.
    const plat::LPCWSTR rejected[] = {
        u"korvane.dat",
        u"\\korvane.dat",
        u"\\Temp\\korvane.dat",
        u"\\Windows",
        u"\\Windows\\",
        u"\\Windows\\..",
        u"\\Windows\\..\\escape",
        u"\\Windows\\sub\\name",
        u"\\Windows\\sub/name",
        u"\\Windows\\/etc/passwd",
        u"\\Windows\\.hidden",
        u"\\Windows\\a:b",
        u"\\Windows\\caf\u00e9",
        u"\\Windows\\this-name-is-far-longer-than-any-file-the-program-would-ever-keep-here",
        nullptr,
    };
    for (plat::LPCWSTR name : rejected) {
        // The checks below are shared by the whole list, so the trace names the entry that failed.
        // Null has no text to convert and gets a word of its own.
        SCOPED_TRACE(name ? plat::headless::Utf8(name) : "null");
        // Creating is the stricter check. Opening a name that does not exist would fail whatever
        // the name looks like, while CREATE_ALWAYS needs no existing file.
        EXPECT_EQ(CreateToWrite(name), INVALID_HANDLE_VALUE);
        EXPECT_EQ(OpenToRead(name), INVALID_HANDLE_VALUE);
    }
    // Nothing was made anywhere under the test's root but the data folder itself.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
        // The walk starts at root_ and not at folder_, because a name such as "\Windows\..\escape"
        // would leave its file outside the data folder.
        EXPECT_EQ(entry.path(), std::filesystem::path(folder_)) << entry.path();
    }

    // The device folder's name is matched as the handheld would, without regard to case.
    HANDLE out = CreateToWrite(u"\\WINDOWS\\Mixed_Case-1.dat");
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(out));
    // The folder part is matched without regard to case, but the file's own name keeps its
    // capitals. An underscore, a hyphen and digits are accepted in it.
    EXPECT_TRUE(Exists("Mixed_Case-1.dat"));
}

TEST_F(FileCallsTest, MissingFilesFoldersAndOtherModesDoNotOpen) {
    EXPECT_EQ(OpenToRead(u"\\Windows\\korvane.dat"), INVALID_HANDLE_VALUE);
    // POSIX open() lets a folder be opened for reading, so refusing one takes a check of its own.
    std::filesystem::create_directories(PathOf("folder.dat"));
    EXPECT_EQ(OpenToRead(u"\\Windows\\folder.dat"), INVALID_HANDLE_VALUE);

    // The file exists from here on, so a refusal below is due to the mode and not to a missing
    // file.
    WriteFile("korvane.dat", {1});
    // The accepted pairs are read with OPEN_EXISTING and write with CREATE_ALWAYS. The rows swap
    // them, ask for both accesses, ask for none, or give another disposition.
    const struct {
        DWORD access;
        DWORD disposition;
    } modes[] = {
        {plat::GENERIC_READ, plat::CREATE_ALWAYS},
        {plat::GENERIC_WRITE, plat::OPEN_EXISTING},
        {plat::GENERIC_READ | plat::GENERIC_WRITE, plat::OPEN_EXISTING},
        {0, plat::OPEN_EXISTING},
        {plat::GENERIC_READ, 99},
    };
    for (const auto& mode : modes) {
        EXPECT_EQ(CreateFileW(u"\\Windows\\korvane.dat", mode.access, 0, nullptr, mode.disposition,
                              plat::FILE_ATTRIBUTE_NORMAL, nullptr),
                  INVALID_HANDLE_VALUE)
            << mode.access << " " << mode.disposition;
    }
    // A refused mode must be turned down before the file is touched; CREATE_ALWAYS acted on too
    // early would have emptied it.
    EXPECT_EQ(ReadFile("korvane.dat"), Bytes{1});
}

TEST_F(FileCallsTest, HandlesUsedWronglyFailWithoutHarm) {
    WriteFile("korvane.dat", {1, 2, 3});
    HANDLE in = OpenToRead(u"\\Windows\\korvane.dat");
    HANDLE out = CreateToWrite(u"\\Windows\\other.dat");
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    uint8_t buffer[4] = {};
    // Set to 99 so that the 0 found afterwards must come from the call: a failed transfer still
    // clears the count.
    DWORD count = 99;
    EXPECT_FALSE(plat::WriteFile(in, buffer, 4, &count, nullptr));
    EXPECT_EQ(count, 0u);
    count = 99;
    EXPECT_FALSE(plat::ReadFile(out, buffer, 4, &count, nullptr));
    EXPECT_EQ(count, 0u);
    // The address of a local is a valid pointer but was never given out as a handle, so it has to
    // be refused for what it is, not for what it points at.
    int local = 0;
    EXPECT_FALSE(plat::ReadFile(&local, buffer, 4, &count, nullptr));
    EXPECT_FALSE(plat::ReadFile(INVALID_HANDLE_VALUE, buffer, 4, &count, nullptr));
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_FALSE(CloseHandle(&local));

    EXPECT_TRUE(CloseHandle(in));
    // No file is opened between the two closes, so the old value cannot have been given out again
    // for a new handle.
    EXPECT_FALSE(CloseHandle(in));  // already closed
    EXPECT_FALSE(plat::ReadFile(in, buffer, 4, &count, nullptr));
    EXPECT_TRUE(CloseHandle(out));
    EXPECT_EQ(ReadFile("korvane.dat"), (Bytes{1, 2, 3}));
}

TEST_F(FileCallsTest, OpenHandlesRunOutCleanlyAndComeBackWhenClosed) {
    WriteFile("korvane.dat", {1});
    std::vector<HANDLE> open;
    // The bound of 100 ends the loop if handles never run out; the size is then 100 and the
    // ASSERT_LT below fails.
    for (int i = 0; i < 100; ++i) {
        HANDLE handle = OpenToRead(u"\\Windows\\korvane.dat");
        if (handle == INVALID_HANDLE_VALUE) break;
        open.push_back(handle);
    }
    ASSERT_GE(open.size(), 2u);  // a load and a copy of the file need two at once
    ASSERT_LT(open.size(), 100u);
    // With no handle left, the create has to fail without leaving traces: neither the new name nor
    // a file meant to become it.
    EXPECT_EQ(CreateToWrite(u"\\Windows\\new.dat"), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(Exists("new.dat"));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"korvane.dat"});  // no temporary file left

    // Giving back a single handle is enough for the create that failed a moment ago.
    EXPECT_TRUE(CloseHandle(open.back()));
    open.pop_back();
    HANDLE out = CreateToWrite(u"\\Windows\\new.dat");
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(out));
    EXPECT_TRUE(Exists("new.dat"));
    // These closes also show that the handles were distinct, since closing the same one twice
    // fails.
    for (HANDLE handle : open) EXPECT_TRUE(CloseHandle(handle));
}

// POSIX rename() silently replaces an existing target, so the refusal here is a rule that the call
// has to add. The different contents of the two files show that neither was touched.
TEST_F(FileCallsTest, MoveFileRenamesButNeverOverAnExistingName) {
    WriteFile("a.dat", {1});
    WriteFile("b.dat", {2});
    EXPECT_FALSE(plat::MoveFileW(u"\\Windows\\a.dat", u"\\Windows\\b.dat"));
    EXPECT_EQ(plat::GetLastError(), plat::ERROR_ALREADY_EXISTS);
    EXPECT_EQ(ReadFile("a.dat"), Bytes{1});
    EXPECT_EQ(ReadFile("b.dat"), Bytes{2});

    EXPECT_TRUE(plat::MoveFileW(u"\\Windows\\a.dat", u"\\Windows\\c.dat"));
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"b.dat", "c.dat"}));
    EXPECT_EQ(ReadFile("c.dat"), Bytes{1});

    // The move above took a.dat away and d.dat is free, so the missing source is the one possible
    // reason.
    EXPECT_FALSE(plat::MoveFileW(u"\\Windows\\a.dat", u"\\Windows\\d.dat"));
    EXPECT_EQ(plat::GetLastError(), plat::ERROR_FILE_NOT_FOUND);
    // The source exists this time, which leaves the new name as the reason: the target is held to
    // the same rule as a name to open.
    EXPECT_FALSE(plat::MoveFileW(u"\\Windows\\c.dat", u"\\Windows\\..\\c.dat"));
    EXPECT_EQ(plat::GetLastError(), plat::ERROR_INVALID_NAME);
    EXPECT_TRUE(plat::headless::Reports().empty());  // nothing the host went wrong with
}

// ---------------------------------------------------------------------------------------
// The data folder's lock

class DataFolderLockTest : public testing_support::DataFolderTest {
protected:
    // The lock belongs to the process and would outlast the test object. Some tests get here
    // without holding it, so UnlockDataFolder() must accept having nothing to release.
    void TearDown() override {
        plat::UnlockDataFolder();
        DataFolderTest::TearDown();
    }
};

TEST_F(DataFolderLockTest, OneHolderAtATime) {
    std::string why;
    ASSERT_EQ(plat::LockDataFolder(&why), plat::FolderLock::Held) << why;
    EXPECT_EQ(plat::LockDataFolder(&why), plat::FolderLock::Held);  // still ours

    // Another process: a lock of its own on the same file.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // fork() copies the record that the lock is held, and with it LockDataFolder() would
        // answer Held, as it just did for the parent. Dropping the copy must not release the
        // parent's lock, or the child could take it and would exit with 1.
        plat::UnlockDataFolder();  // the child's copy of our descriptor
        std::string childWhy;
        // The verdict travels in the exit status, since a failed expectation in the child would
        // not reach the parent. _exit() also keeps the child from running the parent's exit
        // handlers and flushing its copied output.
        _exit(plat::LockDataFolder(&childWhy) == plat::FolderLock::HeldElsewhere ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process took the lock too";

    plat::UnlockDataFolder();
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string childWhy;
        // This child was forked after the release, so it has no copy to drop first.
        _exit(plat::LockDataFolder(&childWhy) == plat::FolderLock::Held ? 0 : 1);
    }
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the lock was not let go";
}

TEST_F(DataFolderLockTest, SomethingElseInTheLocksPlaceMakesItUnavailable) {
    // A folder under the lock file's name; making it also makes the data folder around it.
    std::filesystem::create_directories(PathOf(".korvane.lock"));
    std::string why;
    EXPECT_EQ(plat::LockDataFolder(&why), plat::FolderLock::Unavailable);
    EXPECT_EQ(why, PathOf(".korvane.lock") + ": not a regular file");
}

// A folder the lock file cannot be made in (read-only) says why, not that the file it
// then tried to open is missing. In a child: it makes the folder read-only for itself (a
// private read-only mount when it runs as root, whom permissions do not stop).
TEST_F(DataFolderLockTest, AFolderTheLockCannotBeMadeInSaysWhy) {
    std::filesystem::create_directories(folder_);
    // Differs from the 0 and 1 that carry the verdict, so the parent can tell "could not set this
    // up" from "failed".
    constexpr int kSkipped = 77;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool root = geteuid() == 0;
        // The order of the mounts matters. The child first gets its own mount namespace, then
        // makes it private so that nothing spreads to the host. The folder is bound onto itself
        // because a read-only remount needs a mount point. The first step to fail ends the chain.
        const bool readOnly =
            !root ? chmod(folder_.c_str(), 0500) == 0
                  : unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                        mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                        mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        if (!readOnly) _exit(kSkipped);
        std::string why;
        const bool unavailable = plat::LockDataFolder(&why) == plat::FolderLock::Unavailable;
        // The two ways of closing the folder fail with different errors: a read-only mount gives
        // EROFS, missing permission gives EACCES.
        const std::string expected = PathOf(".korvane.lock") + ": " + std::strerror(root ? EROFS : EACCES);
        if (why != expected) std::fprintf(stderr, "said: %s\n", why.c_str());
        _exit(unavailable && why == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only after a normal exit, so a child killed by a signal has to
    // stop the test here.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kSkipped) GTEST_SKIP() << "cannot make the folder read-only here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the reason given is not the folder's";
}

TEST_F(DataFolderLockTest, TakingItRemovesTemporaryFilesLeftByACutShortSave) {
    // The form that is removed: a dot, a file name, another dot and six letters or digits. The
    // names in the next list each miss it somewhere.
    const std::vector<std::string> leftovers{".korvane.dat.Ab3xZ9", ".korvane.dat.000000",
                                             ".other.dat.aaaaaa"};
    const std::vector<std::string> kept{
        ".korvane.dat.Ab3xZ",   // not six characters
        ".korvane.dat.Ab3xZ99", // nor seven
        ".korvane.dat.Ab-xZ9",  // not letters and digits only
        "..korvane.dat.Ab3xZ9", // not a name of ours
        "korvane.dat.Ab3xZ9",   // not hidden
        "korvane.dat",
        ".korvane.lock",
    };
    for (const auto& name : leftovers) WriteFile(name, {1});
    for (const auto& name : kept) WriteFile(name, {1});
    // "folder" has six letters, so this name fits the form of a leftover. Being a directory is
    // what saves it.
    std::filesystem::create_directory(PathOf(".korvane.dat.folder"));  // not a file
    std::string why;
    ASSERT_EQ(plat::LockDataFolder(&why), plat::FolderLock::Held) << why;

    std::vector<std::string> expected = kept;
    expected.push_back(".korvane.dat.folder");
    // FolderEntries() is compared in order, so the expected names are sorted too. The lock file is
    // already among them and adds no entry when the lock is taken.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(), expected);
}

}  // namespace
}  // namespace korvane

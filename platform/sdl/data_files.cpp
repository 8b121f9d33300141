/*
 * Works out the data folder from the path of the running executable and joins plain file names to
 * a folder. DataFolder does the lookup on its first call and keeps the answer, so a folder created
 * later goes unnoticed.
 */
#include "platform/sdl/data_files.h"

#include "platform/backend.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace plat::sdl {

namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ExecutableDir() {
    std::array<char, 4096> buffer{};
    // readlink adds no terminating zero, so the string below takes its length from n.
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) {
        return ".";
    }
    std::string path(buffer.data(), static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // A program at /korvane gives "/", which DataFolderBeside trims to "", making "/data".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

std::string DataFolderBeside(std::string_view executableDir) {
    std::string dir(executableDir);
    if (!dir.empty() && dir.back() == '/') {
        dir.pop_back();
    }
    std::string beside = dir + "/data";
    if (IsFolder(beside)) {
        return beside;
    }
    // Debian keeps games in <prefix>/games and their data in <prefix>/share/games.
    const bool gamesFolder = dir == "games" || dir.ends_with("/games");
    // Returned without checking that it exists: /usr/games gives
    // /usr/games/../share/games/korvane.
    return dir + (gamesFolder ? "/../share/games/korvane" : "/../share/korvane");
}

const std::string& DataFolder() {
    static const std::string folder = DataFolderBeside(ExecutableDir());
    return folder;
}

std::string FileIn(std::string_view folder, std::u16string_view name) {
    const std::string plain = PlainFileName(name);
    return plain.empty() ? plain : std::string(folder) + "/" + plain;
}

}  // namespace plat::sdl

// Writes the program's sound files (resources/sounds.cpp synthesises them):
//   make_sounds OUTPUT_FOLDER
#include "resources/sounds.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    for (const char* name : korvane::kSoundFileNames) {
        // The folder must already exist, since fopen creates files but not directories.
        const std::string path = std::string(argv[1]) + "/" + name;
        const std::vector<uint8_t> bytes = korvane::WavFile(korvane::SoundSamples(name));
        FILE* f = std::fopen(path.c_str(), "wb");
        bool ok = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // fclose stands before ok so the file is closed even after a short write; it also flushes
        // buffered bytes, so its own failure counts as a failed write.
        if (f != nullptr) ok = std::fclose(f) == 0 && ok;
        if (!ok) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
            // The first failure ends the run, leaving sounds written earlier in place.
            return 1;
        }
    }
    return 0;
}

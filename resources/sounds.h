// The program's sound cues, synthesised from fixed numbers: the desktop's sound files are
// written from them at build time (tools/make_sounds.cpp), and the page makes each cue with
// the same code when it is first played, so both play the same samples.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace korvane {

// 16-bit mono PCM at this rate.
inline constexpr int32_t kSoundRate = 22050;

// The sound files by name: the program's cues, and the platform's own sound for a missing
// file (default.wav).
inline constexpr std::array<const char*, 6> kSoundFileNames = {
    "kvrn_pop.wav", "kvrn_woopop.wav", "kvrn_end.wav",
    "kvrn_highscore.wav", "kvrn_undo.wav", "default.wav",
};

// The samples of the sound file `name`; none for a name that is not one of them.
std::vector<int16_t> SoundSamples(const char* name);

// A WAV file's bytes holding `samples`.
std::vector<uint8_t> WavFile(const std::vector<int16_t>& samples);

}  // namespace korvane

// Sound cues: WAV files loaded once, converted to one fixed output format and kept for the
// run; one voice, so a new cue replaces the one playing. The audio device is opened when a
// cue starts and closed again once it has played out, so a quiet program keeps no audio
// thread awake.
#pragma once

#include <cstdint>
#include <string_view>

namespace plat::sdl::audio {

// Starts the WAV file of this name in the folder without waiting. False when the name is
// not a plain file name, the file is missing or not a playable WAV, or there is no audio
// device (said once on stderr). A name already seen is played from memory.
bool Play(std::string_view folder, std::u16string_view name);

// The event type the mixer pushes onto SDL's queue when a cue has played out; 0 before any
// cue was started.
uint32_t FinishedEvent();

// Handles that event: closes the device unless a newer cue is playing.
void OnFinished();

// Whether the audio device is open now.
bool DeviceOpen();

// Closes the device and forgets the loaded sounds.
void Shutdown();

}  // namespace plat::sdl::audio

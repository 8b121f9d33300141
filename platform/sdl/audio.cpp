#include "platform/sdl/audio.h"

#include "platform/backend.h"

#include "platform/sdl/data_files.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace plat::sdl::audio {

namespace {

// Every sound is converted to this once, when first loaded. The device is opened with no
// changes allowed, so SDL adapts it to the hardware and reopening never changes it.
constexpr int kRate = 44100;
constexpr SDL_AudioFormat kFormat = AUDIO_S16SYS;
constexpr Uint8 kChannels = 1;
constexpr Uint16 kSamples = 1024;

// Silent buffers handed over after a cue ends before the device may close, so that the
// cue's tail has left the device's own buffer.
constexpr int kTailBuffers = 2;

struct Sound {
    bool playable = false;
    std::vector<Uint8> samples;
};

// Shared with the audio thread; guarded by SDL_LockAudioDevice.
struct Voice {
    const Uint8* data = nullptr;
    size_t length = 0;
    size_t position = 0;
    int tailBuffers = 0;  // silent buffers still to go before telling the main thread
};

// By the name the game gives; looked up without building a key, so a repeated cue
// allocates nothing.
std::map<std::u16string, Sound, std::less<>> sounds;
SDL_AudioDeviceID device = 0;
bool unavailable = false;
Uint32 finishedEvent = 0;
Voice voice;

void Mix(void*, Uint8* out, int length) {
    size_t wanted = static_cast<size_t>(length);
    size_t n = 0;
    if (voice.data != nullptr) {
        n = std::min(wanted, voice.length - voice.position);
        std::memcpy(out, voice.data + voice.position, n);
        voice.position += n;
        if (voice.position == voice.length) {
            voice.data = nullptr;
            voice.tailBuffers = kTailBuffers;
        }
    } else if (voice.tailBuffers > 0 && --voice.tailBuffers == 0) {
        SDL_Event event{};
        event.type = finishedEvent;
        SDL_PushEvent(&event);
    }
    std::memset(out + n, 0, wanted - n);  // signed 16-bit silence is zero
}

const Sound& Load(std::string_view folder, std::u16string_view name) {
    auto found = sounds.find(name);
    if (found != sounds.end()) {
        return found->second;
    }
    Sound& sound = sounds[std::u16string(name)];
    const std::string path = FileIn(folder, name);
    SDL_AudioSpec fileFormat{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &fileFormat, &data, &length) == nullptr) {
        return sound;
    }
    SDL_AudioCVT cvt{};
    int built = SDL_BuildAudioCVT(&cvt, fileFormat.format, fileFormat.channels,
                                  fileFormat.freq, kFormat, kChannels, kRate);
    if (built >= 0 && length > 0) {
        sound.samples.resize(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
        std::memcpy(sound.samples.data(), data, length);
        cvt.buf = sound.samples.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) == 0) {
            sound.samples.resize(static_cast<size_t>(cvt.len_cvt));
            sound.samples.shrink_to_fit();
            sound.playable = !sound.samples.empty();
        }
    }
    SDL_FreeWAV(data);
    if (!sound.playable) {
        sound.samples.clear();
    }
    return sound;
}

bool OpenDevice() {
    if (device != 0) {
        return true;
    }
    if (unavailable) {
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = kFormat;
        want.channels = kChannels;
        want.samples = kSamples;
        want.callback = Mix;
        device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    }
    if (device == 0) {
        // The game goes on in silence.
        std::fprintf(stderr, "korvane: no sound: %s\n", SDL_GetError());
        unavailable = true;
        return false;
    }
    if (finishedEvent == 0) {
        finishedEvent = SDL_RegisterEvents(1);
    }
    return true;
}

void CloseDevice() {
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        device = 0;
        voice = Voice{};
    }
}

}  // namespace

bool Play(std::string_view folder, std::u16string_view name) {
    if (PlainFileName(name).empty()) {
        return false;
    }
    const Sound& sound = Load(folder, name);
    if (!sound.playable || !OpenDevice()) {
        return false;
    }
    SDL_LockAudioDevice(device);
    voice = Voice{sound.samples.data(), sound.samples.size(), 0, 0};
    SDL_UnlockAudioDevice(device);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

uint32_t FinishedEvent() { return finishedEvent; }

void OnFinished() {
    if (device == 0) {
        return;
    }
    SDL_LockAudioDevice(device);
    bool idle = voice.data == nullptr && voice.tailBuffers == 0;
    SDL_UnlockAudioDevice(device);
    if (idle) {
        CloseDevice();
    }
}

bool DeviceOpen() { return device != 0; }

void Shutdown() {
    CloseDevice();
    sounds.clear();
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    unavailable = false;
}

}  // namespace plat::sdl::audio

// Every sound is computed from fixed numbers (noise comes from a seeded generator), so every
// build and every machine makes the same samples. All are 16-bit mono PCM at 22050 Hz, scaled
// to peak at half of full scale (about -6 dBFS), and start and end at silence so that none of
// them clicks.
#include "resources/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <numbers>

namespace korvane {

namespace {

constexpr int kRate = kSoundRate;
constexpr double kPeak = 0.5;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;

Samples Silence(double seconds) { return Samples(static_cast<size_t>(seconds * kRate), 0.0); }

double Time(size_t n) { return static_cast<double>(n) / kRate; }

// xorshift32: the noise is part of the sound, so it must not change between builds.
struct Noise {
    uint32_t state;
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

// A sine whose frequency follows a curve over time; the phase is integrated so that a
// sweep stays smooth.
void AddSweep(Samples& out, double start, double seconds, const std::function<double(double)>& hz,
              const std::function<double(double)>& envelope) {
    size_t first = static_cast<size_t>(start * kRate);
    size_t count = static_cast<size_t>(seconds * kRate);
    double phase = 0.0;
    for (size_t n = 0; n < count && first + n < out.size(); ++n) {
        double t = Time(n);
        out[first + n] += std::sin(phase) * envelope(t);
        phase += kTwoPi * hz(t) / kRate;
    }
}

// A struck tone with a few harmonics: each harmonic decays faster than the one below it.
void AddNote(Samples& out, double start, double seconds, double hz, double decay,
             std::initializer_list<double> harmonics) {
    size_t first = static_cast<size_t>(start * kRate);
    size_t count = static_cast<size_t>(seconds * kRate);
    for (size_t n = 0; n < count && first + n < out.size(); ++n) {
        double t = Time(n);
        double attack = std::min(1.0, t / 0.006);
        double release = std::min(1.0, (seconds - t) / 0.03);
        double value = 0.0;
        int k = 1;
        for (double weight : harmonics) {
            value += weight * std::sin(kTwoPi * hz * k * t) * std::exp(-t * decay * k);
            ++k;
        }
        out[first + n] += value * attack * std::max(0.0, release);
    }
}

// Scales to the common peak and fades the very ends, so every file starts and stops at zero.
Samples Finish(Samples s) {
    double peak = 0.0;
    for (double v : s) {
        peak = std::max(peak, std::abs(v));
    }
    if (peak > 0.0) {
        for (double& v : s) {
            v *= kPeak / peak;
        }
    }
    size_t fade = std::min(s.size() / 2, static_cast<size_t>(0.004 * kRate));
    for (size_t n = 0; n < fade; ++n) {
        double g = static_cast<double>(n) / static_cast<double>(fade);
        s[n] *= g;
        s[s.size() - 1 - n] *= g;
    }
    return s;
}

// A small bubble giving way: a short rising bloop with a breath of noise at its start.
Samples Pop() {
    Samples s = Silence(0.11);
    AddSweep(s, 0.0, 0.11, [](double t) { return 450.0 * std::exp(t * 9.0); },
             [](double t) { return std::min(1.0, t / 0.003) * std::exp(-t * 38.0); });
    Noise noise{0x2545F491u};
    for (size_t n = 0; n < static_cast<size_t>(0.006 * kRate); ++n) {
        s[n] += 0.35 * noise.Next() * (1.0 - Time(n) / 0.006);
    }
    return Finish(s);
}

// A big group: a whoop that rises, then a deeper, fuller pop.
Samples WooPop() {
    Samples s = Silence(0.31);
    AddSweep(s, 0.0, 0.2, [](double t) { return 220.0 + 650.0 * (t / 0.2) * (t / 0.2); },
             [](double t) {
                 double swell = std::sin(std::numbers::pi * t / 0.2);
                 return 0.55 * swell * swell;
             });
    AddSweep(s, 0.17, 0.14, [](double t) { return 300.0 * std::exp(t * 8.0); },
             [](double t) { return std::min(1.0, t / 0.003) * std::exp(-t * 26.0); });
    AddSweep(s, 0.17, 0.14, [](double t) { return 600.0 * std::exp(t * 8.0); },
             [](double t) { return 0.3 * std::min(1.0, t / 0.003) * std::exp(-t * 40.0); });
    Noise noise{0x9E3779B9u};
    size_t first = static_cast<size_t>(0.17 * kRate);
    for (size_t n = 0; n < static_cast<size_t>(0.008 * kRate); ++n) {
        s[first + n] += 0.4 * noise.Next() * (1.0 - Time(n) / 0.008);
    }
    return Finish(s);
}

// Game over: three soft notes stepping down.
Samples End() {
    Samples s = Silence(0.72);
    AddNote(s, 0.00, 0.24, 784.0, 6.0, {1.0, 0.25, 0.08});
    AddNote(s, 0.22, 0.24, 659.3, 6.0, {1.0, 0.25, 0.08});
    AddNote(s, 0.44, 0.28, 523.3, 4.0, {1.0, 0.25, 0.08});
    return Finish(s);
}

// A new high score: a bright arpeggio climbing to a held top note.
Samples HighScore() {
    Samples s = Silence(0.8);
    const double notes[] = {523.3, 659.3, 784.0, 1046.5};
    for (int k = 0; k < 3; ++k) {
        AddNote(s, 0.12 * k, 0.2, notes[k], 7.0, {1.0, 0.45, 0.25, 0.1});
    }
    AddNote(s, 0.36, 0.44, notes[3], 3.5, {1.0, 0.45, 0.25, 0.1});
    AddNote(s, 0.36, 0.44, notes[3] * 1.5, 5.0, {0.25});
    return Finish(s);
}

// Undo: a quick swish that swells in and stops, as if a pop were played backwards.
Samples Undo() {
    Samples s = Silence(0.2);
    Noise noise{0x1234567u};
    double low = 0.0;
    double band = 0.0;
    for (size_t n = 0; n < s.size(); ++n) {
        double t = Time(n);
        double centre = 3200.0 * std::exp(-t * 7.0);
        double f = 2.0 * std::sin(std::numbers::pi * centre / kRate);
        double high = noise.Next() - low - 0.5 * band;
        band += f * high;
        low += f * band;
        double swell = std::pow(t / 0.2, 2.5);
        double stop = std::min(1.0, (0.2 - t) / 0.02);
        s[n] = band * swell * stop;
    }
    return Finish(s);
}

// The platform's own sound for a missing file: a short, plain chime.
Samples Chime() {
    Samples s = Silence(0.4);
    AddNote(s, 0.0, 0.4, 880.0, 7.0, {1.0, 0.2});
    AddNote(s, 0.0, 0.4, 880.0 * 2.76, 12.0, {0.15});
    return Finish(s);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (; *tag != '\0'; ++tag) {
        out.push_back(static_cast<uint8_t>(*tag));
    }
}

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) {
        out.push_back(static_cast<uint8_t>(value >> (8 * k)));
    }
}

}  // namespace

std::vector<int16_t> SoundSamples(const char* name) {
    const struct {
        const char* name;
        Samples (*make)();
    } sounds[] = {
        {"kvrn_pop.wav", Pop},      {"kvrn_woopop.wav", WooPop},
        {"kvrn_end.wav", End},      {"kvrn_highscore.wav", HighScore},
        {"kvrn_undo.wav", Undo},    {"default.wav", Chime},
    };
    static_assert(std::size(sounds) == kSoundFileNames.size());
    for (const auto& sound : sounds) {
        if (std::strcmp(sound.name, name) != 0) continue;
        const Samples s = sound.make();
        std::vector<int16_t> samples;
        samples.reserve(s.size());
        for (double v : s) {
            samples.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)));
        }
        return samples;
    }
    return {};
}

std::vector<uint8_t> WavFile(const std::vector<int16_t>& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    PutLe(out, 36 + dataBytes, 4);
    PutTag(out, "WAVEfmt ");
    PutLe(out, 16, 4);         // fmt chunk size
    PutLe(out, 1, 2);          // PCM
    PutLe(out, 1, 2);          // mono
    PutLe(out, kRate, 4);      // sample rate
    PutLe(out, kRate * 2, 4);  // bytes a second
    PutLe(out, 2, 2);          // bytes a frame
    PutLe(out, 16, 2);         // bits a sample
    PutTag(out, "data");
    PutLe(out, dataBytes, 4);
    for (int16_t v : samples) {
        PutLe(out, static_cast<uint16_t>(v), 2);
    }
    return out;
}

}  // namespace korvane

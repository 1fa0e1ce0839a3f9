#pragma once
// The synthesiser's building blocks: buffers of float samples at 44.1 kHz, a seeded noise
// source, filters, a reverb and the voices the game's sounds are made of. Everything is
// deterministic: the same build makes the same files.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Mono samples; writes past the end grow the buffer.
struct Buffer {
    std::vector<float> s;
    Buffer() = default;
    explicit Buffer(double seconds) : s(static_cast<size_t>(seconds * kRate), 0.f) {}
    size_t Size() const { return s.size(); }
    double Seconds() const { return static_cast<double>(s.size()) / kRate; }
    void Add(size_t i, float v) {
        if (i >= s.size()) s.resize(i + 1, 0.f);
        s[i] += v;
    }
    // Mixes other in at `at` seconds.
    void Mix(const Buffer& other, double at, float gain = 1.f);
};

struct Stereo {
    Buffer left, right;
};

class Rng {
public:
    explicit Rng(uint64_t seed) : m_X(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t Next() {
        m_X ^= m_X << 13;
        m_X ^= m_X >> 7;
        m_X ^= m_X << 17;
        return m_X;
    }
    // 0..1 and -1..1.
    double Uni() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
    double Bi() { return Uni() * 2 - 1; }

private:
    uint64_t m_X;
};

// RBJ biquad; coefficients can change per sample for sweeps.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass };
    Biquad(Kind kind, double freq, double q) : m_Kind(kind) { Set(freq, q); }
    void Set(double freq, double q);
    float Process(float x);

private:
    Kind m_Kind;
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
};

// A small stereo room (parallel damped combs into allpasses, spread left and right).
Stereo Reverb(const Buffer& dry, double roomSize, double damping, float wet, double tailSeconds);

double MidiToHz(double midi);
// "C4", "F#5", "Bb3" → MIDI number; -1 for anything else.
int NoteToMidi(const std::string& name);

// Envelope: linear attack, then exponential decay with time constant `decay` seconds.
inline double Env(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// [SECTION] Voices. Each adds into out at t0 seconds; amp is the peak level.

// A sine gliding exponentially from f0 to f1 over the note, with Env(attack, decay).
void Sine(Buffer& out, double t0, double seconds, double f0, double f1, double amp, double attack, double decay);
// A soft square-ish tone (odd harmonics falling fast), the classic coin timbre.
void Chip(Buffer& out, double t0, double seconds, double freq, double amp, double decay);
// FM bell: carrier freq, modulator freq x ratio, brightness falling with the note.
void Bell(Buffer& out, double t0, double freq, double amp, double decay, double ratio = 3.5, double index = 2.0);
// Plucked string (Karplus-Strong); brightness 0..1.
void Pluck(Buffer& out, double t0, double freq, double amp, double seconds, double brightness, uint64_t seed);
// Wooden bar: fundamental with its fourth and tenth partials dying quickly.
void Marimba(Buffer& out, double t0, double freq, double amp, double decay = 0.45);
// Ceramic or glass clink: inharmonic partials of base.
void Clink(Buffer& out, double t0, double base, double amp, double decay);
// Filtered noise burst with Env(attack, decay); the filter centre glides from f0 to f1.
void Noise(Buffer& out, double t0, double seconds, Biquad::Kind kind, double f0, double f1, double q, double amp,
           double attack, double decay, Rng& rng);
// Low body thump (a sine falling from f0 to f1).
void Thump(Buffer& out, double t0, double f0, double f1, double amp, double decay);
// A cat's meow: a voiced source with a rising then falling pitch through vowel formants that
// open ("m"), widen ("e-a") and round ("ow"). size 1 is a grown cat; smaller is a kitten.
void Meow(Buffer& out, double t0, double seconds, double startHz, double peakHz, double endHz, double amp, double size,
          Rng& rng);

// [SECTION] Finishing.
void FadeEdges(Buffer& b, double inSeconds, double outSeconds);
void Normalize(Buffer& b, double peak);
void Normalize(Stereo& b, double peak);
// Folds everything past loopSeconds back onto the start, so the file loops without a seam.
void WrapLoop(Buffer& b, double loopSeconds);
// Cuts the silence after the last sound above -60 dB (a short tail of it stays).
void TrimSilence(Buffer& b);
// Ends the buffer at `seconds`.
void Trim(Buffer& b, double seconds);

} // namespace synth

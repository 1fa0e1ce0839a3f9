/*
 * Builds sound effects by arithmetic alone: voices compute tones or noise sample by sample and
 * hand them to a buffer, and later steps mix, filter, echo, level and cut that buffer. The voices
 * share one pattern: a start time and a length become sample counts, then a loop derives each
 * value from the time since the start. Biquad and the delay lines carry state from one sample to
 * the next, so their input has to arrive in order. Levelling and trimming measure the whole
 * buffer, so they belong after the voices are in.
 */
#include "Dsp.h"

#include <algorithm>
#include <array>

namespace synth {

namespace {
// A few milliseconds of fade before a voice's window ends, so no voice ever stops with a click.
double Release(double t, double seconds) {
    // The fade takes at most a quarter of the voice: 15 ms for a one-second voice, but 5 ms for
    // one of 20 ms.
    return std::clamp((seconds - t) / std::min(0.015, seconds / 4), 0.0, 1.0);
}
} // namespace

// A negative start time is moved to 0, and the buffer grows with silence when the other one
// reaches past its end.
void Buffer::Mix(const Buffer& other, double at, float gain) {
    size_t start = static_cast<size_t>(std::max(0.0, at) * kRate);
    if (start + other.s.size() > s.size()) s.resize(start + other.s.size(), 0.f);
    for (size_t i = 0; i < other.s.size(); ++i) s[start + i] += other.s[i] * gain;
}

// Replaces the coefficients only and leaves z1 and z2 alone, so a running filter can be swept
// without restarting it. q divides, so it must not be 0.
void Biquad::Set(double freq, double q) {
    // Stays below half the sample rate, where sin(w) would reach 0 and the filter would
    // degenerate.
    freq = std::clamp(freq, 10.0, kRate * 0.45);
    const double w = 2 * kPi * freq / kRate;
    const double cw = std::cos(w), sw = std::sin(w);
    const double alpha = sw / (2 * q);
    double nb0, nb1, nb2;
    switch (m_Kind) {
    case Kind::LowPass:
        nb0 = (1 - cw) / 2;
        nb1 = 1 - cw;
        nb2 = (1 - cw) / 2;
        break;
    case Kind::HighPass:
        nb0 = (1 + cw) / 2;
        nb1 = -(1 + cw);
        nb2 = (1 + cw) / 2;
        break;
    case Kind::BandPass:
    default:
        nb0 = alpha;
        nb1 = 0;
        nb2 = -alpha;
        break;
    }
    // Dividing everything by a0 makes the leading feedback coefficient 1, so Process needs no
    // division.
    const double a0 = 1 + alpha;
    b0 = nb0 / a0;
    b1 = nb1 / a0;
    b2 = nb2 / a0;
    a1 = -2 * cw / a0;
    a2 = (1 - alpha) / a0;
}

// z1 and z2 hold the sums already owed to the next two outputs. z1 must be updated first, because
// it needs the old z2.
float Biquad::Process(float x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return static_cast<float>(y);
}

namespace {
// A feedback delay: what leaves the line re-enters it through a one-pole low-pass, so high
// frequencies die sooner than low ones. A larger damp darkens the echoes faster. The line must not
// be empty, since its size is a divisor.
struct Comb {
    std::vector<float> line;
    size_t pos = 0;
    float store = 0;
    float Process(float x, float feedback, float damp) {
        float y = line[pos];
        store = y * (1 - damp) + store * damp;
        line[pos] = x + store * feedback;
        pos = (pos + 1) % line.size();
        return y;
    }
};
// Smears the combs' separate echoes into a denser tail. The delay is the line's length, as the old
// value is read before it is overwritten.
struct AllPass {
    std::vector<float> line;
    size_t pos = 0;
    float Process(float x) {
        float b = line[pos];
        line[pos] = x + b * 0.5f;
        pos = (pos + 1) % line.size();
        return b - x;
    }
};
} // namespace

// Runs the mono input through four parallel combs, then two all-passes in series, once per side.
// The result is longer than the input by tailSeconds, and wet scales only the echoes, never the
// direct sound.
Stereo Reverb(const Buffer& dry, double roomSize, double damping, float wet, double tailSeconds) {
    static constexpr std::array<int, 4> kCombs = {1116, 1188, 1277, 1356};
    static constexpr std::array<int, 2> kAllPasses = {556, 441};
    const size_t n = dry.Size() + static_cast<size_t>(tailSeconds * kRate);
    Stereo out;
    out.left.s.assign(n, 0.f);
    out.right.s.assign(n, 0.f);
    for (int side = 0; side < 2; ++side) {
        // The right side's delays are 23 samples longer, so the two tails differ and the mono
        // source sounds wide.
        const int spread = side * 23;
        std::vector<Comb> combs;
        for (int d : kCombs) combs.push_back({std::vector<float>(static_cast<size_t>(d + spread), 0.f)});
        std::vector<AllPass> passes;
        for (int d : kAllPasses) passes.push_back({std::vector<float>(static_cast<size_t>(d + spread), 0.f)});
        Buffer& o = side == 0 ? out.left : out.right;
        // Must stay below 1 or the echoes would grow: a roomSize of 0.5 gives 0.84 and 1 gives
        // 0.98.
        const float feedback = static_cast<float>(0.7 + 0.28 * roomSize);
        for (size_t i = 0; i < n; ++i) {
            const float x = i < dry.Size() ? dry.s[i] : 0.f;
            float acc = 0;
            for (auto& c : combs) acc += c.Process(x * 0.015f, feedback, static_cast<float>(damping));
            for (auto& p : passes) acc = p.Process(acc);
            o.s[i] = x + acc * wet * 4.f;
        }
    }
    return out;
}

// Note 69 is 440 Hz and 12 steps double it, so 81 gives 880 Hz.
double MidiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Reads a capital letter, an optional # or b, and one octave digit from 0 to 8; anything after the
// digit is ignored. "A4" gives 5 * 12 + 9 = 69. The lowest result, "Cb0", is 11, so -1 can't be
// mistaken for a note.
int NoteToMidi(const std::string& name) {
    if (name.size() < 2) return -1;
    static const int kSteps[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    char letter = name[0];
    if (letter < 'A' || letter > 'G') return -1;
    int semitone = kSteps[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    if (i >= name.size() || name[i] < '0' || name[i] > '8') return -1;
    int octave = name[i] - '0';
    // The octave belongs to the letter, before the sharp or flat: "Cb4" is 60 - 1 = 59, the same
    // key as "B3".
    return (octave + 1) * 12 + semitone;
}

void Sine(Buffer& out, double t0, double seconds, double f0, double f1, double amp, double attack, double decay) {
    const size_t start = static_cast<size_t>(t0 * kRate);
    const size_t n = static_cast<size_t>(seconds * kRate);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Glides by equal ratios in equal times: from 200 to 50 Hz, the middle is 100 Hz. Both
        // ends must be above 0.
        const double f = f0 * std::pow(f1 / f0, t / seconds);
        // The phase is summed step by step because the frequency moves; sin(2 * pi * f * t) would
        // bend the pitch wrongly.
        phase += 2 * kPi * f / kRate;
        out.Add(start + i, static_cast<float>(std::sin(phase) * amp * Env(t, attack, decay) * Release(t, seconds)));
    }
}

void Chip(Buffer& out, double t0, double seconds, double freq, double amp, double decay) {
    const size_t start = static_cast<size_t>(t0 * kRate);
    const size_t n = static_cast<size_t>(seconds * kRate);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double p = 2 * kPi * freq * t;
        // The third and fifth harmonics fade within tens of milliseconds, so the note starts
        // bright and settles into a plain sine.
        const double v =
            std::sin(p) + 0.28 * std::sin(3 * p) * std::exp(-t / 0.05) + 0.12 * std::sin(5 * p) * std::exp(-t / 0.03);
        out.Add(start + i, static_cast<float>(v * amp * Env(t, 0.002, decay) * Release(t, seconds)));
    }
}

void Bell(Buffer& out, double t0, double freq, double amp, double decay, double ratio, double index) {
    const size_t start = static_cast<size_t>(t0 * kRate);
    const size_t n = static_cast<size_t>(decay * 6 * kRate);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Frequency modulation whose depth starts at index and falls faster than decay, so the
        // overtones thin out before the note ends.
        const double mod = index * std::exp(-t / (decay * 0.4)) * std::sin(2 * kPi * freq * ratio * t);
        const double v = std::sin(2 * kPi * freq * t + mod);
        out.Add(start + i, static_cast<float>(v * amp * Env(t, 0.002, decay)));
    }
}

// A plucked string: a noise burst one period long circulates in a delay line and is averaged on
// each pass, which wears down the high harmonics first. The same seed gives the same pluck.
void Pluck(Buffer& out, double t0, double freq, double amp, double seconds, double brightness, uint64_t seed) {
    const size_t start = static_cast<size_t>(t0 * kRate);
    // Whole samples only, so high notes are tuned more coarsely; at least 2 keeps the line usable.
    const size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / freq));
    std::vector<float> line(period);
    Rng rng(seed);
    // A softened noise burst: the pluck's brightness.
    float last = 0;
    for (auto& v : line) {
        float x = static_cast<float>(rng.Bi());
        last = static_cast<float>(last + (x - last) * (0.25 + 0.75 * brightness));
        v = last;
    }
    const size_t n = static_cast<size_t>(seconds * kRate);
    size_t pos = 0;
    float prev = 0;
    // Two samples are summed, so this must stay below 0.5 for the string to die away. Brightness
    // from 0 to 1 gives 0.4985 to 0.4998, the brighter string ringing longer.
    const float loss = static_cast<float>(0.4985 + 0.0013 * brightness);
    for (size_t i = 0; i < n; ++i) {
        float y = line[pos];
        float next = (y + prev) * loss;
        prev = y;
        line[pos] = next;
        pos = (pos + 1) % period;
        const double t = static_cast<double>(i) / kRate;
        const double fade = t > seconds - 0.05 ? (seconds - t) / 0.05 : 1.0;
        out.Add(start + i, static_cast<float>(y * amp * fade * std::min(1.0, t / 0.002)));
    }
}

void Marimba(Buffer& out, double t0, double freq, double amp, double decay) {
    const size_t start = static_cast<size_t>(t0 * kRate);
    // After six decay times the fundamental is down to about 0.25%, so the end needs no extra
    // fade.
    const size_t n = static_cast<size_t>(decay * 6 * kRate);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double p = 2 * kPi * freq * t;
        const double v = std::sin(p) * std::exp(-t / decay) + 0.3 * std::sin(4 * p) * std::exp(-t / (decay * 0.18)) +
                         0.08 * std::sin(10 * p) * std::exp(-t / (decay * 0.05));
        out.Add(start + i, static_cast<float>(v * amp * std::min(1.0, t / 0.0015)));
    }
}

void Clink(Buffer& out, double t0, double base, double amp, double decay) {
    // Ratios that aren't whole numbers make it sound like glass or metal rather than a note: a
    // base of 1000 Hz adds 2760, 5400 and 8930 Hz, each quieter and shorter than the one below.
    static constexpr double kRatios[] = {1.0, 2.76, 5.40, 8.93};
    static constexpr double kLevels[] = {1.0, 0.55, 0.3, 0.15};
    static constexpr double kDecays[] = {1.0, 0.6, 0.35, 0.2};
    for (int k = 0; k < 4; ++k)
        Sine(out, t0, decay * 6 * kDecays[k], base * kRatios[k], base * kRatios[k] * 0.998, amp * kLevels[k], 0.0008,
             decay * kDecays[k]);
}

// Draws one random number per sample from the caller's generator, so changing the length also
// changes whatever is drawn from it afterwards.
void Noise(Buffer& out, double t0, double seconds, Biquad::Kind kind, double f0, double f1, double q, double amp,
           double attack, double decay, Rng& rng) {
    const size_t start = static_cast<size_t>(t0 * kRate);
    const size_t n = static_cast<size_t>(seconds * kRate);
    Biquad filter(kind, f0, q);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Retuning every 32 samples saves the costly trigonometry and is still fine enough for a
        // smooth sweep.
        if (i % 32 == 0) filter.Set(f0 * std::pow(f1 / f0, t / seconds), q);
        const float x = filter.Process(static_cast<float>(rng.Bi()));
        out.Add(start + i, static_cast<float>(x * amp * Env(t, attack, decay) * Release(t, seconds)));
    }
}

void Thump(Buffer& out, double t0, double f0, double f1, double amp, double decay) {
    Sine(out, t0, decay * 5, f0, f1, amp, 0.002, decay);
}

// Source and filter, as in a throat: a buzz of harmonics at the moving pitch passes through three
// band-passes that glide between mouth shapes.
void Meow(Buffer& out, double t0, double seconds, double startHz, double peakHz, double endHz, double amp, double size,
          Rng& rng) {
    const size_t start = static_cast<size_t>(t0 * kRate);
    const size_t n = static_cast<size_t>(seconds * kRate);
    // Formants (F1, F2, F3) through the call: closed "m", open "e-a", rounded "ow".
    struct Shape {
        double f1, f2, f3;
    };
    const Shape shapes[] = {{300, 1600, 2700}, {850, 1900, 2900}, {750, 1300, 2600}, {420, 900, 2400}};
    // A larger size lowers the formants but not the pitch: size 2 multiplies them by about 0.78.
    const double scale = 1.0 / std::pow(size, 0.35);
    Biquad bp1(Biquad::Kind::BandPass, 500, 6), bp2(Biquad::Kind::BandPass, 1500, 8),
        bp3(Biquad::Kind::BandPass, 2600, 10);
    Biquad smooth(Biquad::Kind::LowPass, 5000, 0.7);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / static_cast<double>(n); // 0..1 through the call
        // Pitch: up quickly to the peak, then a long fall, with a little vibrato.
        double pitch = u < 0.3 ? startHz + (peakHz - startHz) * std::sin(u / 0.3 * kPi / 2)
                               : peakHz + (endHz - peakHz) * std::pow((u - 0.3) / 0.7, 1.3);
        pitch *= 1 + 0.018 * std::sin(2 * kPi * 5.5 * u * seconds) * std::min(1.0, u * 4);
        phase += 2 * kPi * pitch / kRate;
        // Voiced source: harmonics falling off, kept under 6 kHz.
        double src = 0;
        // At a pitch of 600 Hz the limit stops at the ninth harmonic.
        for (int h = 1; h <= 14 && h * pitch < 6000; ++h) src += std::sin(h * phase) / std::pow(h, 1.2);
        src += rng.Bi() * 0.08; // breath
        if (i % 32 == 0) {
            double x = u * 3;
            // Capped at 2 so that shape k + 1 exists. Halfway through, x is 1.5, so k is 1 and the
            // first formant is midway between 850 and 750.
            int k = std::min(2, static_cast<int>(x));
            double f = x - k;
            f = f * f * (3 - 2 * f);
            auto mix = [&](double a, double b) { return (a + (b - a) * f) * scale; };
            bp1.Set(mix(shapes[k].f1, shapes[k + 1].f1), 5);
            bp2.Set(mix(shapes[k].f2, shapes[k + 1].f2), 7);
            bp3.Set(mix(shapes[k].f3, shapes[k + 1].f3), 9);
        }
        const float s = static_cast<float>(src);
        double v = bp1.Process(s) * 1.0 + bp2.Process(s) * 0.7 + bp3.Process(s) * 0.3;
        v = smooth.Process(static_cast<float>(v));
        // Rises over the first 12% and falls over the last 30%, relative to the call's length.
        const double env = std::min(1.0, u / 0.12) * (u > 0.7 ? std::pow((1 - u) / 0.3, 1.5) : 1.0);
        out.Add(start + i, static_cast<float>(v * amp * env));
    }
}

// The first and last samples become exactly 0. In a buffer shorter than both fades together, they
// overlap and multiply.
void FadeEdges(Buffer& b, double inSeconds, double outSeconds) {
    const size_t in = static_cast<size_t>(inSeconds * kRate);
    const size_t outN = static_cast<size_t>(outSeconds * kRate);
    for (size_t i = 0; i < in && i < b.Size(); ++i) b.s[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < outN && i < b.Size(); ++i)
        b.s[b.Size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(outN);
}

namespace {
float Peak(const Buffer& b) {
    float p = 0;
    for (float v : b.s) p = std::max(p, std::fabs(v));
    return p;
}
} // namespace

void Normalize(Buffer& b, double peak) {
    const float p = Peak(b);
    // Silent or empty buffers stay as they are, since there is no peak to divide by.
    if (p <= 0) return;
    const float g = static_cast<float>(peak / p);
    for (float& v : b.s) v *= g;
}

void Normalize(Stereo& b, double peak) {
    // One gain from the louder side keeps the left-right balance.
    const float p = std::max(Peak(b.left), Peak(b.right));
    if (p <= 0) return;
    const float g = static_cast<float>(peak / p);
    for (float& v : b.left.s) v *= g;
    for (float& v : b.right.s) v *= g;
}

// Folds whatever rings past the loop's end back onto its start, so a tail carries over the seam. A
// shorter buffer is padded instead. The loop must last at least one sample.
void WrapLoop(Buffer& b, double loopSeconds) {
    const size_t loop = static_cast<size_t>(loopSeconds * kRate);
    if (b.Size() <= loop) {
        b.s.resize(loop, 0.f);
        return;
    }
    // The remainder also handles tails longer than the loop: with a loop of 100 samples, sample
    // 250 is added to sample 50.
    for (size_t i = loop; i < b.Size(); ++i) b.s[i % loop] += b.s[i];
    b.s.resize(loop);
}

// Cuts the end once it stays below a thousandth of the peak; the start is untouched, so timing is
// kept.
void TrimSilence(Buffer& b) {
    const float peak = Peak(b);
    if (peak <= 0) return;
    size_t last = b.Size();
    while (last > 0 && std::fabs(b.s[last - 1]) < peak * 0.001f) --last;
    // Keeps up to 20 ms beyond the last audible sample, without ever lengthening the buffer.
    b.s.resize(std::min(b.Size(), last + static_cast<size_t>(0.02 * kRate)));
}

// Sets the exact length, padding with silence or cutting abruptly; a cut through sound needs
// FadeEdges afterwards to avoid a click.
void Trim(Buffer& b, double seconds) {
    b.s.resize(static_cast<size_t>(seconds * kRate), 0.f);
}

} // namespace synth

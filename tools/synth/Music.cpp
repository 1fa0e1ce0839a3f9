// The background tunes: sixteen bars each on a pentatonic tune over a bouncy bass, marimba
// arpeggios, a soft pad and light percussion, in stereo with a little room. Each is rendered
// with its tail and the tail folded back onto the start, so the file loops without a seam.
#include <sstream>
#include <stdexcept>

#include "Sounds.h"

namespace synth {

namespace {

// Renders one of three looping tunes from a short text score. MakeTune parses the melody into
// notes timed in beats and draws the lead, then walks the sixteen bars adding arpeggio, pad, bass,
// drums and shaker, each into its own mono stem. The stems are panned into stereo, given reverb,
// folded at the loop point and normalised, in that order. A note or chord name that can't be read,
// or a melody of the wrong length, throws out of MakeTune.
enum class Lead { Pluck, Marimba, Piano };

struct Tune {
    double bpm;
    const char* chords[16];
    // Notes as "E5/2" (name and octave, length in eighths), "-/2" a rest; "|" between bars.
    const char* melody;
    Lead lead;
    // When false, MakeTune also leaves out the offbeat arpeggio notes and the bass pickup, not
    // just drum hits.
    bool busyDrums;
};

// Game_Music: playful, in G. BGM1: the table's main tune, in C. BGM2: calmer, in F.
const Tune kTunes[3] = {
    {112,
     {"G", "Em", "C", "D", "G", "Em", "Am", "D", "C", "D", "Bm", "Em", "C", "D", "G", "G"},
     "B4/1 D5/1 G5/2 E5/2 D5/2 | E5/2 G5/2 B4/4 | A4/2 B4/2 D5/2 E5/2 | D5/4 A4/2 -/2 |"
     "B4/1 D5/1 G5/2 A5/2 B5/2 | G5/2 E5/2 D5/2 B4/2 | A4/2 B4/2 D5/2 E5/2 | D5/6 -/2 |"
     "E5/2 G5/2 A5/2 G5/2 | A5/2 B5/2 A5/2 D5/2 | B4/2 D5/2 B4/2 A4/2 | G4/2 A4/2 B4/4 |"
     "E5/2 D5/2 E5/2 G5/2 | A5/2 B5/2 D6/4 | B5/3 A5/1 G5/2 E5/2 | G5/6 -/2",
     Lead::Marimba,
     true},
    {100,
     {"C", "Am", "F", "G", "C", "Am", "Dm", "G", "F", "G", "Em", "Am", "F", "G", "C", "C"},
     "E5/2 G5/2 A5/2 G5/2 | E5/3 D5/1 C5/4 | D5/2 E5/2 G5/2 A5/2 | G5/6 -/2 |"
     "E5/2 G5/2 C6/2 A5/2 | G5/3 E5/1 D5/2 C5/2 | D5/2 E5/2 D5/2 A4/2 | D5/6 -/2 |"
     "A5/2 C6/2 A5/2 G5/2 | G5/2 A5/2 G5/2 E5/2 | E5/2 G5/2 E5/2 D5/2 | C5/2 D5/2 E5/4 |"
     "A5/2 G5/2 E5/2 G5/2 | A5/2 C6/2 D6/4 | C6/3 A5/1 G5/2 E5/2 | C5/6 -/2",
     Lead::Pluck,
     true},
    {84,
     {"F", "Dm", "Bb", "C", "F", "Dm", "Gm", "C", "Bb", "C", "Am", "Dm", "Gm", "C", "F", "F"},
     "A4/4 C5/2 D5/2 | F5/4 D5/4 | D5/2 C5/2 A4/2 C5/2 | G4/6 -/2 |"
     "A4/2 C5/2 F5/2 G5/2 | A5/4 F5/2 D5/2 | G5/2 F5/2 D5/2 C5/2 | C5/6 -/2 |"
     "D5/2 F5/2 G5/4 | G5/2 A5/2 G5/2 F5/2 | C5/4 A4/2 C5/2 | D5/6 -/2 |"
     "G4/2 A4/2 C5/2 D5/2 | F5/2 G5/2 A5/4 | G5/2 F5/2 D5/2 C5/2 | F5/6 -/2",
     Lead::Piano,
     false},
};

struct Chord {
    int root; // MIDI, octave 3
    bool minor;
};

// Strips a trailing "m" and reads the rest in octave 3: "Em" gives root 52, minor, while "Bb"
// stays major. An empty name leaves just "3", which is no note, so it throws.
Chord ParseChord(const std::string& name) {
    std::string root = name;
    bool minor = false;
    if (!root.empty() && root.back() == 'm') {
        minor = true;
        root.pop_back();
    }
    int midi = NoteToMidi(root + "3");
    if (midi < 0) throw std::runtime_error("bad chord '" + name + "'");
    return {midi, minor};
}

// Times are quarter-note beats from the start of the tune, independent of tempo; MakeTune turns
// them into seconds.
struct Note {
    double beat;
    double beats;
    int midi;
};

// Keeps a running beat, so each note starts where the previous note or rest ended.
std::vector<Note> ParseMelody(const std::string& text) {
    std::vector<Note> notes;
    std::string spaced = text;
    // The score's string pieces join as "-/2 |B4/1", with no space after the bar line, so turning
    // "|" into a space is what separates those two tokens.
    for (char& ch : spaced)
        if (ch == '|') ch = ' ';
    std::istringstream in(spaced);
    std::string token;
    double beat = 0;
    while (in >> token) {
        size_t slash = token.find('/');
        if (slash == std::string::npos) throw std::runtime_error("bad note '" + token + "'");
        // Eighths to beats: "E5/3" lasts 1.5 beats.
        const double beats = std::stod(token.substr(slash + 1)) / 2.0;
        const std::string name = token.substr(0, slash);
        if (name != "-") {
            int midi = NoteToMidi(name);
            if (midi < 0) throw std::runtime_error("bad note '" + token + "'");
            notes.push_back({beat, beats, midi});
        }
        beat += beats;
    }
    // Whole eighths are multiples of 0.5, exact in a double, so the comparison needs no tolerance.
    // Only the total is checked, not the length of each bar.
    if (beat != 64) throw std::runtime_error("a tune is 16 bars of 8 eighths");
    return notes;
}

// A sine with two weaker harmonics. The 0.3 s past the note's end is six release time constants,
// by which the release factor is down to about 0.0025.
void Bass(Buffer& out, double t0, double seconds, double freq, double amp) {
    const size_t start = static_cast<size_t>(t0 * kRate);
    const size_t n = static_cast<size_t>((seconds + 0.3) * kRate);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double p = 2 * kPi * freq * t;
        const double release = t > seconds ? std::exp(-(t - seconds) / 0.05) : 1.0;
        const double v = std::sin(p) + 0.25 * std::sin(2 * p) + 0.08 * std::sin(3 * p);
        out.Add(start + i, static_cast<float>(v * amp * Env(t, 0.006, 0.5) * release));
    }
}

// Two sines 0.3% apart beat slowly against each other, under 1 Hz at middle C. The fall after
// `seconds` overlaps the next bar's 0.35 s rise, so chords blend into one another.
void Pad(Buffer& out, double t0, double seconds, double freq, double amp) {
    const size_t start = static_cast<size_t>(t0 * kRate);
    const size_t n = static_cast<size_t>((seconds + 0.4) * kRate);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double rise = std::min(1.0, t / 0.35);
        const double fall = t > seconds ? std::exp(-(t - seconds) / 0.15) : 1.0;
        const double v = std::sin(2 * kPi * freq * t) + 0.5 * std::sin(2 * kPi * freq * 1.003 * t + 1.0);
        out.Add(start + i, static_cast<float>(v * amp * rise * fall));
    }
}

// A balance control: the near side keeps full gain and only the far side drops. Gain 0.9 with pan
// 0.35 gives left 0.585 and right 0.9.
void Pan(Stereo& mix, const Buffer& stem, float gain, float pan) {
    const float l = gain * std::min(1.f, 1 - pan), r = gain * std::min(1.f, 1 + pan);
    mix.left.Mix(stem, 0, l);
    mix.right.Mix(stem, 0, r);
}

} // namespace

// `which` indexes kTunes directly, so it must be 0, 1 or 2.
Sound MakeTune(int which) {
    const Tune& tune = kTunes[which];
    // Seconds per beat: at 100 bpm a beat is 0.6 s and the loop 38.4 s. The 3 s added to the total
    // hold the ringing that WrapLoop folds back.
    const double beat = 60.0 / tune.bpm;
    const double loop = 64 * beat;
    const double total = loop + 3.0;
    Buffer lead(total), arp(total), bass(total), pad(total), drums(total), shaker(total);
    Rng rng(500 + which);

    int index = 0;
    for (const Note& n : ParseMelody(tune.melody)) {
        const double t = n.beat * beat, hz = MidiToHz(n.midi), len = n.beats * beat;
        switch (tune.lead) {
        case Lead::Pluck:
            Pluck(lead, t, hz, 0.55, len + 0.5, 0.55, 900 + index);
            Sine(lead, t, len + 0.3, hz / 2, hz / 2, 0.1, 0.01, 0.3);
            break;
        case Lead::Marimba:
            Marimba(lead, t, hz, 0.5, 0.35 + 0.1 * n.beats);
            Pluck(lead, t, hz * 2, 0.12, len + 0.3, 0.4, 700 + index);
            break;
        case Lead::Piano:
            // With ratio 1 the modulator runs at the carrier's own frequency, so the FM sidebands
            // fall on harmonics and the bell voice loses its clang.
            Bell(lead, t, hz, 0.45, 0.35 + 0.2 * n.beats, 1.0, 1.2);
            Bell(lead, t, hz * 2, 0.08, 0.2, 1.0, 0.6);
            break;
        }
        ++index;
    }

    static const int kArp[8] = {0, 1, 2, 1, 3, 2, 1, 2};
    for (int bar = 0; bar < 16; ++bar) {
        const Chord c = ParseChord(tune.chords[bar]);
        const int third = c.minor ? 3 : 4;
        // Root, third, fifth and octave, starting an octave above the parsed root: Em gives 64,
        // 67, 71, 76. The pad uses the first three, and kArp picks among all four.
        const int tones[4] = {c.root + 12, c.root + 12 + third, c.root + 19, c.root + 24};
        const double t0 = bar * 4 * beat;
        for (int e = 0; e < 8; ++e) {
            if (!tune.busyDrums && e % 2) continue;
            Marimba(arp, t0 + e * beat / 2, MidiToHz(tones[kArp[e]]), e % 2 ? 0.1 : 0.14, 0.3);
        }
        for (int k = 0; k < 3; ++k) Pad(pad, t0, 4 * beat, MidiToHz(tones[k]), 0.035);
        // Seven semitones above the bass root, as -5 is -12 + 7.
        const double root = MidiToHz(c.root - 12), fifth = MidiToHz(c.root - 5);
        Bass(bass, t0, 1.4 * beat, root, 0.4);
        Bass(bass, t0 + 2 * beat, 0.9 * beat, root, 0.32);
        if (tune.busyDrums) Bass(bass, t0 + 3.5 * beat, 0.45 * beat, fifth, 0.28);

        for (int q = 0; q < 4; ++q) {
            const double t = t0 + q * beat;
            if (q == 0 || (tune.busyDrums && q == 2)) Thump(drums, t, 110, 45, 0.55, 0.09);
            if (q == 1 || q == 3) {
                const double level = tune.busyDrums ? 0.22 : 0.12;
                // One generator feeds the noise of both drums and shaker, so adding, dropping or
                // reordering a hit changes the noise of those after it.
                Noise(drums, t, 0.05, Biquad::Kind::BandPass, 1900, 1700, 2.0, level, 0.001, 0.015, rng);
                Sine(drums, t, 0.06, 820, 760, level * 0.7, 0.001, 0.018); // wood block
            }
            for (int h = 0; h < 2; ++h) {
                if (!tune.busyDrums && h == 1) continue;
                Noise(shaker, t + h * beat / 2, 0.06, Biquad::Kind::HighPass, 7000, 7000, 0.7, h ? 0.09 : 0.05, 0.004,
                      0.02, rng);
            }
        }
    }

    Stereo mix{Buffer(total), Buffer(total)};
    Pan(mix, lead, 1.0f, 0.0f);
    Pan(mix, arp, 0.9f, 0.35f);
    Pan(mix, pad, 1.0f, -0.1f);
    Pan(mix, bass, 1.0f, 0.0f);
    Pan(mix, drums, 0.9f, 0.0f);
    Pan(mix, shaker, 1.0f, -0.45f);

    // Bass, drums and shaker stay out of the send, so they get no reverb.
    Buffer send(total);
    send.Mix(lead, 0, 0.7f);
    send.Mix(arp, 0, 0.8f);
    send.Mix(pad, 0, 0.6f);
    Stereo room = Reverb(send, 0.75, 0.35, 0.35, 0.5);
    for (size_t i = 0; i < mix.left.Size() && i < room.left.Size(); ++i) {
        const float dry = i < send.Size() ? send.s[i] : 0.f;
        // Lead, arpeggio and pad already reached the mix through Pan. Subtracting the send keeps
        // the direct sound carried in the reverb's output from counting twice.
        mix.left.s[i] += room.left.s[i] - dry;
        mix.right.s[i] += room.right.s[i] - dry;
    }
    WrapLoop(mix.left, loop);
    WrapLoop(mix.right, loop);
    // Must follow the folding, which sums tail and start and so can raise the peak.
    Normalize(mix, 0.7);
    return Sound{std::move(mix), true};
}

} // namespace synth

// The short effects. Levels: every effect peaks at -1 dBFS, the loudness the game's mixer
// expects of a sound at full volume; a touch of room on the bright ones keeps them soft.
#include "Sounds.h"

namespace synth {

namespace {

// Builds each short effect in a function of its own and lists them all, with the tunes, in a table
// by file name. A typical effect adds voices into a mono buffer, passes it through Room for a
// little reverb and ends in Mono, which trims, fades and sets the level. Drier effects skip Room,
// and the looping wipe skips both. Effects that need noise or jitter create their own generator
// with a fixed seed, so changing one effect leaves the others as they were.
constexpr double kEffectPeak = 0.89;
// A meow is dense: the same peak would sound twice as loud as a chime.
constexpr double kVoicePeak = 0.5;
using K = Biquad::Kind;

// The order matters: trimming first puts the fade on the audible end rather than in silence, and
// normalising last makes up for level lost to the fade. The right channel stays empty, as the
// writer reads only the left of a mono sound.
Sound Mono(Buffer b, double fadeOut = 0.01, double peak = kEffectPeak) {
    TrimSilence(b);
    FadeEdges(b, 0.002, fadeOut);
    Normalize(b, peak);
    return Sound{{std::move(b), {}}, false};
}

// A little room, folded back to mono.
Buffer Room(const Buffer& dry, float wet, double tail) {
    Stereo r = Reverb(dry, 0.55, 0.4, wet, tail);
    // Going through seconds and back can lose a sample to rounding, so the loop below is bounded
    // by out and not by the reverb's length.
    Buffer out(r.left.Seconds());
    for (size_t i = 0; i < out.Size(); ++i) out.s[i] = 0.5f * (r.left.s[i] + r.right.s[i]);
    return out;
}

// Two quick notes a fourth apart, with a faint bell an octave above the second. The second note is
// asked to last beyond the 0.6 s buffer, whose length is a starting size and not a limit.
Sound Coin() {
    Buffer b(0.6);
    Chip(b, 0.0, 0.09, MidiToHz(83), 0.5, 0.2);   // B5
    Chip(b, 0.075, 1.0, MidiToHz(88), 0.6, 0.22); // E6
    Bell(b, 0.075, MidiToHz(100), 0.06, 0.15, 2.0, 1.0);
    return Mono(Room(b, 0.12, 0.3), 0.05);
}

Sound Coins() {
    Buffer b(1.2);
    Rng rng(23);
    const double times[] = {0.0, 0.09, 0.16, 0.25, 0.31, 0.40, 0.47};
    int i = 0;
    for (double t : times) {
        // Alternates between two rising lines: 83, 88, 85, 90, 87, 92, 89, each detuned by up to
        // 0.3 of a semitone so the coins don't sound alike.
        const double semis = (i % 2 ? 88 : 83) + (i / 2) * 2 + rng.Bi() * 0.3;
        Chip(b, t, 0.35, MidiToHz(semis), 0.4 - i * 0.03, 0.12);
        ++i;
    }
    Bell(b, 0.5, MidiToHz(100), 0.08, 0.25, 2.0, 1.2);
    return Mono(Room(b, 0.18, 0.4), 0.08);
}

Sound BaseAttack() {
    Buffer b(0.35);
    Rng rng(2);
    Thump(b, 0, 220, 55, 0.9, 0.06);
    Noise(b, 0, 0.05, K::LowPass, 2500, 600, 0.8, 0.35, 0.001, 0.012, rng);
    Sine(b, 0.005, 0.12, 660, 330, 0.12, 0.002, 0.03); // a soft "pop" on top
    return Mono(b, 0.05);
}

Sound PlateOpens() {
    Buffer b(0.9);
    Rng rng(3);
    Noise(b, 0, 0.3, K::BandPass, 900, 3200, 1.2, 0.25, 0.08, 0.08, rng); // it slides up
    Clink(b, 0.16, 1750, 0.45, 0.16);
    Clink(b, 0.23, 2320, 0.25, 0.12);
    return Mono(Room(b, 0.15, 0.3), 0.08);
}

// `variant` must be 0 to 3, as it indexes kBase. It also shifts the seed, so each plate has its
// own noise as well as its own pitch.
Sound PlatePlacement(int variant) {
    static const double kBase[] = {1420, 1560, 1290, 1680};
    Buffer b(0.6);
    Rng rng(40 + variant);
    Thump(b, 0, 180, 90, 0.55, 0.035);
    Noise(b, 0, 0.04, K::BandPass, 1800, 1200, 1.0, 0.3, 0.0008, 0.01, rng);
    Clink(b, 0.004, kBase[variant], 0.5, 0.09);
    // Variants 1 and 3 only; for variant 1 the second clink is at about 1747 Hz.
    if (variant % 2) Clink(b, 0.07, kBase[variant] * 1.12, 0.18, 0.06); // a small rattle
    return Mono(Room(b, 0.1, 0.25), 0.06);
}

// Circular wiping: two strokes per loop, the file loops seamlessly.
Sound PlateWiping() {
    const double loop = 1.2;
    // The extra 0.3 s is what WrapLoop folds onto the start, so the noise carries on across the
    // seam.
    Buffer b(loop + 0.3);
    Rng rng(8);
    Biquad band(K::BandPass, 2400, 0.9), soft(K::LowPass, 5500, 0.7);
    for (size_t i = 0; i < b.Size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Runs 0 to 1 and back every 0.6 s. It is zero at 0, 0.6 and 1.2 s, so the loop point
        // falls in the lull between strokes.
        const double stroke = 0.5 - 0.5 * std::cos(2 * kPi * 2 * t / loop); // two strokes
        // Retuning every 32 samples, about 0.7 ms, follows the stroke closely without recomputing
        // coefficients for each sample.
        if (i % 32 == 0) band.Set(1800 + 1600 * stroke, 0.9);
        const double squeak =
            0.12 * stroke * std::sin(2 * kPi * (1100 + 200 * stroke) * t) * (0.5 + 0.5 * std::sin(2 * kPi * 31 * t));
        const float x = soft.Process(band.Process(static_cast<float>(rng.Bi())));
        b.s[i] = static_cast<float>(x * (0.25 + 0.75 * stroke) + squeak * 0.3);
    }
    // Mono isn't used here: trimming would change the loop's length, and fading the edges would
    // leave a dip at the seam.
    WrapLoop(b, loop);
    Normalize(b, 0.7);
    return Sound{{std::move(b), {}}, false};
}

// A C major arpeggio on marimba, then at 0.42 s, just after its last note, a bell chord with a
// quiet C on top.
Sound Completed() {
    Buffer b(1.6);
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) Marimba(b, i * 0.1, MidiToHz(notes[i]), 0.4, 0.4);
    for (int m : {84, 88, 91}) Bell(b, 0.42, MidiToHz(m), 0.16, 0.4, 3.5, 1.4);
    Bell(b, 0.42, MidiToHz(96), 0.06, 0.3, 2.0, 1.0);
    return Mono(Room(b, 0.2, 0.6), 0.15);
}

// Card reveals: a paper flick and a rising pair of notes, higher for each of the four.
Sound LotteryOpens(int variant) {
    // One row per variant, 0 to 3. The first three rise by a fourth and the last by a fifth; that
    // one also gets a bell.
    static const int kNotes[4][2] = {{76, 81}, {79, 84}, {81, 86}, {84, 91}};
    Buffer b(0.9);
    Rng rng(100 + variant);
    Noise(b, 0, 0.12, K::HighPass, 2500, 5000, 0.8, 0.35, 0.005, 0.03, rng);
    Marimba(b, 0.05, MidiToHz(kNotes[variant][0]), 0.38, 0.3);
    Marimba(b, 0.13, MidiToHz(kNotes[variant][1]), 0.42, 0.35);
    if (variant == 3) Bell(b, 0.2, MidiToHz(96), 0.12, 0.3);
    return Mono(Room(b, 0.15, 0.35), 0.1);
}

// The swish starts first, and the contact noise and thump share the 0.06 s mark so they are heard
// as one landing.
Sound LotteryPlacement() {
    Buffer b(0.4);
    Rng rng(14);
    Noise(b, 0, 0.1, K::BandPass, 4000, 1500, 0.9, 0.45, 0.003, 0.025, rng); // air as it lands
    Noise(b, 0.06, 0.05, K::LowPass, 1800, 900, 0.7, 0.6, 0.0008, 0.012, rng);
    Thump(b, 0.06, 160, 80, 0.4, 0.03);
    return Mono(b, 0.05);
}

// Four short strokes of a coin edge on the card's coating.
Sound ScratchTickets() {
    Buffer b(1.0);
    Rng rng(15);
    const double strokes[][2] = {{0.0, 0.16}, {0.2, 0.14}, {0.38, 0.18}, {0.6, 0.15}};
    for (auto& s : strokes) {
        const size_t start = static_cast<size_t>(s[0] * kRate);
        const size_t n = static_cast<size_t>(s[1] * kRate);
        // A new filter for each stroke, so nothing rings over from the one before.
        Biquad band(K::BandPass, 3200, 1.4);
        for (size_t i = 0; i < n; ++i) {
            const double u = static_cast<double>(i) / static_cast<double>(n);
            // Half a sine, zero at both ends, so strokes start and stop without a click.
            const double env = std::sin(kPi * u);
            double x = rng.Bi();
            // About one sample in fifty is boosted, ahead of the filter, which turns each spike
            // into a short tick.
            if (rng.Uni() < 0.02) x *= 5; // grains of the coating giving way
            if (i % 32 == 0) band.Set(2600 + 1800 * u, 1.4);
            b.Add(start + i, static_cast<float>(band.Process(static_cast<float>(x)) * env * 0.6));
        }
    }
    return Mono(b, 0.03);
}

// Size 1.25 and low pitches make a cat bigger than the grown one; the two sounds below use smaller
// sizes and higher pitches.
Sound BlackCat() {
    Buffer b(1.3);
    Rng rng(18);
    Meow(b, 0.02, 1.15, 310, 470, 250, 0.8, 1.25, rng);
    return Mono(Room(b, 0.08, 0.3), 0.1, kVoicePeak);
}

Sound Cats1() {
    Buffer b(0.9);
    Rng rng(19);
    Meow(b, 0.02, 0.75, 620, 900, 560, 0.8, 0.8, rng);
    return Mono(Room(b, 0.08, 0.25), 0.08, kVoicePeak);
}

Sound Cats2() {
    Buffer b(1.1);
    Rng rng(20);
    Meow(b, 0.02, 0.34, 700, 950, 760, 0.7, 0.65, rng);  // "mew"
    Meow(b, 0.42, 0.55, 680, 1020, 600, 0.8, 0.65, rng); // "mew!"
    return Mono(Room(b, 0.08, 0.25), 0.08, kVoicePeak);
}

// Three bites 0.19 s apart, each starting duller than the last as the filter's start drops from
// 2200 to 2000 to 1800 Hz.
Sound Eat() {
    Buffer b(0.9);
    Rng rng(21);
    for (int i = 0; i < 3; ++i) {
        const double t = i * 0.19;
        Noise(b, t, 0.09, K::BandPass, 2200 - i * 200, 900, 1.1, 0.55, 0.002, 0.03, rng);
        Noise(b, t + 0.015, 0.05, K::HighPass, 4000, 3000, 0.7, 0.2, 0.001, 0.012, rng);
        Thump(b, t, 140, 90, 0.3, 0.03);
    }
    Sine(b, 0.6, 0.2, 500, 700, 0.2, 0.02, 0.06); // a content little "mm"
    return Mono(b, 0.05);
}

Sound Glimmer() {
    Buffer b(1.4);
    Rng rng(24);
    const int scale[] = {84, 86, 88, 91, 93, 96, 98, 100};
    for (int i = 0; i < 11; ++i) {
        // The jitter is smaller than the 0.06 s spacing, so the notes keep their order while
        // sounding less mechanical.
        const double t = i * 0.06 + rng.Uni() * 0.03;
        // Uni stays below 1, so the index is already 0 to 7 and the % 8 is only a guard. Levels
        // fall from 0.18 to 0.08.
        Bell(b, t, MidiToHz(scale[static_cast<size_t>(rng.Uni() * 8) % 8]), 0.18 - i * 0.01, 0.12, 2.0, 0.8);
    }
    return Mono(Room(b, 0.3, 0.7), 0.2);
}

Sound UiWater() {
    Buffer b(0.6);
    Rng rng(25);
    Sine(b, 0, 0.12, 380, 1300, 0.8, 0.002, 0.035); // the drop
    Sine(b, 0.13, 0.1, 520, 1500, 0.35, 0.002, 0.025);
    Noise(b, 0, 0.1, K::BandPass, 1500, 3000, 1.5, 0.12, 0.002, 0.03, rng);
    return Mono(Room(b, 0.12, 0.3), 0.08);
}

Sound UiBubble() {
    Buffer b(0.7);
    Rng rng(26);
    for (int i = 0; i < 5; ++i) {
        const double t = i * 0.08 + rng.Uni() * 0.02;
        // The 140 Hz step exceeds the 60 Hz jitter, so every bubble starts higher than the one
        // before.
        const double f = 500 + i * 140 + rng.Uni() * 60;
        Sine(b, t, 0.07, f, f * 2.2, 0.55, 0.002, 0.02);
    }
    return Mono(Room(b, 0.1, 0.25), 0.06);
}

Sound UiAirLock() {
    Buffer b(0.8);
    Rng rng(27);
    Thump(b, 0, 130, 60, 0.5, 0.04);
    Noise(b, 0.01, 0.65, K::BandPass, 6000, 1400, 0.8, 0.6, 0.015, 0.18, rng);
    return Mono(b, 0.1);
}

// Bells climb a G major chord with marimba doubling them an octave lower. The sparkles begin at
// 0.36 s, one step after the last chord note.
Sound Upgrade() {
    Buffer b(1.8);
    const int notes[] = {79, 83, 86, 91}; // G5 B5 D6 G6
    for (int i = 0; i < 4; ++i) Bell(b, i * 0.09, MidiToHz(notes[i]), 0.32, 0.35, 3.5, 1.6);
    for (int i = 0; i < 4; ++i) Marimba(b, i * 0.09, MidiToHz(notes[i] - 12), 0.22, 0.3);
    Rng rng(28);
    for (int i = 0; i < 6; ++i) Bell(b, 0.36 + i * 0.05, MidiToHz(95 + (i % 3) * 2), 0.07, 0.1, 2.0, 0.6);
    Sine(b, 0.0, 0.4, 300, 1200, 0.1, 0.2, 0.1); // a rising swell under it
    return Mono(Room(b, 0.25, 0.8), 0.2);
}

Sound Shovel() {
    Buffer b(0.6);
    Rng rng(29);
    Noise(b, 0, 0.12, K::LowPass, 2200, 700, 0.8, 0.7, 0.003, 0.04, rng);
    Clink(b, 0.005, 2100, 0.18, 0.05); // the blade
    Thump(b, 0.0, 120, 70, 0.35, 0.05);
    // Each clod is quieter than the last, from 0.12 down to 0.05, so the fall dies away.
    for (int i = 0; i < 8; ++i) // dirt falling back
        Noise(b, 0.14 + i * 0.035 + rng.Uni() * 0.02, 0.03, K::BandPass, 1200 + rng.Uni() * 800, 900, 1.2,
              0.12 - i * 0.01, 0.002, 0.008, rng);
    return Mono(b, 0.05);
}

// A plucked-zither phrase on the pentatonic scale; three different turns of it.
Sound ChineseKnot(int variant) {
    static const int kPhrases[3][4] = {{74, 76, 79, 81}, {81, 79, 76, 74}, {74, 79, 81, 86}};
    Buffer b(1.6);
    for (int i = 0; i < 4; ++i) {
        // The last note is held back a little, giving starts of 0, 0.11, 0.22 and 0.39 s.
        const double t = i * 0.11 + (i == 3 ? 0.06 : 0);
        // Length 1.2 - t makes all four strings stop together at 1.2 s. The seeds are distinct
        // across phrases and notes.
        Pluck(b, t, MidiToHz(kPhrases[variant][i]), i == 3 ? 0.55 : 0.4, 1.2 - t, 0.7, 300 + variant * 10 + i);
    }
    return Mono(Room(b, 0.2, 0.5), 0.15);
}

} // namespace

// Built once on the first call and kept until the program ends, so references and iterators into
// it stay valid. It holds functions, so a sound is rendered only when its recipe is called. Keys
// must match the table's Path exactly, including case, or main stops with an error. File names
// count variants from 1, the functions from 0.
const std::map<std::string, Recipe>& Recipes() {
    static const std::map<std::string, Recipe> recipes = {
        {"Game_Music.wav", [] { return MakeTune(0); }},
        {"BGM1.wav", [] { return MakeTune(1); }},
        {"BGM2.wav", [] { return MakeTune(2); }},
        {"base_attack.wav", BaseAttack},
        {"Plate_opens.wav", PlateOpens},
        {"Plate_placement1.wav", [] { return PlatePlacement(0); }},
        {"Plate_placement2.wav", [] { return PlatePlacement(1); }},
        {"Plate_placement3.wav", [] { return PlatePlacement(2); }},
        {"Plate_placement4.wav", [] { return PlatePlacement(3); }},
        {"Plate_wiping.wav", PlateWiping},
        {"completed.wav", Completed},
        {"Lottery_opens1.wav", [] { return LotteryOpens(0); }},
        {"Lottery_opens2.wav", [] { return LotteryOpens(1); }},
        {"Lottery_opens3.wav", [] { return LotteryOpens(2); }},
        {"Lottery_opens4.wav", [] { return LotteryOpens(3); }},
        {"Lottery_placement.wav", LotteryPlacement},
        {"Scratch_lottery_tickets.wav", ScratchTickets},
        {"black_cat.wav", BlackCat},
        {"cats1.wav", Cats1},
        {"cats2.wav", Cats2},
        {"eat.wav", Eat},
        {"Coin.wav", Coin},
        {"Coins.wav", Coins},
        {"glimmer.wav", Glimmer},
        {"UI_Water.wav", UiWater},
        {"UI_Bubble.wav", UiBubble},
        {"UI_Air_lock.wav", UiAirLock},
        {"Upgrade.wav", Upgrade},
        {"Shovel.wav", Shovel},
        {"Chinese_knot1.wav", [] { return ChineseKnot(0); }},
        {"Chinese_knot2.wav", [] { return ChineseKnot(1); }},
        {"Chinese_knot3.wav", [] { return ChineseKnot(2); }},
    };
    return recipes;
}

} // namespace synth

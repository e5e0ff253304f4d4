// The named recipes that synthesise every clip the games play, and the process-wide clip catalogue.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "platform/audio/audio.h"

namespace engine {

namespace {

// Synthesises clips from code and hands them out by name. A recipe makes a Buf of fixed length,
// adds tones, noise, harmonics or sung notes into it at given times, and calls Done to scale the
// sum to a chosen peak. BuildRecipes fills a map from names to such functions without running
// them. AudioClips::Get runs a recipe the first time its name is asked for and keeps the clip, so
// later calls share it. One mutex guards the catalogue, and since noise is seeded by fixed values
// or start times, a recipe gives the same samples each time.
constexpr double kRate = AudioClips::kRate;
constexpr double kTwoPi = 6.283185307179586;

enum class Wave { Sine, Square, Saw, Triangle };

// Deterministic noise so that every run makes the same clips.
struct Noise {
    // The state must not be zero: shifts and xors would keep it there, and next() would return -1
    // for ever.
    uint32_t s = 0x9E3779B9u;
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (float)((double)s / 4294967295.0 * 2.0 - 1.0);
    }
};

// sin(2π·turns) to within 1e-9: far below a sample's precision, and a clip of seconds makes millions of them,
// where libm's argument reduction would cost more than the synthesis around it.
// floor() without the library call SSE2 code makes for it.
inline double Floor(double v) {
    // The cast cuts towards zero, so a negative fraction comes out one too high and is corrected
    // below: -0.3 gives 0, then -1. The value must fit a long long.
    double t = (double)(long long)v;
    return t > v ? t - 1 : t;
}

inline double SinTurns(double turns) {
    double p = turns - Floor(turns + 0.5);  // [-0.5, 0.5)
    // Folds the outer quarters back into the range where the series is accurate, using sin(π - x)
    // = sin x: 0.4 turns becomes 0.1 and both give about 0.588.
    if (p > 0.25)
        p = 0.5 - p;
    else if (p < -0.25)
        p = -0.5 - p;
    const double x = kTwoPi * p, x2 = x * x;  // |x| <= π/2: the series to x^13 is within 7e-10
    return x * (1 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880 +
                x2 * (-1.0 / 39916800 + x2 * (1.0 / 6227020800)))))));
}

inline double Osc(Wave w, double phase) {
    // Only the fraction of the phase counts, so callers may pass a phase that has not been
    // wrapped.
    double p = phase - Floor(phase);
    switch (w) {
        case Wave::Sine: return SinTurns(p);
        case Wave::Square: return p < 0.5 ? 0.6 : -0.6;
        case Wave::Saw: return (2 * p - 1) * 0.6;
        // Rises from -1 at phase 0 to 1 at phase 0.5 and back. It starts at its lowest point, and
        // the fade in hides that jump.
        case Wave::Triangle: return 1 - 4 * std::abs(p - 0.5);
    }
    return 0;
}

// Equal temperament: note 69 is 440 Hz, twelve notes double the frequency, and note 60 comes to
// about 261.6 Hz.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

constexpr double kStep = 1.0 / kRate;  // seconds a sample; multiplied, as a division a sample is slow

// A note's fade in over `attack` and out over `release` before `dur` ends.
struct Edges {
    // Stores reciprocals so that at() needs no division. Attack and release must be above zero
    // wherever at() is used: with an attack of 0, the first sample would be 0 times infinity,
    // which is NaN.
    double dur, inAttack, inRelease;
    Edges(double d, double attack, double release) : dur(d), inAttack(1 / attack), inRelease(1 / release) {}
    // With dur 1, attack 0.1 and release 0.2, the gain is 0.5 at t = 0.05 and again at t = 0.9.
    // Beyond dur it would turn negative, so the loops that use it are bounded by the same
    // duration.
    double at(double t) const { return std::min(1.0, t * inAttack) * std::min(1.0, (dur - t) * inRelease); }
};

struct Buf {
    std::vector<float> s;
    explicit Buf(double seconds) : s((size_t)std::lround(seconds * kRate), 0.f) {}
    // Turns seconds into a sample index held between 0 and the buffer's size. A sound that runs
    // past the end is cut off there instead of writing outside the vector, so the voices below
    // need no bounds checks of their own.
    size_t at(double t) const { return std::min(s.size(), (size_t)std::max(0L, std::lround(t * kRate))); }

    // A tone gliding from f0 to f1 with a short attack and an exponential decay (decay 0: flat, then a release).
    void Tone(double start, double dur, double f0, double f1, double amp, Wave w, double decay = 0,
              double attack = 0.004, double vibratoHz = 0, double vibratoDepth = 0) {
        size_t a = at(start), b = at(start + dur);
        // Nothing to write, and the glide below divides by b - a, so an empty range must leave
        // here.
        if (b <= a) return;
        // Glide and decay by per-sample factors: cheap enough for voices made of dozens of harmonics.
        const double glide = std::pow(f1 / f0, 1.0 / (double)(b - a)), fall = std::exp(-decay / kRate);
        // The release is 0.02 s but at most 30% of the note: a note of 0.05 s gets 0.015 s.
        const Edges edges(dur, attack, std::min(0.02, dur * 0.3));
        double phase = 0, f = f0, env = 1;
        for (size_t i = a; i < b; ++i) {
            double t = (double)(i - a) * kStep;
            // The vibrato bends a copy of the frequency. Bending f itself would let the wobble
            // build up in the glide.
            double fi = vibratoHz > 0 ? f * (1 + vibratoDepth * SinTurns(vibratoHz * t)) : f;
            // The phase is summed step by step instead of computed as frequency times time, so the
            // wave stays continuous while the pitch moves.
            phase += fi * kStep;
            // One subtraction is enough as long as the frequency stays below the sample rate.
            if (phase >= 1) phase -= 1;
            double g = env * edges.at(t);
            s[i] += (float)(amp * g * Osc(w, phase));
            // Equal ratios per sample, which the ear hears as an even slide: from 900 to 300 Hz
            // the halfway pitch is about 520 Hz, not 600. Both end frequencies must therefore be
            // above zero.
            f *= glide;
            env *= fall;
        }
    }
    // Noise through a one-pole band (low-pass at hi, minus a low-pass at lo).
    void Hiss(double start, double dur, double amp, double lo, double hi, double decay = 0, double attack = 0.002,
              bool bell = false, uint32_t seed = 1) {
        Noise n;
        // Each call restarts the generator, so the same seed repeats the same noise. Layers or
        // hits that should differ need different seeds.
        n.s ^= seed * 2654435761u;
        size_t a = at(start), b = at(start + dur);
        // The share of the distance to the input that each one-pole filter covers per sample; a
        // higher cut-off gives a larger share and a quicker filter.
        double kh = 1 - std::exp(-kTwoPi * hi / kRate), kl = 1 - std::exp(-kTwoPi * lo / kRate);
        double yh = 0, yl = 0, fade = 1;
        const double fall = std::exp(-decay / kRate), halfTurnsPerSecond = 0.5 / dur;
        const Edges edges(dur, attack, 0.01);
        for (size_t i = a; i < b; ++i) {
            double t = (double)(i - a) * kStep, x = n.next();
            // yh follows the noise up to about hi and yl up to about lo. Their difference in the
            // output line leaves the band between them.
            yh += kh * (x - yh);
            yl += kl * (x - yl);
            // The bell is half a sine over the whole duration, highest in the middle, with a last
            // ramp of 10 ms. It uses neither attack nor decay, so bell calls may pass an attack of
            // 0.
            double env = bell ? SinTurns(t * halfTurnsPerSecond) * std::min(1.0, (dur - t) * 100) : edges.at(t) * fade;
            fade *= fall;
            s[i] += (float)(amp * env * (yh - yl) * 3.0);
        }
    }
    // A harmonic series on one fundamental: sin(h x) by the Chebyshev recurrence, one sine per sample
    // whatever the number of harmonics. Each harmonic has its own gain and decay.
    void Harmonics(double start, double dur, double f, const std::vector<double>& gain, const std::vector<double>& decay,
                   double attack, double vibratoHz = 0, double vibratoDepth = 0) {
        size_t a = at(start), b = at(start + dur);
        // gain sets the number of harmonics and decay is read at the same indices, so it must be
        // at least as long.
        const size_t H = gain.size();
        std::vector<double> env(H, 1.0), fall(H);
        for (size_t h = 0; h < H; ++h) fall[h] = std::exp(-decay[h] / kRate);
        const Edges edges(dur, attack, std::min(0.02, dur * 0.3));
        if (vibratoHz <= 0) {
            // A steady pitch: each harmonic turns its own phasor, so the harmonics do not wait on each other.
            std::vector<double> c(H, 1.0), sn(H, 0.0), rc(H), rs(H);
            for (size_t h = 0; h < H; ++h) {
                // A quarter turn ahead of the sine is the cosine. The pair rc, rs is the rotation
                // that harmonic h + 1 makes in one sample.
                rc[h] = SinTurns((double)(h + 1) * f * kStep + 0.25);
                rs[h] = SinTurns((double)(h + 1) * f * kStep);
            }
            for (size_t i = a; i < b; ++i) {
                double sum = 0;
                for (size_t h = 0; h < H; ++h) {
                    // The new cosine waits in nc because the sine on the next line still needs the
                    // old one.
                    const double nc = c[h] * rc[h] - sn[h] * rs[h];
                    sn[h] = c[h] * rs[h] + sn[h] * rc[h];
                    c[h] = nc;
                    sum += gain[h] * env[h] * sn[h];
                    env[h] *= fall[h];
                }
                // The fades apply to the sum, since all harmonics share them, while each decay was
                // already applied per harmonic.
                s[i] += (float)(sum * edges.at((double)(i - a) * kStep));
            }
            return;
        }
        double phase = 0;
        for (size_t i = a; i < b; ++i) {
            double t = (double)(i - a) * kStep;
            double fi = vibratoHz > 0 ? f * (1 + vibratoDepth * SinTurns(vibratoHz * t)) : f;
            phase += fi * kStep;
            if (phase >= 1) phase -= 1;
            // Here the pitch changes from sample to sample, so fixed rotations would not do. One
            // sine and one cosine of the current phase are enough to derive all the harmonics.
            const double s1 = SinTurns(phase), c2 = 2 * SinTurns(phase + 0.25);
            double prev = 0, cur = s1, sum = 0;
            for (size_t h = 0; h < H; ++h) {
                sum += gain[h] * env[h] * cur;
                env[h] *= fall[h];
                // sin((n+1)x) = 2 cos x · sin(nx) - sin((n-1)x), started from sin 0 = 0 and sin x.
                // With x at a quarter turn it yields 1, 0, -1, 0.
                double next = c2 * cur - prev;
                prev = cur;
                cur = next;
            }
            s[i] += (float)(sum * edges.at(t));
        }
    }
    // A struck string: decaying harmonics, the higher ones fading faster.
    void Pluck(double start, double dur, double f, double amp, double decay = 3) {
        std::vector<double> g, d;
        // Harmonics at 8000 Hz or above are left out: a 1400 Hz string gets five, as the sixth
        // would be 8400 Hz.
        for (int h = 1; h <= 6 && f * h < 8000; ++h) {
            g.push_back(amp / std::pow(h, 1.6));
            // With decay 3 the first harmonic fades at 4.8 per second and the sixth at 13.8, so
            // the tone turns duller as it rings.
            d.push_back(decay * (1 + 0.6 * h));
        }
        Harmonics(start, dur, f, g, d, 0.003);
    }
    void Kick(double start, double amp = 0.9) {
        // A sine dropping from 150 to 42 Hz makes the thump, and the 20 ms hiss after it makes the
        // click of the beater.
        Tone(start, 0.3, 150, 42, amp, Wave::Sine, 9, 0.001);
        Hiss(start, 0.02, amp * 0.3, 800, 6000, 120);
    }
    void Snare(double start, double amp = 0.5) {
        // The seed comes from the start time, so hits at different times do not share one noise
        // pattern: a hit at 0.5 s uses 507.
        Hiss(start, 0.18, amp, 900, 7000, 22, 0.001, false, (uint32_t)(start * 1000) + 7);
        Tone(start, 0.1, 190, 160, amp * 0.5, Wave::Sine, 30, 0.001);
    }
    void Hat(double start, double amp = 0.25) { Hiss(start, 0.05, amp, 6000, 16000, 70, 0.0005, false, (uint32_t)(start * 997) + 3); }
    void Clap(double start, double amp = 0.45) {
        // Three overlapping bursts 11 ms apart, each with its own seed. The seeds do not depend on
        // the start, so claps resemble each other.
        for (int k = 0; k < 3; ++k) Hiss(start + k * 0.011, 0.12, amp, 1000, 5000, 35, 0.0005, false, 11 + k);
    }

    // Scales the loudest sample to peak, so the amplitudes inside a recipe set only the balance
    // between its parts. A silent buffer is left as it is, which avoids a division by zero. The
    // samples are moved out, so this must be the last call on a Buf.
    std::vector<float> Done(float peak = 0.8f) {
        float m = 0;
        for (float v : s) m = std::max(m, std::abs(v));
        if (m > 0)
            for (float& v : s) v *= peak / m;
        return std::move(s);
    }
};

// Vowel formants (F1, F2, F3) for the sung voices.
struct Vowel {
    const char* name;
    double f1, f2, f3;
};
constexpr Vowel kVowels[] = {{"a", 800, 1150, 2900}, {"e", 400, 2000, 2550}, {"i", 280, 2300, 3000},
                             {"o", 450, 800, 2830},  {"u", 325, 700, 2530}};
// A name and frequency for the held vowel clips; the name becomes the end of the clip's name, as
// in "voice_a_low".
struct VoicePitch {
    const char* name;
    double hz;
};
constexpr VoicePitch kVoicePitches[] = {{"low", 110}, {"mid", 220}, {"high", 440}};

// A sung tone: one period of the vowel (its harmonics shaped by the formants) in a table, read at the
// pitch with vibrato. The cost per sample does not grow with the number of harmonics, so a template with a
// whole choir builds quickly.
void SungTone(Buf& b, double start, double dur, double f0, const Vowel& v, double amp, double attack, double decay,
              double release, double vibratoHz, double vibratoDepth, double maxHz) {
    // A resonance curve: 1 at the formant's centre F and 0.5 at a distance of bw. For F = 800 and
    // bw = 90, a harmonic at 890 Hz gets half.
    auto res = [](double f, double F, double bw) { return 1.0 / (1.0 + std::pow((f - F) / bw, 2)); };
    constexpr int kTable = 1024;  // a power of two: harmonic h at step i is the sine table's entry h·i mod kTable
    static const std::vector<double> sine = [] {
        std::vector<double> t(kTable);
        for (int i = 0; i < kTable; ++i) t[(size_t)i] = std::sin(kTwoPi * i / kTable);
        return t;
    }();
    std::vector<float> table(kTable + 1, 0.f);
    // Builds the vowel from the harmonics below maxHz: 110 Hz with a limit of 5000 has 45, the
    // last at 4950 Hz. f0 must be above zero or the loop would not end.
    for (int h = 1; f0 * h < maxHz; ++h) {
        double f = f0 * h;
        double g = amp * (res(f, v.f1, 90) + 0.7 * res(f, v.f2, 110) + 0.35 * res(f, v.f3, 150) + 0.02) /
                   std::sqrt((double)h);
        // The mask does the modulo: for h = 3 and i = 400 the product 1200 reads entry 176.
        for (int i = 0; i < kTable; ++i)
            table[(size_t)i] += (float)(g * sine[(size_t)((h * i) & (kTable - 1))]);
    }
    // A copy of the first entry closes the period, so reading k + 1 at the last entry stays in
    // range and blends into the start of the next period.
    table[kTable] = table[0];
    size_t a = b.at(start), e = b.at(start + dur);
    const double fall = std::exp(-decay / kRate);
    double phase = 0, env = 1;
    // The vibrato's sine by rotation, one multiply a sample.
    const double vc = std::cos(kTwoPi * vibratoHz / kRate), vs = std::sin(kTwoPi * vibratoHz / kRate);
    double vx = 1, vy = 0;
    const Edges edges(dur, attack, release);
    const double turnsPerSample = f0 * kStep;
    for (size_t i = a; i < e; ++i) {
        double t = (double)(i - a) * kStep;
        phase += turnsPerSample * (1 + vibratoDepth * vy);
        // Turns the point (vx, vy) by a fixed angle, so vy runs through the vibrato's sine. nx
        // keeps the new value aside until vy has used the old vx.
        const double nx = vx * vc - vy * vs;
        vy = vx * vs + vy * vc;
        vx = nx;
        // Keeps the phase in [0, 1), and with it k within the table.
        phase -= Floor(phase);
        double x = phase * kTable;
        // Phase 0.3 gives x = 307.2: entry 307 plus a fifth of the way to entry 308.
        int k = (int)x;
        double smp = table[(size_t)k] + (x - k) * (table[(size_t)k + 1] - table[(size_t)k]);
        b.s[i] += (float)(smp * env * edges.at(t));
        env *= fall;
    }
}

std::vector<float> Voice(const Vowel& v, double f0) {
    const double dur = 1.5;
    Buf b(dur);
    // Breath at the start and a slow fade at the end.
    SungTone(b, 0, dur, f0, v, 1.0, 0.08, 0, 0.25, 5.2, 0.012, 5000);
    return b.Done(0.7f);
}

// The choir's sung parts: one key (C major), the loops' tempo and progression, each part in its own register
// and rhythm, so any set of them sounds as one choir.
void Sing(Buf& b, double start, double dur, int midi, const Vowel& v, double amp, double attack = 0.05,
          double decay = 0.4) {
    // The release is 0.06 s but at most 30% of the note, so a note of 0.16 s keeps 0.048 s of
    // fade.
    SungTone(b, start, dur, NoteHz(midi), v, amp, attack, decay, std::min(0.06, dur * 0.3), 5.0, 0.008, 4500);
}

// Chord roots of the shared loop progression (C, Am, F, G), one per second.
constexpr int kProgression[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
constexpr double kBeat = 0.5;  // 120 beats a minute

// Builds one loop by name. A name that matches no branch gives a silent buffer of the full loop
// length, not an error, so the list in BuildRecipes has to agree with the branches here.
std::vector<float> Loop(const std::string& which) {
    Buf b(AudioClips::kLoopSeconds);
    const int beats = (int)(AudioClips::kLoopSeconds / kBeat);
    if (which == "drums") {
        for (int i = 0; i < beats; ++i) {
            b.Kick(i * kBeat);
            if (i % 2 == 1) b.Snare(i * kBeat);
            b.Hat(i * kBeat + kBeat / 2);
        }
    } else if (which == "hihat") {
        // Four hats a beat, 0.125 s apart, with every second one at half strength.
        for (int i = 0; i < beats * 4; ++i) b.Hat(i * kBeat / 4, i % 2 ? 0.15 : 0.3);
    } else if (which == "clap") {
        for (int i = 1; i < beats; i += 2) b.Clap(i * kBeat);
    } else if (which == "bass") {
        for (int i = 0; i < beats; ++i) {
            // Two beats share a chord, and its first note is lowered by two octaves: beat 5 takes
            // chord 2, so 53 becomes 29.
            int root = kProgression[(i / 2) % 4][0] - 24;
            b.Tone(i * kBeat, kBeat * 0.9, NoteHz(root), NoteHz(root), 0.7, Wave::Saw, 4, 0.005);
            b.Tone(i * kBeat, kBeat * 0.9, NoteHz(root), NoteHz(root), 0.5, Wave::Sine, 3, 0.005);
        }
    } else if (which == "chords") {
        for (int c = 0; c < 4; ++c)
            for (int n : kProgression[c]) b.Tone(c * 1.0, 0.95, NoteHz(n), NoteHz(n), 0.3, Wave::Triangle, 1.2, 0.01);
    } else if (which == "melody") {
        constexpr int tune[] = {72, 74, 76, 79, 76, 74, 72, 71};
        for (int i = 0; i < 8; ++i) b.Pluck(i * kBeat, kBeat * 0.95, NoteHz(tune[i]), 0.6, 5);
    } else if (which == "arp") {
        for (int i = 0; i < beats * 2; ++i) {
            const int* ch = kProgression[(i / 4) % 4];
            // Chords change every four notes but the walk over their three notes does not restart.
            // Note 4 is the first of the second chord and takes its middle note, 60, raised an
            // octave to 72.
            int n = ch[i % 3] + 12;
            b.Tone(i * kBeat / 2, kBeat / 2 * 0.9, NoteHz(n), NoteHz(n), 0.4, Wave::Square, 8, 0.003);
        }
    } else if (which == "pad") {
        for (int c = 0; c < 4; ++c)
            for (int n : kProgression[c])
                b.Tone(c * 1.0, 1.0, NoteHz(n - 12), NoteHz(n - 12), 0.25, Wave::Saw, 0, 0.15, 4, 0.004);
    } else if (which == "shaker") {
        for (int i = 0; i < beats * 2; ++i) b.Hiss(i * kBeat / 2, 0.09, 0.3, 3000, 12000, 0, 0.02, true, 90 + i);
    } else if (which == "voice") {
        constexpr int tune[] = {64, 64, 67, 67, 65, 65, 62, 60};
        for (int i = 0; i < 8; ++i) {
            double f = NoteHz(tune[i] - 12);
            std::vector<double> g, d;
            for (int h = 1; f * h < 4000; ++h) {
                // Two bumps at 700 and 1200 Hz give the harmonics a vowel colour, and the division
                // by h weakens the higher ones.
                g.push_back((1.0 / (1.0 + std::pow((f * h - 700) / 120, 2)) + 0.6 / (1.0 + std::pow((f * h - 1200) / 150, 2))) / h);
                d.push_back(1.5);
            }
            b.Harmonics(i * kBeat, kBeat * 0.95, f, g, d, 0.03, 5, 0.01);
        }
    }
    // Loops keep their exact length, so normalising only scales.
    return b.Done(0.7f);
}

// Looks a vowel up by its letter and falls back to "a" for an unknown one. The reference points
// into a constant table, so it stays valid.
const Vowel& VowelOf(char c) {
    for (const Vowel& v : kVowels)
        if (v.name[0] == c) return v;
    return kVowels[0];
}

std::vector<float> Choir(const std::string& part) {
    Buf b(AudioClips::kLoopSeconds);
    const double bar = 1.0;  // one chord of the progression
    if (part == "bass") {  // "doo" on the roots, two a chord
        const int roots[4] = {48, 45, 41, 43};
        for (int c = 0; c < 4; ++c) {
            Sing(b, c * bar, kBeat * 0.9, roots[c], VowelOf('u'), 1.0, 0.02, 2.5);
            // The second note is an octave above the root, except on the last chord, where 43 goes
            // up a fifth to 50.
            Sing(b, c * bar + kBeat, kBeat * 0.9, roots[c] + (c == 3 ? 7 : 12), VowelOf('u'), 0.8, 0.02, 2.5);
        }
    } else if (part == "tenor") {  // held "oo" on each chord's third
        const int notes[4] = {52, 48, 45, 47};
        for (int c = 0; c < 4; ++c) Sing(b, c * bar, bar * 0.98, notes[c], VowelOf('o'), 1.0, 0.12, 0.3);
    } else if (part == "alto") {  // held "ah", moving by step: G E F D
        const int notes[4] = {55, 52, 53, 50};
        for (int c = 0; c < 4; ++c) Sing(b, c * bar, bar * 0.98, notes[c] + 12, VowelOf('a'), 1.0, 0.1, 0.3);
    } else if (part == "soprano") {  // the tune, "la" on every beat
        const int tune[8] = {72, 76, 72, 69, 69, 72, 71, 74};
        for (int i = 0; i < 8; ++i) Sing(b, i * kBeat, kBeat * 0.92, tune[i], VowelOf('a'), 1.0, 0.03, 1.2);
    } else if (part == "beatbox") {  // "boom" on 1 and 3, "ka" on 2 and 4, "ts" between
        const int beats = (int)(AudioClips::kLoopSeconds / kBeat);
        for (int i = 0; i < beats; ++i) {
            if (i % 2 == 0) {
                // The boom is a falling sine with a very short sung note under it; both start
                // together and fade fast.
                b.Tone(i * kBeat, 0.22, 120, 55, 0.9, Wave::Sine, 10, 0.003);
                Sing(b, i * kBeat, 0.16, 36, VowelOf('u'), 0.5, 0.005, 12);
            } else {
                b.Hiss(i * kBeat, 0.12, 0.6, 700, 4500, 28, 0.001, false, 200 + i);
            }
            b.Hiss(i * kBeat + kBeat / 2, 0.06, 0.35, 5000, 14000, 50, 0.001, false, 300 + i);
        }
    } else if (part == "pa") {  // short "pa" chord stabs off the beat
        // The chords are spread so that neighbours share notes or move by small steps: 64 67 72 is
        // followed by 64 69 72.
        const int chords[4][3] = {{64, 67, 72}, {64, 69, 72}, {65, 69, 72}, {62, 67, 71}};
        for (int c = 0; c < 4; ++c)
            for (double at : {c * bar + kBeat / 2, c * bar + kBeat * 1.5})
                for (int n : chords[c]) Sing(b, at, kBeat * 0.4, n, VowelOf('e'), 0.5, 0.01, 6);
    } else if (part == "descant") {  // a high "ee" over the top
        const int notes[4] = {76, 76, 77, 79};
        for (int c = 0; c < 4; ++c) Sing(b, c * bar, bar * 0.98, notes[c], VowelOf('i'), 1.0, 0.2, 0.2);
    } else if (part == "hum") {  // a rolling "oh" through each chord
        // Four notes fill each chord's second, 0.25 s apart, going up through the chord and back
        // to its middle note.
        const int arp[4][4] = {{60, 64, 67, 64}, {57, 60, 64, 60}, {53, 57, 60, 57}, {55, 59, 62, 59}};
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) Sing(b, c * bar + k * kBeat / 2, kBeat / 2 * 0.95, arp[c][k], VowelOf('o'), 1.0, 0.02, 2);
    }
    return b.Done(0.7f);
}

// Eight seconds of music: four bars of four beats, with one chord a bar. The flag picks the tune,
// and the menu version has no kick.
std::vector<float> Music(bool menu) {
    const double dur = 8.0;
    Buf b(dur);
    const int prog[4][3] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}};  // C G Am F
    const int tuneMenu[16] = {76, 79, 81, 79, 76, 74, 72, 74, 76, 76, 74, 72, 74, 71, 72, 72};
    const int tuneGame[16] = {72, 72, 79, 79, 81, 81, 79, 77, 77, 76, 76, 74, 74, 72, 74, 76};
    const int* tune = menu ? tuneMenu : tuneGame;
    for (int bar = 0; bar < 4; ++bar) {
        double t0 = bar * 2.0;
        for (int n : prog[bar]) b.Tone(t0, 1.95, NoteHz(n - 12), NoteHz(n - 12), 0.12, Wave::Triangle, 0.6, 0.05);
        b.Tone(t0, 0.9, NoteHz(prog[bar][0] - 24), NoteHz(prog[bar][0] - 24), 0.35, Wave::Sine, 2, 0.01);
        b.Tone(t0 + 1, 0.9, NoteHz(prog[bar][0] - 24), NoteHz(prog[bar][0] - 24), 0.35, Wave::Sine, 2, 0.01);
        for (int k = 0; k < 4; ++k) {
            if (!menu) b.Kick(t0 + k * kBeat, 0.4);
            b.Hat(t0 + k * kBeat + kBeat / 2, 0.08);
        }
    }
    // Sixteen notes at half a second each fill the eight seconds exactly, so both tunes need
    // sixteen entries.
    for (int i = 0; i < 16; ++i) b.Pluck(i * kBeat, kBeat * 0.95, NoteHz(tune[i]), 0.35, 4);
    return b.Done(0.6f);
}

using Recipe = std::function<std::vector<float>()>;

// Maps clip names to functions that make the samples. Nothing is synthesised here, so building the
// catalogue is cheap and a clip that is not asked for costs no synthesis.
std::map<std::string, Recipe> BuildRecipes() {
    std::map<std::string, Recipe> r;
    // Decay is an exponent per second: at 150, the tone is down to e^-4.5, about 1%, by the end of
    // its 0.03 s.
    r["click"] = [] { Buf b(0.03); b.Hiss(0, 0.01, 0.6, 1500, 9000, 300); b.Tone(0, 0.03, 2000, 1800, 0.5, Wave::Sine, 150, 0.0005); return b.Done(0.7f); };
    r["tap"] = [] { Buf b(0.05); b.Tone(0, 0.05, 1250, 1100, 0.8, Wave::Sine, 70, 0.001); return b.Done(0.7f); };
    r["tick"] = [] { Buf b(0.02); b.Tone(0, 0.02, 3200, 3000, 0.8, Wave::Square, 250, 0.0005); return b.Done(0.6f); };
    r["pop"] = [] { Buf b(0.08); b.Tone(0, 0.08, 900, 300, 0.9, Wave::Sine, 40, 0.001); return b.Done(0.8f); };
    r["pop_high"] = [] { Buf b(0.07); b.Tone(0, 0.07, 1500, 650, 0.9, Wave::Sine, 45, 0.001); return b.Done(0.8f); };
    r["pop_low"] = [] { Buf b(0.1); b.Tone(0, 0.1, 520, 160, 0.9, Wave::Sine, 32, 0.001); return b.Done(0.8f); };
    r["bubble"] = [] { Buf b(0.1); b.Tone(0, 0.1, 300, 1000, 0.9, Wave::Sine, 25, 0.002); return b.Done(0.7f); };
    r["whoosh"] = [] { Buf b(0.45); b.Hiss(0, 0.45, 1, 200, 2500, 0, 0, true, 5); return b.Done(0.7f); };
    r["swoosh"] = [] { Buf b(0.25); b.Hiss(0, 0.25, 1, 1200, 7000, 0, 0, true, 6); return b.Done(0.7f); };
    r["win"] = [] {
        Buf b(1.0);
        const int notes[] = {72, 76, 79, 84};
        // The notes start 0.12 s apart but last 0.2 s, so they overlap. The last one rings from
        // 0.36 to 0.96 s, just inside the buffer.
        for (int i = 0; i < 4; ++i) b.Pluck(i * 0.12, i == 3 ? 0.6 : 0.2, NoteHz(notes[i]), 0.7, i == 3 ? 3 : 8);
        b.Tone(0.36, 0.6, NoteHz(88), NoteHz(88), 0.15, Wave::Triangle, 4, 0.01);
        return b.Done(0.8f);
    };
    r["lose"] = [] {
        Buf b(1.3);
        const int notes[] = {67, 66, 65};
        for (int i = 0; i < 3; ++i) b.Tone(i * 0.28, 0.26, NoteHz(notes[i]), NoteHz(notes[i]), 0.6, Wave::Saw, 2, 0.01);
        // Begins where the three steps leave off and ends with the buffer: 0.84 + 0.46 = 1.3 s.
        b.Tone(0.84, 0.46, NoteHz(64), NoteHz(63), 0.6, Wave::Saw, 2, 0.01, 6, 0.02);
        return b.Done(0.75f);
    };
    r["wrong"] = [] {
        Buf b(0.4);
        // This tone and the next stay about 6 Hz apart as they fall, so they beat roughly six
        // times a second, which makes the sound rough.
        b.Tone(0, 0.4, 150, 140, 0.5, Wave::Square, 2);
        b.Tone(0, 0.4, 156, 146, 0.5, Wave::Square, 2);
        return b.Done(0.7f);
    };
    r["correct"] = [] { Buf b(0.45); b.Pluck(0, 0.15, NoteHz(84), 0.7, 10); b.Pluck(0.1, 0.35, NoteHz(88), 0.7, 6); return b.Done(0.75f); };
    r["coin"] = [] {
        Buf b(0.4);
        b.Tone(0, 0.08, NoteHz(83), NoteHz(83), 0.5, Wave::Square, 0, 0.001);
        // Starts as the first note ends, five semitones higher, and unlike the first it decays.
        b.Tone(0.08, 0.32, NoteHz(88), NoteHz(88), 0.5, Wave::Square, 8, 0.001);
        return b.Done(0.6f);
    };
    r["hit"] = [] { Buf b(0.18); b.Tone(0, 0.18, 130, 50, 1, Wave::Sine, 18, 0.001); b.Hiss(0, 0.06, 0.5, 300, 3000, 60); return b.Done(0.85f); };
    r["bounce"] = [] { Buf b(0.35); b.Tone(0, 0.35, 220, 520, 0.9, Wave::Sine, 7, 0.002, 14, 0.12); return b.Done(0.75f); };
    // A slide whistle going down: something dropping off an edge.
    r["fall"] = [] { Buf b(0.6); b.Tone(0, 0.6, 1400, 330, 0.7, Wave::Sine, 1.5, 0.005, 7, 0.02); return b.Done(0.65f); };
    r["jump"] = [] { Buf b(0.2); b.Tone(0, 0.2, 300, 750, 0.6, Wave::Square, 6, 0.002); return b.Done(0.6f); };
    r["shoot"] = [] { Buf b(0.22); b.Hiss(0, 0.2, 0.8, 300, 6000, 25, 0.0005); b.Tone(0, 0.15, 1000, 180, 0.5, Wave::Saw, 20); return b.Done(0.8f); };
    r["laser"] = [] { Buf b(0.25); b.Tone(0, 0.25, 1600, 300, 0.8, Wave::Square, 8, 0.001); return b.Done(0.6f); };
    r["cut"] = [] { Buf b(0.14); b.Hiss(0, 0.14, 1, 2500, 12000, 30, 0.0005, false, 21); b.Tone(0, 0.08, 3000, 2200, 0.2, Wave::Sine, 40); return b.Done(0.75f); };
    r["splash"] = [] {
        Buf b(0.7);
        b.Hiss(0, 0.7, 1, 150, 4000, 6, 0.005, false, 31);
        for (int k = 0; k < 5; ++k) b.Tone(0.1 + k * 0.09, 0.06, 400 + 90 * k, 900 + 120 * k, 0.2, Wave::Sine, 30);
        return b.Done(0.75f);
    };
    r["explosion"] = [] { Buf b(1.2); b.Hiss(0, 1.2, 1, 30, 1200, 3.5, 0.003, false, 41); b.Tone(0, 0.5, 90, 35, 0.8, Wave::Sine, 6); return b.Done(0.9f); };
    // Loops: an alarm bell's double ring, a child's wail, a slow snore.
    r["alarm"] = [] {
        Buf b(0.5);
        // The last ring ends at 0.23 s; the rest of the 0.5 s buffer is the pause between rings
        // when the clip loops.
        for (int k = 0; k < 4; ++k) b.Tone(k * 0.06, 0.05, 2600, 2600, 0.45, Wave::Square, 0, 0.002);
        return b.Done(0.6f);
    };
    r["cry"] = [] { Buf b(0.9); b.Tone(0, 0.8, 560, 400, 0.6, Wave::Triangle, 0, 0.06, 7, 0.05); return b.Done(0.6f); };
    r["snore"] = [] {
        Buf b(1.6);
        // The breath takes 0.9 s and the remaining 0.7 s stays silent, as the gap before the next
        // snore of the loop.
        b.Hiss(0, 0.9, 0.7, 60, 500, 0, 0.25, true, 71);
        b.Tone(0, 0.9, 95, 80, 0.35, Wave::Saw, 0, 0.25);
        return b.Done(0.5f);
    };
    r["whistle"] = [] { Buf b(0.6); b.Tone(0, 0.6, 2100, 2300, 0.7, Wave::Sine, 0, 0.02, 9, 0.02); b.Hiss(0, 0.6, 0.08, 1800, 2800, 0, 0, true, 51); return b.Done(0.6f); };
    r["glass"] = [] {
        Buf b(0.8);
        const double parts[] = {2300, 3150, 4420, 5830};
        // The partials are not multiples of one fundamental, which gives a glassy ring, and higher
        // ones fade faster: 2300 Hz decays at about 8.9 and 5830 Hz at about 13.3.
        for (double f : parts) b.Tone(0, 0.8, f, f, 0.3, Wave::Sine, 6 + f / 800, 0.0005);
        b.Hiss(0, 0.15, 0.6, 3000, 14000, 25, 0.0005, false, 61);
        return b.Done(0.7f);
    };
    r["cheer"] = [] {
        Buf b(2.0);
        // The layers start 0.05 s apart, each shorter by as much, so all of them end at 1.9 s.
        for (int k = 0; k < 8; ++k) b.Hiss(0.05 * k, 1.9 - 0.05 * k, 0.5, 400 + 150 * k, 2500 + 300 * k, 0, 0, true, 70 + k);
        for (int k = 0; k < 10; ++k) {
            // Multiplying by 7 modulo 10 visits each of the ten pitches once in a mixed order:
            // 300, 629, 488, 347 Hz and so on.
            double f = 300 + 47 * ((k * 7) % 10);
            b.Tone(0.1 + 0.13 * k, 0.5, f, f * 1.3, 0.08, Wave::Saw, 2, 0.05, 6, 0.03);
        }
        for (int k = 0; k < 14; ++k) b.Clap(0.3 + 0.11 * k + 0.02 * (k % 3), 0.15);
        return b.Done(0.7f);
    };
    r["music_menu"] = [] { return Music(true); };
    r["music_game"] = [] { return Music(false); };

    // Notes of the chromatic scale from C3 to C6: "note_C4", "note_Cs4" (C sharp), ...
    static const char* names[] = {"C", "Cs", "D", "Ds", "E", "F", "Fs", "G", "Gs", "A", "As", "B"};
    for (int midi = 48; midi <= 84; ++midi) {
        // The octave number is midi / 12 - 1: 48 becomes "note_C3", 61 "note_Cs4" and 84
        // "note_C6".
        std::string n = std::string("note_") + names[midi % 12] + std::to_string(midi / 12 - 1);
        r[n] = [midi] { Buf b(1.0); b.Pluck(0, 1.0, NoteHz(midi), 0.7, 2.5); return b.Done(0.7f); };
    }
    // Each name here must have a branch in Loop, or the clip would come out silent. The same holds
    // for the parts below and Choir.
    for (const char* l : {"drums", "hihat", "clap", "bass", "chords", "melody", "arp", "pad", "shaker", "voice"}) {
        std::string which = l;
        r["loop_" + which] = [which] { return Loop(which); };
    }
    for (const char* p : {"bass", "tenor", "alto", "soprano", "beatbox", "pa", "descant", "hum"}) {
        std::string part = p;
        r["loop_choir_" + part] = [part] { return Choir(part); };
    }
    // Five vowels at three pitches make fifteen clips. The lambda copies both entries, so it does
    // not depend on the loop variables.
    for (const Vowel& v : kVowels)
        for (const VoicePitch& p : kVoicePitches)
            r[std::string("voice_") + v.name + "_" + p.name] = [v, p] { return Voice(v, p.hz); };
    return r;
}

// The recipes are filled once on construction and only read afterwards. made grows under the mutex
// and holds a reference to each clip, which keeps the clips alive as long as the catalogue.
struct Catalogue {
    std::mutex m;
    std::map<std::string, Recipe> recipes = BuildRecipes();
    std::map<std::string, AudioClipPtr> made;
};
// Built at the first call, and C++ makes that initialisation safe when several threads arrive
// together.
Catalogue& Cat() {
    static Catalogue c;
    return c;
}

}  // namespace

AudioClipPtr AudioClips::Get(const std::string& name) {
    Catalogue& c = Cat();
    // Held during synthesis too, so two threads asking for one name get the same clip, and others
    // wait meanwhile. A recipe must not call back into AudioClips, as the mutex cannot be locked
    // twice by one thread.
    std::lock_guard<std::mutex> g(c.m);
    if (auto it = c.made.find(name); it != c.made.end()) return it->second;
    auto r = c.recipes.find(name);
    if (r == c.recipes.end()) {
        // A failed lookup is not remembered, so each request for an unknown name logs again.
        Debug::LogError(Str("AudioClips: no clip named ", name));
        return nullptr;
    }
    auto clip = AudioClip::Create(name, kRate, r->second());
    c.made[name] = clip;
    return clip;
}

bool AudioClips::Has(const std::string& name) {
    Catalogue& c = Cat();
    std::lock_guard<std::mutex> g(c.m);
    // Tells whether a recipe exists, not whether its clip has been made, and it triggers no
    // synthesis.
    return c.recipes.count(name) > 0;
}

std::vector<std::string> AudioClips::names() {
    Catalogue& c = Cat();
    std::lock_guard<std::mutex> g(c.m);
    std::vector<std::string> r;
    // The map is ordered, so the names come out sorted.
    for (auto& [n, _] : c.recipes) r.push_back(n);
    return r;
}

void AudioClips::LoadAll() {
    // names() returns a copy and has released the mutex by the time Get locks it. Clips made
    // earlier come straight from the cache, so calling this again is cheap.
    for (auto& n : names()) Get(n);
}

}  // namespace engine

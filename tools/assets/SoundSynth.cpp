/*
 * Synthesises sound effects and music as mono float samples and encodes samples to Ogg Vorbis. A
 * recipe, chosen by name, adds tones and noise into the one buffer of a Track, which is scaled to
 * a fixed peak at the end, so volumes inside a recipe matter only relative to each other. Random
 * values come from fixed seeds, so the same item gives the same samples on each run. writeOgg is a
 * separate step that takes finished samples.
 */
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>

#include <vorbis/vorbisenc.h>

#include "ImageIo.h"

namespace assets {

namespace {

enum class Wave { Sine, Square, Saw, Triangle };

// A 32-bit xorshift generator. A state of zero would stay zero for good, so the constructor sets
// the lowest bit; an even seed therefore gives the same sequence as the odd one after it.
class Noise {
public:
    explicit Noise(uint32_t seed) : _s(seed | 1u) {}
    float next() {
        _s ^= _s << 13;
        _s ^= _s >> 17;
        _s ^= _s << 5;
        // Maps the 32-bit state to the range from -1 to 1: 3221225472 / 2147483648 - 1 is 0.5.
        return static_cast<float>(_s) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t _s;
};

// The phase counts cycles, not radians, and only its fraction matters; floor makes that hold below
// zero too, so -0.25 reads as 0.75. The square wave stops at 0.7 where the others reach 1.
double osc(Wave w, double phase) {
    const double p = phase - std::floor(phase);
    switch (w) {
    case Wave::Sine: return std::sin(2 * M_PI * p);
    case Wave::Square: return p < 0.5 ? 0.7 : -0.7;
    case Wave::Saw: return 2 * p - 1;
    case Wave::Triangle: return 4 * std::fabs(p - 0.5) - 1;
    }
    return 0;
}

// A buffer with mixing helpers; times in seconds.
class Track {
public:
    // The extra sample means that even a track of zero seconds is not empty.
    explicit Track(double seconds) : _s(static_cast<size_t>(seconds * kSampleRate) + 1, 0.0f) {}

    // A tone gliding from f0 to f1 with an attack / exponential decay envelope.
    void tone(double at, double dur, double f0, double f1, Wave w, double vol, double attack = 0.005,
              double decay = 0, double vibrato = 0) {
        // The phase is summed sample by sample from the current frequency, so a glide or vibrato
        // bends the pitch without breaking the wave.
        double phase = 0;
        const size_t start = index(at);
        const size_t n = static_cast<size_t>(dur * kSampleRate);
        // Whatever runs past the end of the buffer is dropped, so a recipe may ask for more than
        // the track holds.
        for (size_t i = 0; i < n && start + i < _s.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate, k = t / dur;
            // The glide moves by equal ratios in equal times: from 400 to 100 Hz it passes 200
            // halfway. Both frequencies must be above zero. Vibrato is a share of the pitch at 6
            // Hz, so 0.01 means one percent up and down.
            const double f = f0 * std::pow(f1 / f0, k) * (1 + vibrato * std::sin(2 * M_PI * 6 * t));
            phase += f / kSampleRate;
            // The attack is a linear rise and must not be zero, as the first sample would divide 0
            // by 0. Decay is the time in which the level falls to about 37 percent; zero means no
            // decay.
            double env = std::min(1.0, t / attack) * (decay > 0 ? std::exp(-t / decay) : 1.0);
            // The last 10 ms fade to nothing, so a note that is still sounding does not end in a
            // click.
            env *= std::min(1.0, (dur - t) / 0.01);
            _s[start + i] += static_cast<float>(vol * env * osc(w, phase));
        }
    }

    // Filtered noise: cutoff moves from c0 to c1 (0..1 of a one-pole low pass).
    void noise(double at, double dur, double vol, double c0, double c1, double decay = 0, uint32_t seed = 1,
               bool highPass = false) {
        Noise rng(seed);
        double lp = 0;
        const size_t start = index(at);
        const size_t n = static_cast<size_t>(dur * kSampleRate);
        for (size_t i = 0; i < n && start + i < _s.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate, k = t / dur;
            const double c = c0 + (c1 - c0) * k;
            const double x = rng.next();
            // The low pass moves a share c of the way towards each new value: a small c sounds
            // dull, a c near 1 lets almost everything through. The high pass keeps the rest, which
            // at c = 0.9 is only a tenth of that distance and so is quiet.
            lp += c * (x - lp);
            const double v = highPass ? x - lp : lp;
            double env = std::min(1.0, t / 0.003) * (decay > 0 ? std::exp(-t / decay) : 1.0);
            env *= std::min(1.0, (dur - t) / 0.01);
            _s[start + i] += static_cast<float>(vol * env * v);
        }
    }

    // A metallic ring from inharmonic partials.
    void bell(double at, double dur, double f, double vol) {
        const double ratios[] = {1.0, 2.76, 5.4, 8.93};
        // Higher partials are softer and die sooner: a bell of 0.6 s has decays of 0.3, 0.2, 0.15
        // and 0.12 s.
        for (int i = 0; i < 4; ++i) tone(at, dur, f * ratios[i], f * ratios[i], Wave::Sine, vol / (i + 1), 0.001, dur / (2 + i));
    }

    // The fast drop from 150 to 40 Hz makes the thump.
    void kick(double at, double vol) { tone(at, 0.25, 150, 40, Wave::Sine, vol, 0.002, 0.08); }
    void hat(double at, double vol, uint32_t seed) { noise(at, 0.05, vol, 0.9, 0.9, 0.015, seed, true); }
    // Noise gives the rattle, and a short triangle tone at half the volume gives the drum's body.
    void snare(double at, double vol, uint32_t seed) {
        noise(at, 0.18, vol, 0.5, 0.3, 0.05, seed);
        tone(at, 0.1, 220, 180, Wave::Triangle, vol * 0.5, 0.002, 0.04);
    }

    // Folds everything past the end back onto the start, so the track loops.
    void wrapTail(size_t length) {
        // With a length of 100, sample 130 is added to sample 30. The modulo also folds a tail
        // longer than the loop itself; the length must be above zero.
        for (size_t i = length; i < _s.size(); ++i) _s[i % length] += _s[i];
        _s.resize(length);
    }

    std::vector<float> normalised(double peak) {
        float m = 0;
        for (float v : _s) m = std::max(m, std::fabs(v));
        // A silent buffer is left as it is, since there is no peak to divide by.
        if (m > 0)
            for (float& v : _s) v = static_cast<float>(v / m * peak);
        return _s;
    }

private:
    size_t index(double at) const { return static_cast<size_t>(std::max(0.0, at) * kSampleRate); }
    std::vector<float> _s;
};

// Equal temperament: twelve semitones double the frequency, so 12 gives 880 Hz, -12 gives 220 and
// 3 about 523.
double note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

}  // namespace

// "seconds" fixes the length of the track. Some recipes stretch with it, while others place their
// parts at fixed times and lose what lies beyond the end. A name that matches no branch gets a
// plain 440 Hz beep.
std::vector<float> synthesiseEffect(const Item& item) {
    const std::string s = item.params.value("synth", "click");
    const double d = item.params.value("seconds", 0.3);
    Track t(d);
    if (s == "umbrellaOpen") {
        // The noise brightens over the first 70 percent, and the rising pop comes in at 55
        // percent, before it has ended.
        t.noise(0, d * 0.7, 0.5, 0.05, 0.4, 0, 3);
        t.tone(d * 0.55, 0.15, 500, 900, Wave::Triangle, 0.4, 0.002, 0.05);
    } else if (s == "explosion") {
        t.noise(0, d, 1.0, 0.6, 0.02, 0.3, 7);
        t.tone(0, d * 0.6, 90, 28, Wave::Sine, 0.9, 0.002, 0.25);
    } else if (s == "shieldUp") {
        const int steps[] = {3, 7, 10, 15};
        // Each note starts 0.09 s after the one before and is shorter by as much, so all four end
        // together. The last starts at 0.27 s, and "seconds" has to be longer than that.
        for (int i = 0; i < 4; ++i) t.tone(i * 0.09, d - i * 0.09, note(steps[i]), note(steps[i]), Wave::Sine, 0.4, 0.01, 0.2, 0.01);
        t.noise(0, d, 0.15, 0.9, 0.9, 0.3, 9, true);
    } else if (s == "shieldBreak") {
        t.noise(0, d, 0.7, 0.95, 0.95, 0.12, 11, true);
        t.tone(0, d, 1400, 300, Wave::Triangle, 0.35, 0.002, 0.2);
        t.bell(0.03, d * 0.8, 1900, 0.3);
    } else if (s == "iconBack") {
        t.tone(0, d, 900, 450, Wave::Square, 0.35, 0.003, 0.08);
    } else if (s == "iconDrop") {
        t.tone(0, d, 320, 110, Wave::Sine, 0.8, 0.002, 0.06);
        t.noise(0, 0.03, 0.3, 0.5, 0.5, 0.01, 13);
    } else if (s == "worldOpen") {
        const int steps[] = {0, 4, 7, 12, 16};
        // The same staggering with five notes; the last starts at 0.48 s, so the effect has to be
        // longer than that.
        for (int i = 0; i < 5; ++i) t.tone(i * 0.12, d - i * 0.12, note(steps[i]), note(steps[i]), Wave::Triangle, 0.4, 0.01, 0.35);
    } else if (s == "hit") {
        t.noise(0, d, 0.8, 0.5, 0.1, 0.06, 17);
        t.tone(0, d, 220, 70, Wave::Sine, 0.8, 0.002, 0.08);
    } else if (s == "rush") {
        t.noise(0, d, 0.7, 0.05, 0.6, 0, 19);
        t.tone(0, d, 180, 90, Wave::Saw, 0.15, 0.05, 0.3);
    } else if (s == "shoot") {
        t.tone(0, d, 700, 180, Wave::Saw, 0.45, 0.002, 0.1);
        t.noise(0, 0.08, 0.4, 0.8, 0.3, 0.03, 23);
    } else if (s == "hiss") {
        t.noise(0, d, 0.6, 0.7, 0.5, 0.5, 29, true);
    } else if (s == "dig") {
        // Three strokes at 0, 0.13 and 0.26 s; the last one needs 0.36 s to sound in full.
        for (int i = 0; i < 3; ++i) t.noise(i * 0.13, 0.1, 0.8, 0.3, 0.1, 0.04, 31 + i);
    } else if (s == "jump") {
        t.tone(0, d, 260, 780, Wave::Square, 0.35, 0.003, 0.15);
    } else if (s == "climb") {
        for (int i = 0; i < 3; ++i) t.tone(i * 0.15, 0.1, 400 + i * 120, 380 + i * 120, Wave::Triangle, 0.5, 0.002, 0.04);
    } else if (s == "run") {
        for (int i = 0; i < 4; ++i) t.noise(i * 0.15, 0.06, 0.6, 0.4, 0.2, 0.02, 37 + i);
    } else if (s == "land") {
        t.tone(0, d, 160, 55, Wave::Sine, 0.9, 0.002, 0.08);
        t.noise(0, 0.1, 0.4, 0.3, 0.1, 0.04, 41);
    } else if (s == "death") {
        t.tone(0, d, 620, 90, Wave::Triangle, 0.55, 0.005, 0.5, 0.04);
    } else if (s == "pickup") {
        t.tone(0, 0.09, 880, 880, Wave::Square, 0.3, 0.002, 0.05);
        // The second note is a fifth above the first (1320 / 880 = 1.5) and comes in 10 ms before
        // that one ends.
        t.tone(0.08, d - 0.08, 1320, 1320, Wave::Square, 0.3, 0.002, 0.07);
    } else if (s == "parachute") {
        t.noise(0, d * 0.6, 0.5, 0.08, 0.3, 0, 43);
        for (int i = 0; i < 3; ++i) t.noise(d * 0.5 + i * 0.06, 0.05, 0.5, 0.5, 0.5, 0.02, 47 + i);
    } else if (s == "click") {
        t.tone(0, d, 1300, 900, Wave::Sine, 0.7, 0.001, 0.02);
    } else if (s == "slam") {
        t.tone(0, d, 120, 40, Wave::Sine, 1.0, 0.001, 0.15);
        t.bell(0, d, 220, 0.4);
        t.noise(0, 0.12, 0.5, 0.4, 0.1, 0.04, 53);
    } else if (s == "door") {
        t.noise(0, d * 0.8, 0.5, 0.04, 0.08, 0, 59);
        t.tone(0, d * 0.8, 70, 60, Wave::Saw, 0.2, 0.05);
        // The thud takes the last fifth, starting just where the scraping stops.
        t.tone(d * 0.8, d * 0.2, 180, 80, Wave::Sine, 0.8, 0.001, 0.05);
    } else if (s == "clawShot") {
        t.noise(0, d, 0.6, 0.1, 0.8, 0.2, 61);
        t.bell(d * 0.1, d * 0.8, 700, 0.3);
    } else if (s == "cannon") {
        t.tone(0, d, 110, 35, Wave::Sine, 1.0, 0.001, 0.2);
        t.noise(0, d, 0.8, 0.4, 0.03, 0.15, 67);
    } else if (s == "clang") {
        t.bell(0, d, 520, 0.6);
        t.noise(0, 0.03, 0.4, 0.9, 0.9, 0.01, 71, true);
    } else if (s == "coins") {
        // The remainder makes the pitches go round: 1500, 1680, 1860, 1500, 1680 Hz.
        for (int i = 0; i < 5; ++i) t.bell(i * 0.08, d - i * 0.08, 1500 + 180 * (i % 3), 0.3);
    } else if (s == "lose") {
        const int steps[] = {-2, -3, -4, -5};
        // Four notes, each a semitone lower. The last fills the time from 1.05 s to the end and
        // slides one semitone further, from -5 to -6, so the effect must last longer than 1.05 s.
        for (int i = 0; i < 4; ++i)
            t.tone(i * 0.35, i == 3 ? d - 1.05 : 0.33, note(steps[i]), note(steps[i] - (i == 3 ? 1 : 0)), Wave::Triangle, 0.5, 0.01, 0, 0.02);
    } else if (s == "win") {
        const int steps[] = {3, 7, 10, 15};
        for (int i = 0; i < 3; ++i) t.tone(i * 0.15, 0.14, note(steps[i]), note(steps[i]), Wave::Square, 0.25, 0.005, 0.1);
        // After three single steps the whole chord sounds from 0.45 s to the end, which "seconds"
        // has to exceed.
        for (int n : {3, 7, 10, 15}) t.tone(0.45, d - 0.45, note(n), note(n), Wave::Triangle, 0.3, 0.01, 0.5);
    } else {
        t.tone(0, d, 440, 440, Wave::Sine, 0.5, 0.005, d / 3);
    }
    return t.normalised(0.8);
}

namespace {

struct Tune {
    double bpm;
    int key;                  // semitones from A4 of the tonic
    std::vector<int> scale;   // semitone steps of the mode
    std::vector<int> chords;  // scale degree of each bar's chord root (cycled)
    Wave lead;
    Wave bass;
    bool drums;
    uint32_t seed;
};

// Built on the first call and not changed afterwards, so references into it stay valid. "menu" has
// to stay in the table, as it is the fallback for unknown tunes.
const std::map<std::string, Tune>& tunes() {
    static const std::map<std::string, Tune> m = {
        {"menu", {112, 3, {0, 2, 4, 5, 7, 9, 11}, {0, 4, 5, 3}, Wave::Triangle, Wave::Sine, true, 101}},
        {"map", {120, -2, {0, 2, 4, 5, 7, 9, 11}, {0, 3, 4, 0}, Wave::Square, Wave::Triangle, true, 202}},
        {"cave", {88, 0, {0, 2, 3, 5, 7, 8, 10}, {0, 5, 6, 0}, Wave::Sine, Wave::Sine, false, 303}},
        {"pyramid", {100, -5, {0, 1, 4, 5, 7, 8, 10}, {0, 1, 0, 6}, Wave::Saw, Wave::Triangle, true, 404}},
        {"castle", {104, -7, {0, 2, 3, 5, 7, 8, 10}, {0, 3, 4, 0}, Wave::Square, Wave::Saw, true, 505}},
        {"maya", {116, -4, {0, 2, 4, 7, 9}, {0, 3, 1, 4}, Wave::Triangle, Wave::Sine, true, 606}},
    };
    return m;
}

// Turns a scale degree, counted from 0, into semitones from A4, going into other octaves as
// needed. In "menu" (key 3, seven steps) degree 8 is 3 + 2 + 12 = 17, and degree -1 is 3 + 11 - 12
// = 2. The double remainder keeps the index from going negative.
int degree(const Tune& t, int d) {
    const int n = static_cast<int>(t.scale.size());
    const int octave = static_cast<int>(std::floor(static_cast<double>(d) / n));
    return t.key + t.scale[((d % n) + n) % n] + 12 * octave;
}

}  // namespace

std::vector<float> synthesiseMusic(const Item& item) {
    const std::string name = item.params.value("tune", "menu");
    const double seconds = item.params.value("seconds", 16.0);
    if (name == "engine") {
        // The plane on the world map: a droning propeller engine.
        Track t(seconds);
        // Three harmonics at volumes 0.3, 0.15 and 0.1, each sinking by three percent over the
        // whole length.
        for (double f : {72.0, 144.0, 216.0}) t.tone(0, seconds, f, f * 0.97, Wave::Saw, 0.3 / (f / 72), 0.5, 0);
        t.noise(0, seconds, 0.25, 0.06, 0.06, 0, 5);
        // Scaled before the fades and the 11 Hz throb. Both only multiply by at most 1, so the
        // peak stays within 0.5.
        auto s = t.normalised(0.5);
        for (size_t i = 0; i < s.size(); ++i) {
            const double tt = static_cast<double>(i) / kSampleRate;
            const double fade = std::min(1.0, std::min(tt / 0.8, (seconds - tt) / 1.5));
            s[i] = static_cast<float>(s[i] * fade * (0.75 + 0.25 * std::sin(2 * M_PI * 11 * tt)));
        }
        return s;
    }
    auto it = tunes().find(name);
    const Tune& tune = it == tunes().end() ? tunes().at("menu") : it->second;
    const double beat = 60.0 / tune.bpm;
    // The length is rounded to whole bars, at least four, so that the loop closes on a bar line.
    // At 112 beats a minute a bar lasts about 2.14 s, so 16 s becomes 7 bars, or 15 s.
    const int bars = std::max(4, static_cast<int>(std::lround(seconds / (4 * beat))));
    const double length = bars * 4 * beat;
    // The spare two seconds catch notes that ring past the last bar: the final melody note starts
    // at beat 3.5 and lasts 0.9 beats, so 0.4 beats spill over for wrapTail to fold back.
    Track t(length + 2.0);
    Noise rng(tune.seed);
    // Two four-bar phrases, A and B, each of eight eighth notes per bar.
    std::vector<int> phrase[2];
    for (auto& p : phrase) {
        int d = 4;
        for (int i = 0; i < 32; ++i) {
            const float r = rng.next();
            // A random walk over scale degrees: about a quarter of the steps go up one, a quarter
            // down one, a fifth up two, and the rest stay.
            d += r > 0.5f ? 1 : (r < -0.5f ? -1 : (r > 0.1f ? 2 : 0));
            // The lower limit of 0 also keeps -1 free to mean a rest.
            d = std::clamp(d, 0, 9);
            // Rests fall only on the odd eighths, off the beat. The random draw comes before the
            // test of i so that every step uses two draws; swapping them would change the rest of
            // the melody. The walk itself goes on beneath a rest.
            p.push_back((rng.next() > 0.55f && i % 2) ? -1 : d);  // -1 is a rest
        }
    }
    for (int bar = 0; bar < bars; ++bar) {
        const double at = bar * 4 * beat;
        const int root = tune.chords[bar % tune.chords.size()];
        // Bass on beats 1 and 3, chord pad through the bar.
        for (int b : {0, 2}) t.tone(at + b * beat, beat * 1.8, note(degree(tune, root) - 24), note(degree(tune, root) - 24), tune.bass, 0.5, 0.01, beat);
        // Every second degree from the root makes the chord: root 4 in "menu" gives degrees 4, 6
        // and 8, which are 10, 14 and 17 semitones, played an octave lower.
        for (int k : {0, 2, 4}) {
            const double f = note(degree(tune, root + k) - 12);
            t.tone(at, 4 * beat, f, f, Wave::Sine, 0.09, 0.2, 0, 0.004);
        }
        // Bars 0 to 3 play phrase A, bars 4 to 7 phrase B, then A again.
        const std::vector<int>& p = phrase[(bar / 4) % 2];
        for (int i = 0; i < 8; ++i) {
            const int d = p[(bar % 4) * 8 + i];
            if (d < 0) continue;
            // The chord lifts the melody by 0, 1 or 2 degrees: roots 3, 4 and 5 give 0, 1 and 2.
            const double f = note(degree(tune, d + root % 3));
            t.tone(at + i * beat / 2, beat * 0.9, f, f, tune.lead, 0.22, 0.01, beat * 0.5, 0.006);
        }
        if (tune.drums) {
            for (int b = 0; b < 4; ++b) {
                // Kick on beats 1 and 3, snare on 2 and 4, with a hat half a beat after each.
                if (b % 2 == 0) t.kick(at + b * beat, 0.6);
                else t.snare(at + b * beat, 0.25, 1000 + bar * 4 + b);
                t.hat(at + b * beat + beat / 2, 0.12, 2000 + bar * 4 + b);
            }
        } else {
            // Dripping water in the cave instead of drums.
            t.bell(at + beat * (1 + (bar % 3)), 0.6, 1800 + 200 * (bar % 4), 0.12);
        }
    }
    // Folding adds samples together and can raise the peak, so it has to come before the scaling.
    t.wrapTail(static_cast<size_t>(length * kSampleRate));
    return t.normalised(0.45);
}

// Encodes one channel at a variable bit rate. False means that the folders, the file or the
// encoder could not be set up, or that a write or the final close failed.
bool writeOgg(const std::string& path, const std::vector<float>& samples, float quality) {
    if (!makeParentDirs(path)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // At this point only the info struct and the file exist, so only these two are released.
    if (vorbis_encode_init_vbr(&vi, 1, kSampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "brambleway asset generator");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The serial number marks the stream inside the file. A constant keeps it from differing
    // between runs.
    ogg_stream_init(&os, 20261222);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    // Vorbis requires its three header packets first and in this order.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page og;
    bool ok = true;
    // Flushing forces out pages that are not yet full, so that the audio starts on a page of its
    // own, as Ogg Vorbis demands.
    while (ogg_stream_flush(&os, &og) != 0) {
        ok &= std::fwrite(og.header, 1, og.header_len, f) == static_cast<size_t>(og.header_len);
        ok &= std::fwrite(og.body, 1, og.body_len, f) == static_cast<size_t>(og.body_len);
    }
    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min(chunk, samples.size() - pos);
        if (n == 0) {
            // A count of zero tells the encoder that the input has ended. It then marks the last
            // packet, whose page sets eos and ends the outer loop; empty input comes here at once.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            // The buffer belongs to the encoder, which learns from the next vorbis_analysis_wrote
            // how many samples were filled in.
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            std::memcpy(buffer[0], samples.data() + pos, n * sizeof(float));
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        // The encoder holds samples back until a block is complete, so one chunk may yield several
        // blocks or none.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                ogg_stream_packetin(&os, &op);
                // Unlike the flush above, this hands out a page only when enough data has gathered
                // or the stream has ended.
                while (!eos && ogg_stream_pageout(&os, &og) != 0) {
                    ok &= std::fwrite(og.header, 1, og.header_len, f) == static_cast<size_t>(og.header_len);
                    ok &= std::fwrite(og.body, 1, og.body_len, f) == static_cast<size_t>(og.body_len);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // fclose writes out what is still buffered, so its result counts too. It stands first so that
    // the file is closed even when an earlier write failed.
    return (std::fclose(f) == 0) && ok;
}

}  // namespace assets

/*
 * Turns a preset into a set of comparable figures by playing notes through a render callback and
 * analysing the audio. measure_preset first plays the three pitch keys, and takes loudness,
 * envelope and octave bands from the home key among them; then come the softest and hardest
 * velocities, the chords and the aliasing renders. That order matters: the attack time found first
 * sets how long chords are held, and the octave read at the top pitch key sets the harmonic series
 * for aliasing. sound_distance works on finished figures alone and reduces two sets to one number.
 */
#include "tools/sound_analysis/preset_figures.hpp"

#include "tools/sound_analysis/loudness.hpp"
#include "tools/sound_analysis/spectrum.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorlane::analysis {
namespace {

constexpr float kTune = 10.0f;          // cents a tuner may show and still read the key
constexpr float kHarmonicCents = 20.0f; // a partial this close to a harmonic belongs to it
constexpr float kSkipAttack = 0.1f;
// Brightness is judged below this, so that renders at 24 kHz and above compare.
constexpr float kSpectralTop = 8000.0f;

float key_hz(int key) {
    return 440.0f * std::exp2((static_cast<float>(key) - 69.0f) / 12.0f);
}

// Positive when hz lies above the reference. Both must be above zero for the logarithm to be
// finite.
float cents(float hz, float reference) {
    return 1200.0f * std::log2(hz / reference);
}

// How far a partial lies from the nearest harmonic of f0, in cents; the harmonic number too.
std::pair<float, int> harmonic_offset(float hz, float f0) {
    // Below half of f0 the rounding gives 0, and the offset from a harmonic at 0 Hz would be
    // infinite; such a partial is compared with f0 itself. With f0 at 110 Hz, 443 Hz is harmonic 4
    // and lies about 12 cents sharp.
    const int h = std::max(1, static_cast<int>(std::lround(hz / f0)));
    return {cents(hz, static_cast<float>(h) * f0), h};
}

bool finite_all(const Stereo& s) {
    const auto ok = [](float v) { return std::isfinite(v); };
    return std::all_of(s.left.begin(), s.left.end(), ok) &&
           std::all_of(s.right.begin(), s.right.end(), ok);
}

// std::fmax passes over NaN samples, so the peak comes from the remaining ones; finite_all is what
// reports them.
float peak_of(const Stereo& s) {
    float peak = 0.0f;
    for (float v : s.left) {
        peak = std::fmax(peak, std::fabs(v));
    }
    for (float v : s.right) {
        peak = std::fmax(peak, std::fabs(v));
    }
    return peak;
}

// The result is a view into mono, which must outlive it. It is empty when the hold does not last
// beyond the skipped attack.
std::span<const float> held_part(const std::vector<float>& mono, float sample_rate, float held_s) {
    const auto from = static_cast<std::size_t>(kSkipAttack * sample_rate);
    const auto to = std::min(mono.size(), static_cast<std::size_t>(held_s * sample_rate));
    return to > from ? std::span<const float>(mono).subspan(from, to - from)
                     : std::span<const float>();
}

// Candidate fundamentals are the loud partials divided by small whole numbers; the highest one
// that explains nine tenths of what the lowest candidate explains wins, so that a sub-octave
// explaining the same partials never does.
KeyPitch read_pitch(const Spectrum& s, int key, float top_hz) {
    KeyPitch p;
    p.key = key;
    const auto peaks = spectral_peaks(s, 25.0f, top_hz, 40.0f);
    // f0_hz stays 0 here, which in_tune takes as a failed reading.
    if (peaks.empty()) {
        return p;
    }
    p.strongest_hz = peaks.front().hz;
    const auto power = [](const Peak& q) { return std::pow(10.0, q.db / 10.0); };
    const auto explained = [&](float f0) {
        double sum = 0.0;
        for (const Peak& q : peaks) {
            if (std::fabs(harmonic_offset(q.hz, f0).first) <= kHarmonicCents) {
                sum += power(q);
            }
        }
        return sum;
    };
    std::vector<float> candidates;
    // The loop relies on peaks being ordered loudest first: it stops at the first one more than 30
    // dB below the front. With eight divisors each, at most 64 candidates result.
    for (std::size_t i = 0; i < std::min<std::size_t>(peaks.size(), 8); ++i) {
        if (peaks[i].db < peaks.front().db - 30.0f) {
            break;
        }
        for (int n = 1; n <= 8; ++n) {
            const float c = peaks[i].hz / static_cast<float>(n);
            if (c >= 25.0f) {
                candidates.push_back(c);
            }
        }
    }
    // best is the most power that any candidate explains. Equal partials at 200, 400 and 600 Hz
    // are all explained by 200 and by 100, while 400 and 600 each explain only a third; the
    // highest candidate reaching 90 % is therefore 200 Hz.
    double best = 0.0;
    for (float c : candidates) {
        best = std::max(best, explained(c));
    }
    float f0 = 0.0f;
    for (float c : candidates) {
        if (c > f0 && explained(c) >= 0.9 * best) {
            f0 = c;
        }
    }
    // Refined over the low harmonics that it explains.
    double weighted = 0.0;
    // Each partial votes for hz / h, weighted by its power: equal partials at 200 and 402 Hz
    // around a candidate of 200 vote 200 and 201, giving 200.5 Hz.
    double weights = 0.0;
    for (const Peak& q : peaks) {
        const auto [offset, h] = harmonic_offset(q.hz, f0);
        if (std::fabs(offset) <= kHarmonicCents && h <= 8) {
            weighted += power(q) * (q.hz / static_cast<float>(h));
            weights += power(q);
        }
    }
    p.f0_hz = weights > 0.0 ? static_cast<float>(weighted / weights) : f0;
    const float from_key = cents(p.f0_hz, key_hz(key));
    // Rounding to the nearest octave leaves cents within about 600 either way. For key 60 (261.6
    // Hz) an f0 of 130 Hz is some -1211 cents from the key, so octave is -1 and cents about -11.
    p.octave = static_cast<int>(std::lround(from_key / 1200.0f));
    p.cents = from_key - 1200.0f * static_cast<float>(p.octave);
    // A fundamental an octave up still reads the key; its partials are the key's harmonics.
    const float series = key_hz(key) * std::exp2(static_cast<float>(std::min(p.octave, 0)));
    p.strongest_cents = harmonic_offset(p.strongest_hz, series).first;
    return p;
}

struct Envelope {
    std::vector<float> rms; // 10 ms frames
    float top = 0.0f;

    // Times are cut to the frames that exist, so a range running past the render averages what is
    // there, and one wholly outside gives 0. Neither time may be negative, as both are converted
    // to an unsigned index.
    float mean(float from_s, float to_s) const {
        const auto first = std::min(static_cast<std::size_t>(from_s / 0.01f), rms.size());
        const auto last = std::min(static_cast<std::size_t>(to_s / 0.01f), rms.size());
        double sum = 0.0;
        for (std::size_t k = first; k < last; ++k) {
            sum += rms[k];
        }
        return last > first ? static_cast<float>(sum / static_cast<double>(last - first)) : 0.0f;
    }
};

// Samples left over after the last whole frame are dropped. The rate must be at least 100 Hz, or
// hop would be 0 and the loop would not advance.
Envelope envelope_of(const std::vector<float>& mono, float sample_rate) {
    Envelope e;
    const auto hop = static_cast<std::size_t>(0.01f * sample_rate);
    for (std::size_t start = 0; start + hop <= mono.size(); start += hop) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + hop; ++i) {
            sum += static_cast<double>(mono[i]) * mono[i];
        }
        e.rms.push_back(static_cast<float>(std::sqrt(sum / static_cast<double>(hop))));
    }
    e.top = e.rms.empty() ? 0.0f : *std::max_element(e.rms.begin(), e.rms.end());
    return e;
}

// Reads attack, levels and time to silence off the envelope, relative to its loudest frame. held_s
// must be at least 0.2, since the level at release is averaged over the 0.2 s before it.
void measure_shape(PresetFigures& f, const std::vector<float>& mono, float sample_rate,
                   float held_s) {
    const Envelope e = envelope_of(mono, sample_rate);
    // The floor keeps the divisions below defined for a silent render.
    const float top = std::fmax(e.top, 1e-12f);
    for (std::size_t k = 0; k < e.rms.size(); ++k) {
        if (e.rms[k] >= 0.7f * top) {
            f.attack_s = static_cast<float>(k) * 0.01f;
            break;
        }
    }
    const float at_release = e.mean(held_s - 0.2f, held_s);
    f.held_db = to_db(e.mean(0.4f, 0.6f) / top);
    f.end_db = to_db(at_release / top);
    f.release_db = to_db(e.mean(held_s + 0.2f, held_s + 0.4f) / std::fmax(at_release, 1e-12f));
    f.silence_s = std::numeric_limits<float>::infinity();
    const float quiet = top * 1e-3f;
    // Walks back to the last frame above -60 dB. If that is the final frame, the sound outlasted
    // the render and silence_s stays infinite. With a 1 s hold and frame 149 the last loud one,
    // silence starts at 1.5 s, so the figure is 0.5 s; a sound gone before release gives 0.
    for (std::size_t k = e.rms.size(); k-- > 0;) {
        if (e.rms[k] > quiet) {
            if (k + 1 < e.rms.size()) {
                f.silence_s = std::fmax(0.0f, static_cast<float>(k + 1) * 0.01f - held_s);
            }
            break;
        }
    }
}

// Gives eight bands, the first from 31.25 Hz and the last ending at 8000 Hz. The tiny starting sum
// keeps total above zero for a silent spectrum, and the -60 dB floor stops near-empty bands from
// dominating sound_distance.
std::vector<float> octave_bands(const Spectrum& s) {
    std::vector<float> bands;
    double total = 0.0;
    std::vector<double> power;
    for (float low = 31.25f; low < kSpectralTop; low *= 2.0f) {
        double sum = 1e-20;
        for (std::size_t k = 1; k < s.magnitude.size(); ++k) {
            const float hz = s.frequency(static_cast<float>(k));
            if (hz >= low && hz < 2.0f * low) {
                sum += static_cast<double>(s.magnitude[k]) * s.magnitude[k];
            }
        }
        power.push_back(sum);
        total += sum;
    }
    for (double p : power) {
        bands.push_back(std::fmax(power_to_db(p / total), -60.0f));
    }
    return bands;
}

// What of the held note folded back from above the Nyquist frequency, against the same note at
// four times the rate; its harmonics are the key's, or an octave's below where the sound sits
// lower.
float alias_db(const Renderer& render, int key, float sample_rate, int octave) {
    // These renders bypass measure_preset's play helper, so they do not affect the finite flag.
    // held_part skips the same 0.1 s at both rates, leaving 0.4 s of the same stretch of the note
    // to compare.
    NoteRequest request{.keys = {key}, .velocity = 0.8f, .held_s = 0.5f, .tail_s = 0.0f};
    request.sample_rate = sample_rate;
    const auto base = render(request).mono();
    request.sample_rate = 4.0f * sample_rate;
    const auto high = render(request).mono();
    const float f0 = key_hz(key) * std::exp2(static_cast<float>(std::min(octave, 0)));
    return folded_power_db(held_part(base, sample_rate, request.held_s),
                           held_part(high, 4.0f * sample_rate, request.held_s), sample_rate, f0);
}

// A triad is built on the home key, so a home key of 48 gives 48, 52 and 55. Any count other than
// 1 or 3 gives the eight-note spread, which is placed around key 60 whatever the home key and
// covers 48 to 79.
std::vector<int> chord_keys(int notes, int home_key) {
    static constexpr std::array<int, 3> triad{0, 4, 7};
    static constexpr std::array<int, 8> spread{-12, -5, 0, 4, 7, 12, 16, 19};
    std::vector<int> keys;
    if (notes == 1) {
        keys.push_back(home_key);
    } else if (notes == 3) {
        for (int k : triad) {
            keys.push_back(home_key + k);
        }
    } else {
        for (int k : spread) {
            keys.push_back(60 + k);
        }
    }
    return keys;
}

} // namespace

// Averaging means that content of opposite sign in the two channels cancels, so the pitch,
// spectrum and envelope figures do not see it; loudness and peaks are taken from the stereo pair.
std::vector<float> Stereo::mono() const {
    std::vector<float> m(std::min(left.size(), right.size()));
    for (std::size_t i = 0; i < m.size(); ++i) {
        m[i] = 0.5f * (left[i] + right[i]);
    }
    return m;
}

// A reading without any peak has zero octave and cents and would pass the other tests, hence the
// check on f0_hz. The strongest partial is tested as well, because a sound may have its
// fundamental in place and its loudest partial off the key.
bool KeyPitch::in_tune() const {
    return f0_hz > 0.0f && octave == 0 && std::fabs(cents) <= kTune &&
           std::fabs(strongest_cents) <= kTune;
}

float PresetFigures::velocity_brightening() const {
    return std::log2(std::fmax(velocity_centroid_hz[2], 1.0f) /
                     std::fmax(velocity_centroid_hz[0], 1.0f));
}

// notes must be one of kChordSizes, as anything else indexes past the last row. Velocities that
// were not played hold -1 and so lose to any played one; if none was played, the result is -1.
float PresetFigures::worst_chord_peak(int notes) const {
    const auto at = static_cast<std::size_t>(
        std::find(kChordSizes.begin(), kChordSizes.end(), notes) - kChordSizes.begin());
    return *std::max_element(peaks[at].begin(), peaks[at].end());
}

// home_key must be one of kPitchKeys; otherwise loudness, attack, bands and the other home-note
// figures keep their defaults.
PresetFigures measure_preset(const Renderer& render, const MeasurePlan& plan, int home_key) {
    PresetFigures f;
    f.home_key = home_key;
    for (auto& row : f.peaks) {
        row.fill(-1.0f);
    }
    const float sr = plan.sample_rate;
    const float top_hz = std::min(0.45f * sr, 8000.0f);
    // Renders made through this helper clear the finite flag if one sample is not finite, and
    // later ones cannot set it again.
    const auto play = [&](std::vector<int> keys, float velocity, float tail_s, float held_s) {
        Stereo s = render({.keys = std::move(keys),
                           .velocity = velocity,
                           .sample_rate = sr,
                           .held_s = held_s,
                           .tail_s = tail_s});
        f.finite = f.finite && finite_all(s);
        return s;
    };

    std::array<std::vector<Peak>, 3> key_peaks;
    std::array<float, 3> strongest_db{};
    for (std::size_t i = 0; i < kPitchKeys.size(); ++i) {
        const int key = kPitchKeys[i];
        const bool home = key == home_key;
        // Only the home note gets the long tail, which its time to silence needs. By default that
        // makes 3.5 s of audio, enough to fill the 3 s loudness window too. The spectrum is taken
        // from the hold alone, so the different tails do not affect it.
        const Stereo s = play({key}, 0.8f, home ? plan.silence_tail_s : plan.tail_s, plan.held_s);
        const auto mono = s.mono();
        const Spectrum spectrum = spectrum_of(held_part(mono, sr, plan.held_s), sr);
        f.pitch[i] = read_pitch(spectrum, key, top_hz);
        key_peaks[i] = spectral_peaks(spectrum, 20.0f, 5000.0f, 60.0f);
        strongest_db[i] = key_peaks[i].empty() ? 0.0f : key_peaks[i].front().db;
        f.sub_audio_db = std::fmax(f.sub_audio_db, band_power_db(spectrum, 1.0f, 20.0f));
        if (home) {
            f.loudness_lufs = max_loudness_lufs(s.left, s.right, sr, 3.0f);
            f.velocity_lufs[1] = max_loudness_lufs(s.left, s.right, sr, 0.4f);
            f.velocity_centroid_hz[1] = centroid_hz(spectrum, kSpectralTop);
            f.peaks[0][1] = peak_of(s);
            f.band_db = octave_bands(spectrum);
            measure_shape(f, mono, sr, plan.held_s);
        }
        if (plan.keep_key_renders) {
            f.key_renders[i] = mono;
        }
    }

    // Fixed partials: at one frequency at C3, C4 and C5 and, at each, more than a quarter tone
    // and 12 Hz from every harmonic of the octave below the key (which the octave head may
    // sound), so that sidebands and decay skirts around the harmonics the three keys share do
    // not count.
    const auto unexplained = [](float hz, int key) {
        // The two limits guard different ranges: at 131 Hz 50 cents is under 4 Hz, so the 12 Hz
        // limit decides, while at 2000 Hz it is about 59 Hz and the cents decide. For key 60 the
        // series starts at 130.8 Hz; 700 Hz is nearest to harmonic 5 at 654 Hz, 46 Hz and about
        // 117 cents away, and counts as unexplained.
        const float series = 0.5f * key_hz(key);
        const float harmonic = series * std::fmax(1.0f, std::round(hz / series));
        return std::fabs(cents(hz, harmonic)) > 50.0f && std::fabs(hz - harmonic) > 12.0f;
    };
    for (const Peak& q : key_peaks[1]) {
        if (!unexplained(q.hz, kPitchKeys[1])) {
            continue;
        }
        std::array<float, 3> levels{q.db - strongest_db[1], 0.0f, 0.0f};
        bool everywhere = true;
        for (std::size_t i : {std::size_t{0}, std::size_t{2}}) {
            // The 2 Hz minimum holds up to about 133 Hz; above that the tolerance grows with
            // frequency, to 15 Hz at 1000 Hz.
            const float tolerance = std::fmax(2.0f, 0.015f * q.hz);
            const auto match = std::find_if(key_peaks[i].begin(), key_peaks[i].end(), [&](auto& p) {
                return std::fabs(p.hz - q.hz) <= tolerance && unexplained(p.hz, kPitchKeys[i]);
            });
            everywhere = everywhere && match != key_peaks[i].end();
            if (match != key_peaks[i].end()) {
                // Slot 0 already belongs to the middle key, so the outer keys take 1 and 2. A slot
                // without a match stays at 0 dB, which would look loud, but everywhere is then
                // false and the partial is dropped.
                levels[i == 0 ? 1 : 2] = match->db - strongest_db[i];
            }
        }
        // The middle of the three, so that one note's unrelated partial nearby does not decide.
        std::sort(levels.begin(), levels.end());
        // Levels of -50, -42 and -20 dB give -42.
        const float level = levels[1];
        if (everywhere && level > f.fixed_db) {
            f.fixed_db = level;
            f.fixed_hz = q.hz;
        }
    }

    // Index 1, velocity 0.8, was already filled from the home note in the pitch loop.
    for (std::size_t v : {std::size_t{0}, std::size_t{2}}) {
        const Stereo s = play({home_key}, kVelocities[v], plan.tail_s, plan.held_s);
        f.velocity_lufs[v] = max_loudness_lufs(s.left, s.right, sr, 0.4f);
        // The temporary from mono() lives until the end of this statement, which keeps the view
        // from held_part valid while the spectrum is computed.
        f.velocity_centroid_hz[v] =
            centroid_hz(spectrum_of(held_part(s.mono(), sr, plan.held_s), sr), kSpectralTop);
        f.peaks[0][v] = peak_of(s);
    }
    // With a 1 s hold, an attack of 0.6 s selects the longer swell hold. This needs attack_s from
    // measure_shape, so it must follow the pitch loop.
    const float chord_held = f.attack_s >= 0.5f * plan.held_s ? plan.swell_held_s : plan.held_s;
    // Starts at 1 because row 0, the single notes, is complete by now. Rows and velocities left
    // out here keep the -1 set at the start.
    for (std::size_t c = 1; c < kChordSizes.size(); ++c) {
        if (kChordSizes[c] == 3 && !plan.three_note_chords) {
            continue;
        }
        for (std::size_t v : plan.chord_velocities) {
            f.peaks[c][v] = peak_of(play(chord_keys(kChordSizes[c], home_key), kVelocities[v],
                                         plan.tail_s, chord_held));
        }
    }
    if (plan.aliasing) {
        // Key 72 is the measured pitch key closest to 96 and 108, so its octave stands in for
        // theirs.
        const int octave = f.pitch[2].octave;
        f.alias96_db = alias_db(render, 96, sr, octave);
        f.alias108_db = alias_db(render, 108, sr, octave);
        f.aliasing_measured = true;
    }
    return f;
}

float sound_distance(const PresetFigures& a, const PresetFigures& b) {
    // The upper limit turns an infinite silence_s into 20 s. Two sounds that never fall silent
    // then differ by 0, where infinity minus infinity would make the whole distance NaN. The lower
    // limit does the same service for an attack of 0.
    const auto log_time = [](float s) { return std::log2(std::clamp(s, 0.005f, 20.0f)); };
    const auto bright = [](const PresetFigures& f) {
        return std::log2(std::fmax(f.velocity_centroid_hz[1], 20.0f));
    };
    // The parts combine as a Euclidean distance: sounds differing only by 3 LU and by 6 dB at
    // release are about 1.41 apart.
    const float parts[] = {
        (a.loudness_lufs - b.loudness_lufs) / 3.0f,
        (bright(a) - bright(b)) * 3.0f,
        log_time(a.attack_s) - log_time(b.attack_s),
        log_time(a.silence_s) - log_time(b.silence_s),
        (std::fmax(a.held_db, -60.0f) - std::fmax(b.held_db, -60.0f)) / 6.0f,
        (std::fmax(a.end_db, -60.0f) - std::fmax(b.end_db, -60.0f)) / 6.0f,
        (std::fmax(a.release_db, -60.0f) - std::fmax(b.release_db, -60.0f)) / 10.0f,
        (a.velocity_gain_lu() - b.velocity_gain_lu()) / 4.0f,
    };
    float sum = 0.0f;
    for (float p : parts) {
        sum += p * p;
    }
    float bands = 0.0f;
    const std::size_t n = std::min(a.band_db.size(), b.band_db.size());
    for (std::size_t i = 0; i < n; ++i) {
        bands += (a.band_db[i] - b.band_db[i]) * (a.band_db[i] - b.band_db[i]);
    }
    // The bands enter as one feature through their RMS difference, so their number does not
    // outweigh the parts above. Without bands in common this feature is left out.
    if (n > 0) {
        const float rms = std::sqrt(bands / static_cast<float>(n)) / 4.0f;
        sum += rms * rms;
    }
    return std::sqrt(sum);
}

} // namespace vorlane::analysis

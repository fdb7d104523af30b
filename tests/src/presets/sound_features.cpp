/*
 * Renders a preset as one held and released note and reduces the mono sound to a few figures that
 * can be compared. render_preset produces the samples, measure_sound derives level, brightness,
 * pitch and envelope figures from them, and feature_distance scales two sets of figures to
 * comparable units and returns how far apart they are. The number of held samples links the first
 * two steps: measure_sound takes it as the moment of release, so it must match the rendering.
 */
#include "tests/src/presets/sound_features.hpp"

#include "platform/plugin/param_setting_context.hpp"
#include "src/presets/preset_to_param_changes.hpp"
#include "tamsel/src/presets/factory_bank.hpp"
#include "tests/support/recording_param_context.hpp"
#include "tests/support/synth_runner.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace vorlane::testing {
namespace {

constexpr std::uint32_t kReleased = 12000; // 0.5 s of release after the held second
constexpr std::uint32_t kBlock = 480;
constexpr int kMiddleC = 60;
constexpr float kFloorDb = -120.0f;

float to_db(double power_or_amplitude, bool power) {
    if (!(power_or_amplitude > 0.0)) {
        return kFloorDb;
    }
    const double db = (power ? 10.0 : 20.0) * std::log10(power_or_amplitude);
    return static_cast<float>(std::max(db, static_cast<double>(kFloorDb)));
}

double mean_square(std::span<const float> x) {
    double sum = 0.0;
    for (float v : x) {
        sum += static_cast<double>(v) * v;
    }
    return x.empty() ? 0.0 : sum / static_cast<double>(x.size());
}

// In-place radix-2 transform without scaling; the length must be a power of two. The first loop
// puts the samples in bit-reversed order, with j counting in reversed bits: for 8 values, i = 1,
// 2, 3 gives j = 4, 2, 6. Swapping only when i < j keeps a pair from being swapped back. The
// second loop then merges transforms of half the length until one is left.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> w_len(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= w_len;
            }
        }
    }
}

// Average frequency weighted by magnitude, over half-overlapping Hann frames. Magnitudes are
// summed and not averaged, since the frame count cancels in the final ratio. Silence, or a stretch
// shorter than one frame, gives 0.
float spectral_centroid(std::span<const float> held, float sample_rate) {
    constexpr std::size_t n = 2048;
    std::vector<double> magnitude(n / 2, 0.0);
    std::vector<std::complex<double>> frame(n);
    for (std::size_t start = 0; start + n <= held.size(); start += n / 2) {
        for (std::size_t i = 0; i < n; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (n - 1));
            frame[i] = held[start + i] * hann;
        }
        fft(frame);
        // Bin 0 is left out, because a constant offset would add to the total at 0 Hz and pull the
        // centroid down. At 24000 Hz one bin is about 11.7 Hz wide.
        for (std::size_t k = 1; k < n / 2; ++k) {
            magnitude[k] += std::abs(frame[k]);
        }
    }
    double weighted = 0.0;
    double total = 0.0;
    for (std::size_t k = 1; k < n / 2; ++k) {
        weighted += magnitude[k] * (static_cast<double>(k) * sample_rate / n);
        total += magnitude[k];
    }
    return total > 0.0 ? static_cast<float>(weighted / total) : 0.0f;
}

// The lag of the first autocorrelation peak close to the highest one, so that a strong
// sub-octave does not hide the played pitch.
float pitch_estimate(std::span<const float> x, float sample_rate) {
    // The search runs from 2000 Hz down to 40 Hz, which at 24000 Hz means lags from 12 to 600. An
    // input shorter than two of the longest periods gives 0, meaning no pitch.
    const auto min_lag = static_cast<std::size_t>(sample_rate / 2000.0f);
    const auto max_lag = static_cast<std::size_t>(sample_rate / 40.0f);
    if (x.size() < 2 * max_lag) {
        return 0.0f;
    }
    const std::size_t window = x.size() - max_lag;
    std::vector<double> r(max_lag + 2, 0.0);
    for (std::size_t lag = 0; lag <= max_lag + 1; ++lag) {
        double sum = 0.0;
        for (std::size_t i = 0; i < window; ++i) {
            sum += static_cast<double>(x[i]) * x[i + lag];
        }
        r[lag] = sum;
    }
    if (!(r[0] > 0.0)) {
        return 0.0f;
    }
    // Peaks with their heights interpolated, so that a period between two whole lags counts fully.
    struct Peak {
        double lag;
        double height;
    };
    std::vector<Peak> peaks;
    for (std::size_t lag = min_lag; lag <= max_lag; ++lag) {
        if (r[lag] > 0.0 && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            const double a = r[lag - 1];
            const double b = r[lag];
            const double c = r[lag + 1];
            // Fits a parabola through the three points. Heights 0.8, 1.0 and 0.9 give a
            // denominator of -0.3, a shift of about 0.17 lags towards the higher neighbour and a
            // height of about 1.004. Three equal heights make the denominator 0, and the peak then
            // stays on its whole lag.
            const double denom = a - 2.0 * b + c;
            const double shift = denom != 0.0 ? 0.5 * (a - c) / denom : 0.0;
            peaks.push_back({static_cast<double>(lag) + shift, b - 0.25 * (a - c) * shift});
        }
    }
    double best = 0.0;
    for (const Peak& p : peaks) {
        best = std::max(best, p.height);
    }
    for (const Peak& p : peaks) {
        // Peaks are stored by rising lag, so the first one within 85 percent of the best has the
        // shortest period. Heights of 0.9 at lag 100 and 1.0 at lag 200 give lag 100, which is 240
        // Hz at 24000 Hz.
        if (p.height >= 0.85 * best) {
            return static_cast<float>(sample_rate / p.lag);
        }
    }
    return 0.0f;
}

} // namespace

std::vector<float> render_preset(const tamsel::PresetRecord& record, std::uint8_t index,
                                 const NotePlay& play) {
    SynthRunner runner(kRate, false);
    RecordingParamContext context;
    platform::plugin::apply_param_changes(
        context,
        preset_to_param_changes(tamsel::with_default_routes(record), runner.params(), index));
    runner.activate(kRate);
    std::vector<float> mono;
    mono.reserve(kHeld + kReleased);
    for (std::uint32_t done = 0; done < kHeld + kReleased; done += kBlock) {
        std::vector<HostNoteEvent> events;
        if (done == 0) {
            events.push_back(control(0, 1, play.mod_wheel));
            events.push_back(event_of(HostEventKind::ChannelPressure, 0, play.pressure));
            events.push_back(note_on(0, kMiddleC, play.velocity));
        }
        // Tested for equality, so the note is released only if kHeld is a whole number of blocks.
        if (done == kHeld) {
            events.push_back(note_off(0, kMiddleC));
        }
        runner.render(kBlock, events);
        for (std::uint32_t i = 0; i < kBlock; ++i) {
            // Averages the two outputs, so content of opposite phase in them cancels and does not
            // reach the figures.
            mono.push_back(0.5f * (runner.left()[i] + runner.right()[i]));
        }
    }
    return mono;
}

SoundFeatures measure_sound(std::span<const float> mono, std::size_t held, float sample_rate) {
    SoundFeatures f;
    for (float v : mono) {
        f.finite = f.finite && std::isfinite(v);
        f.peak = std::fmax(f.peak, std::fabs(v));
    }
    // With a NaN or an infinity in the sound the other figures would mean nothing, so they keep
    // their initial values. The peak is already set, and fmax skips NaN.
    if (!f.finite) {
        return f;
    }
    held = std::min(held, mono.size());
    const auto held_part = mono.first(held);
    f.rms_db = to_db(mean_square(held_part), true);

    std::vector<float> weighted(held);
    // Pole of a one-pole high-pass at 150 Hz, about 0.96 at 24000 Hz. It makes low frequencies
    // count less towards loudness, and a constant offset dies away.
    const float pole = std::exp(-2.0f * std::numbers::pi_v<float> * 150.0f / sample_rate);
    float previous_in = 0.0f;
    float previous_out = 0.0f;
    for (std::size_t i = 0; i < held; ++i) {
        previous_out = pole * (previous_out + held_part[i] - previous_in);
        previous_in = held_part[i];
        weighted[i] = previous_out;
    }
    const auto window = static_cast<std::size_t>(0.1f * sample_rate);
    double loudest = 0.0;
    // Takes the loudest 0.1 s window, in steps of half a window, so a short pluck is not averaged
    // down by its decay. A held part shorter than one window leaves 0, which becomes the floor.
    for (std::size_t start = 0; start + window <= held; start += window / 2) {
        loudest =
            std::max(loudest, mean_square(std::span<const float>(weighted).subspan(start, window)));
    }
    f.loudness_db = to_db(loudest, true);
    f.centroid_hz = spectral_centroid(held_part, sample_rate);
    f.pitch_hz = pitch_estimate(
        held_part.first(std::min(held, static_cast<std::size_t>(0.5f * sample_rate))), sample_rate);

    const auto hop = static_cast<std::size_t>(0.01f * sample_rate);
    std::vector<float> envelope;
    for (std::size_t start = 0; start + hop <= mono.size(); start += hop) {
        envelope.push_back(static_cast<float>(std::sqrt(mean_square(mono.subspan(start, hop)))));
    }
    const float top = envelope.empty() ? 0.0f : *std::max_element(envelope.begin(), envelope.end());
    // Means over a stretch, so that a slow tremolo does not decide a level.
    const auto over = [&](float from, float to) {
        const auto first = std::min(static_cast<std::size_t>(from / 0.01f), envelope.size());
        const auto last = std::min(static_cast<std::size_t>(to / 0.01f), envelope.size());
        double sum = 0.0;
        for (std::size_t k = first; k < last; ++k) {
            sum += envelope[k];
        }
        return last > first ? static_cast<float>(sum / static_cast<double>(last - first)) : 0.0f;
    };
    for (std::size_t k = 0; k < envelope.size(); ++k) {
        // The attack ends at the first step within about 3 dB of the top, so its resolution is 10
        // ms. For silence the first step already qualifies and the attack is 0.
        if (envelope[k] >= 0.7f * top) {
            f.attack_s = static_cast<float>(k) * 0.01f;
            break;
        }
    }
    const float release_at = static_cast<float>(held) / sample_rate;
    const float at_release = over(release_at - 0.2f, release_at);
    f.held_db = to_db(over(0.4f, 0.6f) / top, false);
    f.end_db = to_db(at_release / top, false);
    // The level from 0.2 to 0.4 s after the release, relative to the last 0.2 s of the hold. The
    // small lower bound keeps the quotient finite when the note had already died away.
    f.release_db =
        to_db(over(release_at + 0.2f, release_at + 0.4f) / std::fmax(at_release, 1e-12f), false);
    return f;
}

std::vector<float> feature_vector(const SoundFeatures& f) {
    return {
        f.loudness_db / 6.0f,
        std::log2(std::fmax(f.centroid_hz, 20.0f)) / 0.5f,
        std::log2(std::fmax(f.attack_s, 0.005f)) / 1.5f,
        std::fmax(f.held_db, -60.0f) / 6.0f,
        std::fmax(f.end_db, -60.0f) / 6.0f,
        std::fmax(f.release_db, -60.0f) / 10.0f,
        std::log2(std::fmax(f.pitch_hz, 20.0f)) / 1.0f,
    };
}

// Euclidean distance over the scaled figures. Two sounds that differ only by 6 dB of loudness and
// one octave of pitch are sqrt(1 + 1), about 1.41, apart.
float feature_distance(const SoundFeatures& a, const SoundFeatures& b) {
    const auto va = feature_vector(a);
    const auto vb = feature_vector(b);
    float sum = 0.0f;
    for (std::size_t i = 0; i < va.size(); ++i) {
        sum += (va[i] - vb[i]) * (va[i] - vb[i]);
    }
    return std::sqrt(sum);
}

} // namespace vorlane::testing

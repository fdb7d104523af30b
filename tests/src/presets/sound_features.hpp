#pragma once

#include "tamsel/src/presets/preset_record.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace vorlane::testing {

constexpr float kRate = 24000.0f;
constexpr std::uint32_t kHeld = 24000; // 1 s with the key down

// Listening proxies of one rendered note: levels in dB relative to full scale, times in seconds.
struct SoundFeatures {
    float peak = 0.0f;
    float rms_db = 0.0f; // over the held part
    // The loudest 100 ms after a first-order high-pass near 150 Hz (the ear weighs bass less), so
    // that a short hit and a slow swell compare by what one hears of them.
    float loudness_db = 0.0f;
    float centroid_hz = 0.0f; // of the magnitude spectrum averaged over the held part
    float attack_s = 0.0f;    // until the 10 ms envelope first reaches 70 % of its maximum
    float held_db = 0.0f;     // envelope around 0.5 s against its maximum
    float end_db = 0.0f;      // envelope over the last 0.2 s held against its maximum
    float release_db = 0.0f;  // envelope 0.2 to 0.4 s after release against end_db's level
    float pitch_hz = 0.0f;    // autocorrelation estimate over the first held half second
    bool finite = true;
};

// How the note is played: velocity, and the mod wheel and channel pressure set before it.
struct NotePlay {
    float velocity = 0.8f;
    float mod_wheel = 0.0f;
    float pressure = 0.0f;
};

// A preset as the browser loads it (with the default routes), then one middle C held for
// kHeld samples and released: the mono mix of both outputs.
std::vector<float> render_preset(const tamsel::PresetRecord& record, std::uint8_t index,
                                 const NotePlay& play = {});

// `mono` holds `held` samples with the key down followed by the release.
SoundFeatures measure_sound(std::span<const float> mono, std::size_t held, float sample_rate);

// Scaled so that 1 is a clearly audible step in any one feature.
std::vector<float> feature_vector(const SoundFeatures& f);
float feature_distance(const SoundFeatures& a, const SoundFeatures& b);

} // namespace vorlane::testing

#pragma once

#include <array>
#include <functional>
#include <vector>

namespace vorlane::analysis {

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;

    std::vector<float> mono() const;
};

// Keys struck together at one velocity, held for held_s, then heard for tail_s after release.
struct NoteRequest {
    std::vector<int> keys;
    float velocity = 0.8f;
    float sample_rate = 48000.0f;
    float held_s = 1.0f;
    float tail_s = 0.3f;
};

// Plays a request on a fresh instance of one preset.
using Renderer = std::function<Stereo(const NoteRequest&)>;

inline constexpr std::array<float, 3> kVelocities{0.1f, 0.8f, 1.0f};
inline constexpr std::array<int, 3> kPitchKeys{48, 60, 72};
inline constexpr std::array<int, 3> kChordSizes{1, 3, 8};

struct MeasurePlan {
    float sample_rate = 48000.0f;
    float held_s = 1.0f;
    float tail_s = 0.3f;
    // The note at the home key and velocity 0.8 is followed this long, for its time to silence.
    float silence_tail_s = 2.5f;
    // Chords of a sound still swelling when the note above is released (its attack reaching
    // half the hold) are held this long, so that their peak is reached.
    float swell_held_s = 5.0f;
    // Indices into kVelocities at which the 3- and 8-note chords are played.
    std::vector<std::size_t> chord_velocities{0, 1, 2};
    bool three_note_chords = true;
    bool aliasing = true;
    bool keep_key_renders = false;
};

// A tuner's reading of one held key: the fundamental that explains the strongest partials as
// one harmonic series, against the key's pitch class.
struct KeyPitch {
    int key = 60;
    float f0_hz = 0.0f;
    float cents = 0.0f; // of f0 from the key's nearest octave
    int octave = 0;     // that octave against the key
    float strongest_hz = 0.0f;
    float strongest_cents = 0.0f; // of the strongest partial from the key's harmonic series
    // On the key itself: a tuner showing C3 under a played C4 is not in tune.
    bool in_tune() const;
};

struct PresetFigures {
    bool finite = true;
    int home_key = 60;
    std::array<KeyPitch, 3> pitch{};
    // The loudest partial that stays at one frequency at C3, C4 and C5 and is no harmonic of
    // the key, in dB against the strongest partial (the middle of the three notes); -200 when
    // there is none.
    float fixed_hz = 0.0f;
    float fixed_db = -200.0f;
    float loudness_lufs = 0.0f;                  // short-term, home key at velocity 0.8
    std::array<float, 3> velocity_lufs{};        // momentary, per kVelocities
    std::array<float, 3> velocity_centroid_hz{}; // per kVelocities
    // Peak magnitude per kChordSizes and kVelocities; negative where not played.
    std::array<std::array<float, 3>, 3> peaks{};
    float sub_audio_db = -200.0f; // energy below 20 Hz against the whole, over the three keys
    float alias96_db = 0.0f;      // folded back past half the rate, against the note
    float alias108_db = 0.0f;
    bool aliasing_measured = false;
    float silence_s = 0.0f; // after release, until 60 dB below the note's loudest; inf if never
    float attack_s = 0.0f;
    float held_db = 0.0f;       // 0.5 s in, against the loudest
    float end_db = 0.0f;        // just before release, against the loudest
    float release_db = 0.0f;    // 0.2 to 0.4 s after release, against end_db's level
    std::vector<float> band_db; // octave bands of the home note, against their sum
    std::array<std::vector<float>, 3> key_renders; // mono, per kPitchKeys, when kept

    float velocity_gain_lu() const { return velocity_lufs[2] - velocity_lufs[0]; }
    float velocity_brightening() const; // octaves of centroid from 0.1 to 1.0
    float worst_chord_peak(int notes) const;
};

PresetFigures measure_preset(const Renderer& render, const MeasurePlan& plan, int home_key);

// Distance between two sounds, each feature scaled so that 1 is a plain audible step: loudness
// (3 LU), brightness (a third of an octave), attack and time to silence (an octave of time),
// level 0.5 s in and at release (6 dB), release (10 dB), velocity response (4 LU) and the
// octave-band envelope (4 dB RMS over the bands).
float sound_distance(const PresetFigures& a, const PresetFigures& b);

} // namespace vorlane::analysis

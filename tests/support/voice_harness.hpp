#pragma once

#include "src/lib/midi_state.hpp"
#include "src/lib/render_voice.hpp"
#include "src/lib/sample_frame.hpp"
#include "src/params/synth_params.hpp"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vorlane::testing {

// Voices rendered the way the block loop drives them, from a shared SynthParams: one frame per
// sample, then every active voice in index order.
class VoiceHarness {
public:
    explicit VoiceHarness(float sample_rate = 48000.0f, std::size_t voice_count = 1);

    SynthParams& params() { return *params_; }
    MidiState& midi() { return midi_; }
    SampleFrame& frame() { return frame_; }
    Voice& voice(std::size_t i = 0) { return voices_[i]; }
    std::span<Voice> voices() { return voices_; }
    std::span<VoiceLanes> lanes() { return lanes_; }

    // Call after changing parameters: smoothers jump to the new values, block fields refresh.
    void activate();
    // Block-wide fields with an optional host tempo.
    void begin_block(std::optional<double> tempo = std::nullopt);
    NoteStart note(std::uint8_t key, float velocity);
    void start(std::uint8_t key, float velocity, std::size_t voice = 0);

    // One sample; `per_voice_chain` forces every voice to compute its own chain values.
    VoiceMix render(bool per_voice_chain = false);
    std::vector<float> render_left(std::size_t samples);

private:
    float sample_rate_;
    std::shared_ptr<SynthParams> params_;
    MidiState midi_;
    SampleFrame frame_;
    float excite_lowpass_ = 0.0f;
    std::uint64_t note_counter_ = 0;
    std::vector<Voice> voices_;
    std::vector<VoiceLanes> lanes_;
};

} // namespace vorlane::testing

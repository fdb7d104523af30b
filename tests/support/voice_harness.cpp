/*
 * Holds voices over one shared parameter set and renders them sample by sample. A block refresh
 * fills the frame's block-wide fields and rescans the voices; each render then advances that
 * frame, runs the voices through it and settles the mix. The frame, the MIDI state and the excite
 * filter state carry over between renders, so the order of calls shapes the output.
 */
#include "tests/support/voice_harness.hpp"

#include "src/lib/note_start_from_params.hpp"
#include "src/lib/sample_frame_update.hpp"
#include "src/lib/start_voice.hpp"

namespace vorlane::testing {

// The lane count rounds up so that a partly filled last group still gets its lanes: with groups of
// 4, 5 voices would need (5 + 3) / 4 = 2.
VoiceHarness::VoiceHarness(float sample_rate, std::size_t voice_count)
    : sample_rate_(sample_rate), params_(new_synth_params()), voices_(voice_count),
      lanes_((voice_count + kLaneCount - 1) / kLaneCount) {
    activate();
}

void VoiceHarness::activate() {
    platform::plugin::activate_smoothers(synth_param_list(*params_), sample_rate_);
    begin_block();
}

void VoiceHarness::begin_block(std::optional<double> tempo) {
    prepare_block_fields(frame_, sample_rate_, tempo, params_->scan_path.value(),
                         params_->scan_stride.value(), params_->drive_sync.value());
    frame_.any_active = false;
    frame_.newest_age = 0;
    for (const Voice& v : voices_) {
        if (v.active) {
            frame_.any_active = true;
            frame_.newest_age = std::max(frame_.newest_age, v.age);
        }
    }
}

NoteStart VoiceHarness::note(std::uint8_t key, float velocity) {
    return note_start_from_params(*params_, midi_, key, velocity, ++note_counter_);
}

void VoiceHarness::start(std::uint8_t key, float velocity, std::size_t voice) {
    start_voice(voices_[voice], lanes_[voice / kLaneCount], voice % kLaneCount,
                note(key, velocity));
}

VoiceMix VoiceHarness::render(bool per_voice_chain) {
    advance_sample_frame(frame_, *params_, midi_, 0.0f, excite_lowpass_);
    if (per_voice_chain) {
        frame_.shared_chain.reset();
        frame_.shared_level_comp = 1.0f;
        // The shared compensation of 1 may stand in for all voices only when no positive level
        // compensation is set.
        frame_.level_comp_shared = !(frame_.level_comp > 0.0f);
    }
    VoiceMix mix;
    render_voices(voices_, lanes_, frame_, mix);
    settle_published(mix);
    return mix;
}

std::vector<float> VoiceHarness::render_left(std::size_t samples) {
    std::vector<float> out(samples);
    for (float& s : out) {
        s = render().left;
    }
    return out;
}

} // namespace vorlane::testing

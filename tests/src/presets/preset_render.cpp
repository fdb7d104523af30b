/*
 * Renders a preset offline into a stereo buffer. The changes are applied to a fresh runner before
 * it is activated, then the sound is pulled in blocks of 10 ms, with the note events handed over
 * in the block they fall in.
 */
#include "tests/src/presets/preset_render.hpp"

#include "platform/plugin/param_setting_context.hpp"
#include "src/presets/preset_to_param_changes.hpp"
#include "tamsel/src/presets/factory_bank.hpp"
#include "tests/support/recording_param_context.hpp"
#include "tests/support/synth_runner.hpp"

#include <algorithm>
#include <cmath>

namespace vorlane::testing {

analysis::Stereo render_preset(const tamsel::PresetRecord& record, std::uint8_t index,
                               const analysis::NoteRequest& request,
                               const Controllers& controllers) {
    const double rate = request.sample_rate;
    SynthRunner runner(rate, false);
    RecordingParamContext context;
    platform::plugin::apply_param_changes(
        context,
        preset_to_param_changes(tamsel::with_default_routes(record), runner.params(), index));
    runner.activate(rate);
    const auto held = static_cast<std::uint32_t>(std::lround(request.held_s * rate));
    const auto total = held + static_cast<std::uint32_t>(std::lround(request.tail_s * rate));
    const auto block = static_cast<std::uint32_t>(std::lround(0.01 * rate));
    analysis::Stereo out;
    out.left.reserve(total);
    out.right.reserve(total);
    for (std::uint32_t done = 0; done < total; done += block) {
        const std::uint32_t frames = std::min(block, total - done);
        std::vector<HostNoteEvent> events;
        // The controllers come before the notes in the list, all at frame 0, so they are in place
        // when the keys are struck.
        if (done == 0) {
            events.push_back(control(0, 1, controllers.mod_wheel));
            events.push_back(event_of(HostEventKind::ChannelPressure, 0, controllers.pressure));
            for (int key : request.keys) {
                events.push_back(note_on(0, key, request.velocity));
            }
        }
        // The release lands on its exact frame inside a block: with 480-frame blocks and held at
        // 24240, the block starting at 24000 gets it at offset 240. With no tail, held equals
        // total and no note-off is sent.
        if (held >= done && held < done + frames) {
            for (int key : request.keys) {
                events.push_back(note_off(held - done, key));
            }
        }
        runner.render(frames, events);
        out.left.insert(out.left.end(), runner.left().begin(), runner.left().begin() + frames);
        out.right.insert(out.right.end(), runner.right().begin(), runner.right().begin() + frames);
    }
    return out;
}

} // namespace vorlane::testing

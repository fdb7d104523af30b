#include "src/lib/process_block.hpp"

#include "platform/plugin/param_changes.hpp"
#include "platform/plugin/silence.hpp"
#include "src/lib/chain_settings_from_params.hpp"
#include "src/lib/full_recompute.hpp"
#include "src/lib/fx_modulation.hpp"
#include "src/lib/note_handling.hpp"
#include "src/lib/render_voice.hpp"
#include "src/lib/sample_frame_update.hpp"
#include "src/lib/synth_plugin.hpp"
#include "tamsel/src/effects/chain_config.hpp"
#include "tamsel/src/effects/fx_frame.hpp"
#include "tamsel/src/effects/svf.hpp"
#include "tamsel/src/params/factory_preset_choice.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <xmmintrin.h>

namespace vorlane {

namespace {

using platform::plugin::ProcessBuffers;
using platform::plugin::ProcessContext;
using platform::plugin::ProcessStatus;

constexpr float kMixScale = 0.35355338f; // 1/(2√2)
constexpr auto kLastFactoryPreset = static_cast<std::uint8_t>(tamsel::factory_preset_count - 1);

// The preset selector as a factory index, 0 (Init) for anything outside the bank's other rows.
std::uint8_t current_preset(const SynthParams& params) {
    const std::int32_t p = params.preset.value();
    return p >= 1 && p <= kLastFactoryPreset ? static_cast<std::uint8_t>(p) : 0;
}

bool take_block_reset(SynthPlugin& plugin) {
    const std::uint8_t p = current_preset(*plugin.params);
    const bool requested = take_sound_reset_request(*plugin.params);
    const std::uint8_t q = plugin.last_preset;
    plugin.last_preset = p;
    return requested || (q != kNoPreset && q != p);
}

// Every voice idle at once, without a fade; the MIDI state and expression stay.
void reset_sound(SynthPlugin& plugin) {
    for (Voice& v : plugin.voices) {
        v.active = false;
        v.released = false;
        v.pending_start.reset();
        v.handover_fade = 1.0f;
        v.release_after_start = false;
        tamsel::reset_svf(v.filter_l);
        tamsel::reset_svf(v.filter_r);
        v.lanes_stale = true;
    }
    tamsel::reset_effects_chain(plugin.effects);
    plugin.excite_lowpass = 0.0f;
    plugin.dc_x1_left = plugin.dc_y1_left = plugin.dc_x1_right = plugin.dc_y1_right = 0.0f;
}

bool any_voice_active(const SynthPlugin& plugin) {
    return std::any_of(plugin.voices.begin(), plugin.voices.end(),
                       [](const Voice& v) { return v.active; });
}

void find_newest_voice(const SynthPlugin& plugin, SampleFrame& frame) {
    frame.any_active = false;
    frame.newest_age = 0;
    for (const Voice& v : plugin.voices) {
        if (v.active) {
            frame.any_active = true;
            frame.newest_age = std::max(frame.newest_age, v.age);
        }
    }
}

// The mean of the excite bus's channels at sample n; 0 without the bus.
float excite_input(const ProcessBuffers& buffers, std::uint32_t n) {
    if (buffers.aux_inputs.empty()) {
        return 0.0f;
    }
    float sum = 0.0f;
    std::size_t count = 0;
    for (const float* channel : buffers.aux_inputs[0].channels) {
        if (channel != nullptr) {
            sum += channel[n];
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

float dc_block(float x, float& x1, float& y1, float coefficient) {
    const float y = x - x1 + coefficient * y1;
    x1 = x;
    y1 = y;
    return y;
}

// The block's output channels, null where the host gave none.
struct OutputChannels {
    float* left;
    float* right;
};

OutputChannels output_channels(const ProcessBuffers& buffers) {
    const auto& out = buffers.main_output;
    return {out.empty() ? nullptr : out[0], out.size() > 1 ? out[1] : nullptr};
}

void write_output(const OutputChannels& out, std::uint32_t n, float left, float right) {
    if (out.left != nullptr) {
        out.left[n] = left;
    }
    if (out.right != nullptr) {
        out.right[n] = right;
    }
}

void fill_output(const OutputChannels& out, std::uint32_t first, std::uint32_t count, float x) {
    for (float* channel : {out.left, out.right}) {
        if (channel != nullptr) {
            std::fill_n(channel + first, count, x);
        }
    }
}

// The newest sounding voice (ties: the higher index), or null.
const Voice* newest_voice(const SynthPlugin& plugin) {
    const Voice* newest = nullptr;
    for (const Voice& v : plugin.voices) {
        if (v.active && (newest == nullptr || v.age >= newest->age)) {
            newest = &v;
        }
    }
    return newest;
}

tamsel::StringSnapshotSource chain_source(const MassChain& c) {
    return {{c.pos, c.vel, c.anchor_tension, c.mass_damping, c.mass, c.link_stiffness}, {}};
}

void publish_string(SynthPlugin& plugin) {
    const SynthParams& p = *plugin.params;
    if (const Voice* v = newest_voice(plugin)) {
        tamsel::StringSnapshotSource s = chain_source(v->chain);
        s.scalars = {v->strike_pos_shown,      v->strike_width_shown, v->drive_position,
                     p.drive_width.value(),    v->drive_signal,       v->strike_flash,
                     p.stiffness_slope.value()};
        tamsel::write_string_snapshot(*plugin.editor_channels.audio_to_editor.string_snapshot, s);
        plugin.published_idle_scalars.reset();
        return;
    }
    // The resting chain never moves, so its coefficients only follow settings that changed.
    update_chain_coefficients(plugin.idle_chain, chain_settings_from_params(p));
    const std::array<float, tamsel::kSnapshotScalars> scalars{p.strike_pos.value(),
                                                              p.strike_width.value(),
                                                              p.drive_pos.value(),
                                                              p.drive_width.value(),
                                                              0.0f,
                                                              0.0f,
                                                              p.stiffness_slope.value()};
    // Nothing to write when the snapshot already shows this resting chain.
    if (plugin.published_idle_scalars &&
        std::memcmp(plugin.published_idle_scalars->data(), scalars.data(), sizeof scalars) == 0 &&
        same_coefficient_inputs(plugin.published_idle_settings,
                                plugin.idle_chain.cached_settings)) {
        return;
    }
    tamsel::StringSnapshotSource s = chain_source(plugin.idle_chain);
    s.scalars = scalars;
    tamsel::write_string_snapshot(*plugin.editor_channels.audio_to_editor.string_snapshot, s);
    plugin.published_idle_scalars = scalars;
    plugin.published_idle_settings = plugin.idle_chain.cached_settings;
}

// Only the due groups are rebuilt: the others' smoothers rest, so a step would change nothing.
void step_sample_params(SampleFrame& frame, SampleParams& out, SynthParams& params, float tempo,
                        ParamGroups due) {
    step_frame_params(frame, params, due);
    if ((due & kRouteGroup) != 0) {
        out.fx_routes_active = routes_reach_effects(frame.active_routes);
    }
    if ((due & kEffectGroups) != 0) {
        tamsel::step_fx_settings(out.fx, params.fx, tempo, due >> kFirstEffectGroupBit);
    }
    if ((due & kGainGroup) != 0) {
        out.gain = params.gain.next_smoothed();
    }
}

// The effect settings moved by the routes that reach them.
tamsel::FxSettings routed_fx_settings(const SynthPlugin& plugin, const SampleFrame& frame,
                                      const SampleParams& sample, VoiceMix& mix) {
    tamsel::FxSettings fx = sample.fx;
    modulate_fx_settings(fx, plugin.params->fx, effect_targets(mix, frame.active_routes));
    return fx;
}

// Samples rendered but not yet through the effects, all under one set of effect settings: the
// effects then run over the whole piece, each in turn, and set themselves up once a piece. A
// usual block under steady settings is one piece; the scope gets it when the block is done.
struct EffectsPiece {
    static constexpr std::uint32_t capacity = 256;
    std::array<float, capacity> left;
    std::array<float, capacity> right;
    // The output gain of each sample, applied after the effects.
    std::array<float, capacity> gain;
    tamsel::FxSettings fx;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

void add_to_piece(EffectsPiece& piece, std::uint32_t n, const tamsel::FxSettings& fx, float left,
                  float right, float gain) {
    if (piece.count == 0) {
        piece.fx = fx;
        piece.first = n;
    }
    piece.left[piece.count] = left;
    piece.right[piece.count] = right;
    piece.gain[piece.count] = gain;
    ++piece.count;
}

// The piece through the effects and the output gain, to the scope and the output.
void finish_piece(SynthPlugin& plugin, EffectsPiece& piece, const OutputChannels& output) {
    tamsel::process_effects_block(plugin.effects, piece.left.data(), piece.right.data(),
                                  piece.count, piece.fx);
    std::array<float, EffectsPiece::capacity> scope;
    std::uint32_t i = 0;
    // Four at a time where both channels are there: the compiler cannot tell that the host's
    // channels lie apart from the piece, so it would not.
    if (output.left != nullptr && output.right != nullptr) {
        for (; i + 4 <= piece.count; i += 4) {
            const __m128 gain = _mm_loadu_ps(&piece.gain[i]);
            const __m128 left = _mm_mul_ps(_mm_loadu_ps(&piece.left[i]), gain);
            const __m128 right = _mm_mul_ps(_mm_loadu_ps(&piece.right[i]), gain);
            _mm_storeu_ps(&scope[i], _mm_mul_ps(_mm_add_ps(left, right), _mm_set1_ps(0.5f)));
            _mm_storeu_ps(output.left + piece.first + i, left);
            _mm_storeu_ps(output.right + piece.first + i, right);
        }
    }
    for (; i < piece.count; ++i) {
        const float left = piece.left[i] * piece.gain[i];
        const float right = piece.right[i] * piece.gain[i];
        scope[i] = (left + right) * 0.5f;
        write_output(output, piece.first + i, left, right);
    }
    tamsel::push_scope_block(*plugin.editor_channels.audio_to_editor.osc_buffer, scope.data(),
                             piece.count);
    piece.count = 0;
}

// Whether the excite bus holds only zeros (of either sign) from `first` on, or there is none:
// excite_input then gives +0 at each of those samples.
bool excite_zero_from(const ProcessBuffers& buffers, std::uint32_t first) {
    if (buffers.aux_inputs.empty()) {
        return true;
    }
    const auto& channels = buffers.aux_inputs[0].channels;
    return std::all_of(channels.begin(), channels.end(), [&](const float* channel) {
        return channel == nullptr ||
               platform::plugin::all_zero_samples(channel + first, buffers.frames - first);
    });
}

bool excite_silent_from(const ProcessBuffers& buffers, std::uint32_t first) {
    // A bus of exact zeros, the usual silent one, is told at once.
    if (excite_zero_from(buffers, first)) {
        return true;
    }
    for (std::uint32_t n = first; n < buffers.frames; ++n) {
        const float x = excite_input(buffers, n);
        if (std::isfinite(x) && x != 0.0f) {
            return false;
        }
    }
    return true;
}

// Whether, barring events and parameter changes, every further sample of the block would give
// the same silence and change nothing but the effects' sweeps: no voice sounds, the DC blocker,
// excite filter and expression rest, the excite input stays silent and the effects rest.
bool plugin_at_rest(const SynthPlugin& plugin, const ProcessBuffers& buffers, std::uint32_t next,
                    const tamsel::FxSettings& fx) {
    return !any_voice_active(plugin) && plugin.dc_x1_left == 0.0f && plugin.dc_y1_left == 0.0f &&
           plugin.dc_x1_right == 0.0f && plugin.dc_y1_right == 0.0f &&
           plugin.excite_lowpass == 0.0f && plugin.smoothed_expression == plugin.midi.expression &&
           tamsel::effects_at_rest(plugin.effects, fx) && excite_silent_from(buffers, next);
}

} // namespace

ProcessStatus process_synth_plugin(SynthPlugin& plugin, const ProcessBuffers& buffers,
                                   const ProcessContext& context) {
    SynthParams& params = *plugin.params;
    if (take_block_reset(plugin)) {
        reset_sound(plugin);
    }
    const std::shared_ptr<NoteQueue> queue = plugin.editor_channels.editor_to_audio.note_queue;
    drain_note_queue(*queue, plugin);

    const float tempo = context.tempo && std::isfinite(*context.tempo)
                            ? static_cast<float>(*context.tempo)
                            : 120.0f;
    tamsel::configure_effects_chain(params.fx, plugin.effects);
    BlockDerived& derived = plugin.derived;
    const BlockInputs inputs{plugin.sample_rate, tempo, params.scan_path.value(),
                             params.scan_stride.value(), params.drive_sync.value()};
    if (!(inputs == derived.inputs)) {
        prepare_block_fields(derived.frame, plugin.sample_rate, std::optional<double>(tempo),
                             inputs.scan_path, inputs.scan_stride, inputs.drive_sync);
        derived.inputs = inputs;
        derived.stale = platform::plugin::kAllParamGroups;
    }
    SampleFrame& frame = derived.frame;
    find_newest_voice(plugin, frame);

    VoiceMix mix;
    mix.published_sources[source_index(tamsel::ModSource::ModWheel)] = plugin.midi.wheel;
    mix.published_sources[source_index(tamsel::ModSource::PitchBend)] = plugin.midi.bend;
    mix.published_sources[source_index(tamsel::ModSource::Aftertouch)] = plugin.midi.pressure;
    mix.published_sources[source_index(tamsel::ModSource::Breath)] = plugin.midi.breath;

    const float expression_coefficient = 1.0f - std::exp(-1.0f / (0.005f * plugin.sample_rate));
    const OutputChannels output = output_channels(buffers);
    SampleParams& sample = derived.sample;
    platform::plugin::ParamChangeWatch watch(params.changes(), derived.stale);
    // At rest, a sample is the silence of the last one until an event or a parameter moves; the
    // scope and the effects' sweeps catch up when the rest ends.
    bool resting = false;
    std::uint32_t rested = 0;
    float rest_output = 0.0f;
    tamsel::FxSettings rest_fx;
    EffectsPiece piece;
    const auto end_rest = [&] {
        tamsel::pass_silence(plugin.effects, rest_fx, rested);
        tamsel::push_scope_samples(*plugin.editor_channels.audio_to_editor.osc_buffer,
                                   (rest_output + rest_output) * 0.5f, rested);
        resting = false;
    };
    // No event is due before the next one's timing, so the events are asked again only then;
    // a rest lasts at most until it.
    std::uint32_t next_event = 0;
    // With no voice sounding, rendering the voices adds nothing: only an event starts one.
    bool sounding = frame.any_active;
    // The usual excite bus, silent or absent, needs no mean per sample.
    const bool excite_zero = excite_zero_from(buffers, 0);
    // Held apart: the loop's stores could otherwise be taken to change it.
    const std::uint32_t frames = buffers.frames;
    for (std::uint32_t n = 0; n < frames; ++n) {
        bool moved = false;
        if (n >= next_event) {
            while (const auto event = context.events.take_due(n)) {
                carry_out(plugin, interpret_note_event(plugin.midi, *event));
                moved = true;
            }
            next_event = context.events.next_timing().value_or(frames);
            sounding = sounding || (moved && any_voice_active(plugin));
        }

        if (plugin.full_recompute) [[unlikely]] {
            forget_held_values(plugin, frame);
            watch.mark_all_stale();
        }
        // Settings that may differ from the pending piece's end it.
        bool fx_moved = sample.fx_routes_active;
        watch.rebuild_if_due([&](ParamGroups due) {
            step_sample_params(frame, sample, params, tempo, due);
            moved = true;
            fx_moved = fx_moved || (due & (kEffectGroups | kRouteGroup)) != 0;
        });
        if (resting) {
            if (!moved) {
                // Nothing moves before the next event but a set from another thread, which may
                // as well land where the run ends.
                const std::uint32_t end = std::max(n + 1, std::min(next_event, frames));
                fill_output(output, n, end - n, rest_output);
                rested += end - n;
                n = end - 1;
                continue;
            }
            end_rest();
        }
        // Only the block's start, an event or a set moves bend and the controllers.
        if (moved || n == 0) {
            follow_frame_controllers(frame, params, plugin.midi);
        }
        follow_frame_excite(frame, excite_zero ? 0.0f : excite_input(buffers, n),
                            plugin.excite_lowpass);

        mix.left = 0.0f;
        mix.right = 0.0f;
        mix.newest_rendered = false;
        if (sounding) {
            render_voices(plugin.voices, plugin.voice_lanes, frame, mix);
        }

        const float left = dc_block(kMixScale * mix.left, plugin.dc_x1_left, plugin.dc_y1_left,
                                    plugin.dc_coefficient);
        const float right = dc_block(kMixScale * mix.right, plugin.dc_x1_right, plugin.dc_y1_right,
                                     plugin.dc_coefficient);

        plugin.smoothed_expression +=
            (plugin.midi.expression - plugin.smoothed_expression) * expression_coefficient;
        const float g = sample.gain * plugin.smoothed_expression;

        if (piece.count > 0 && (fx_moved || piece.count == EffectsPiece::capacity)) {
            finish_piece(plugin, piece, output);
            // The last voice's end is noticed a piece later at most.
            sounding = any_voice_active(plugin);
        }
        if (sample.fx_routes_active) {
            add_to_piece(piece, n, routed_fx_settings(plugin, frame, sample, mix), left, right, g);
        } else {
            add_to_piece(piece, n, sample.fx, left, right, g);
        }

        // Checked once a block, after its first sample has brought the parameters up to date.
        // Only with no voice sounding can the plugin rest: only then need the effects take that
        // sample on its own, to tell whether they rest after it.
        if (n == 0) {
            rest_fx = piece.fx;
            if (!any_voice_active(plugin)) {
                finish_piece(plugin, piece, output);
                resting = plugin_at_rest(plugin, buffers, 1, rest_fx);
            }
            rest_output = 0.0f * g;
            rested = 0;
        }
    }
    finish_piece(plugin, piece, output);
    derived.stale = watch.stale();
    if (resting) {
        end_rest();
    }

    settle_published(mix);
    publish_mod_values(*plugin.editor_channels.audio_to_editor.source_values,
                       mix.published_sources);
    publish_mod_values(*plugin.editor_channels.audio_to_editor.target_values,
                       mix.published_targets);
    publish_string(plugin);
    plugin.editor_channels.audio_to_editor.redraw_flag->store(true, std::memory_order_relaxed);
    return ProcessStatus::KeepAlive;
}

} // namespace vorlane

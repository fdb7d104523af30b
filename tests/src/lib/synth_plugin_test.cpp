/*
 * Checks one plugin instance from construction through editors, zoom, activation and reset to
 * saved state. Some tests work on the bare record that build_synth_plugin returns and pass it to
 * free functions; the others drive a hosted instance through SynthRunner and inspect the synth
 * behind it. Editors and audio code meet in the shared objects under editor_channels, so several
 * checks concern who holds which object rather than what it contains.
 */
#include "platform/plugin/logger.hpp"
#include "platform/plugin/state_document.hpp"
#include "src/lib/note_handling.hpp"
#include "src/lib/synth_plugin.hpp"
#include "tests/support/result_assertions.hpp"
#include "tests/support/synth_runner.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace vorlane {
namespace {

using testing::control;
using testing::error_of;
using testing::note_off;
using testing::note_on;
using testing::SynthRunner;

TEST(SynthPluginLifecycle, BuiltRecord) {
    const auto p = build_synth_plugin();
    EXPECT_EQ(p->sample_rate, 44100.0f);
    // The coefficient is a computed value, so it gets a few units of rounding room, while the
    // sample rates around it must match exactly.
    EXPECT_FLOAT_EQ(p->dc_coefficient, 0.99786514f);
    EXPECT_EQ(p->effects.sample_rate, 44100.0f);
    EXPECT_EQ(p->last_preset, 255);
    EXPECT_EQ(p->smoothed_expression, 1.0f);
    EXPECT_EQ(p->midi.expression, 1.0f);
    EXPECT_EQ(p->note_counter, 0u);
    EXPECT_TRUE(p->editor_channels.audio_to_editor.redraw_flag->load());
    // A lower bound, because a container may reserve more room than it was asked for.
    EXPECT_GE(p->editor_channels.editor_to_audio.note_queue->entries.capacity(), 64u);
    EXPECT_EQ(p->editor_channels.audio_to_editor.source_values->size(), 11u);
    EXPECT_EQ(p->editor_channels.audio_to_editor.target_values->size(), 64u);
    EXPECT_EQ(p->editor_channels.editor_state->window_size().width, 1100.0);
    EXPECT_EQ(p->editor_channels.editor_state->window_size().height, 700.0);
    EXPECT_FALSE(p->editor_channels.editor_state->window_size().system_scale);
    EXPECT_EQ(p->editor_channels.editor_state->scale_factor(), 1.0f);
    for (const Voice& v : p->voices) {
        EXPECT_FALSE(v.active);
    }
}

// The params and channel members used through an arrow are pointers, so equality here means the
// same object and not equal contents. Two editors are built to show that the second gets the same
// objects as the first.
TEST(SynthPluginLifecycle, EveryEditorSharesTheInstancesRecords) {
    const auto p = build_synth_plugin();
    const auto first = create_synth_editor(*p);
    const auto second = create_synth_editor(*p);
    for (const auto* editor : {first.get(), second.get()}) {
        // The reference form of dynamic_cast throws on a wrong type, so an editor of another class
        // ends the test instead of being misread.
        const auto& in = dynamic_cast<const SynthEditor&>(*editor).inputs();
        EXPECT_EQ(in.params, p->params);
        EXPECT_EQ(in.note_queue, p->editor_channels.editor_to_audio.note_queue);
        EXPECT_EQ(in.scope, p->editor_channels.audio_to_editor.osc_buffer);
        EXPECT_EQ(in.snapshot, p->editor_channels.audio_to_editor.string_snapshot);
        EXPECT_EQ(in.source_values, p->editor_channels.audio_to_editor.source_values);
        EXPECT_EQ(in.target_values, p->editor_channels.audio_to_editor.target_values);
        EXPECT_EQ(in.editor_state, p->editor_channels.editor_state);
        EXPECT_EQ(in.redraw_flag, p->editor_channels.audio_to_editor.redraw_flag);
    }
}

TEST(SynthPluginLifecycle, OnlyAFiniteZoomAboveZeroReachesTheWindowScaleWithOneLogLine) {
    const auto p = build_synth_plugin();
    int log_lines = 0;
    // Counts every line whatever its level, from before the first zoom is applied.
    const platform::plugin::ScopedLogSink sink(
        [&](platform::plugin::LogLevel, std::string_view, std::string_view) { ++log_lines; });
    // A good value goes first, so that each rejected one below must leave 1.25 standing and not
    // fall back to the 1.0 of a new instance.
    p->params->zoom->store(1.25f);
    apply_persisted_zoom(*p->editor_channels.editor_state, *p->params);
    EXPECT_EQ(p->editor_channels.editor_state->scale_factor(), 1.25f);
    EXPECT_EQ(log_lines, 0);
    // The four values fail in different ways: zero and -1 are finite but not above zero, infinity
    // is above zero but not finite, and NaN is neither.
    for (const float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()}) {
        p->params->zoom->store(bad);
        apply_persisted_zoom(*p->editor_channels.editor_state, *p->params);
        EXPECT_EQ(p->editor_channels.editor_state->scale_factor(), 1.25f) << bad;
    }
    EXPECT_EQ(log_lines, 4);
}

// The coefficient nears 1 as the rate rises: its distance from 1 is about 0.00196 at 48000 and
// half that, 0.00098, at 96000.
TEST(SynthPluginLifecycle, ActivationSetsRateAndDcCoefficient) {
    struct Case {
        double rate;
        float coefficient;
    };
    for (const Case c :
         {Case{44100.0, 0.99786514f}, Case{48000.0, 0.99803841f}, Case{96000.0, 0.99901873f}}) {
        // A new instance for each rate, so no result can be left over from the case before.
        auto p = build_synth_plugin();
        EXPECT_TRUE(activate_synth_plugin(*p, c.rate));
        EXPECT_FLOAT_EQ(p->dc_coefficient, c.coefficient) << c.rate;
        EXPECT_EQ(p->effects.sample_rate, static_cast<float>(c.rate));
    }
}

TEST(SynthPluginLifecycle, ReactivationKeepsVoicesSounding) {
    SynthRunner r(48000.0);
    const std::array events{note_on(0, 60)};
    r.render(512, events);
    // Each start gives a voice a different age, so an unchanged age later proves that the same
    // note went on and was not started again.
    const std::uint64_t age = r.synth().voices[0].age;
    ASSERT_TRUE(r.instance().activate(96000.0));
    EXPECT_EQ(r.synth().effects.sample_rate, 96000.0f);
    r.render(512);
    EXPECT_TRUE(r.synth().voices[0].active);
    EXPECT_EQ(r.synth().voices[0].age, age);
    EXPECT_GT(testing::peak(r.left()), 0.0f);
}

TEST(SynthPluginLifecycle, ResetEndsPedalHeldVoicesSoALaterPedalReleaseHasNothingToDo) {
    SynthRunner r(48000.0);
    // Order matters: the pedal goes down before the key is let go at sample 10, so the note-off
    // leaves the voice held and unreleased.
    const std::array held{control(0, 64, 1.0f), note_on(0, 60), note_off(10, 60)};
    r.render(256, held);
    ASSERT_FALSE(r.synth().voices[0].released);
    r.instance().reset();
    EXPECT_TRUE(r.synth().voices[0].released);
    EXPECT_FALSE(r.synth().midi.sustain);
    // The host's own pedal-up after its reset finds nothing to release.
    const std::array up{control(0, 64, 0.0f)};
    r.render(512, up);
    // Together with the block above this is 91 * 512 = 46592 samples, about 0.97 s at 48000, which
    // leaves the release time to run out.
    for (int i = 0; i < 90; ++i) {
        r.render(512);
    }
    EXPECT_EQ(r.active_voices(), 0u);
}

// A host change is in the state at once, before any block ran, and survives a fresh instance.
TEST(SynthPluginLifecycle, StateHoldsAHostChangeMadeBeforeAnyBlock) {
    // Neither runner renders anything in this test, so the saved value can't have come by way of
    // the audio path.
    SynthRunner saved(48000.0, false);
    ASSERT_TRUE(saved.instance().apply_param_change(saved.param_index("strike_pos"), 0.75f));
    const std::string document = platform::plugin::save_state(saved.instance().param_record());
    SynthRunner restored(48000.0, false);
    ASSERT_EQ(error_of(platform::plugin::load_state(restored.instance().param_record(), document)),
              std::nullopt);
    EXPECT_EQ(restored.params().strike_pos.normalized_value(), 0.75f);
    // Saving the restored instance must give the same text again, which covers the other
    // parameters in the document as well as the one that was changed.
    EXPECT_EQ(platform::plugin::save_state(restored.instance().param_record()), document);
}

} // namespace
} // namespace vorlane

#pragma once

#include "platform/gui/testing/simulator.hpp"
#include "src/editor/editor_program.hpp"
#include "tests/src/editor/editor_fixture.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vorlane::testing {

// The whole editor window through the simulator, over the real program and update.
struct EditorWindow {
    using Sim = platform::gui::testing::Simulator<EditorMessage>;

    // Without a page, the one the window opened on (SYNTH_PAGE's).
    explicit EditorWindow(std::optional<EditorPage> page = std::nullopt, float zoom = 1,
                          platform::plugin::EditorApi api = platform::plugin::EditorApi::Clap)
        : f(api) {
        if (page)
            f.gui.page = *page;
        f.gui.inputs.editor_state->set_scale_factor(zoom);
        sim = Sim::of(program, f.gui, nullptr, zoom);
        sim->frame();
    }

    // The window reads what another instance's audio thread leaves: scope, string, modulation
    // values and lit keys.
    void show_records_of(const SynthPlugin& synth) {
        EditorInputs& in = f.gui.inputs;
        in.scope = synth.editor_channels.audio_to_editor.osc_buffer;
        in.snapshot = synth.editor_channels.audio_to_editor.string_snapshot;
        in.note_queue = f.gui.link.note_queue = synth.editor_channels.editor_to_audio.note_queue;
        in.source_values = f.gui.mod_panel.source_values =
            synth.editor_channels.audio_to_editor.source_values;
        in.target_values = f.gui.mod_panel.target_values =
            synth.editor_channels.audio_to_editor.target_values;
        sim->frame();
    }

    std::uint8_t current() { return static_cast<std::uint8_t>(f.params().preset.value()); }
    void type(std::string_view text) {
        for (const char c : text)
            sim->key(platform::gui::keyboard::Physical::KeyA, {}, std::string(1, c));
    }
    // The first drawn text with this content.
    const platform::gui::TextCommand* text(std::string_view content) {
        for (const auto* t : sim->display().all<platform::gui::TextCommand>())
            if (t->content() == content)
                return t;
        return nullptr;
    }

    EditorFixture f;
    EditorProgram program{f.params()};
    std::unique_ptr<Sim> sim;
};

} // namespace vorlane::testing

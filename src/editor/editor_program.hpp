#pragma once

#include "platform/gui/runtime/any_runtime.hpp"
#include "platform/gui/runtime/program.hpp"
#include "platform/plugin/param_record.hpp"
#include "platform/plugin/param_setting_context.hpp"
#include "src/editor/vorlane_gui.hpp"

#include <memory>

namespace vorlane {

// The editor application as the toolkit's runtime drives it. Window thread.
class EditorProgram final : public platform::gui::Program<VorlaneGui, EditorMessage> {
public:
    // Main thread: reads the parameter list once.
    explicit EditorProgram(SynthParams& params);

    platform::gui::Task<EditorMessage> update(VorlaneGui& gui, EditorMessage message) override;
    platform::gui::Element<EditorMessage> view(const VorlaneGui& gui) const override;
    platform::gui::Subscription<EditorMessage> subscription(const VorlaneGui& gui) const override;
    // The logical size the window was last given, the zoom, and the keyboard while the browser
    // is open or a source is armed or dragged.
    platform::gui::WindowWish window(const VorlaneGui& gui) const override;
    // A hash of every parameter's value, so that a host's automation or a restored state shows.
    uint64_t external_revision(const VorlaneGui& gui) const override;
    bool needs_frames(const VorlaneGui&) const override { return false; }

private:
    platform::plugin::ParamList params_;
};

// Main thread, as the host opens a window: a fresh window state over the inputs and a runtime
// of its own (fonts, clock) that the window thread takes whole.
std::unique_ptr<platform::gui::AnyRuntime>
open_editor_window(EditorInputs inputs,
                   std::shared_ptr<platform::plugin::ParamSettingContext> context);

} // namespace vorlane

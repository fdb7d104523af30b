#pragma once

#include "platform/gui/runtime/any_runtime.hpp"
#include "platform/gui/runtime/program.hpp"
#include "platform/plugin/param_record.hpp"
#include "platform/plugin/param_setting_context.hpp"
#include "src/editor/vorlane_gui.hpp"

#include <cstdint>
#include <memory>

namespace vorlane {

// A cheap hash of everything shared that the view reads: parameter values, lit keys, the scope
// window's samples, the string snapshot and both modulation arrays. Window thread.
std::uint64_t editor_input_revision(const VorlaneGui& gui, const platform::plugin::ParamList& list);

// Something on screen is timed or follows the pointer: a note or flash before its deadline, a
// pending preset, an armed or dragged source.
bool editor_needs_frames(const VorlaneGui& gui);

// The editor as the window runs it: the editor update, the window view and the editor's
// subscriptions over one VorlaneGui. Window thread.
class EditorProgram final : public platform::gui::Program<VorlaneGui, EditorMessage> {
public:
    // Main thread: lists the parameters once, for the revision.
    explicit EditorProgram(SynthParams& params) : params_(params.param_list()) {}

    platform::gui::Task<EditorMessage> update(VorlaneGui& gui, EditorMessage message) override;
    platform::gui::Element<EditorMessage> view(const VorlaneGui& gui) const override;
    platform::gui::Subscription<EditorMessage> subscription(const VorlaneGui& gui) const override;
    platform::gui::WindowWish window(const VorlaneGui& gui) const override;
    std::uint64_t external_revision(const VorlaneGui& gui) const override;
    bool needs_frames(const VorlaneGui& gui) const override { return editor_needs_frames(gui); }
    // Ends the gestures and notes the editor still holds, whatever the widgets did on their way.
    void close(VorlaneGui& gui) override;

private:
    platform::plugin::ParamList params_;
};

// Main thread, as the host opens a window: a fresh window state over the inputs and a runtime
// of its own (fonts, clock) that the window thread takes whole.
std::unique_ptr<platform::gui::AnyRuntime>
open_editor_window(EditorInputs inputs,
                   std::shared_ptr<platform::plugin::ParamSettingContext> context);

} // namespace vorlane

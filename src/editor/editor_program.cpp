#include "src/editor/editor_program.hpp"

#include "platform/gui/runtime/hosted_runtime.hpp"
#include "platform/gui/text/text_engine.hpp"
#include "src/editor/editor_subscriptions.hpp"
#include "src/editor/editor_update.hpp"
#include "src/editor/editor_view.hpp"
#include "src/editor/fonts.hpp"

#include <bit>

namespace vorlane {

namespace gui = platform::gui;

EditorProgram::EditorProgram(SynthParams& params) : params_(params.param_list()) {}

uint64_t EditorProgram::external_revision(const VorlaneGui&) const {
    uint64_t hash = 14695981039346656037ull; // FNV-1a over the values' bits
    for (const auto& entry : params_) {
        hash = (hash ^ std::bit_cast<uint32_t>(entry.param.normalized_value())) * 1099511628211ull;
    }
    return hash;
}

gui::Task<EditorMessage> EditorProgram::update(VorlaneGui& state, EditorMessage message) {
    return update_editor(state, message);
}

gui::Element<EditorMessage> EditorProgram::view(const VorlaneGui& state) const {
    return build_editor_view(state);
}

gui::Subscription<EditorMessage> EditorProgram::subscription(const VorlaneGui& state) const {
    return build_editor_subscription(state);
}

gui::WindowWish EditorProgram::window(const VorlaneGui& state) const {
    const EditorWindowSize size = state.inputs.editor_state->window_size();
    const bool keyboard = state.link.browser.open ||
                          state.mod_panel.armed_source != velmik::no_source ||
                          state.mod_panel.dragged_source != velmik::no_source;
    return {{static_cast<float>(size.width), static_cast<float>(size.height)},
            state.inputs.editor_state->scale_factor(),
            keyboard};
}

std::unique_ptr<gui::AnyRuntime>
open_editor_window(EditorInputs inputs,
                   std::shared_ptr<platform::plugin::ParamSettingContext> context) {
    auto program = std::make_shared<EditorProgram>(*inputs.params);
    auto state =
        std::make_shared<VorlaneGui>(create_editor_state(std::move(inputs), std::move(context)));
    return std::make_unique<gui::HostedRuntime<EditorProgram>>(
        std::move(program), std::move(state),
        std::make_unique<gui::TextEngine>(build_editor_settings({})));
}

} // namespace vorlane

/*
 * Lets a test run one page's view function as a complete GUI program over VorlaneGui. Messages go
 * to update_editor and listeners come from build_editor_subscription, so the test supplies the
 * drawing alone. The window wish, the revision and the need for frames are fixed answers that
 * ignore the state.
 */
#pragma once

#include <functional>
#include <utility>

#include "platform/gui/runtime/program.hpp"
#include "src/editor/editor_subscriptions.hpp"
#include "src/editor/editor_update.hpp"

namespace vorlane::testing {

// A page as the window shows it, through the editor's own update and listeners.
class EditorPageProgram final : public platform::gui::Program<VorlaneGui, EditorMessage> {
public:
    using View = std::function<platform::gui::Element<EditorMessage>(const VorlaneGui&)>;
    explicit EditorPageProgram(View view) : view_(std::move(view)) {}

    platform::gui::Task<EditorMessage> update(VorlaneGui& s, EditorMessage m) override {
        return update_editor(s, m);
    }
    platform::gui::Element<EditorMessage> view(const VorlaneGui& s) const override {
        return view_(s);
    }
    platform::gui::Subscription<EditorMessage> subscription(const VorlaneGui& s) const override {
        return build_editor_subscription(s);
    }
    platform::gui::WindowWish window(const VorlaneGui&) const override { return {}; }
    // Constant, so a change made to shared inputs outside a message does not show up as a new
    // revision.
    std::uint64_t external_revision(const VorlaneGui&) const override { return 0; }
    bool needs_frames(const VorlaneGui&) const override { return false; }

private:
    // Called on each view() with the current state; an empty function would throw
    // std::bad_function_call there.
    View view_;
};

} // namespace vorlane::testing

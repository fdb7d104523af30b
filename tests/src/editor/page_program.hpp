/*
 * Lets a test show any part of the editor without its window: PageProgram takes the view as a
 * function and leaves update, subscription and revision to the editor's own functions. PageRun
 * joins such a program to a fixture and a simulator. gesture_fault checks afterwards that the
 * recorded parameter calls form proper gestures.
 */
#pragma once

#include "platform/gui/runtime/program.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "src/editor/editor_program.hpp"
#include "src/editor/editor_subscriptions.hpp"
#include "src/editor/editor_update.hpp"
#include "tests/src/editor/editor_fixture.hpp"
#include "tests/support/recording_param_context.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vorlane::testing {

// A view of the editor's state run through the editor's own update and listeners.
class PageProgram final : public platform::gui::Program<VorlaneGui, EditorMessage> {
public:
    using View = std::function<platform::gui::Element<EditorMessage>(const VorlaneGui&)>;
    explicit PageProgram(View view) : view_(std::move(view)) {}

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
    // Derived from the parameters as well, so a change by the host, which sends no message, can
    // still bring a new view.
    std::uint64_t external_revision(const VorlaneGui& s) const override {
        return editor_input_revision(s, s.inputs.params->param_list());
    }
    bool needs_frames(const VorlaneGui&) const override { return false; }

private:
    View view_;
};

// An editor fixture shown through a page in a simulator, at zoom 1.
struct PageRun {
    using Sim = platform::gui::testing::Simulator<EditorMessage>;
    // `page_of` builds the page over the fixture's clock.
    explicit PageRun(const std::function<PageProgram(const platform::gui::Clock&)>& page_of)
        : program(page_of(f.clock)), sim(Sim::of(program, f.gui)) {}

    // Must stay first: the program is built from this fixture's clock, and the simulator from
    // both.
    EditorFixture f;
    PageProgram program;
    std::unique_ptr<Sim> sim;
};

// "" when every parameter's gestures reached the host as Begin, Sets, End, never nested.
inline std::string gesture_fault(const std::vector<RecordingParamContext::Call>& calls) {
    using Step = RecordingParamContext::Step;
    // Counts open gestures for each parameter by address, so gestures of different parameters may
    // overlap. Begin, Set, End takes the count 0, 1, 1, 0; a second Begin finds it at 1 and is
    // reported.
    std::map<const void*, int> open;
    for (const auto& c : calls) {
        int& n = open[&c.param.base()];
        const std::string name(c.param.base().name());
        if (c.step == Step::Begin && n++ > 0)
            return "two Begins for " + name;
        if (c.step == Step::End && n-- == 0)
            return "an End without Begin for " + name;
        if (c.step == Step::Set && n == 0)
            return "a Set outside a gesture for " + name;
    }
    // A gesture still open at the end is a fault too, so call this only after the last release.
    for (const auto& [p, n] : open)
        if (n != 0)
            return "a Begin without End";
    return "";
}

} // namespace vorlane::testing

#pragma once

#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/runtime/program.hpp"
#include "platform/gui/testing/fake_text_engine.hpp"
#include "platform/gui/testing/simulator.hpp"

#include <functional>
#include <string>
#include <vector>

namespace platform::gui::test {

using Strings = std::vector<std::string>;
using Sim = testing::Simulator<std::string>;

// A program over a view function for widget scripts; its update is on_message. A listener reports
// presses, keys and wheel turns with their final status ("key Enter captured").
struct Harness {
    std::function<Element<std::string>()> view;
    std::function<Task<std::string>(const std::string&)> on_message = [](const std::string&) {
        return Task<std::string>::none();
    };
    Size window{200, 100};
};

class HarnessProgram final : public Program<Harness, std::string> {
public:
    Task<std::string> update(Harness& h, std::string m) override { return h.on_message(m); }
    Element<std::string> view(const Harness& h) const override { return h.view(); }
    Subscription<std::string> subscription(const Harness&) const override {
        return Subscription<std::string>::listen(
            [](const Event& e, Status s) -> std::optional<std::string> {
                const std::string status = s == Status::Captured ? " captured" : " ignored";
                if (const auto* k = event_as<keyboard::KeyPressed>(e))
                    return "key " + std::string(keyboard::name(k->physical)) + status;
                if (event_as<mouse::ButtonPressed>(e))
                    return "press" + status;
                if (event_as<mouse::WheelScrolled>(e))
                    return "wheel" + status;
                return std::nullopt;
            });
    }
    WindowWish window(const Harness& h) const override { return {h.window, 1, false}; }
    uint64_t external_revision(const Harness&) const override { return 0; }
    bool needs_frames(const Harness&) const override { return false; }
};

inline std::unique_ptr<Sim> harness_sim(HarnessProgram& program, Harness& h) {
    return Sim::of(program, h, std::make_unique<testing::FakeTextEngine>());
}

// The root fills the window; a column keeps the widget at its own size at the origin.
inline Element<std::string> at_origin(Element<std::string> e) {
    return Column<std::string>().push(std::move(e));
}

// A simulator over a view without listeners, with the font-free metrics: 0.5 em per character.
inline std::unique_ptr<Sim> fake_sim(Sim::View view, std::function<void(std::string)> update = {},
                                     Size window = {200, 100}, Clipboard* clipboard = nullptr) {
    return std::make_unique<Sim>(std::move(view), std::move(update), window, 1.0f,
                                 std::make_unique<testing::FakeTextEngine>(), clipboard);
}

} // namespace platform::gui::test

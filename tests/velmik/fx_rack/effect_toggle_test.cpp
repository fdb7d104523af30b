/*
 * Draws an effect toggle in a simulated window and checks its colours, its thumb position and the
 * edits that a click sends. Each simulator gets a builder that makes the toggle from a live
 * parameter, so the parameter's value is set first and the pointer acts afterwards. Looks are read
 * from the display list as two quads, and clicks are judged by the messages and the cursor they
 * leave.
 */
#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "src/params/synth_params.hpp"
#include "velmik/src/fx_rack/effect_toggle.hpp"

#include <gtest/gtest.h>

namespace velmik {
namespace {

constexpr gui::Color accent = palette::accent;

struct ToggleLook {
    gui::Color track, thumb;
    float thumb_x;
};

// The two quads of a toggle at (10, 10): the track, then the thumb.
ToggleLook look_of(gui::testing::Simulator<ParamEdit>& sim) {
    sim.frame();
    const auto quads = sim.display().all<gui::QuadCommand>();
    EXPECT_EQ(quads.size(), 2u);
    // The EXPECT above does not stop the function, so this return protects the indexing below. An
    // ASSERT cannot be used here because the function returns a value.
    if (quads.size() != 2)
        return {};
    return {std::get<gui::Color>(quads[0]->background), std::get<gui::Color>(quads[1]->background),
            quads[1]->quad.bounds.x};
}

// A toggle at (10, 10) of a 60 x 40 window.
std::unique_ptr<gui::testing::Simulator<ParamEdit>> toggle_sim(ToggleParameter& on, bool disabled) {
    // The simulator keeps this builder, which holds the parameter by reference, so the parameter
    // must outlive the simulator.
    return std::make_unique<gui::testing::Simulator<ParamEdit>>(
        [&on, disabled] {
            EffectToggle t(on, accent);
            t.disabled = disabled;
            return gui::Container<ParamEdit>(std::move(t)).padding(10);
        },
        nullptr, gui::Size{60, 40});
}

TEST(EffectToggle, DrawsOnOffHoveredAndDisabled) {
    auto params = vorlane::new_synth_params();
    ToggleParameter& on = params->fx.reverb.on;
    struct Case {
        bool on, hovered, disabled;
        ToggleLook look;
    };
    const gui::Color dim_thumb = palette::subtle.with_alpha(0.35f);
    // The last number is the thumb's left edge: 10 + 30 - 9 - 7 = 24 when on, 10 + 9 - 7 = 12 when
    // off. In the disabled cases the pointer is over the toggle, yet the expected track is the
    // ordinary colour faded to 0.35, not the hover colour.
    const Case cases[] = {
        {true, false, false, {accent, palette::background, 10 + 30 - 9 - 7}},
        {false, false, false, {palette::track, palette::subtle, 10 + 9 - 7}},
        {false, true, false, {palette::hover, palette::subtle, 10 + 9 - 7}},
        {true, true, true, {accent.with_alpha(0.35f), palette::background.with_alpha(0.35f), 24}},
        {false, true, true, {palette::track.with_alpha(0.35f), dim_thumb, 12}},
    };
    for (const Case& c : cases) {
        on.set_value(c.on);
        auto sim = toggle_sim(on, c.disabled);
        sim->frame();
        // With the toggle starting at (10, 10), the first point lies on it and the second near the
        // window's far corner. look_of then runs another frame, so the quads it reads reflect the
        // move.
        sim->move_to(c.hovered ? gui::Point{25, 19} : gui::Point{55, 35});
        const ToggleLook got = look_of(*sim);
        EXPECT_EQ(got.track, c.look.track) << c.on << c.hovered << c.disabled;
        EXPECT_EQ(got.thumb, c.look.thumb) << c.on << c.hovered << c.disabled;
        EXPECT_FLOAT_EQ(got.thumb_x, c.look.thumb_x) << c.on << c.hovered << c.disabled;
    }
}

TEST(EffectToggle, APressFlipsTheValueInOneGroupAndADisabledOneIgnoresIt) {
    auto params = vorlane::new_synth_params();
    ToggleParameter& on = params->fx.delay.on;
    on.set_value(true);
    auto sim = toggle_sim(on, false);
    sim->frame();
    sim->click({25, 19});
    const ParamRef ref(on);
    // The toggle was on, so the click asks for 0, wrapped in one begin and end pair.
    EXPECT_EQ(sim->messages(),
              (std::vector<ParamEdit>{begin_edit(ref), set_edit(ref, 0.0f), end_edit(ref)}));
    EXPECT_EQ(sim->cursor(), gui::Interaction::Pointer);
    auto inert = toggle_sim(on, true);
    inert->frame();
    inert->click({25, 19});
    EXPECT_TRUE(inert->messages().empty());
    EXPECT_EQ(inert->cursor(), gui::Interaction::None);
}

} // namespace
} // namespace velmik

/*
 * Drives the whole editor window through lists of steps and, after each one, compares an image
 * kept up to date by partial repaints with one painted from nothing. check_steps owns the kept
 * buffer and runs the steps in order; the tests supply them as lambdas over the window. In the
 * page test a separate synth plays a note and shares its records with the window, so the drawing
 * also changes with the sound. Steps build on what earlier ones left, such as an armed source or
 * an open browser.
 */
#include "platform/gui/render/cairo_raster.hpp"
#include "tests/src/editor/window_fixture.hpp"
#include "tests/support/synth_runner.hpp"
#include "velmik/src/modulation/mod_vocabulary.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace vorlane {
namespace {

namespace gui = platform::gui;
using testing::EditorWindow;

// Painting only the damaged rectangles after each step gives the pixels of a full repaint.
struct DamageCase {
    EditorPage page;
    // Serves both as the window's scale factor and as the scale of the compared images.
    float zoom;
};

void check_steps(EditorWindow& w, float scale, const std::vector<std::function<void()>>& steps) {
    const gui::Size logical{1100, 700};
    // The device size is rounded from the logical one: 1100 x 700 at 1.25 gives 1375 x 875.
    gui::BackBuffer buffer(static_cast<int>(std::lround(logical.width * scale)),
                           static_cast<int>(std::lround(logical.height * scale)), scale);
    const auto check = [&](std::size_t step) {
        // The frame comes first so that a step which changes state without a message, such as a
        // parameter set directly, reaches the display list.
        w.sim->frame();
        const gui::DisplayList list = w.sim->display();
        // The buffer lives across checks, so a region missed in one step keeps its old pixels and
        // can fail later steps too.
        buffer.draw(list);
        EXPECT_EQ(buffer.raster().image(), gui::render_image(list, logical, scale))
            << "page " << w.f.gui.page << ", step " << step;
    };
    // Step 0 is the window before any step has run; a failure at step n belongs to steps[n - 1].
    check(0);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i]();
        check(i + 1);
    }
}

// LFO 1 onto `target`.
void route(tamsel::ModSlotParams& slot, std::uint8_t target) {
    slot.source.set_plain(2);
    slot.target.set_plain(target);
    slot.amount.set_normalized(0.8f);
}

class WindowDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(WindowDamage, OnEveryPageWithTheStringMovingAndThePointerAtWork) {
    testing::SynthRunner runner;
    const auto on = testing::note_on(0, 57);
    runner.render(512, {&on, 1});
    {
        // The inner scope destroys the window before the runner whose records it shows.
        EditorWindow w(GetParam().page, GetParam().zoom);
        w.show_records_of(runner.synth());
        // Renders audio to renew the shared records, then moves the window's clock on by 17 ms,
        // about one frame at 60 Hz.
        const auto sound = [&] {
            runner.render(256);
            w.sim->advance(std::chrono::milliseconds(17));
        };
        std::vector<std::function<void()>> steps = {
            sound,
            [&] {
                w.sim->move_to({300, 150});
            },
            [&] {
                w.sim->drag({300, 150}, {300, 90});
            },
            [&] {
                w.sim->move_to({40, 611});
            }, // over the strip's first tile
            [&] {
                w.sim->click({40, 611});
            }, // arms it
            [&] {
                w.sim->move_to({700, 400});
            },
            [&] { w.sim->key(gui::keyboard::Physical::Escape); },
            [&] {
                w.sim->drag({200, 660}, {420, 660});
            }, // a glide over the keys
            [&] {
                w.sim->move_to({830, 36});
            }, // over the tabs
            // The host moves a parameter, as automation does, with no message of the window's.
            [&] { w.f.params().filter_cutoff.set_normalized(0.25f); },
            // An LFO on the cutoff and on an effect's first knob moves their rings' dots.
            [&] {
                // The window and the runner hold separate parameters: the window's decide which
                // routes it draws, the runner's make its synth produce the modulation values. Both
                // need the same two slots.
                for (SynthParams* p : {&w.f.params(), &runner.params()}) {
                    route(p->mod_matrix.slots[2], 4);
                    route(p->mod_matrix.slots[3], velmik::first_fx_target);
                }
                sound();
            },
            sound,
        };
        check_steps(w, GetParam().zoom, steps);
    }
}

// A failed ASSERT_TRUE returns from its own lambda alone, so the later steps and checks still run.
// The pointer moves to (400, 180) before the scroll because the wheel acts where the pointer is.
TEST(WindowDamageBrowser, WithTheBrowserOpen) {
    EditorWindow w(mod_page, 1.25f);
    std::vector<std::function<void()>> steps = {
        [&] { ASSERT_TRUE(w.sim->click("Init")); },
        [&] { w.type("pa"); },
        [&] {
            w.sim->move_to({400, 180});
        },
        [&] {
            w.sim->scroll(gui::mouse::Lines{0, -3});
        },
        [&] { w.sim->key(gui::keyboard::Physical::Backspace); },
        [&] { w.sim->key(gui::keyboard::Physical::Escape); },
    };
    check_steps(w, 1.25f, steps);
}

// At 1.25 a logical edge can fall inside a device pixel (y = 611 is 763.75), so a damaged
// rectangle has to take in partly covered pixels as well.
INSTANTIATE_TEST_SUITE_P(PagesAndZooms, WindowDamage,
                         ::testing::Values(DamageCase{main_page, 1.0f}, DamageCase{mod_page, 1.25f},
                                           DamageCase{fx_page, 1.0f}));

} // namespace
} // namespace vorlane

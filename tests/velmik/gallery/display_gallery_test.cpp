/*
 * Renders one sheet of effect displays and waveforms to PNG files at two zoom levels.
 * display_sheet builds three rows, for filters, effects and waveforms, and the simulator calls it
 * to get the content of its window. The test checks that each image could be written and compares
 * it with no reference, so the look itself is left for a person to judge.
 */
#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/testing/png.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "velmik/src/fx_rack/fx_displays.hpp"
#include "velmik/src/widgets/palette.hpp"
#include "velmik/src/widgets/waveform_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace velmik {
namespace {

namespace gui = platform::gui;
using Msg = gui::Never;

// Takes the display by value and overrides its width and height, so the fill lengths given at
// construction do not matter. Four cells of 200, three gaps of 10 and a padding of 12 on both
// sides make 830 + 24 = 854, the window's width.
template <class Display> gui::Element<Msg> cell(Display d) {
    d.width = gui::Length::fixed(200);
    d.height = gui::Length::fixed(80);
    return gui::Element<Msg>(std::move(d));
}

gui::Element<Msg> display_sheet() {
    const auto fill = gui::Length::fill();
    gui::Row<Msg> filters, effects, waves;
    filters.spacing(10);
    effects.spacing(10);
    waves.spacing(10);
    for (std::uint8_t mode = 0; mode < 4; ++mode) {
        FilterResponseView f(fill, fill, palette::accent);
        f.cutoff = 1200;
        f.resonance = mode == 0 ? 0.8f : 0.3f;
        f.mode = mode;
        filters.push(cell(std::move(f)));
    }
    ReverbDecayView wide(fill, fill, palette::accent);
    wide.room_size = 0.7f;
    wide.damping = 0.2f;
    wide.stereo_width = 0.8f;
    effects.push(cell(std::move(wide)));
    DelayTapsView taps(fill, fill, palette::accent);
    taps.time = 0.3f;
    taps.feedback = 0.5f;
    effects.push(cell(std::move(taps)));
    DelayTapsView fast(fill, fill, palette::accent);
    fast.time = 0.02f;
    fast.feedback = 0.9f;
    effects.push(cell(std::move(fast)));
    // Time and feedback keep their defaults here, unlike in the two delays above.
    DelayTapsView dry(fill, fill, palette::accent);
    effects.push(cell(std::move(dry)));

    // With 129 points i / 64 - 1 runs from -1 to 1 and hits 0 exactly at i = 64.
    std::vector<float> drive(129), gapped(256);
    for (std::size_t i = 0; i < drive.size(); ++i)
        drive[i] = std::tanh(3 * (static_cast<float>(i) / 64 - 1));
    for (std::size_t i = 0; i < gapped.size(); ++i)
        gapped[i] = std::sin(static_cast<float>(i) / 20) * 0.4f;
    // Ten NaN samples interrupt the sine, so the sheet shows how the waveform view copes with
    // values it cannot plot.
    for (std::size_t i = 100; i < 110; ++i)
        gapped[i] = std::numeric_limits<float>::quiet_NaN();
    WaveformView curve(drive);
    curve.width = gui::Length::fixed(200);
    curve.height = gui::Length::fixed(80);
    curve.peak_floor = 1;
    waves.push(std::move(curve));
    WaveformView scan(gapped);
    scan.width = gui::Length::fixed(410);
    scan.height = gui::Length::fixed(36);
    // This view is wide and low, 410 x 36, and split in two, in contrast to the plain curve beside
    // it.
    scan.set_divisions(2);
    scan.peak_floor = 0.5f;
    waves.push(std::move(scan));

    gui::ContainerStyle style;
    style.background = palette::panel;
    return gui::Container<Msg>(gui::Column<Msg>()
                                   .spacing(10)
                                   .push(std::move(filters))
                                   .push(std::move(effects))
                                   .push(std::move(waves)))
        .padding(12)
        .style(style);
}

TEST(Gallery, EffectDisplaysAndWaveforms) {
    const std::filesystem::path dir = VORLANE_GALLERY_DIR;
    // An existing directory is no error, so repeated runs simply write over the earlier images.
    std::filesystem::create_directories(dir);
    for (const float zoom : {1.0f, 1.25f}) {
        // Each zoom gets its own simulator with the same 854 x 314 window size. The fractional
        // 1.25 shows how thin lines fare when edges fall between pixels.
        gui::testing::Simulator<Msg> sim(display_sheet, {}, {854, 314}, zoom);
        const std::string file = zoom == 1 ? "fx_displays@1.png" : "fx_displays@1.25.png";
        EXPECT_TRUE(gui::testing::write_png(sim.render(), (dir / file).string()));
    }
}

} // namespace
} // namespace velmik

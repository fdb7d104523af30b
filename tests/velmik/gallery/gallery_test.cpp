/*
 * Draws widgets in several states, writes the pictures as PNG files and, in some tests, checks
 * pixels whose colour is known. A test gives shoot a view function, a window size and named
 * scripts; for every zoom and state, shoot replaces the shared Params, makes a simulator for the
 * view, runs the script and renders. The views read params() whenever they build, so an edit
 * stored by perform shows in the next build. Pointer positions and probes are worked out by hand
 * from the sheets' sizes, spacing and padding, so a change of layout has to be carried over into
 * them.
 */
#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/testing/png.hpp"
#include "platform/gui/testing/probe.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "src/dsp/excitation.hpp"
#include "tamsel/src/params/envelope_params.hpp"
#include "tamsel/src/params/fx_params.hpp"
#include "tamsel/src/params/lfo_params.hpp"
#include "tests/velmik/widgets/test_params.hpp"
#include "velmik/src/fx_rack/lfo_wave_view.hpp"
#include "velmik/src/widgets/envelope_editor.hpp"
#include "velmik/src/widgets/eq_curve/eq_curve.hpp"
#include "velmik/src/widgets/keyboard/piano_keyboard.hpp"
#include "velmik/src/widgets/knob/knob.hpp"
#include "velmik/src/widgets/param_slider.hpp"
#include "velmik/src/widgets/segmented/segmented_control.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace velmik {
namespace {

namespace gui = platform::gui;
using gui::testing::Probe;
template <class Msg> using Sim = gui::testing::Simulator<Msg>;
// A function and not a finished element, because shoot hands the same view to a new simulator for
// every picture.
template <class Msg> using View = std::function<gui::Element<Msg>()>;
template <class Msg> using Script = std::function<void(Sim<Msg>&)>;

// Everything the sheets show, alive for the whole run.
struct Params {
    // The last number of unit_param is the value shown at rest; the Knobs test relies on this 0.3
    // when it picks its probe points on the arc.
    FloatParameter cutoff = test::unit_param("Cutoff", 0.5f, 0.3f);
    FloatParameter pan{"Pan", 0, test::FloatRange::linear(-1, 1)};
    FloatParameter mod_amount{"Amount", 0, test::FloatRange::linear(-1, 1)};
    FloatParameter target = test::unit_param("Target", 0, 0);
    FloatParameter grey = test::unit_param("Grey", 0, 0.6f);
    IntParameter bend{"Bend", 2, test::IntRange::linear(0, 24)};
    ChoiceParameter division = test::sync_division_param(5);
    // The two numbers are the count of choices and the selected index: 4 and 1 select "HP" in the
    // segmented sheet. The counts of filter_mode, strike, lfo_shape and boundary have to match the
    // number of segments that segmented_sheet gives each control.
    ChoiceParameter filter_mode = test::choice_param("Mode", 4, 1);
    ChoiceParameter strike = test::choice_param("Strike", 7, 2);
    ChoiceParameter lfo_shape = test::choice_param("Shape", 6, 0);
    ChoiceParameter boundary = test::choice_param("Boundary", 2, 1);
    FloatParameter hardening = test::unit_param("Hardening", 0.3f, 0.62f);
    FloatParameter route = test::unit_param("Route", 0.5f, 0.25f);
    FloatParameter mix = test::unit_param("Mix", 0.5f, 0.7f);
    tamsel::EnvelopeParams env = tamsel::new_envelope_params("Env 1", {0.05f, 0.4f, 0.6f, 0.8f});
    tamsel::FxParams fx = tamsel::new_fx_params({});
    tamsel::LfoParams lfo =
        tamsel::lfo_with_sync(tamsel::new_lfo_params("LFO 1", 2, tamsel::LfoShape::Sine));

    // Runs again for every picture, so these are the rest values of all sheets. set_plain takes
    // the parameter's own units, set_normalized a position from 0 to 1: pan at -0.6 on its linear
    // range of -1 to 1 sits at normalized 0.2.
    Params() {
        pan.set_plain(-0.6f);
        bend.set_plain(7);
        mod_amount.set_plain(0.25f);
        // With these five values the EqCurve test expects every handle to be drawn in the accent
        // colour, as in use.
        fx.eq.low_cut.set_plain(80);
        fx.eq.low_gain.set_plain(6);
        fx.eq.mid_gain.set_plain(-9);
        fx.eq.high_gain.set_plain(4);
        fx.eq.high_cut.set_plain(12000);
        env.attack.set_normalized(0.3f);
        env.decay.set_normalized(0.5f);
        env.sustain.set_normalized(0.6f);
        env.release.set_normalized(0.7f);
    }
};
// Hands out the owning pointer itself, by reference, so that shoot can replace the whole set
// between pictures. The static inside is the one place the set is stored.
std::unique_ptr<Params>& current_params() {
    static std::unique_ptr<Params> p;
    return p;
}
// Creates the set on first use, because some tests read it for geometry before shoot has run. The
// reference dies when shoot installs the next set, so the view functions fetch it anew on each
// build and must not keep it.
Params& params() {
    if (!current_params())
        current_params() = std::make_unique<Params>();
    return *current_params();
}

// The padding of 12 moves the content right and down, which is why so many coordinates in the
// tests begin with 12 +.
template <class Msg> gui::Element<Msg> on_panel(gui::Element<Msg> content) {
    gui::ContainerStyle style;
    style.background = palette::panel;
    return gui::Container<Msg>(std::move(content)).padding(12).style(style);
}

// Stands in for the host: only the steps that carry a value are stored, and the other steps of a
// gesture change nothing. The value is normalized.
void perform(ParamEdit e) {
    if (e.step == ParamEditStep::Set || e.step == ParamEditStep::SetOnce)
        e.param.set_normalized(e.value);
}

// Writes name_state@zoom.png for each state at zooms 1 and 1.25; returns the zoom-1 image of
// the first state, for probes.
template <class Msg>
gui::Image shoot(const std::string& name, gui::Size window, View<Msg> view,
                 std::vector<std::pair<std::string, Script<Msg>>> states,
                 std::function<void(Msg)> update = {}) {
    const std::filesystem::path dir = VORLANE_GALLERY_DIR;
    std::filesystem::create_directories(dir);
    gui::Image first;
    // Zoom 1 has to stay first, since the image returned for the probes is taken from the first
    // pass and the probe points are given for zoom 1. Three states make six files.
    for (const float zoom : {1.0f, 1.25f}) {
        for (const auto& [state, script] : states) {
            current_params() =
                std::make_unique<Params>(); // every state starts from the same values
            // Built after the parameters are replaced: the view reads params(), and a simulator
            // made earlier could hold widgets tied to the set just freed.
            Sim<Msg> sim(view, update, window, zoom);
            script(sim);
            const gui::Image image = sim.render();
            const std::string file = name + "_" + state + (zoom == 1 ? "@1" : "@1.25") + ".png";
            // A failed write is reported with its file name but does not stop the loop, so the
            // remaining pictures are still made.
            EXPECT_TRUE(gui::testing::write_png(image, (dir / file).string())) << file;
            // Only the first picture finds this empty, so later states and the second zoom leave
            // it alone. A test that probes the result must therefore list its "rest" state first.
            if (first.pixels.empty())
                first = image;
        }
    }
    return first;
}

template <class Msg> void nothing(Sim<Msg>&) {}

template <class Msg> Script<Msg> hover(gui::Point p) {
    return [p](Sim<Msg>& s) { s.move_to(p); };
}
// Presses at the start, then moves in four equal steps and never releases, so the picture shows
// the drag still held. A move by (0, -90) from (40, 34) passes y = 11.5, -11 and -33.5 and ends at
// -56, outside the window.
template <class Msg> Script<Msg> drag(gui::Point from, gui::Vector by) {
    return [from, by](Sim<Msg>& s) {
        s.move_to(from);
        s.press();
        for (int i = 1; i <= 4; ++i)
            s.move_to({from.x + by.x * static_cast<float>(i) / 4,
                       from.y + by.y * static_cast<float>(i) / 4});
    };
}

// Ten knobs side by side, each showing one look. The Knobs test counts on the order and on the
// spacing of 14: its steps of 70 are a cell of 56 plus this gap, so a knob put in front of
// "Modulated" would shift the ring drag to another one.
gui::Element<ParamEdit> knob_row() {
    Params& p = params();
    gui::Row<ParamEdit> row;
    row.spacing(14);
    row.push(Knob(p.cutoff, "Rest", 44));
    Knob bipolar(p.pan, "Bipolar", 44);
    bipolar.bipolar = true;
    row.push(std::move(bipolar));
    Knob disabled(p.grey, "Disabled", 44);
    disabled.disabled = true;
    disabled.ring_colours = std::vector<gui::Color>{palette::teal};
    row.push(std::move(disabled));
    Knob modulated(p.cutoff, "Modulated", 44);
    modulated.ring_colours = std::vector<gui::Color>{palette::teal};
    modulated.ring_low = 0.3f;
    modulated.ring_high = 0.75f;
    // A constant in place of a live value keeps the picture repeatable; 0.55 lies inside the ring
    // from 0.3 to 0.75.
    modulated.mod_dot = KnobModDot{[](const KnobModDot&, const FloatParameter&) { return 0.55f; }};
    modulated.ring_amount = &p.mod_amount;
    row.push(std::move(modulated));
    Knob dot(p.cutoff, "Equal ends", 44);
    dot.ring_colours = std::vector<gui::Color>{palette::teal, palette::accent};
    // Both ends meet at 0.6, the edge case of a ring with no length, here with two colours to
    // share it.
    dot.ring_low = dot.ring_high = 0.6f;
    row.push(std::move(dot));
    Knob armed(p.cutoff, "Armed", 44);
    armed.outline_colour = palette::teal;
    armed.armed_drag_edits = std::vector<KnobEdit>{{p.target, 1}};
    // Set but empty, which differs from leaving it unset: the knob is armed, yet a click has
    // nothing to write. The drag edit beside it would set the target to 1.
    armed.armed_click_edits = std::vector<KnobEdit>{};
    armed.armed_amount = &p.mod_amount;
    row.push(std::move(armed));
    Knob highlighted(p.cutoff, "Target", 44);
    highlighted.highlighted = true;
    row.push(std::move(highlighted));
    row.push(Knob(p.bend, "Bend", 44));
    Knob division(p.division, std::nullopt, 32);
    division.show_value = true;
    row.push(std::move(division));
    Knob small(p.cutoff, std::nullopt, 24);
    small.show_value = true;
    row.push(std::move(small));
    return on_panel<ParamEdit>(std::move(row));
}

// The pointer starts at (40, 34), the centre of the first knob. For "ring_drag" it goes three
// cells right, to x = 250, and up to y = 18, 16 pixels above the centre of "Modulated", so that it
// takes hold of the ring and not the knob.
TEST(Gallery, Knobs) {
    const gui::Image rest =
        shoot<ParamEdit>("knob", {700, 110}, knob_row,
                         {{"rest", nothing<ParamEdit>},
                          {"hover", hover<ParamEdit>({40, 34})},
                          {"drag", drag<ParamEdit>({40, 34}, {0, -90})},
                          {"ring_drag", drag<ParamEdit>({40 + 3 * 70, 18}, {0, -45})}},
                         perform);
    // Probes at computed points: the rest knob's value arc (value 0.3) and its untouched track.
    const Probe probe(rest);
    // Panel padding plus half the cell width of 56, and padding plus half the knob size of 44:
    // (40, 34).
    const gui::Point centre{12 + 28, 12 + 22};
    // Turns a normalized value into a point on a circle of radius 19. The angle is measured from
    // straight up and grows clockwise, hence sine for x and minus cosine for y.
    auto on_track = [&](float v) {
        const float a = knob_angle(v);
        return gui::Point{centre.x + 19 * std::sin(a), centre.y - 19 * std::cos(a)};
    };
    // The knob stands at 0.3, so 0.15 lies on the coloured part and 0.7 on the bare track, both
    // well away from the end of the arc.
    EXPECT_TRUE(Probe::near(probe.color_at(on_track(0.15f)), palette::accent, 6));
    EXPECT_TRUE(Probe::near(probe.color_at(on_track(0.7f)), palette::track, 6));
    // Ten pixels from the centre, to the lower left, well inside the circle of 19.
    EXPECT_TRUE(Probe::near(probe.color_at({centre.x - 8, centre.y + 6}), palette::panel, 2))
        << "the disc at rest";
}

// Four held values for sample and hold; one cycle of every other shape.
float lfo_preview(uint8_t shape, float t) {
    // For shape 5 the time picks the step: t = 0.3 gives 1.2, cut to 1, plus 1 is step 2, with the
    // phase held at 0. The other shapes use t as the phase and stay in cycle 0.
    return shape == 5 ? lfo_shape_value(shape, 0, static_cast<int64_t>(t * 4) + 1)
                      : lfo_shape_value(shape, t, 0);
}

// Text, drawn shapes and a grid in one column. The fixed widths and heights matter to the test,
// which adds them up to find the segment to hover.
gui::Element<ParamEdit> segmented_sheet(bool disabled) {
    Params& p = params();
    gui::Column<ParamEdit> col;
    col.spacing(10);
    SegmentedControl modes(p.filter_mode, {"LP", "HP", "BP", "Notch"});
    modes.width = gui::Length::fixed(320);
    modes.disabled = disabled;
    col.push(std::move(modes));
    std::vector<SegmentOption> strikes;
    for (uint8_t i = 0; i < 7; ++i)
        strikes.emplace_back(ShapeFunction{vorlane::strike_shape_preview, i});
    SegmentedControl strike(p.strike, std::move(strikes));
    strike.custom_height = 24;
    strike.width = gui::Length::fixed(320);
    strike.disabled = disabled;
    col.push(std::move(strike));
    std::vector<SegmentOption> waves;
    for (uint8_t i = 0; i < 6; ++i)
        waves.emplace_back(ShapeFunction{lfo_preview, i});
    SegmentedControl grid(p.lfo_shape, std::move(waves));
    // Six waves in three columns make two rows.
    grid.layout_kind = SegmentGrid{3};
    grid.custom_height = 20;
    grid.width = gui::Length::fixed(320);
    grid.disabled = disabled;
    col.push(std::move(grid));
    SegmentedControl boundary(p.boundary, {"Ring", "Fixed ends"});
    boundary.width = gui::Length::fixed(150);
    boundary.disabled = disabled;
    col.push(std::move(boundary));
    return on_panel<ParamEdit>(std::move(col));
}

// The text hover is 250 pixels into a control of 320 with four segments, so it meets the last,
// "Notch". The grid hover adds up what lies above: 12 padding, 28, gap 10, 24, gap 10, then 34
// into the grid, which is its second row; 270 across is the third column.
TEST(Gallery, SegmentedControls) {
    const gui::Image rest = shoot<ParamEdit>(
        "segmented", {360, 200}, [] { return segmented_sheet(false); },
        {{"rest", nothing<ParamEdit>},
         {"hover_text", hover<ParamEdit>({12 + 250, 12 + 14})},
         {"hover_grid", hover<ParamEdit>({12 + 270, 12 + 28 + 10 + 24 + 10 + 34})}},
        perform);
    // A second call, because the disabled flag belongs to the view and a script can only move the
    // pointer. The state name keeps its files apart from those of the first call.
    shoot<ParamEdit>("segmented", {360, 200}, [] { return segmented_sheet(true); },
                     {{"disabled", nothing<ParamEdit>}});
    // The selected "HP" segment's fill, and the backdrop beside it.
    const Probe probe(rest);
    // The first segment takes 80 pixels after an inset of 2, so 4 more is just inside the second.
    // The next probe, 1 pixel in, stays within the inset, where the backdrop shows.
    EXPECT_TRUE(Probe::near(probe.color_at({12 + 2 + 80 + 4, 12 + 6}), palette::track, 2));
    EXPECT_TRUE(Probe::near(probe.color_at({12 + 1, 12 + 14}), palette::background, 2));
}

gui::Element<ParamEdit> slider_sheet() {
    Params& p = params();
    gui::Column<ParamEdit> col;
    col.spacing(12);
    ParamSlider hardening(p.hardening, palette::accent);
    hardening.label = "Hardening";
    hardening.width = gui::Length::fixed(170);
    hardening.height = gui::Length::fixed(34);
    col.push(std::move(hardening));
    ParamSlider route(p.route, palette::teal);
    route.width = gui::Length::fixed(52);
    route.bipolar = true;
    col.push(std::move(route));
    ParamSlider centre(p.route, palette::teal);
    centre.width = gui::Length::fixed(52);
    centre.bipolar = true;
    ParamSlider mix(p.mix, palette::accent);
    mix.width = gui::Length::fixed(96);
    mix.disabled = true;
    col.push(std::move(mix));
    return on_panel<ParamEdit>(std::move(col));
}

// Both scripts start at (60, 40): with the padding taken off, that is 48 across and 28 down,
// inside the first slider of 170 by 34. The drag goes 40 to the right.
TEST(Gallery, Sliders) {
    shoot<ParamEdit>("slider", {220, 120}, slider_sheet,
                     {{"rest", nothing<ParamEdit>},
                      {"hover", hover<ParamEdit>({60, 40})},
                      {"drag", drag<ParamEdit>({60, 40}, {40, 0})}},
                     perform);
}

gui::Element<ParamEdit> envelope_sheet() {
    Params& p = params();
    gui::Row<ParamEdit> row;
    row.spacing(12);
    EnvelopeEditor labelled(p.env.attack, p.env.decay, p.env.sustain, p.env.release,
                            palette::accent);
    labelled.width = gui::Length::fixed(440);
    labelled.height = gui::Length::fixed(110);
    labelled.labels = true;
    row.push(std::move(labelled));
    EnvelopeEditor plain(p.env.attack, p.env.decay, p.env.sustain, p.env.release, palette::teal);
    plain.width = gui::Length::fixed(220);
    plain.height = gui::Length::fixed(110);
    row.push(std::move(plain));
    return on_panel<ParamEdit>(std::move(row));
}

// The handle position comes from the editor's own geometry, with the sheet's origin of (12, 12)
// and width of 440, so geo.corner is a window position the scripts can use directly. It is worked
// out before shoot, which frees the Params behind p.
TEST(Gallery, EnvelopeEditors) {
    Params& p = params();
    EnvelopeEditor probe_env(p.env.attack, p.env.decay, p.env.sustain, p.env.release,
                             palette::accent);
    probe_env.labels = true;
    const auto geo = probe_env.geometry({12, 12, 440, 146});
    shoot<ParamEdit>("envelope", {700, 180}, envelope_sheet,
                     {{"rest", nothing<ParamEdit>},
                      {"hover", hover<ParamEdit>(geo.corner)},
                      {"drag", drag<ParamEdit>(geo.corner, {20, 25})}},
                     perform);
}

gui::Element<ParamEdit> eq_sheet() {
    EqCurve curve(params().fx.eq, palette::accent);
    curve.width = gui::Length::fixed(420);
    curve.height = gui::Length::fixed(180);
    return on_panel<ParamEdit>(std::move(curve));
}

// The window is the curve of 420 by 180 plus the padding on both sides. The handles are computed
// for the rest values and so fit the "rest" image; in the "drag" picture the fourth one has moved.
TEST(Gallery, EqCurve) {
    EqCurve probe_curve(params().fx.eq, palette::accent);
    const EqHandles hs = probe_curve.handles(eq_graph_rect({12, 12, 420, 180}));
    const gui::Image rest =
        shoot<ParamEdit>("eq_curve", {444, 204}, eq_sheet,
                         {{"rest", nothing<ParamEdit>},
                          {"hover", hover<ParamEdit>(hs[2].position)},
                          {"drag", drag<ParamEdit>(hs[3].position, {-40, -30})}},
                         perform);
    const Probe probe(rest);
    for (const EqHandle& h : hs)
        EXPECT_TRUE(Probe::near(probe.color_at(h.position), palette::accent, 3)) << "in use";
}

// Messages are plain strings here, such as "on 60". There is no panel around the keys, so window
// coordinates start at the keyboard's own corner.
gui::Element<std::string> keyboard_sheet() {
    PianoKeyboard<std::string> kb;
    kb.keys.height = gui::Length::fixed(56);
    // Notes 64, 67 and 70 also carry letters, so lit keys appear with and without a label. Note 60
    // stays unlit, as the test probes its ordinary colours.
    for (uint8_t n : {48, 64, 67, 70})
        kb.keys.lit[n] = true;
    // One letter per semitone upwards from note 60: A is 60, W is 61, and the apostrophe is 77.
    // The loop ends at 18, before the string's terminator.
    const char letters[] = "awsedftgyhujkolp;'";
    for (uint8_t i = 0; i < 18; ++i)
        kb.keys.key_labels.push_back(
            {static_cast<uint8_t>(60 + i), static_cast<char>(std::toupper(letters[i]))});
    kb.note_on = [](uint8_t n) { return "on " + std::to_string(n); };
    kb.note_off = [](uint8_t n) { return "off " + std::to_string(n); };
    return gui::Column<std::string>().push(std::move(kb));
}

// White keys are 22 pixels wide, so x = 495 is the middle of D4, hovered low down, below the black
// keys. The press at x = 484 is on the border of C4 and D4 near the top, where the black key
// between them lies.
TEST(Gallery, Keyboard) {
    const gui::Image rest = shoot<std::string>("keyboard", {1100, 56}, keyboard_sheet,
                                               {{"rest", nothing<std::string>},
                                                {"hover", hover<std::string>({495, 45})},
                                                {"pressed", [](Sim<std::string>& s) {
                                                     s.move_to({484, 10});
                                                     s.press();
                                                 }}});
    // White key C4 (462..484): the face's top and bottom gradient ends, the body band below.
    const Probe probe(rest);
    EXPECT_TRUE(Probe::near(probe.color_at({470, 8}), {0.74f, 0.76f, 0.79f, 1}, 8));
    EXPECT_TRUE(Probe::near(probe.color_at({470, 50.5f}), {0.86f, 0.875f, 0.89f, 1}, 4));
    EXPECT_TRUE(Probe::near(probe.color_at({470, 54}), {0.62f, 0.65f, 0.69f, 1}, 2));
    // The tolerance is much wider than for the other probes: the check asks only for roughly the
    // accent colour in the top pixel of a labelled key.
    EXPECT_TRUE(Probe::near(probe.color_at({470, 0.5f}), palette::accent, 60)) << "letter bar";
}

gui::Element<ParamEdit> lfo_sheet() {
    Params& p = params();
    gui::Column<ParamEdit> col;
    col.spacing(8);
    // Goes up in pairs, 0 and 1, 2 and 3, 4 and 5, with one row for each. The cast below is needed
    // because shape + 1 is an int and the list needs a single type.
    for (uint8_t shape = 0; shape < 6; shape += 2) {
        gui::Row<ParamEdit> row;
        row.spacing(8);
        for (uint8_t s : {shape, static_cast<uint8_t>(shape + 1)}) {
            LfoWaveView v(gui::Length::fixed(220), gui::Length::fixed(64), palette::teal);
            v.shape = s;
            // Rates run 2, 4, 6, 8, 10 for shapes 0 to 4; shape 5 gets a slow 0.3 instead.
            v.rate = s == 5 ? 0.3f : 2.0f * static_cast<float>(s + 1);
            v.rate_param = &p.lfo.rate;
            v.sync_param = &p.lfo.sync;
            row.push(std::move(v));
        }
        col.push(std::move(row));
    }
    LfoWaveView chorus(gui::Length::fixed(220), gui::Length::fixed(44), palette::accent);
    chorus.depth = 0.4f;
    chorus.polarity = -1;
    chorus.rate = 0.8f;
    col.push(std::move(chorus));
    return on_panel<ParamEdit>(std::move(col));
}

// The drag starts in the top left view, which covers x from 12 to 232 and y from 12 to 76, and
// pulls 60 to the left.
TEST(Gallery, LfoWaveViews) {
    shoot<ParamEdit>("lfo_wave", {476, 320}, lfo_sheet,
                     {{"rest", nothing<ParamEdit>}, {"drag", drag<ParamEdit>({100, 40}, {-60, 0})}},
                     perform);
}

} // namespace
} // namespace velmik

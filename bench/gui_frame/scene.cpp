/*
 * Builds the page that the frame benchmarks draw, as a function of a single animation phase. A
 * knob keeps its unchanging face in a cache held by the widget tree and draws only its value arc,
 * dot and label anew, while the scope and the dots compute their shapes from the phase on each
 * draw. Knob values depend on position alone, so moving the phase changes just the two displays,
 * and a repaint of the damaged parts can leave the knobs alone.
 */
#include "bench/gui_frame/scene.hpp"

#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/widgets/text.hpp"
#include "velmik/src/widgets/drawing.hpp"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace bench_scene {

namespace {

namespace pg = platform::gui;
using pg::Element;
using pg::Never;
constexpr float pi = std::numbers::pi_v<float>;
const pg::Color accent = pg::Color::rgb8(255, 138, 61);
const pg::Color track = pg::Color::rgb8(36, 40, 45);

// Held by the widget tree rather than by the knob, because view makes new knobs on every pass and
// a cache inside them would be lost.
struct KnobState {
    pg::Cache body;
};

// A knob as the editor draws one: a cached body, a value arc and a label.
class Knob final : public pg::SizedLeaf<Never> {
public:
    Knob(float value, std::string label) : value_(value), label_(std::move(label)) {}
    pg::Axes<pg::Length> size() const override {
        return {pg::Length::fixed(56), pg::Length::fixed(77)};
    }
    // The tag, the value state returns and the type draw asks the tree for must all name the same
    // struct; change them together.
    pg::Tag tag() const override { return pg::Tag::of<KnobState>(); }
    std::any state() const override { return KnobState{}; }
    void draw(const pg::Tree& t, pg::Renderer& r, const pg::Style&, pg::Layout l, pg::Cursor,
              const pg::Rect&) const override {
        const pg::Rect b = l.bounds();
        // The tree arrives const, but drawing through the cache may fill it.
        auto& cache = const_cast<KnobState&>(t.get<KnobState>()).body;
        // The face is drawn in its own 56 x 56 coordinates and placed at the knob's corner
        // afterwards. Nothing in here may depend on the value or the label, since a cached face
        // would go on showing the old one.
        const auto& body = cache.draw({56, 56}, [](pg::Frame& f) {
            f.fill(std::move(pg::Path::Builder().circle({28, 28}, 20)).build(),
                   pg::Color::rgb8(28, 31, 35));
            f.stroke(velmik::arc_path_from_top(28, 28, 24, -0.75f * pi, 0.75f * pi),
                     {track, 3, pg::LineCap::Round, pg::LineJoin::Round, std::nullopt});
        });
        r.draw_geometry(body, {b.x, b.y});
        // Angles count clockwise from the top, in radians. The sweep is 270 degrees: value 0 ends
        // at -135 degrees, 0.5 straight up at 0, and 1 at +135.
        const float a = -0.75f * pi, e = a + value_ * 1.5f * pi;
        velmik::stroke_path_in_frame(r, velmik::arc_path_from_top(b.x + 28, b.y + 28, 24, a, e),
                                     {b.x + 4, b.y + 4, 48, 48}, accent, 3);
        // With y growing downwards, sine gives x and minus cosine gives y. At value 0.5 the dot
        // sits at (28, 14), 14 above the centre.
        velmik::fill_circle(r, accent, b.x + 28 + 14 * std::sin(e), b.y + 28 - 14 * std::cos(e),
                            2.5f);
        pg::TextSpec spec;
        spec.content = label_;
        spec.size = 11;
        spec.bounds = {56, 16};
        spec.align_x = pg::Align::Center;
        r.fill_text(spec, {b.x + 28, b.y + 60}, pg::Color::rgb8(154, 160, 168), b);
    }

private:
    float value_;
    std::string label_;
};

// A stateless display as wide as the page, drawn every pass from the animation phase.
class Display : public pg::SizedLeaf<Never> {
public:
    Display(float phase, float height) : phase_(phase), height_(height) {}
    pg::Axes<pg::Length> size() const override {
        return {pg::Length::fill(), pg::Length::fixed(height_)};
    }

protected:
    float phase_;

private:
    float height_;
};

class Scope final : public Display {
public:
    explicit Scope(float phase) : Display(phase, 140) {}
    void draw(const pg::Tree&, pg::Renderer& r, const pg::Style&, pg::Layout l, pg::Cursor,
              const pg::Rect&) const override {
        const pg::Rect b = l.bounds();
        velmik::fill_panel_rect(r, b);
        std::vector<pg::Point> points(512);
        for (size_t i = 0; i < points.size(); ++i) {
            // Dividing by 511 makes the last of the 512 points land exactly on 1, so the curve
            // spans the panel between its 6-pixel margins. It swings at most 50 around the middle
            // at 70, within the height of 140.
            const float t = static_cast<float>(i) / 511;
            points[i] = {b.x + 6 + t * (b.width - 12),
                         b.y + b.height / 2 +
                             50 * std::sin(2 * pi * (3 * t + phase_)) * std::cos(7 * t)};
        }
        velmik::stroke_points(r, points, accent, 1.75f);
    }
};

class Dots final : public Display {
public:
    explicit Dots(float phase) : Display(phase, 60) {}
    void draw(const pg::Tree&, pg::Renderer& r, const pg::Style&, pg::Layout l, pg::Cursor,
              const pg::Rect&) const override {
        const pg::Rect b = l.bounds();
        velmik::fill_panel_rect(r, b);
        for (int i = 0; i < 64; ++i) {
            // 64 dots have 63 gaps, so the first and last sit 12 pixels from the edges.
            const float x = b.x + 12 + static_cast<float>(i) * (b.width - 24) / 63;
            // One wave spans 16 dots, four across the row. Centres stay between 12 and 48, so with
            // radius 3 the dots keep inside the height of 60.
            velmik::fill_circle(
                r, pg::Color::rgb8(34, 201, 220), x,
                b.y + 30 + 18 * std::sin(2 * pi * (phase_ + static_cast<float>(i) / 16)), 3);
        }
    }
};

} // namespace

Element<Never> view(float phase) {
    pg::Column<Never> page;
    page.spacing(10).padding(pg::Padding(12));
    pg::Row<Never> header;
    header.spacing(16);
    for (const char* title : {"Vorlane", "Main", "Modulation", "Effects", "Preset: Glass Harp"})
        header.push(pg::text(title).size(14));
    page.push(std::move(header));
    for (int row = 0; row < 6; ++row) {
        pg::Row<Never> knobs;
        knobs.spacing(10);
        // Values run from 0 to 1 in steps of 0.1 and repeat every 11 knobs, so each row of ten
        // starts one step off the row above: knob 10 shows 1.0 and knob 11 shows 0.
        for (int k = 0; k < 10; ++k)
            knobs.push(Knob(static_cast<float>((row * 10 + k) % 11) / 10,
                            "Param " + std::to_string(row * 10 + k)));
        page.push(std::move(knobs));
    }
    page.push(Scope(phase));
    page.push(Dots(phase));
    return page;
}

} // namespace bench_scene

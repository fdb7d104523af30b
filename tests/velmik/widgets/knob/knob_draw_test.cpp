/*
 * Checks what a knob puts in the display list and how large it lays itself out, with no window or
 * real text. A Driver holds the widget tree and the cursor, draw() renders the knob once into a
 * fresh renderer, and small helpers pull the geometry, strokes, fills and texts back out for
 * comparison. The tree outlives the separate draws, so cached knob state carries over from one
 * draw to the next within a test.
 */
#include "platform/gui/testing/fake_text_engine.hpp"
#include "tests/velmik/widgets/control_harness.hpp"
#include "tests/velmik/widgets/test_params.hpp"
#include "velmik/src/widgets/knob/knob.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace velmik {
namespace {

using gui::FillOp;
using gui::GeometryCommand;
using gui::StrokeOp;
using test::Driver;

constexpr float pi = std::numbers::pi_v<float>;

// Owns the display list that body() and the pointers from ops() refer into, so it has to stay
// alive while they are used.
struct Drawn {
    gui::DisplayList list;
    // The cached body, then the ring frame when there is one.
    const gui::Geometry& body() const { return list.all<GeometryCommand>().at(0)->geometry; }
    // Returns a copy, so it can be called on a temporary Drawn, as the ring test does.
    std::optional<gui::Geometry> ring() const {
        const auto g = list.all<GeometryCommand>();
        return g.size() > 1 ? std::optional(g[1]->geometry) : std::nullopt;
    }
};

Drawn draw(const Knob& knob, Driver& d) {
    gui::testing::FakeTextEngine text;
    gui::Renderer r(text);
    knob.draw(d.tree(), r, {}, d.layout(), d.cursor, {0, 0, 500, 500});
    return {r.take()};
}

// The result points into g and keeps the drawing order, so a stroke can be picked by its index.
template <class Op> std::vector<const Op*> ops(const gui::Geometry& g) {
    std::vector<const Op*> out;
    for (const auto& op : g.ops())
        if (const auto* o = std::get_if<Op>(&op))
            out.push_back(o);
    return out;
}

// The arc segment's angles back in the knob's convention (clockwise from straight up).
std::pair<float, float> arc_of(const StrokeOp& s) {
    // Path angles start at the positive x axis, a quarter turn from straight up, so a stored -pi/2
    // comes back as 0.
    for (const auto& seg : s.path.segments())
        if (seg.kind == gui::PathSegment::Kind::Arc)
            return {seg.start + pi / 2, seg.end + pi / 2};
    // NaN makes EXPECT_NEAR fail, so a stroke without an arc cannot pass as one at angle 0.
    return {NAN, NAN};
}

TEST(KnobDrawing, TheValueArcIsAbsentAtItsOriginAndSpansFromIt) {
    struct Case {
        float value;
        bool bipolar;
        std::optional<std::pair<float, float>> arc;
    };
    // The arc's origin is 0, or 0.5 when bipolar. At 0.2 bipolar the smaller angle, the value's,
    // comes first and the origin's second.
    const Case cases[] = {{0, false, std::nullopt},
                          {0.5f, true, std::nullopt},
                          {0.2f, true, std::pair{knob_angle(0.2f), knob_angle(0.5f)}},
                          {0.75f, false, std::pair{knob_angle(0), knob_angle(0.75f)}}};
    for (const Case& c : cases) {
        FloatParameter p = test::unit_param("P", 0, c.value);
        Knob knob(p, "P", 44);
        knob.bipolar = c.bipolar;
        Driver d(knob, {0, 0, 100, 100});
        const Drawn drawn = draw(knob, d);
        const auto strokes = ops<StrokeOp>(drawn.body());
        // track, value arc when drawn, pointer
        ASSERT_EQ(strokes.size(), c.arc ? 3u : 2u) << c.value;
        if (c.arc) {
            const auto [a, b] = arc_of(*strokes[1]);
            EXPECT_NEAR(a, c.arc->first, 1e-5f);
            EXPECT_NEAR(b, c.arc->second, 1e-5f);
        }
    }
}

TEST(KnobDrawing, TheBodyIsRebuiltOncePerValueChange) {
    FloatParameter p = test::unit_param("P", 0, 0.3f);
    Knob knob(p, "P", 44);
    Driver d(knob, {0, 0, 100, 100});
    // Refers into the tree's state, so later builds() calls see the count after further draws.
    const auto& cache = d.tree().get<KnobState>().body_cache;
    for (int i = 0; i < 3; ++i)
        draw(knob, d);
    EXPECT_EQ(cache.builds(), 1u);
    p.set_plain(0.6f);
    for (int i = 0; i < 3; ++i)
        draw(knob, d);
    EXPECT_EQ(cache.builds(), 2u);
    d.move({28, 22}); // hover lightens the disc: a new body
    draw(knob, d);
    draw(knob, d);
    EXPECT_EQ(cache.builds(), 3u);
}

TEST(KnobDrawing, RingEndsCloserThanAThousandthAreADot) {
    FloatParameter p = test::unit_param("P", 0, 0.3f);
    struct Case {
        float low, high;
        bool dot;
    };
    // 0.4 to 0.4005 is a gap of 0.0005, under 0.001, so it is a dot. 1.4 and -3 are put in order
    // and clamped, which gives the whole track, 0 to 1.
    for (const Case c :
         {Case{0.4f, 0.4005f, true}, Case{0.2f, 0.6f, false}, Case{1.4f, -3, false}}) {
        Knob knob(p, "P", 44);
        knob.ring_colours = std::vector<gui::Color>{};
        knob.ring_low = c.low;
        knob.ring_high = c.high;
        Driver d(knob, {0, 0, 100, 100});
        const auto ring = draw(knob, d).ring();
        ASSERT_TRUE(ring);
        const auto fills = ops<FillOp>(*ring);
        const auto strokes = ops<StrokeOp>(*ring);
        EXPECT_EQ(fills.size(), c.dot ? 1u : 0u) << c.low;
        ASSERT_EQ(strokes.size(), c.dot ? 0u : 1u) << c.low;
        if (!c.dot) {
            // ends outside 0..1 are the track's ends; none or several colours draw muted
            const auto [a, b] = arc_of(*strokes[0]);
            EXPECT_NEAR(a, knob_angle(std::fmax(std::fmin(c.low, c.high), 0)), 1e-5f);
            EXPECT_NEAR(b, knob_angle(std::fmin(std::fmax(c.low, c.high), 1)), 1e-5f);
            EXPECT_EQ(strokes[0]->stroke.color, palette::muted);
        }
    }
}

TEST(KnobDrawing, DisabledShowsNoRingAndGreyTexts) {
    FloatParameter p = test::unit_param("P", 0, 0.3f);
    Knob knob(p, "Cut", 44);
    // Colours, mod dot and highlight are set so that the missing ring below is down to disabled
    // alone.
    knob.ring_colours = std::vector<gui::Color>{palette::teal};
    knob.mod_dot = KnobModDot{[](const KnobModDot&, const FloatParameter&) { return 0.5f; }};
    knob.highlighted = true;
    knob.disabled = true;
    Driver d(knob, {0, 0, 100, 100});
    const Drawn drawn = draw(knob, d);
    EXPECT_FALSE(drawn.ring());
    const auto texts = drawn.list.all<gui::TextCommand>();
    ASSERT_EQ(texts.size(), 2u);
    for (const auto* t : texts)
        EXPECT_EQ(t->color, palette::disabled);
}

TEST(KnobDrawing, ValueTextTakesTheKnobsColourOnlyWhileDragged) {
    FloatParameter p = test::unit_param("P", 0, 0.3f);
    Knob knob(p, "Cut", 44);
    knob.colour = palette::teal;
    Driver d(knob, {0, 0, 100, 100});
    d.move({28, 22});
    // Text 0 is the value and text 1 the label; hovering alone leaves the value in the plain text
    // colour.
    EXPECT_EQ(draw(knob, d).list.all<gui::TextCommand>()[0]->color, palette::text);
    d.press();
    const Drawn dragged = draw(knob, d);
    EXPECT_EQ(dragged.list.all<gui::TextCommand>()[0]->color, palette::teal);
    EXPECT_EQ(dragged.list.all<gui::TextCommand>()[1]->color, palette::muted);
}

TEST(KnobLayout, SizeFollowsLabelAndValueLine) {
    FloatParameter p = test::unit_param("P", 0, 0);
    Knob labelled(p, "Cut", 44);
    Knob value_only(p, std::nullopt, 24);
    value_only.show_value = true;
    Knob bare(p, std::nullopt, 30);
    // Text adds 12 px of width. The value line alone adds 18 px of height (24 to 42), value and
    // label together 33 (44 to 77), and a bare knob is just its square.
    EXPECT_EQ(labelled.fixed_size(), (gui::Size{56, 77}));
    EXPECT_EQ(value_only.fixed_size(), (gui::Size{36, 42}));
    EXPECT_EQ(bare.fixed_size(), (gui::Size{30, 30}));
}

} // namespace
} // namespace velmik

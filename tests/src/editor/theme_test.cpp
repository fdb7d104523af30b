/*
 * Pins down the editor's look: palette colours, font settings, text formatting, layout helpers and
 * container styles. Helpers that build widgets are laid out and drawn into a display list, whose
 * positions, texts and quads are then compared. Most of that uses a fake text engine with simple
 * letter widths, so expected sizes can be worked out by hand; the real engine comes in where the
 * resolved font face matters.
 */
#include "platform/gui/render/renderer.hpp"
#include "platform/gui/testing/fake_text_engine.hpp"
#include "platform/gui/text/embedded_fonts.hpp"
#include "src/editor/layout_helpers.hpp"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

using namespace platform::gui;

TEST(Palette, HoldsTheRolesByValue) {
    EXPECT_EQ(palette::background, Color::rgb8(14, 15, 17));
    EXPECT_EQ(palette::subtle, Color::rgb8(126, 132, 140));
    EXPECT_EQ(palette::muted, Color::rgb8(154, 160, 168));
    EXPECT_EQ(palette::accent, (Color{1.0f, 138 / 255.0f, 61 / 255.0f, 1}));
    EXPECT_EQ(palette::teal.a, 1);
}

TEST(EditorSettings, LoadsTheFiveFacesWithGeistSixteenByDefault) {
    Settings given;
    // A value that differs from what the editor sets itself, so the check at the end can show that
    // it was carried over.
    given.default_line_height = 1.5f;
    const Settings s = build_editor_settings(given);
    const auto faces = embedded_geist_faces();
    ASSERT_EQ(s.fonts.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(s.fonts[i].data.data(), faces[i].data.data()) << i;
    EXPECT_EQ(s.default_font, (Font{"Geist", Weight::Normal}));
    EXPECT_EQ(s.default_text_size, 16);
    EXPECT_EQ(s.default_line_height, 1.5f) << "the framework's other settings are kept";

    // an engine built from them finds both families at every weight the views ask for
    TextEngine engine(s);
    EXPECT_EQ(engine.resolve(geist_semibold), (FaceInfo{"Geist", Weight::SemiBold}));
    EXPECT_EQ(engine.resolve(geist_mono_medium), (FaceInfo{"Geist Mono", Weight::Medium}));
}

TEST(FormatZoomPercent, RoundsHalfAwayFromZeroWithoutDecimals) {
    // 0.125 is exact in binary, so 12.5 is a true tie: it goes to 13, and -12.5 to -13. Rounding
    // half to even would give 12.
    const std::pair<float, const char*> cases[] = {
        {0.5f, "50%"},  {0.75f, "75%"},  {0.9f, "90%"}, {1.0f, "100%"},    {1.25f, "125%"},
        {1.1f, "110%"}, {0.125f, "13%"}, {0.0f, "0%"},  {-0.125f, "-13%"},
    };
    for (const auto& [zoom, text] : cases)
        EXPECT_EQ(format_zoom_percent(zoom), text) << zoom;
}

TEST(Caption, UpperCasesEveryLetter) {
    EXPECT_EQ(to_upper("Env 1 amount"), "ENV 1 AMOUNT");
    // One letter may become two: ß turns into SS, so the result can be longer than the input.
    EXPECT_EQ(to_upper("größe é ω"), "GRÖSSE É Ω");
    EXPECT_EQ(to_upper("ﬁ\xff"), "FI\xff") << "ligatures expand, stray bytes pass through";
}

// Lays a view out at 400 x 300 with the fonts-free engine and records it.
struct Recorded {
    platform::gui::testing::FakeTextEngine engine;
    Element<int> root;
    NodeIds ids;
    Tree tree;
    Node node;
    DisplayList list;

    explicit Recorded(Element<int> view) : root(std::move(view)) {
        // The order matters: layout needs the tree built from the root widget, and drawing needs
        // both the tree and the finished node.
        tree = Tree::create(root.widget(), ids);
        node = root.layout(tree, engine, Limits({0, 0}, {400, 300}));
        Renderer r(engine);
        root.draw(tree, r, Style{}, Layout(node), Cursor::unavailable(), {0, 0, 400, 300});
        list = r.take();
    }
    // Follows child indices down from the root: {0, 2} is the third child of the first child, and
    // an empty path gives the root itself.
    Rect at(std::initializer_list<size_t> path) const {
        Layout l(node);
        for (size_t i : path)
            l = l.child(i);
        return l.bounds();
    }
};

TEST(Caption, IsMonoMediumTenAndAHalfInMuted) {
    Recorded r{Element<int>(build_caption("Strike"))};
    const auto texts = r.list.all<TextCommand>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->content(), "STRIKE");
    EXPECT_EQ(texts[0]->size(), 10.5f);
    EXPECT_EQ(texts[0]->line_height, 1.3f);
    EXPECT_EQ(texts[0]->color, palette::muted);
    // the face: resolved by the real engine from the embedded fonts
    TextEngine engine(build_editor_settings({}));
    Renderer real(engine);
    Element<int> caption = build_caption("x");
    NodeIds ids;
    Tree tree = Tree::create(caption.widget(), ids);
    const Node node = caption.layout(tree, engine, Limits({0, 0}, {100, 100}));
    caption.draw(tree, real, Style{}, Layout(node), Cursor::unavailable(), {0, 0, 100, 100});
    EXPECT_EQ(real.list().all<TextCommand>()[0]->face(), (FaceInfo{"Geist Mono", Weight::Medium}));
}

TEST(LayoutHelpers, SectionCardPutsTheSubtitleAtTheRightEdge) {
    Recorded r{build_section_card<int>(
        "Strike", "hann", Column<int>().push(Space(Length::fill(), Length::fixed(40))))};
    // the header row is as tall as the subtitle's line box; the caption is centred in it
    EXPECT_EQ(r.at({0}), (Rect{0, 0, 400, 11 * 1.3f}));
    // The fake engine makes each letter half its text size wide: 6 * 5.25 = 31.5. The caption's
    // line is 13.65 px high, so centring it in 14.3 leaves 0.325 px above.
    EXPECT_EQ(r.at({0, 0}).width, 6 * 0.5f * 10.5f);
    EXPECT_FLOAT_EQ(r.at({0, 0}).y, (11 * 1.3f - 10.5f * 1.3f) / 2);
    // Child 1 lies between caption and subtitle. The four letters take 22 px, so the subtitle
    // starts at x = 378.
    const Rect subtitle = r.at({0, 2});
    EXPECT_FLOAT_EQ(subtitle.right(), 400);
    EXPECT_FLOAT_EQ(subtitle.width, 4 * 0.5f * 11);
    // The content begins 12 px below the header, at 26.3.
    EXPECT_FLOAT_EQ(r.at({1}).y, 11 * 1.3f + 12);
    const auto texts = r.list.all<TextCommand>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1]->content(), "hann");
    EXPECT_EQ(texts[1]->size(), 11);
    EXPECT_EQ(texts[1]->color, palette::subtle);
}

TEST(LayoutHelpers, TitledSectionSeparatorAndDot) {
    Recorded section{build_titled_section<int>(
        "Mix", Element<int>(Space(Length::fixed(30), Length::fixed(30))))};
    EXPECT_FLOAT_EQ(section.at({1}).y, 10.5f * 1.3f + 12);

    // the separator spans the row's tallest neighbour, the dot is a circle of the colour
    Recorded row{Row<int>()
                     .height(Length::shrink())
                     .push(Space(Length::fixed(10), Length::fixed(44)))
                     .push(build_separator<int>())
                     .push(build_colour_dot<int>(palette::teal))};
    // The row shrinks to its tallest fixed child, 44 px, and the separator stretches to that
    // height without adding to it.
    EXPECT_EQ(row.at({1}), (Rect{10, 0, 1, 44}));
    EXPECT_EQ(row.at({2}), (Rect{11, 0, 8, 8}));
    const auto quads = row.list.all<QuadCommand>();
    // The spacer draws nothing, so the separator and the dot are the only quads.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0]->quad.bounds, (Rect{10, 0, 1, 44}));
    EXPECT_EQ(std::get<Color>(quads[0]->background), palette::track);
    // A radius of 4 on an 8 px square makes a full circle.
    EXPECT_EQ(quads[1]->quad.border.radius, Radius(4));
    EXPECT_EQ(quads[1]->quad.border.width, 0);
    EXPECT_EQ(std::get<Color>(quads[1]->background), palette::teal);
}

TEST(ContainerStyles, BordersAndBackgroundsByFlag) {
    EXPECT_FALSE(panel_style_r4(false).background);
    EXPECT_EQ(std::get<Color>(*panel_style_r4(true).background), palette::panel);
    // Without a tint the border has width 0 but keeps its radius of 4. A tint makes it 1 px wide,
    // and with the flag set the accent takes the place of the tint.
    EXPECT_EQ(tinted_panel_style_r4(std::nullopt, palette::accent, false).border,
              (Border{palette::track, 0, 4}));
    EXPECT_EQ(tinted_panel_style_r4(palette::teal, palette::accent, false).border,
              (Border{palette::teal, 1, 4}));
    EXPECT_EQ(tinted_panel_style_r4(palette::teal, palette::accent, true).border,
              (Border{palette::accent, 1, 4}));
    EXPECT_EQ(card_style_r10(palette::accent, true).border, (Border{palette::accent, 1, 10}));
    EXPECT_EQ(std::get<Color>(*card_style_r10(palette::accent, false).background), palette::panel);
    EXPECT_EQ(bordered_panel_style_r12().text_color, palette::text);
    EXPECT_EQ(std::get<Color>(*bordered_panel_style_r8().background), palette::field);
    // The text colour is left unset here, unlike the style with radius 12 above.
    EXPECT_FALSE(panel_style_r6().text_color);
}

} // namespace
} // namespace vorlane

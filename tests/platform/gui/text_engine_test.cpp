/*
 * Tests how a TextEngine picks faces, shapes strings into runs, measures them and caches the runs.
 * Each test builds its own engine, so cache counts start at zero and no test depends on another.
 * Results are read in two ways: measure() gives a size, while shape() gives a shared run whose
 * lines hold face spans and built-in glyphs. Comparing two such runs compares handles, which is
 * how the cache tests tell a hit from a new shaping.
 */
#include "geist_engine.hpp"
#include "platform/gui/text/builtin_glyphs.hpp"
#include "platform/gui/text/font_face.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace platform::gui {
namespace {

TEST(TextEngine, MatchesFacesByFamilyAndNearestWeight) {
    const TextEngine engine(test::geist_settings());
    struct Case {
        Font font;
        FaceInfo face;
    };
    // Rows with an exact face give it back. Geist Mono at SemiBold falls to Medium in the same
    // family, so the family wins over the weight; an unknown family falls to Geist and keeps the
    // weight asked for.
    const Case cases[] = {
        {{"Geist", Weight::Normal}, {"Geist", Weight::Normal}},
        {{"Geist", Weight::Medium}, {"Geist", Weight::Medium}},
        {{"Geist", Weight::SemiBold}, {"Geist", Weight::SemiBold}},
        {{"Geist Mono", Weight::Normal}, {"Geist Mono", Weight::Normal}},
        {{"Geist Mono", Weight::Medium}, {"Geist Mono", Weight::Medium}},
        {{"Geist Mono", Weight::SemiBold}, {"Geist Mono", Weight::Medium}},
        {{"Unknown Sans", Weight::SemiBold}, {"Geist", Weight::SemiBold}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine.resolve(c.font), c.face) << c.font.family;
}

TEST(TextEngine, WithoutTheDefaultFamilyFontsResolveToALoadedOne) {
    Settings mono;
    const auto faces = embedded_geist_faces();
    // The test leans on the order of embedded_geist_faces(): entries 3 and 4 have to be Geist
    // Mono, one of them Medium.
    mono.fonts = {faces[3], faces[4]};
    const TextEngine engine(mono);
    EXPECT_EQ(engine.resolve({"Geist", Weight::SemiBold}),
              (FaceInfo{"Geist Mono", Weight::Medium}));
    EXPECT_GT(engine.measure(test::spec("drawn", 12)).width, 0);
}

TEST(TextEngine, AGlyphOnlyTheOtherFamilyHasComesFromIt) {
    const TextEngine engine(test::geist_settings());
    const auto run = engine.shape(test::spec("a\u2500b", 16)); // box drawing: Geist Mono only
    const auto& spans = run->lines[0].spans;
    // A span ends where the face changes: "a", the box character, "b".
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].face->info().family, "Geist");
    EXPECT_EQ(spans[1].face->info().family, "Geist Mono");
    // Index 0 is a font's missing-glyph slot, so a nonzero index shows that the face really has
    // the character.
    EXPECT_NE(spans[1].glyphs[0].index, 0u);
    EXPECT_EQ(spans[2].face->info().family, "Geist");
    EXPECT_GT(spans[2].glyphs[0].x, spans[1].glyphs[0].x);
}

TEST(TextEngine, FacesDifferBetweenWeightsAndFamilies) {
    const TextEngine engine(test::geist_settings());
    auto width = [&](Font font) {
        return engine.measure(test::spec("Wide words 0123", 20, font)).width;
    };
    EXPECT_LT(width({"Geist", Weight::Normal}), width({"Geist", Weight::SemiBold}));
    EXPECT_NE(width({"Geist", Weight::Normal}), width({"Geist Mono", Weight::Normal}));
    // Monospaced: every glyph advances the same.
    EXPECT_FLOAT_EQ(engine.measure(test::spec("iiii", 20, {"Geist Mono"}, 1.3f)).width,
                    engine.measure(test::spec("WWWW", 20, {"Geist Mono"}, 1.3f)).width);
}

TEST(TextEngine, MetricsScaleLinearlyWithTheSize) {
    const TextEngine engine(test::geist_settings());
    const Size small = engine.measure(test::spec("Cutoff 1.25 kHz", 12, {}, 1.3f));
    const Size large = engine.measure(test::spec("Cutoff 1.25 kHz", 24, {}, 1.3f));
    EXPECT_GT(small.width, 0);
    EXPECT_NEAR(large.width, 2 * small.width, 0.05f);
    EXPECT_FLOAT_EQ(small.height, 12 * 1.3f);
}

TEST(TextEngine, LinesStackAndTheWidestSetsTheWidth) {
    const TextEngine engine(test::geist_settings());
    const Size one = engine.measure(test::spec("longer line", 10, {}, 1.5f));
    const Size two = engine.measure(test::spec("short\nlonger line", 10, {}, 1.5f));
    EXPECT_FLOAT_EQ(two.width, one.width);
    // One line is 10 x 1.5 = 15 high, so two make 30; the empty string below still takes one line.
    EXPECT_FLOAT_EQ(two.height, 2 * 15.0f);
    EXPECT_FLOAT_EQ(engine.measure(test::spec("", 10, {}, 1.5f)).height, 15.0f);
}

TEST(TextEngine, CodePointsNoFaceHasUseTheBuiltInGlyphs) {
    const TextEngine engine(test::geist_settings());
    for (char32_t cp : {U'\u283F', U'\uE800'}) {
        const std::string text = cp == U'\u283F' ? "\u283F" : "\uE800";
        const auto run = engine.shape(test::spec(text, 20, {}, 1.3f));
        ASSERT_EQ(run->lines.size(), 1u);
        const ShapedLine& line = run->lines[0];
        ASSERT_EQ(line.builtins.size(), 1u);
        EXPECT_EQ(line.builtins[0].code_point, cp);
        EXPECT_TRUE(line.spans.empty());
        EXPECT_FLOAT_EQ(line.width, builtin_glyph_advance(cp, 20));
        EXPECT_FALSE(line.ink.empty());
    }
    // Mixed with face glyphs, the built-in glyph takes its own advance in the line.
    const auto mixed = engine.shape(test::spec("a\u283Fb", 20, {}, 1.3f));
    const float a = engine.measure(test::spec("a", 20, {}, 1.3f)).width;
    ASSERT_EQ(mixed->lines[0].builtins.size(), 1u);
    // The built-in glyph starts where "a" ends, so its x equals the width of "a" alone.
    EXPECT_NEAR(mixed->lines[0].builtins[0].x, a, 0.01f);
}

TEST(TextEngine, CachesRunsByFaceSizeAndString) {
    const TextEngine engine(test::geist_settings());
    const auto first = engine.shape(test::spec("Drive", 13, {}, 1.3f));
    EXPECT_EQ(engine.shape(test::spec("Drive", 13, {}, 1.3f)), first);
    EXPECT_NE(engine.shape(test::spec("Drive", 14, {}, 1.3f)), first);
    EXPECT_NE(engine.shape(test::spec("Drive", 13, {"Geist", Weight::Medium}, 1.3f)), first);
    EXPECT_EQ(engine.cached_runs(), 3u);
    // The line height only places the run: it shares the entry.
    EXPECT_EQ(engine.shape(test::spec("Drive", 13, {}, 2.0f)), first);
}

TEST(TextEngine, TheCacheForgetsTheLeastRecentlyUsedRun) {
    const TextEngine engine(test::geist_settings());
    // Holding this handle keeps the run allocated after the cache drops it. A newly shaped "label
    // 0" therefore cannot get the same address, and the inequality at the end proves a new
    // shaping.
    const auto oldest = engine.shape(test::spec("label 0", 12));
    const auto kept = engine.shape(test::spec("label 1", 12));
    // Labels 0 to 2048 are 2049 different runs against 2048 kept, so exactly one has to go: label
    // 0, which is not used again in the loop.
    for (int i = 2; i <= 2048; ++i) {
        const std::string text = "label " + std::to_string(i);
        engine.shape(test::spec(text, 12));
        if (i == 1000)
            engine.shape(test::spec("label 1", 12)); // touched: stays
    }
    EXPECT_EQ(engine.cached_runs(), 2048u);
    EXPECT_EQ(engine.shape(test::spec("label 1", 12)), kept);
    EXPECT_NE(engine.shape(test::spec("label 0", 12)), oldest);
}

TEST(TextEngine, UnusableSizesMeasureNothing) {
    const TextEngine engine(test::geist_settings());
    // NaN fails every ordered comparison, so a check for size <= 0 alone would let it through.
    for (float size : {0.0f, -3.0f, NAN, INFINITY})
        EXPECT_EQ(engine.measure(test::spec("x", size, {}, 1.3f)).width, 0) << size;
    EXPECT_EQ(engine.cached_runs(), 0u);
}

TEST(TextEngine, EnginesOwnTheirFacesAndOutliveEachOther) {
    std::shared_ptr<const ShapedRun> kept;
    // Built before the first engine and used after that one is gone, so the last check also shows
    // that it does not depend on the first.
    const TextEngine second(test::geist_settings());
    {
        const TextEngine first(test::geist_settings());
        kept = first.shape(test::spec("Gain", 16, {}, 1.3f));
    }
    // A run from a destroyed engine still holds its faces.
    ASSERT_FALSE(kept->lines[0].spans.empty());
    EXPECT_NE(kept->lines[0].spans[0].face, nullptr);
    EXPECT_FLOAT_EQ(second.measure(test::spec("Gain", 16, {}, 1.3f)).width,
                    kept->extent(1.3f).width);
}

} // namespace
} // namespace platform::gui

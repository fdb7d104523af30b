/*
 * Tests the preset bar and the browser it opens, from the filtered position text to loading,
 * keeping and undoing a choice. PresetScreen stacks both views over the editor's real update and
 * listeners, and Screen adds helpers that click and type as a user would. The tests then compare
 * the texts on screen with the browser state and the current preset parameter. Stepping or
 * clicking loads a preset at once; Enter keeps it, while Escape goes back to the one from the
 * opening.
 */
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "src/editor/editor_subscriptions.hpp"
#include "src/editor/preset_views.hpp"
#include "tamsel/src/presets/preset_category.hpp"
#include "tests/src/editor/editor_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorlane {
namespace {

namespace gui = platform::gui;
using gui::keyboard::Physical;

// An unknown name fails the test but still returns 0, the index of Init, so the caller runs on.
std::uint8_t index_of(std::string_view name) {
    for (std::uint8_t i = 0; i < tamsel::factory_preset_count; ++i)
        if (tamsel::factory_preset_name(i) == name)
            return i;
    ADD_FAILURE() << name;
    return 0;
}

// Plucked Bass is second of all 86 presets but first of the 5 basses. With the Pad filter Init is
// not in the list, so its position falls back to the full count, 1/86.
TEST(PresetBar, PositionCountsInTheFilteredListWhenTheCurrentPresetIsInIt) {
    auto state = tamsel::new_preset_browser_state();
    EXPECT_EQ(preset_position_text(state, index_of("Plucked Bass")), "Bass · 2/86");
    state.filter.type_filter =
        static_cast<std::uint8_t>(tamsel::preset_category(index_of("Plucked Bass")));
    EXPECT_EQ(preset_position_text(state, index_of("Plucked Bass")), "Bass · 1/5");
    state.filter.type_filter = static_cast<std::uint8_t>(tamsel::PresetCategory::Pad);
    EXPECT_EQ(preset_position_text(state, 0), "Init · 1/86");
}

// The preset bar above the browser while it is open, over the real editor update and listeners.
class PresetScreen final : public gui::Program<VorlaneGui, EditorMessage> {
public:
    gui::Task<EditorMessage> update(VorlaneGui& s, EditorMessage m) override {
        return update_editor(s, m);
    }
    gui::Element<EditorMessage> view(const VorlaneGui& s) const override {
        const auto current = static_cast<std::uint8_t>(s.inputs.params->preset.value());
        auto column = gui::Column<EditorMessage>().spacing(8).padding(8);
        column.push(wrap_preset_bar_view(s.link.browser, current, s.preset_modified, 300));
        // The browser view is empty while the browser is closed, so the column then holds the bar
        // alone.
        if (auto browser = wrap_preset_browser_view(s.link.browser, current))
            column.push(std::move(*browser));
        return column;
    }
    gui::Subscription<EditorMessage> subscription(const VorlaneGui& s) const override {
        return build_editor_subscription(s);
    }
    gui::WindowWish window(const VorlaneGui&) const override { return {{900, 600}, 1, false}; }
    std::uint64_t external_revision(const VorlaneGui&) const override { return 0; }
    bool needs_frames(const VorlaneGui&) const override { return false; }
};

struct Screen {
    testing::EditorFixture f;
    PresetScreen program;
    std::unique_ptr<gui::testing::Simulator<EditorMessage>> sim =
        gui::testing::Simulator<EditorMessage>::of(program, f.gui);
    std::uint8_t current() const {
        return static_cast<std::uint8_t>(f.plugin->params->preset.value());
    }
    // The ASSERT leaves only this helper: the calling test records the failure and goes on.
    void click_text(std::string_view text) {
        const auto box = sim->find(text);
        ASSERT_TRUE(box) << text;
        sim->click({box->x + box->width / 2, box->y + box->height / 2});
    }
    void type(std::string_view text) {
        // The key is the same for each character; what reaches the search field is the text sent
        // with it.
        for (const char c : text)
            sim->key(Physical::KeyA, {}, std::string(1, c));
    }
};

TEST(PresetBrowserView, OpensFromTheBarWithTheSearchFocusedAndFiltersSteps) {
    Screen s;
    ASSERT_EQ(s.current(), 0);
    EXPECT_FALSE(s.sim->find("Character"));
    s.click_text("Init");
    ASSERT_TRUE(s.f.gui.link.browser.open);
    EXPECT_TRUE(s.sim->find("86 presets"));
    EXPECT_TRUE(s.sim->find("Clear filters"));

    s.type("bass"); // typed into the search field: it has the focus
    EXPECT_EQ(s.f.gui.link.browser.filter.query, "bass");
    EXPECT_TRUE(s.sim->find("5 presets"));
    EXPECT_TRUE(s.sim->find("Plucked Bass"));
    EXPECT_FALSE(s.sim->find("Warm Pad"));

    // Computed from the browser's own list and filter, so the steps below are checked against the
    // order on screen without naming presets.
    const auto first =
        tamsel::collect_filtered_presets(s.f.gui.link.browser.all, s.f.gui.link.browser.filter);
    s.sim->key(Physical::ArrowDown);
    EXPECT_EQ(s.current(), first[0]) << "stepping loads at once";
    s.sim->key(Physical::ArrowDown);
    EXPECT_EQ(s.current(), first[1]);
    s.sim->key(Physical::ArrowUp);
    EXPECT_EQ(s.current(), first[0]);
    s.sim->key(Physical::Enter);
    EXPECT_FALSE(s.f.gui.link.browser.open) << "Enter keeps the preset and closes";
    EXPECT_EQ(s.current(), first[0]);
    EXPECT_FALSE(s.sim->find("Clear filters"));
}

TEST(PresetBrowserView, EscapeReturnsToThePresetOfTheOpeningAndEmptyResultsSaySo) {
    Screen s;
    s.click_text("Init");
    s.click_text("Plucked Bass");
    EXPECT_EQ(s.current(), index_of("Plucked Bass"));
    EXPECT_TRUE(s.f.gui.link.browser.open) << "selecting leaves the browser open";
    // Selecting a preset by click came in between, so the search field is clicked before typing.
    s.click_text("Search name, type or character…");
    s.type("zzzz");
    EXPECT_TRUE(s.sim->find("0 presets"));
    EXPECT_TRUE(s.sim->find("No presets match"));
    EXPECT_TRUE(s.sim->find("All"));
    EXPECT_FALSE(s.sim->find("Bass")) << "only All while nothing matches";
    s.sim->key(Physical::Escape);
    EXPECT_FALSE(s.f.gui.link.browser.open);
    // Back to Init, although Plucked Bass was loaded in the meantime.
    EXPECT_EQ(s.current(), 0);
}

TEST(PresetBrowserView, ModifiedMarkAndToggleWithoutAReturnPreset) {
    Screen s;
    s.f.params().stiffness.set_normalized(0.99f);
    // The parameter was set behind the editor's back, without a message; the modified mark appears
    // only after time has passed for the listeners to notice.
    s.sim->advance(std::chrono::milliseconds(20));
    s.sim->frame();
    ASSERT_TRUE(s.f.gui.preset_modified);
    EXPECT_TRUE(s.sim->find("*"));
    s.click_text("Init");
    ASSERT_TRUE(s.f.gui.link.browser.open);
    // 255 stands for no preset to return to: the sound was already modified at the opening, so no
    // preset index describes it.
    EXPECT_EQ(s.f.gui.link.browser.preset_at_open, 255);
}

} // namespace
} // namespace vorlane

/*
 * Checks what the whole editor window shows for a given page, zoom or browser state, by finding
 * drawn texts and reading the state behind them. Events go in through the simulator; the tests
 * then look for captions and compare fields of the gui, the parameters or the program's window
 * request. A caption stands for the area that draws it, so its absence is taken to mean that the
 * area is gone. Later checks depend on earlier clicks, so the clicks are wrapped in ASSERT_TRUE
 * and a failed one ends the test.
 */
#include "tests/src/editor/window_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vorlane {
namespace {

namespace gui = platform::gui;
using gui::keyboard::Physical;
using testing::EditorWindow;

// The tests tell by this text whether the strip is on screen, so rewording the hint in the editor
// has to be matched here.
constexpr const char* strip_hint = "Click to arm, or drag onto a control";
// The string bar's Output caption, which no page has.
constexpr const char* string_bar_output = "OUTPUT";
constexpr const char* fx_page_hint = "Drag to reorder";

TEST(WindowView, TheStringBarStandsAboveEveryPageButTheMainOne) {
    // Page 7 matches no tab and is drawn as the effects page, so the string bar is expected there
    // as well.
    for (const EditorPage page : {main_page, mod_page, fx_page, EditorPage{7}}) {
        EditorWindow w(page);
        EXPECT_EQ(w.sim->find(string_bar_output).has_value(), page != main_page) << page;
        EXPECT_TRUE(w.sim->find(strip_hint)) << page;
        EXPECT_TRUE(w.sim->find("C4")) << "the keyboard, page " << page;
    }
}

TEST(WindowView, TheBrowserReplacesPageStringBarAndStripButKeepsHeaderAndKeyboard) {
    EditorWindow w(mod_page);
    ASSERT_TRUE(w.sim->click("Init"));
    ASSERT_TRUE(w.f.gui.link.browser.open);
    // The count before a search is typed; it has to follow the number of presets listed.
    EXPECT_TRUE(w.sim->find("86 presets"));
    EXPECT_FALSE(w.sim->find(string_bar_output));
    EXPECT_FALSE(w.sim->find(strip_hint));
    EXPECT_FALSE(w.sim->find("E1"));
    EXPECT_TRUE(w.sim->find("Vorlane"));
    EXPECT_TRUE(w.sim->find("Paste"));
    EXPECT_TRUE(w.sim->find("C4"));
}

TEST(WindowView, ATabIsSelectedExactlyWhenItsIndexIsThePage) {
    const auto medium = [](EditorWindow& w, const char* label) {
        const auto* t = w.text(label);
        // ASSERT cannot be used in a lambda that returns a value. A missing label is reported
        // here, and the null check in the return then yields false instead of reading through the
        // pointer.
        EXPECT_TRUE(t) << label;
        return t && t->face().weight == gui::Weight::Medium;
    };
    for (const EditorPage page : {main_page, mod_page, fx_page}) {
        EditorWindow w(page);
        EXPECT_EQ(medium(w, "Main"), page == 0);
        EXPECT_EQ(medium(w, "Mod"), page == 1);
        EXPECT_EQ(medium(w, "FX"), page == 2);
    }
    // The variable belongs to the whole process, so it is set just around the constructor, which
    // gets no page argument and opens on it, and removed before later windows can read it.
    setenv("SYNTH_PAGE", "7", 1);
    EditorWindow seven;
    unsetenv("SYNTH_PAGE");
    ASSERT_EQ(seven.f.gui.page, 7u);
    EXPECT_TRUE(seven.sim->find(fx_page_hint)) << "the effects page shows";
    EXPECT_TRUE(seven.sim->find(string_bar_output));
    // No tab has index 7, so none is drawn in Medium although the effects page is showing.
    EXPECT_FALSE(medium(seven, "Main") || medium(seven, "Mod") || medium(seven, "FX"));

    ASSERT_TRUE(seven.sim->click("Mod"));
    EXPECT_EQ(seven.f.gui.page, mod_page);
    EXPECT_TRUE(medium(seven, "Mod"));
    ASSERT_TRUE(seven.sim->click("Main"));
    EXPECT_EQ(seven.f.gui.page, main_page);
    EXPECT_FALSE(seven.sim->find(string_bar_output));
}

TEST(WindowView, TheZoomListShowsAFactorOffItsOptionsUntilOneIsChosen) {
    EditorWindow w(main_page, 1.1f);
    EXPECT_TRUE(w.sim->find("110%"));
    // The first click opens the list and the second chooses from it. 110% is on screen as the
    // current factor and is not one of the five options, so it disappears once 125% is chosen.
    ASSERT_TRUE(w.sim->click("110%"));
    ASSERT_TRUE(w.sim->click("125%")) << "the open menu lists the five options";
    EXPECT_FLOAT_EQ(w.f.gui.inputs.editor_state->scale_factor(), 1.25f);
    EXPECT_FLOAT_EQ(w.program.window(w.f.gui).zoom, 1.25f) << "the window is asked to follow";
    EXPECT_FALSE(w.sim->find("110%"));
    EXPECT_TRUE(w.sim->find("125%"));
}

TEST(WindowView, ThePresetNameOpensTheBrowserWithTheSearchFocusedForTypingAndKeys) {
    EditorWindow w(fx_page);
    ASSERT_TRUE(w.sim->click("Init"));
    ASSERT_TRUE(w.f.gui.link.browser.open);
    EXPECT_TRUE(w.program.window(w.f.gui).keyboard) << "the window asks for the keys";
    EXPECT_FALSE(w.sim->find(fx_page_hint)) << "the browser stands in for the page";
    // No click on the search field comes first, so the letters can reach the query only if opening
    // the browser has focused it.
    w.type("bass");
    EXPECT_EQ(w.f.gui.link.browser.filter.query, "bass") << "the search field has the focus";
    EXPECT_TRUE(w.sim->find("5 presets"));
    EXPECT_FALSE(w.sim->find("Warm Pad"));

    // Collected after the typing, so it uses the same filter as the browser. Reading listed[0] and
    // listed[1] needs at least two matches; bass gives five.
    const auto listed =
        tamsel::collect_filtered_presets(w.f.gui.link.browser.all, w.f.gui.link.browser.filter);
    w.sim->key(Physical::ArrowDown);
    EXPECT_EQ(w.current(), listed[0]);
    w.sim->key(Physical::ArrowDown);
    EXPECT_EQ(w.current(), listed[1]);
    w.sim->key(Physical::Enter);
    EXPECT_FALSE(w.f.gui.link.browser.open);
    EXPECT_EQ(w.current(), listed[1]) << "Enter keeps the preset";
    EXPECT_TRUE(w.sim->find(fx_page_hint)) << "the page is back";

    // The preset's name now stands where Init did, so it is the text to click. Opening the browser
    // again makes listed[1] the preset that Escape returns to.
    ASSERT_TRUE(w.sim->click(tamsel::factory_preset_name(listed[1])));
    ASSERT_TRUE(w.f.gui.link.browser.open);
    // Arrow keys change the current preset while the browser is still open. Enter kept that change
    // above; Escape undoes it here, going from the next preset back to listed[1].
    w.sim->key(Physical::ArrowDown);
    EXPECT_NE(w.current(), listed[1]);
    w.sim->key(Physical::Escape);
    EXPECT_FALSE(w.f.gui.link.browser.open);
    EXPECT_EQ(w.current(), listed[1]) << "Escape returns to the preset of the opening";
    EXPECT_FALSE(w.program.window(w.f.gui).keyboard) << "and gives the keys back";
}

} // namespace
} // namespace vorlane

/*
 * Drives a TextInput with simulated clicks and keys and checks the value that results. The widget
 * does not own its value: an edit publishes "input:" plus the whole new text, Field::apply stores
 * it, and the next view is built from the stored value. Plain editing tests use fake_sim, which
 * has no listener. Tests that care about captured or ignored keys use Listened, whose listener
 * reports come through the same apply as the edits.
 */
#include "platform/gui/widget/clipboard.hpp"
#include "platform/gui/widgets/text_input.hpp"
#include "tests/platform/gui/widget_harness.hpp"

#include <gtest/gtest.h>

namespace platform::gui {
namespace {

using keyboard::Modifiers;
using keyboard::Physical;
using test::Strings;

// Holds nullopt until something is written. Tests also read and set text directly, to check a copy
// or to plant what the next paste will find.
class MemoryClipboard final : public Clipboard {
public:
    std::optional<std::string> read() override { return text; }
    void write(std::string t) override { text = std::move(t); }
    std::optional<std::string> text;
};

// A 200-px field with padding 5: character i starts at x = 5 + 8 i.
Point at_char(size_t i) {
    // The 8 is half an em at a text size of 16. For example at_char(5) is x = 45, the gap after
    // "hello" in "hello world".
    return {5 + 8 * static_cast<float>(i), 10};
}

// The value lives here; every on_input replaces it, as a view's state would.
struct Field {
    std::string value;
    bool enabled = true;
    TextInput<std::string> widget() const {
        TextInput<std::string> input("Find…", value);
        input.id(WidgetId("search")).padding(5).on_submit("submit");
        // Without on_input the field counts as disabled: it takes no typing and no focus.
        if (enabled)
            input.on_input([](std::string s) { return s.insert(0, "input:"); });
        return input;
    }
    // F1 shortens the value from outside; F2 asks for the focus, as the browser's opening does.
    Task<std::string> apply(const std::string& m) {
        // Edits and key reports arrive in one stream of strings; the six characters of "input:"
        // mark an edit, and what follows is the complete new value.
        if (m.rfind("input:", 0) == 0)
            value = m.substr(6);
        // "ignored" means that the field did not capture the key. These reports need the listener,
        // so F1 and F2 do something only under Listened.
        if (m == "key F1 ignored")
            value = "hi";
        if (m == "key F2 ignored")
            return Task<std::string>::focus(WidgetId("search"));
        return Task<std::string>::none();
    }
};

// The field under the status-reporting listener.
struct Listened {
    explicit Listened(std::string value) : field{std::move(value)} {
        // The lambdas capture this, so a Listened has to stay where it was built.
        h.view = [this] { return test::at_origin(field.widget()); };
        h.on_message = [this](const std::string& m) { return field.apply(m); };
        sim = test::harness_sim(program, h);
    }
    Field field;
    test::HarnessProgram program;
    test::Harness h;
    // Declared last so that it is destroyed first, while the program, the harness and the field it
    // works on still exist.
    std::unique_ptr<test::Sim> sim;
};

void type(test::Sim& sim, std::string_view text) {
    // Sends one key event per byte, so the text must be ASCII; a multi-byte character would be
    // split. The field goes by the event's text, hence the unidentified key.
    for (char c : text)
        sim.key(Physical::Unidentified, {}, std::string(1, c));
}

const Modifiers shift{true, false, false, false};
const Modifiers control{false, true, false, false};

TEST(TextInput, EditingKeysOnAControlledValue) {
    struct Step {
        Physical key;
        Modifiers modifiers{};
        std::string text{};
    };
    struct Case {
        const char* name;
        size_t click;
        std::vector<Step> steps;
        std::string expected;
    };
    // The number is the caret position set by the click. In "shift extends" the caret goes from 5
    // to 3 with "lo" selected, and J replaces it: "helJ world". In "right collapses" the selection
    // is "he"; a plain right puts the caret at 2, so backspace takes the "e". In the multi-byte
    // case the typed character is deleted again, which gives back the starting value only if both
    // of its bytes go.
    const Case cases[] = {
        {"typing at the caret", 2, {{Physical::KeyX, {}, "X"}}, "heXllo world"},
        {"backspace", 5, {{Physical::Backspace}}, "hell world"},
        {"delete", 0, {{Physical::Delete}}, "ello world"},
        {"left twice, then backspace",
         5,
         {{Physical::ArrowLeft}, {Physical::ArrowLeft}, {Physical::Backspace}},
         "helo world"},
        {"shift extends, typing replaces",
         5,
         {{Physical::ArrowLeft, shift}, {Physical::ArrowLeft, shift}, {Physical::KeyJ, {}, "J"}},
         "helJ world"},
        {"right collapses a selection to its end",
         0,
         {{Physical::ArrowRight, shift},
          {Physical::ArrowRight, shift},
          {Physical::ArrowRight},
          {Physical::Backspace}},
         "hllo world"},
        {"home", 5, {{Physical::Home}, {Physical::Period, {}, ">"}}, ">hello world"},
        {"end", 0, {{Physical::End}, {Physical::Digit1, shift, "!"}}, "hello world!"},
        {"control A selects all", 3, {{Physical::KeyA, control}, {Physical::KeyZ, {}, "z"}}, "z"},
        {"backspace at the start does nothing", 0, {{Physical::Backspace}}, "hello world"},
        {"a multi-byte character goes whole",
         0,
         {{Physical::Unidentified, {}, "ü"}, {Physical::ArrowLeft}, {Physical::Delete}},
         "hello world"},
    };
    for (const auto& c : cases) {
        Field field{"hello world"};
        auto sim = test::fake_sim([&] { return test::at_origin(field.widget()); },
                                  [&](const std::string& m) { return field.apply(m); });
        sim->click(at_char(c.click));
        for (const auto& s : c.steps)
            sim->key(s.key, s.modifiers, s.text);
        EXPECT_EQ(field.value, c.expected) << c.name;
    }
}

TEST(TextInput, DoubleClickSelectsAWordAndTripleClickEverything) {
    Field field{"hello big world"};
    auto sim = test::fake_sim([&] { return test::at_origin(field.widget()); },
                              [&](const std::string& m) { return field.apply(m); });
    // Index 7 lies inside "big", which covers 6 to 8, so the second click selects that word and
    // the typing replaces it.
    sim->click(at_char(7));
    sim->click(at_char(7));
    type(*sim, "small");
    EXPECT_EQ(field.value, "hello small world");
    // Lets the multi-click time run out on the simulated clock, so the three clicks below are
    // counted from one.
    sim->advance(std::chrono::milliseconds(400));
    for (int i = 0; i < 3; ++i)
        sim->click(at_char(2));
    type(*sim, "x");
    EXPECT_EQ(field.value, "x");
}

TEST(TextInput, CopyCutAndPasteThroughTheClipboard) {
    MemoryClipboard clipboard;
    Field field{"abc"};
    auto sim = test::fake_sim([&] { return test::at_origin(field.widget()); },
                              [&](const std::string& m) { return field.apply(m); }, {200, 100},
                              &clipboard);
    sim->click(at_char(3));
    sim->key(Physical::ArrowLeft, shift);
    sim->key(Physical::KeyC, control);
    EXPECT_EQ(clipboard.text, "c");
    // Home drops the selection and puts the caret at 0, so the paste goes in front: "c" + "abc".
    sim->key(Physical::Home);
    sim->key(Physical::KeyV, control);
    EXPECT_EQ(field.value, "cabc");
    sim->key(Physical::KeyA, control);
    sim->key(Physical::KeyX, control);
    EXPECT_EQ(field.value, "");
    EXPECT_EQ(clipboard.text, "cabc");
    clipboard.text = "two\nlines";
    sim->key(Physical::KeyV, control);
    EXPECT_EQ(field.value, "two lines") << "one line stays one line";
}

TEST(TextInput, EnterSubmitsAndIsCapturedWhileEscapeAndUpDownAreLeftToListeners) {
    Listened script("pad");
    auto& sim = script.sim;
    sim->key(Physical::Enter);
    sim->click(at_char(1));
    // Drops what the unfocused Enter and the click reported, so the list below starts with the
    // focused keys.
    sim->clear();
    for (Physical k : {Physical::Enter, Physical::Escape, Physical::ArrowUp, Physical::ArrowDown,
                       Physical::ArrowLeft})
        sim->key(k);
    sim->key(Physical::KeyA, {}, "a");
    sim->key_release(Physical::KeyA);
    // The field's own message comes before the listener's report of the same key. The caret was at
    // 1 and ArrowLeft took it to 0, hence "apad". The release of A adds nothing, as the listener
    // reports only presses of keys.
    EXPECT_EQ(sim->messages(),
              (Strings{"submit", "key Enter captured", "key Escape ignored", "key ArrowUp ignored",
                       "key ArrowDown ignored", "key ArrowLeft captured", "input:apad",
                       "key KeyA captured"}));
}

TEST(TextInput, FocusByIdByPressAndItsLossReachTheKeyboardWish) {
    Listened script("pad");
    auto& field = script.field;
    auto& sim = script.sim;
    type(*sim, "x");
    EXPECT_EQ(field.value, "pad") << "not focused yet";
    EXPECT_FALSE(sim->runtime().wish().keyboard);

    // The field leaves F2 alone, the listener reports it, and apply answers with the focus task.
    sim->key(Physical::F2);
    EXPECT_TRUE(sim->runtime().wish().keyboard);
    type(*sim, "!");
    EXPECT_EQ(field.value, "pad!") << "the caret starts at the end";

    sim->click({150, 90}); // outside: the field lets go
    EXPECT_FALSE(sim->runtime().wish().keyboard);
    sim->click(at_char(0));
    EXPECT_TRUE(sim->runtime().wish().keyboard);
}

TEST(TextInput, TheCaretFollowsAValueTheViewShortened) {
    Listened script("hello world");
    auto& field = script.field;
    auto& sim = script.sim;
    sim->click(at_char(11));
    // The caret was at 11 and the new value has 2 characters, so it has to come back to 2 for "x"
    // to land at the end.
    sim->key(Physical::F1); // not the field's: the view replaces the value with "hi"
    type(*sim, "x");
    EXPECT_EQ(field.value, "hix");
}

TEST(TextInput, PlaceholderWhenEmptyAndNothingWhileDisabled) {
    Field field{""};
    field.enabled = false;
    auto sim = test::fake_sim([&] { return test::at_origin(field.widget()); },
                              [&](const std::string& m) { return field.apply(m); });
    EXPECT_TRUE(sim->find("Find…"));
    sim->click(at_char(0));
    type(*sim, "a");
    EXPECT_EQ(field.value, "");
    EXPECT_EQ(sim->cursor(), Interaction::None);
    field.enabled = true;
    // The size is the same as before. The call makes the simulator run a pass, since enabled was
    // changed without any message that would rebuild the view.
    sim->resize({200, 100});
    sim->click(at_char(0));
    EXPECT_EQ(sim->cursor(), Interaction::Text);
    type(*sim, "a");
    EXPECT_EQ(field.value, "a");
    EXPECT_FALSE(sim->find("Find…"));
}

TEST(TextInput, ADisabledFieldIgnoresTheFocusTask) {
    Listened script("pad");
    script.field.enabled = false;
    script.sim->key(Physical::F1); // any pass, so the view meets the disabled field
    script.sim->key(Physical::F2);
    EXPECT_FALSE(script.sim->runtime().wish().keyboard);
    script.sim->key(Physical::KeyA, {}, "a");
    EXPECT_EQ(script.field.value, "hi") << "F1's value, untouched by typing";
}

} // namespace
} // namespace platform::gui

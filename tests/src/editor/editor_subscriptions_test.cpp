/*
 * Checks which editor messages the listeners of build_editor_subscription produce for raw input.
 * EditorListeners::run sets up a state, plays a script of input into a simulator and turns each
 * resulting message into a short string, so a test compares plain lists. ListeningEditor supplies
 * the listeners and a single widget, KeyCatcher, that can take key presses before them. The last
 * two tests skip the simulator and hand events straight to a filter or to the subscription.
 */
#include "platform/gui/testing/simulator.hpp"
#include "src/editor/editor_subscriptions.hpp"
#include "tests/src/editor/editor_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlane {
namespace {

namespace gui = platform::gui;
namespace keyboard = platform::gui::keyboard;
using keyboard::Physical;
using platform::plugin::EditorApi;
using Strings = std::vector<std::string>;

// A short name of each message a listener can produce.
std::string describe(const EditorMessage& m) {
    namespace mp = velmik::mod_panel;
    if (const auto* link = std::get_if<EditorLinkMessage>(&m)) {
        if (const auto* key = std::get_if<ComputerKey>(link)) {
            // Indexed by the numeric value of the action, so the texts must stay in the order of
            // the ComputerKeyAction values.
            const char* action[] = {"press ", "release ", "release all"};
            std::string s = action[static_cast<int>(key->action)];
            // ReleaseAll concerns no single key, so its text ends without a character.
            if (key->action != ComputerKeyAction::ReleaseAll) {
                s += static_cast<char>(key->character);
            }
            return s;
        }
        if (const auto* b = std::get_if<tamsel::PresetBrowserMessage>(link)) {
            using K = tamsel::PresetBrowserMessageKind;
            // Any step value other than 1 reads as a step back.
            return b->kind == K::Confirm  ? "confirm"
                   : b->kind == K::Cancel ? "cancel"
                   : b->kind == K::Step   ? (b->value == 1 ? "step next" : "step back")
                                          : "browser?";
        }
        if (std::holds_alternative<FrameTick>(*link)) {
            return "frame";
        }
        // The width is cut to a whole number and the height left out: 900 by 600 gives "resized
        // 900".
        if (const auto* r = std::get_if<WindowResized>(link)) {
            return "resized " + std::to_string(static_cast<int>(r->logical.width));
        }
        return "link?";
    }
    if (const auto* mod = std::get_if<velmik::ModPanelMessage>(&m)) {
        if (const auto* moved = std::get_if<mp::CursorMoved>(mod)) {
            return "moved " + std::to_string(static_cast<int>(moved->x)) + "," +
                   std::to_string(static_cast<int>(moved->y));
        }
        return std::holds_alternative<mp::Released>(*mod)     ? "mod released"
               : std::holds_alternative<mp::CursorLeft>(*mod) ? "mod left"
               : std::holds_alternative<mp::Dismiss>(*mod)    ? "dismiss"
                                                              : "mod?";
    }
    if (const auto* rack = std::get_if<velmik::FxRackMessage>(&m)) {
        return std::holds_alternative<velmik::fx_rack::Released>(*rack) ? "rack released" : "rack?";
    }
    // The texts with a question mark keep an unexpected message in the list, where it makes the
    // comparison fail instead of going unnoticed.
    return "?";
}

// Takes every key press while told to, as a focused text field would.
class KeyCatcher final : public gui::Widget<EditorMessage> {
public:
    explicit KeyCatcher(bool catching) : catching_(catching) {}
    gui::Axes<gui::Length> size() const override {
        return {gui::Length::fill(), gui::Length::fill()};
    }
    gui::Node layout(gui::Tree&, const gui::TextEngine&, const gui::Limits& l) override {
        return gui::Node::leaf(l.resolve(gui::Length::fill(), gui::Length::fill(), {}));
    }
    void draw(const gui::Tree&, gui::Renderer&, const gui::Style&, gui::Layout, gui::Cursor,
              const gui::Rect&) const override {}
    void update(gui::Tree&, const gui::Event& e, gui::Layout, gui::Cursor,
                gui::Shell<EditorMessage>& shell, const gui::Rect&) override {
        // Only presses are captured. Releases pass through untouched, which lets a test see how
        // listeners treat a release whose press was taken.
        if (catching_ && gui::event_as<keyboard::KeyPressed>(e)) {
            shell.capture_event();
        }
    }

private:
    bool catching_;
};

// The editor's listeners over a state the test sets up; the update records only, so the
// listeners meet the same state throughout.
class ListeningEditor final : public gui::Program<VorlaneGui, EditorMessage> {
public:
    bool catch_keys = false;
    // Returning no task and leaving the state alone means that, for example, a "cancel" does not
    // close the browser halfway through a script.
    gui::Task<EditorMessage> update(VorlaneGui&, EditorMessage) override {
        return gui::Task<EditorMessage>::none();
    }
    gui::Element<EditorMessage> view(const VorlaneGui&) const override {
        return KeyCatcher(catch_keys);
    }
    gui::Subscription<EditorMessage> subscription(const VorlaneGui& s) const override {
        return build_editor_subscription(s);
    }
    gui::WindowWish window(const VorlaneGui&) const override { return {}; }
    std::uint64_t external_revision(const VorlaneGui&) const override { return 0; }
    bool needs_frames(const VorlaneGui&) const override { return false; }
};

class EditorListeners : public ::testing::Test {
protected:
    // Plays the script on a fresh fixture and returns the described messages in the order they
    // were produced. The flags are set before the simulator is created, so the first view and the
    // first listeners already see them.
    Strings run(EditorApi api, bool browser_open, bool catch_keys,
                const std::function<void(gui::testing::Simulator<EditorMessage>&)>& script) {
        testing::EditorFixture f(api);
        f.gui.link.browser.open = browser_open;
        ListeningEditor program;
        program.catch_keys = catch_keys;
        // Declared after the fixture and the program, so it is destroyed before the state and the
        // program it was given.
        auto sim = gui::testing::Simulator<EditorMessage>::of(program, f.gui, nullptr, 1.25f);
        script(*sim);
        Strings out;
        for (const EditorMessage& m : sim->messages()) {
            out.push_back(describe(m));
        }
        return out;
    }
};

TEST_F(EditorListeners, PointerEventsReachThePanelsInLogicalPixelsAtAnyZoom) {
    // Six inputs give four messages. The left release reaches both panels, the left press adds
    // nothing, and the right button adds nothing for press or release. The position comes out as
    // it went in, although the simulator was created with 1.25.
    EXPECT_EQ(run(EditorApi::Clap, false, false,
                  [](auto& sim) {
                      sim.move_to({100, 50});
                      sim.press();
                      sim.release();
                      sim.press(gui::mouse::Button::Right);
                      sim.release(gui::mouse::Button::Right);
                      sim.leave();
                  }),
              (Strings{"moved 100,50", "mod released", "rack released", "mod left"}));
}

TEST_F(EditorListeners, BrowserKeysOnlyWhileOpenAndEnterOnlyWhenFreeAndPlain) {
    const auto keys = [](auto& sim) {
        sim.key(Physical::Enter);
        sim.key(Physical::Enter, {.shift = true});
        sim.key(Physical::ArrowDown);
        sim.key(Physical::ArrowUp);
        sim.key(Physical::Escape);
    };
    // Plain Enter confirms and Shift+Enter gives nothing. Escape gives two messages, one for the
    // browser and one for the modulation panel.
    EXPECT_EQ(run(EditorApi::Clap, true, false, keys),
              (Strings{"confirm", "step next", "step back", "cancel", "dismiss"}));
    // With the presses captured, Enter falls silent while the arrows and Escape still get through.
    EXPECT_EQ(run(EditorApi::Clap, true, true, keys),
              (Strings{"step next", "step back", "cancel", "dismiss"}));
    // A closed browser leaves Escape with its dismiss message alone.
    EXPECT_EQ(run(EditorApi::Clap, false, false, keys), (Strings{"dismiss"}));
}

TEST_F(EditorListeners, TypingKeysPressOnceReleaseAlwaysAndLetGoOnFocusLoss) {
    const auto typing = [](auto& sim) {
        sim.key(Physical::KeyA);
        sim.key(Physical::KeyA); // held: a repeat
        sim.key_release(Physical::KeyA);
        sim.key(Physical::KeyA, {.control = true});
        sim.key_release(Physical::KeyA);
        sim.key(Physical::Semicolon, {.alt = true});
        sim.key_release(Physical::Semicolon);
        sim.key(Physical::KeyB);
        sim.key_release(Physical::KeyB);
        sim.key(Physical::KeyX);
        sim.focus(false);
    };
    // The repeat of A adds nothing. Control+A and Alt+Semicolon give no press, yet their releases
    // are reported, hence the second "release a" and the "release ;". B gives no message at all.
    // The script does not release X itself, so "release x" and "release all" both come from losing
    // the focus.
    EXPECT_EQ(run(EditorApi::Standalone, false, false, typing),
              (Strings{"press a", "release a", "release a", "release ;", "press x", "release x",
                       "release all"}));
    // A widget that takes the press does not stop the release.
    EXPECT_EQ(run(EditorApi::Standalone, false, true,
                  [](auto& sim) {
                      // Were the release dropped along with the press, a note begun before a
                      // widget took the keys could go on sounding.
                      sim.key(Physical::KeyA);
                      sim.key_release(Physical::KeyA);
                  }),
              (Strings{"release a"}));
    // A plugin host gets no typing keyboard, so the same script yields nothing.
    EXPECT_EQ(run(EditorApi::Vst3, false, false, typing), Strings{});
}

TEST(EditorListenerFilters, TheKeyInTheAPositionPlaysAWhateverItPrints) {
    // The key prints "q" but sits in the A position, as on a French layout. The expected 'a' shows
    // that the physical key decides and not the text.
    const gui::Event press =
        keyboard::Event{keyboard::KeyPressed{std::string("q"), Physical::KeyA, {}, "q", false}};
    const auto key = key_event_listener(press, gui::Status::Ignored);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->first, ComputerKeyAction::Press);
    EXPECT_EQ(key->second, U'a');
}

TEST(EditorListenerFilters, FramesAndResizesReachTheLink) {
    testing::EditorFixture f;
    // Without a simulator the events are collected by hand, with the status a widget leaves when
    // it does not take them.
    const auto subscription = build_editor_subscription(f.gui);
    EXPECT_TRUE(subscription.wants_frames());
    std::vector<EditorMessage> out;
    subscription.collect(gui::window::Event{gui::window::Frame{}}, gui::Status::Ignored, out);
    subscription.collect(gui::window::Event{gui::window::Resized{{900, 600}, 1.0f}},
                         gui::Status::Ignored, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(describe(out[0]), "frame");
    EXPECT_EQ(describe(out[1]), "resized 900");
}

} // namespace
} // namespace vorlane

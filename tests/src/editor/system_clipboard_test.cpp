/*
 * Runs a text field against the real system clipboard on a virtual X display, copying its text and
 * pasting it back.
 */
#include "platform/clipboard/lease.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/testing/fake_text_engine.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "platform/gui/widgets/text_input.hpp"
#include "src/editor/system_clipboard.hpp"
#include "tests/support/xvfb.hpp"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

using namespace platform::gui;

class SystemClipboardTest : public ::testing::Test {
protected:
    // A fatal failure here keeps GoogleTest from running the test body, so nothing touches the
    // clipboard without a display.
    void SetUp() override { ASSERT_TRUE(xvfb_.running()) << xvfb_.error(); }
    // TearDown runs before the fixture's members are destroyed, so the clipboard is shut down
    // while its X server is still up.
    void TearDown() override { platform::clipboard::shutdown(); }
    vorlane::testing::Xvfb xvfb_;
};

TEST_F(SystemClipboardTest, TextFieldsCopyAndPasteThroughTheSystemClipboard) {
    const platform::clipboard::Lease instance; // the plug-in's, which keeps copies served
    SystemClipboard clipboard;
    EXPECT_EQ(clipboard.read(), std::nullopt) << "nothing copied yet";

    std::string value = "Café";
    // The simulator holds a pointer to the clipboard and references to value, so both are declared
    // before it and outlive it.
    platform::gui::testing::Simulator<std::string> sim(
        [&] {
            return Element<std::string>(Column<std::string>().push(
                TextInput<std::string>("", value).on_input([](std::string s) { return s; })));
        },
        [&](std::string m) { value = std::move(m); }, {200, 100}, 1,
        std::make_unique<platform::gui::testing::FakeTextEngine>(), &clipboard);
    const keyboard::Modifiers control{false, true, false, false};
    // The click gives the field the keyboard focus.
    sim.click({10, 10});
    sim.key(keyboard::Physical::KeyA, control);
    sim.key(keyboard::Physical::KeyC, control);
    EXPECT_EQ(clipboard.read(), "Café");
    // End drops the selection made by Ctrl+A. Without it the paste would replace the selected text
    // and the value would stay a single "Café".
    sim.key(keyboard::Physical::End);
    sim.key(keyboard::Physical::KeyV, control);
    EXPECT_EQ(value, "CaféCafé");
}

} // namespace
} // namespace vorlane

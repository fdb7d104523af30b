/*
 * Exercises the clipboard service from outside, with xclip processes and small X clients playing
 * the other programs on a desktop. A typical test copies text through the service and pastes it
 * with xclip, or has xclip copy and reads the text back through the service. Leases and `shutdown`
 * decide how long the service's thread lives, so several tests compare thread counts taken before
 * and after. The fixture gives each test its own Xvfb, while the tests at the end manage the
 * server or `DISPLAY` themselves.
 */
#include "platform/clipboard/clipboard.hpp"
#include "tests/platform/clipboard/thread_count.hpp"
#include "tests/platform/clipboard/x_test_clients.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/result_assertions.hpp"
#include "tests/support/xvfb.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

using vorlane::testing::thread_count;

using platform::clipboard::copy_text_to_clipboard;
using platform::clipboard::Lease;
using platform::clipboard::read_text_from_clipboard;
using vorlane::testing::ChildProcess;
using vorlane::testing::error_of;
using vorlane::testing::run_process;
using vorlane::testing::succeeded;
using vorlane::testing::TestClient;

// Covers the three cases a Latin-1 conversion meets: plain ASCII, an accented letter (C3 A9) that
// Latin-1 holds as the single byte E9, and a check mark (E2 9C 93) that it lacks.
const std::string preset_like =
    "vorlane-preset v1\nname = Caf\xC3\xA9 \xE2\x9C\x93\nstrike_pos = 0.25\n";

// Returns only what xclip printed and drops its exit code, so an empty result does not tell an
// empty text from a failed paste.
std::string paste_elsewhere(const char* target = "UTF8_STRING") {
    return run_process({"xclip", "-o", "-selection", "clipboard", "-t", target}).out;
}

// Judges by exit code rather than output, which lets a test state that nobody serves the text any
// more.
bool other_program_can_paste() {
    return run_process({"xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"}).exit_code ==
           0;
}

// Another program copies `text` and keeps serving it until the returned process ends.
std::unique_ptr<ChildProcess> copy_elsewhere(const std::string& text,
                                             const char* target = "UTF8_STRING") {
    const TestClient probe;
    // Must be read before xclip starts: if xclip already owned the clipboard here, the wait below
    // would look for yet another owner and run into its deadline.
    const xcb_window_t before = probe.owner("CLIPBOARD");
    std::string error;
    // With -quiet xclip stays in the foreground. Otherwise it would fork, and the returned process
    // would not be the one serving the text.
    auto xclip = ChildProcess::start(
        {{"xclip", "-i", "-selection", "clipboard", "-t", target, "-quiet"}, text, false, true, -1},
        &error);
    EXPECT_TRUE(xclip) << error;
    EXPECT_TRUE(probe.await_owner_other_than("CLIPBOARD", before));
    return xclip;
}

std::string large_text() {
    std::string text;
    // Numbered lines make each one different, so a lost, repeated or swapped piece shows up in the
    // comparison. The loop ends with the line that reaches 3,000,000 bytes, far above the 262,140
    // bytes a core X request can hold.
    for (int line = 0; text.size() < 3'000'000; ++line)
        text += "line " + std::to_string(line) + " \xC3\xA9\n";
    return text;
}

class Clipboard : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, but `TearDown` still runs.
    void SetUp() override { ASSERT_TRUE(xvfb_.running()) << xvfb_.error(); }
    // Runs after the test body's leases are gone and before `xvfb_` is destroyed, so the service
    // stops while its server is still up. It also runs after tests whose last release already
    // ended the thread, so `shutdown` has to accept having nothing to stop.
    void TearDown() override { platform::clipboard::shutdown(); }

    vorlane::testing::Xvfb xvfb_;
};

TEST_F(Clipboard, CopiedTextIsServedToOtherProgramsAfterTheCopyReturns) {
    // Held for the whole test. Without it the copy's own handle would be the last holder, and the
    // service would end as the copy returns.
    const Lease instance;
    ASSERT_TRUE(succeeded(copy_text_to_clipboard(preset_like)));

    struct Case {
        const char* target;
        std::string expected;
    };
    // For STRING the two bytes C3 A9 become E9 and the three bytes of the check mark become one
    // question mark. The other two targets deliver the UTF-8 bytes unchanged.
    const Case cases[] = {
        {"UTF8_STRING", preset_like},
        {"TEXT", preset_like},
        {"STRING", "vorlane-preset v1\nname = Caf\xE9 ?\nstrike_pos = 0.25\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paste_elsewhere(c.target), c.expected) << c.target;
    EXPECT_THAT(paste_elsewhere("TARGETS"), ::testing::AllOf(::testing::HasSubstr("UTF8_STRING\n"),
                                                             ::testing::HasSubstr("STRING\n"),
                                                             ::testing::HasSubstr("TARGETS\n")));
}

TEST_F(Clipboard, ReadsTextAnotherProgramCopied) {
    {
        // The inner scope drops this xclip before the Latin-1 copy starts, so the second read
        // cannot be answered by the first program.
        const auto xclip = copy_elsewhere(preset_like);
        const auto pasted = read_text_from_clipboard();
        ASSERT_TRUE(pasted) << pasted.error();
        EXPECT_EQ(pasted.value(), preset_like);
    }
    // A program offering only Latin-1 STRING is read too, and its text arrives as UTF-8.
    const auto xclip = copy_elsewhere("Caf\xE9", "STRING");
    const auto pasted = read_text_from_clipboard();
    ASSERT_TRUE(pasted) << pasted.error();
    EXPECT_EQ(pasted.value(), "Caf\xC3\xA9");
}

TEST_F(Clipboard, PastesItsOwnCopyAndFollowsNewerCopies) {
    const Lease instance;
    ASSERT_TRUE(succeeded(copy_text_to_clipboard("first")));
    ASSERT_TRUE(succeeded(copy_text_to_clipboard(preset_like)));
    auto pasted = read_text_from_clipboard();
    ASSERT_TRUE(pasted) << pasted.error();
    EXPECT_EQ(pasted.value(), preset_like);

    // Another program's later copy wins over what we still hold in memory.
    const auto xclip = copy_elsewhere("theirs");
    pasted = read_text_from_clipboard();
    ASSERT_TRUE(pasted) << pasted.error();
    EXPECT_EQ(pasted.value(), "theirs");

    // The other xclip is still held here, so this copy has to take the clipboard back from a
    // living owner.
    ASSERT_TRUE(succeeded(copy_text_to_clipboard("ours again")));
    EXPECT_EQ(paste_elsewhere(), "ours again");
}

TEST_F(Clipboard, LargeTextsRoundTrip) {
    const std::string text = large_text();
    const Lease instance;
    ASSERT_TRUE(succeeded(copy_text_to_clipboard(text)));
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text.
    EXPECT_TRUE(paste_elsewhere() == text);
    auto pasted = read_text_from_clipboard();
    ASSERT_TRUE(pasted) << pasted.error();
    EXPECT_TRUE(pasted.value() == text);

    // The suffix makes this text differ from our own copy, so a read answered from the text we
    // still hold would fail.
    const auto xclip = copy_elsewhere(text + "theirs");
    pasted = read_text_from_clipboard();
    ASSERT_TRUE(pasted) << pasted.error();
    EXPECT_TRUE(pasted.value() == text + "theirs");
}

TEST_F(Clipboard, ReadWithoutAnsweringOwnerGivesTheReadError) {
    // The test's server is new and nobody has copied anything, so this is the case without an
    // owner.
    auto pasted = read_text_from_clipboard();
    ASSERT_FALSE(pasted);
    EXPECT_EQ(pasted.error(), "clipboard read failed: the clipboard holds no text");

    // This owner exists but never handles the request, so the read has to give up by itself and
    // report a different error from the one above.
    const vorlane::testing::SilentOwner hung;
    pasted = read_text_from_clipboard();
    ASSERT_FALSE(pasted);
    EXPECT_EQ(pasted.error(), "clipboard read failed: the clipboard owner did not answer");
}

TEST_F(Clipboard, TakingLeasesStartsNothingAndTheLastReleaseJoins) {
    const std::size_t idle = thread_count();
    // Optionals let the test release each lease at a chosen point instead of at the end of the
    // scope.
    std::optional<Lease> first(std::in_place);
    std::optional<Lease> second(std::in_place);
    EXPECT_EQ(thread_count(), idle);

    ASSERT_TRUE(succeeded(copy_text_to_clipboard(preset_like)));
    // The first copy, not the leases, adds the one service thread.
    EXPECT_EQ(thread_count(), idle + 1);
    first.reset();
    EXPECT_EQ(paste_elsewhere(), preset_like);

    second.reset();
    // Counted right after the release with no waiting, so it holds only if the release joins the
    // thread rather than merely asking it to stop.
    EXPECT_EQ(thread_count(), idle);
    EXPECT_FALSE(other_program_can_paste()); // no clipboard manager took it
}

TEST_F(Clipboard, ShutdownJoinsWhileLeasesRemainAndACopyStartsAgain) {
    const std::size_t idle = thread_count();
    const Lease instance;
    ASSERT_TRUE(succeeded(copy_text_to_clipboard(preset_like)));
    platform::clipboard::shutdown();
    EXPECT_EQ(thread_count(), idle);

    // The lease taken before `shutdown` is still enough to keep this new service alive after the
    // copy returns.
    ASSERT_TRUE(succeeded(copy_text_to_clipboard("after")));
    EXPECT_EQ(paste_elsewhere(), "after");
}

TEST_F(Clipboard, LastReleaseHandsTheTextToAClipboardManager) {
    const vorlane::testing::TestClipboardManager manager(true);
    std::optional<Lease> instance(std::in_place);
    ASSERT_TRUE(succeeded(copy_text_to_clipboard(preset_like)));
    instance.reset();
    // Checked without waiting: the release must not return before the manager has answered, and
    // the manager stores the text before it answers.
    EXPECT_EQ(manager.save_requests(), 1);
    EXPECT_EQ(manager.saved_text(), preset_like);
    // Our service has ended by now, so this paste is served by the xclip that the manager started.
    EXPECT_EQ(paste_elsewhere(), preset_like);

    // Without any instance the copy's own handle is the last holder.
    ASSERT_TRUE(succeeded(copy_text_to_clipboard("no instance")));
    EXPECT_EQ(manager.save_requests(), 2);
    EXPECT_EQ(paste_elsewhere(), "no instance");
}

TEST_F(Clipboard, SilentClipboardManagerDelaysTheReleaseOnlyBriefly) {
    const std::size_t idle = thread_count();
    const vorlane::testing::TestClipboardManager manager(false);
    // Counted after the manager is built because its constructor starts a thread of its own, which
    // must not be mistaken for the service's.
    const std::size_t with_manager = thread_count();
    std::optional<Lease> instance(std::in_place);
    ASSERT_TRUE(succeeded(copy_text_to_clipboard(preset_like)));
    instance.reset();
    EXPECT_EQ(manager.save_requests(), 1);
    EXPECT_EQ(thread_count(), with_manager);
    EXPECT_GT(with_manager, idle);
}

// Clipboard managers fetch several targets in one MULTIPLE request.
TEST_F(Clipboard, MultipleRequestsServeEachTargetAndRefuseUnknownOnes) {
    const Lease instance;
    ASSERT_TRUE(succeeded(copy_text_to_clipboard(preset_like)));
    const TestClient manager;
    const xcb_atom_t pairs_property = manager.atom("PAIRS");
    // Read as pairs of target and destination property: the text into TEXT_HERE, an image the
    // service does not offer into IMAGE_HERE, and the timestamp into TIME_HERE.
    const std::vector<xcb_atom_t> pairs{manager.atom("UTF8_STRING"), manager.atom("TEXT_HERE"),
                                        manager.atom("image/png"),   manager.atom("IMAGE_HERE"),
                                        manager.atom("TIMESTAMP"),   manager.atom("TIME_HERE")};
    xcb_change_property(manager.raw(), XCB_PROP_MODE_REPLACE, manager.window(), pairs_property,
                        manager.atom("ATOM_PAIR"), 32, static_cast<std::uint32_t>(pairs.size()),
                        pairs.data());
    ASSERT_TRUE(manager.convert_clipboard(manager.atom("MULTIPLE"), pairs_property));

    std::vector<xcb_atom_t> answered = pairs;
    // A refused target is reported by setting its property to None in the list. The image's
    // property is at index 3, and the other five atoms stay as they were.
    answered[3] = XCB_ATOM_NONE;
    EXPECT_EQ(manager.property_atoms(pairs_property), answered);
    EXPECT_EQ(manager.property_bytes(manager.atom("TEXT_HERE")), preset_like);
    EXPECT_EQ(manager.property_atoms(manager.atom("TIME_HERE")).size(), 1u);
}

TEST_F(Clipboard, BadRequestsFromOtherClientsAreIgnored) {
    const Lease instance;
    ASSERT_TRUE(succeeded(copy_text_to_clipboard(preset_like)));
    const TestClient rogue;
    const xcb_window_t owner = rogue.owner("CLIPBOARD");
    // The client has created only one window, so no window has this id and an answer sent to it
    // makes the server report an error.
    const xcb_window_t missing = rogue.window() + 1000;
    for (const char* target : {"UTF8_STRING", "MULTIPLE", "TARGETS", "SAVE_TARGETS"}) {
        send_selection_request(rogue, owner, missing, rogue.atom(target), rogue.atom("PROP"));
    }
    // MULTIPLE naming a property that holds no pairs, on a window that exists.
    send_selection_request(rogue, owner, rogue.window(), rogue.atom("MULTIPLE"),
                           rogue.atom("EMPTY"));
    // The rogue requests must neither end the service nor block it: an ordinary paste afterwards
    // still gets the whole text.
    EXPECT_EQ(paste_elsewhere(), preset_like);
}

TEST(ClipboardServerRestart, ACopyAfterTheServerWentAwayStartsAFreshService) {
    const std::size_t idle = thread_count();
    // Outlives the first server, so the second copy finds a service whose connection is dead and
    // has to replace it.
    const Lease instance;
    {
        const vorlane::testing::Xvfb first;
        ASSERT_TRUE(first.running()) << first.error();
        ASSERT_TRUE(succeeded(copy_text_to_clipboard("before")));
    }
    const vorlane::testing::Xvfb second;
    ASSERT_TRUE(second.running()) << second.error();
    ASSERT_TRUE(succeeded(copy_text_to_clipboard("after")));
    EXPECT_EQ(paste_elsewhere(), "after");
    // There is no fixture to do this here, and it must happen while the second server is still
    // running.
    platform::clipboard::shutdown();
    EXPECT_EQ(thread_count(), idle);
}

TEST(ClipboardWithoutServer, OpenFailsWithTheDisplayNamed) {
    int free_number = 900;
    // A local X server listens on a socket with its display number in the name, so a number
    // without a socket has no server. If X900 is absent, the display is ":900".
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(free_number)))
        ++free_number;
    const std::string absent = std::string(":").append(std::to_string(free_number));
    struct Case {
        std::optional<std::string> display;
        std::string description;
    };
    const Case cases[] = {
        {absent, "cannot connect to the X server at \"" + absent + "\""},
        {std::nullopt, "DISPLAY is not set"},
    };
    const std::size_t idle = thread_count();
    for (const Case& c : cases) {
        if (c.display) {
            ::setenv("DISPLAY", c.display->c_str(), 1);
        } else {
            ::unsetenv("DISPLAY");
        }
        // Copy and read both need the connection first, so they must fail with the same message.
        EXPECT_EQ(error_of(copy_text_to_clipboard(preset_like)),
                  "clipboard open failed: " + c.description);
        const auto pasted = read_text_from_clipboard();
        ASSERT_FALSE(pasted);
        EXPECT_EQ(pasted.error(), "clipboard open failed: " + c.description);
    }
    // A failed open must not leave a service thread behind.
    EXPECT_EQ(thread_count(), idle);
}

} // namespace

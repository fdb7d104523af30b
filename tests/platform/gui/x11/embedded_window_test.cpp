/*
 * Runs an EmbeddedWindow against a real X server, Xvfb, with a TestHost playing the plug-in host
 * that owns the parent window. Tests inject pointer and key input through the host and then read
 * three things: the journal the test program writes, the window's state as the server reports it,
 * and the calls made through the log and the host link. The window works on a thread of its own,
 * so most checks wait for a journal line or poll with eventually(). Checks made at once rely on
 * open, reparent or close having finished the work before returning.
 */
#include "platform/gui/x11/embedded_window.hpp"
#include "tests/platform/clipboard/thread_count.hpp"
#include "tests/platform/gui/x11/test_program.hpp"
#include "tests/support/x_test_host.hpp"
#include "tests/support/xvfb.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::gui::x11 {
namespace {

using test::Journal;
using test::TestHost;
using test::TestState;
namespace place = test::place;
using Lines = std::vector<std::string>;

// evdev codes
constexpr uint8_t key_ctrl = 29, key_a = 30, key_b = 48, key_h = 35, key_i = 23, key_space = 57;

// Looks for Xvfb in each directory of PATH. The end is capped at the string's size, so the last
// piece needs no colon: "/a:/b" gives 0 to 2, then 3 to 5, and start = 6 ends the loop. The
// default list is used only when PATH is unset.
bool xvfb_installed() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        if (std::filesystem::exists(std::filesystem::path(dirs.substr(start, end - start)) /
                                    "Xvfb"))
            return true;
        start = end + 1;
    }
    return false;
}

// Matches the start of a line, so "begin" would also count "begin ctrl"; use std::count for whole
// lines.
int count_prefix(const Lines& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& l : lines)
        n += l.rfind(prefix, 0) == 0;
    return n;
}

Point centre(const Rect& r) {
    return r.center();
}

// One X server serves the whole suite, while each test gets its own host. Tests call open() with a
// config, and it fills state_, window_ and child_; a test that opens more than once resets window_
// in between.
class EmbeddedWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (xvfb_installed())
            xvfb_ = new vorlane::testing::Xvfb();
    }
    static void TearDownTestSuite() {
        delete xvfb_;
        xvfb_ = nullptr;
    }

    void SetUp() override {
        if (!xvfb_)
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(xvfb_->running()) << xvfb_->error();
        host_ = std::make_unique<TestHost>();
    }

    void TearDown() override {
        // TearDown also runs after SetUp has skipped or failed, and then there is no host to clean
        // up.
        if (!host_)
            return;
        // Must come first. The window's callbacks use log_mutex_, log_ and resize_requests_, which
        // are declared after window_ and so would be destroyed before it if this were left to the
        // destructor.
        window_.reset();
        // Nothing held may leak into the next test.
        host_->release(1);
        // The server is shared, so a key still down after a test that stopped halfway would show
        // up in the next one.
        for (const uint8_t k : {key_ctrl, key_a, key_b, key_h, key_i, key_space})
            host_->key(k, false);
        EXPECT_EQ(host_->errors_received(), 0) << "an X error reached the host's connection";
    }

    EmbeddedWindow::Config config(bool force_put_image = false) {
        EmbeddedWindow::Config c;
        c.force_put_image = force_put_image;
        // Can be called from the window's thread, hence the lock. It captures the fixture, so the
        // window must not outlive it.
        c.log = [this](std::string_view line) {
            const std::lock_guard lock(log_mutex_);
            log_.emplace_back(line);
        };
        return c;
    }
    EmbeddedWindow::HostLink link(bool agree = true) {
        EmbeddedWindow::HostLink l;
        // Records the request whether or not the host agrees, so that a refusal can be checked
        // too; the return value is the host's answer.
        l.request_resize = [this, agree](uint32_t w, uint32_t h) {
            const std::lock_guard lock(log_mutex_);
            resize_requests_.push_back({w, h});
            return agree;
        };
        return l;
    }
    Lines log() {
        const std::lock_guard lock(log_mutex_);
        return log_;
    }
    std::vector<PhysicalSize> resize_requests() {
        const std::lock_guard lock(log_mutex_);
        return resize_requests_;
    }

    // Opens the test program in the host's parent; the child window it made is child_.
    void open(EmbeddedWindow::Config c, TestState initial = {}, bool agree_to_resize = true) {
        // Replaced at every open, so journal() belongs to the latest window.
        state_ = std::make_shared<TestState>(std::move(initial));
        auto opened = EmbeddedWindow::open(host_->parent(), test::test_runtime(state_),
                                           std::move(c), link(agree_to_resize));
        ASSERT_TRUE(opened) << opened.error();
        window_ = std::move(opened.value());
        const auto children = host_->children();
        // Holds only if the window from an earlier open is already gone from this parent.
        ASSERT_EQ(children.size(), 1u);
        child_ = children[0];
    }
    void open() { open(config()); }
    // A program that wants the keyboard throughout, as while its browser is open.
    static TestState wanting_keys() {
        TestState s;
        s.wants_keyboard = true;
        return s;
    }
    Journal& journal() { return *state_->journal; }

    // Parent coordinates of a logical point at this scale.
    void move_to(Point logical, float scale = 1) {
        host_->move(static_cast<int>(std::lround(logical.x * scale)),
                    static_cast<int>(std::lround(logical.y * scale)));
    }
    void click(Point logical, float scale = 1) {
        move_to(logical, scale);
        host_->press();
        host_->release();
    }

    static vorlane::testing::Xvfb* xvfb_;
    std::unique_ptr<TestHost> host_;
    std::shared_ptr<TestState> state_;
    std::unique_ptr<EmbeddedWindow> window_;
    xcb_window_t child_ = 0;
    // Taken by the callbacks and by log() and resize_requests(), which return copies so that a
    // test can go through them while the window keeps running.
    std::mutex log_mutex_;
    Lines log_;
    std::vector<PhysicalSize> resize_requests_;
};

vorlane::testing::Xvfb* EmbeddedWindowTest::xvfb_ = nullptr;

TEST_F(EmbeddedWindowTest, IsMappedInItsParentBeforeOpenReturnsAndShowsItsFirstFrame) {
    const struct {
        bool force_put_image;
        bool shm;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.force_put_image ? "put_image" : "MIT-SHM");
        open(config(c.force_put_image));
        // Read without waiting: open promises that the window is already mapped in its parent.
        const auto g = host_->geometry(child_);
        EXPECT_TRUE(g.viewable);
        EXPECT_EQ(g.parent, host_->parent());
        EXPECT_EQ(g.width, 1100u);
        EXPECT_EQ(g.height, 700u);
        // A frame takes 1100 x 700 pixels of 4 bytes. One shared segment of that size means
        // MIT-SHM is in use; with put_image forced there must be none.
        EXPECT_EQ(test::shared_segments(1100 * 700 * 4), c.shm ? 1 : 0) << "MIT-SHM in use";
        const Point drag = centre(place::drag_area);
        // Only this first pixel is polled. Once it has its colour the frame is on screen, so the
        // background can be read directly.
        EXPECT_TRUE(test::eventually([&] {
            return host_->pixel(child_, int(drag.x), int(drag.y)) == test::rgb_of(test::drag_color);
        }));
        EXPECT_EQ(host_->pixel(child_, int(place::background.x), int(place::background.y)),
                  test::rgb_of(test::page_color));
        if (const char* dir = std::getenv("VORLANE_SCREENSHOT_DIR"))
            host_->write_png(child_, 1100, 700,
                             std::string(dir) + (c.shm ? "/window-shm.png" : "/window-put.png"));
        window_.reset();
        EXPECT_TRUE(host_->children().empty());
    }
}

TEST_F(EmbeddedWindowTest, NoWindowForAParentThatDoesNotExist) {
    // Counted before the failed open, to show that it leaves no thread running.
    const size_t threads = vorlane::testing::thread_count();
    auto state = std::make_shared<TestState>();
    const auto opened =
        EmbeddedWindow::open(0x7ffffff, test::test_runtime(state), config(), link());
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find("no parent window"), std::string::npos) << opened.error();
    EXPECT_EQ(vorlane::testing::thread_count(), threads);
}

TEST_F(EmbeddedWindowTest, MovesToAnotherParentBeforeReparentReturns) {
    open();
    const xcb_window_t other = host_->other_window();
    // The parent is checked straight after the call, without polling, as the move has to be
    // complete when reparent returns.
    ASSERT_TRUE(window_->reparent(other));
    const auto g = host_->geometry(child_);
    EXPECT_EQ(g.parent, other);
    EXPECT_TRUE(g.viewable);
    EXPECT_FALSE(window_->reparent(0x7ffffff)); // no such window: it stays where it is
    EXPECT_EQ(host_->geometry(child_).parent, other);
}

TEST_F(EmbeddedWindowTest, ClickReachesAButtonAndWheelButtonsGiveLines) {
    open();
    click(centre(place::click_button));
    EXPECT_TRUE(journal().wait_for("clicked"));
    move_to(place::background);
    // X reports the wheel as buttons: 4 and 5 are vertical, 6 and 7 horizontal. Here they give the
    // lines "0 1", "0 -1", "1 0" and "-1 0" in that order.
    for (const uint8_t button : {4, 5, 6, 7}) {
        host_->press(button);
        host_->release(button);
    }
    // This line comes from the last button, so the comparison after it sees the complete list.
    ASSERT_TRUE(journal().wait_for("wheel -1 0"));
    EXPECT_EQ(journal().lines(),
              (Lines{"clicked", "wheel 0 1", "wheel 0 -1", "wheel 1 0", "wheel -1 0"}));
}

TEST_F(EmbeddedWindowTest, DragGivesBeginSetsAndEndAlsoWhenReleasedOutsideTheWindow) {
    open();
    const Point from = centre(place::drag_area);
    move_to(from);
    host_->press();
    // The last move ends 30 below the centre of the area, which is the "set 170" expected further
    // down.
    for (int step = 1; step <= 3; ++step)
        move_to({from.x, from.y + 10.0f * step});
    host_->release();
    ASSERT_TRUE(journal().wait_for("end"));
    // Moves queued together collapse into the last one.
    Lines lines = journal().lines();
    // At least one set is certain; how many of the three moves survive depends on how they were
    // queued.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "begin");
    EXPECT_EQ(lines[lines.size() - 2], "set 170");
    EXPECT_EQ(lines.back(), "end");
    EXPECT_EQ(count_prefix(lines, "set "), int(lines.size()) - 2);
    const size_t first_drag = lines.size();

    // Held: the pointer stays the window's outside it, and the release there still ends.
    move_to(from);
    host_->press();
    host_->move(1250, 780);
    ASSERT_TRUE(journal().wait_for("set 780"));
    host_->release();
    // A single move outside gives a single set, so the second drag adds three lines: begin, set
    // 780, end.
    EXPECT_TRUE(journal().wait([&](const Lines& l) {
        return l.size() == first_drag + 3 && l.back() == "end";
    })) << ::testing::PrintToString(journal().lines());
}

TEST_F(EmbeddedWindowTest, ControlReleasedWhileAnotherWindowHadTheFocusIsSeen) {
    open();
    host_->focus(host_->other_window());
    const Point drag = centre(place::drag_area);
    move_to(drag);
    // The window gets no key event for Control here. It can learn of the key only from the
    // modifier state that X puts into pointer events, which is why the drag must still say "begin
    // ctrl".
    host_->key(key_ctrl, true); // goes to the other window
    move_to({drag.x, drag.y + 1});
    click({drag.x, drag.y + 1});
    ASSERT_TRUE(journal().wait_for("end"));
    host_->key(key_ctrl, false); // also elsewhere
    click(drag);
    // Two drags give two begin and end pairs, so fewer than 4 lines would mean that the "end" seen
    // is still the first one.
    ASSERT_TRUE(journal().wait([](const Lines& l) { return l.back() == "end" && l.size() >= 4; }));
    const Lines lines = journal().lines();
    EXPECT_EQ(count_prefix(lines, "begin ctrl"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "begin"), 1);
    EXPECT_EQ(lines[0], "begin ctrl");
}

TEST_F(EmbeddedWindowTest, CursorFollowsTheWidgetUnderThePointer) {
    open();
    host_->move(1200, 750); // over the host's window, outside ours
    const uint32_t host_cursor = host_->cursor_serial();
    // The server shows the window's cursor as the pointer enters, before the window has seen
    // where it is: wait for each widget's own cursor, not merely a new one.
    constexpr auto patience = std::chrono::seconds(20);
    // Polls until the shown cursor satisfies wanted and returns its serial. Later calls compare
    // with the serials returned earlier: unequal for a new shape, equal for one seen before.
    const auto settles_on = [&](const char* where, auto&& wanted) {
        const bool settled =
            test::eventually([&] { return wanted(host_->cursor_serial()); }, patience);
        EXPECT_TRUE(settled) << "no fitting cursor over the " << where << ": shown "
                             << host_->cursor_serial();
        return host_->cursor_serial();
    };
    move_to(place::background);
    const uint32_t arrow = settles_on("background", [&](uint32_t c) { return c != host_cursor; });
    move_to(centre(place::click_button));
    const uint32_t hand =
        settles_on("button", [&](uint32_t c) { return c != host_cursor && c != arrow; });
    move_to(centre(place::drag_area));
    settles_on("drag area",
               [&](uint32_t c) { return c != host_cursor && c != arrow && c != hand; });
    // Back over each: its shape again, not a new one.
    move_to(place::background);
    settles_on("background again", [&](uint32_t c) { return c == arrow; });
    move_to(centre(place::click_button));
    settles_on("button again", [&](uint32_t c) { return c == hand; });
}

TEST_F(EmbeddedWindowTest, ZoomAsksTheHostForTheScaledSizeAndKeepsPointerAndPixelsAligned) {
    // A host that refuses keeps the window's size; the page is laid out smaller at the new scale.
    for (const bool agree : {true, false}) {
        SCOPED_TRACE(agree ? "agreed" : "refused");
        resize_requests_.clear();
        open(config(), {}, agree);
        click(centre(place::zoom_button));
        ASSERT_TRUE(journal().wait_for("zoom"));
        // 1100 x 1.25 = 1375 and 700 x 1.25 = 875. The host is asked for that size in both rounds,
        // but the window takes it only when the host agrees.
        const PhysicalSize expected = agree ? PhysicalSize{1375, 875} : PhysicalSize{1100, 700};
        // The request is made on the window's thread, so it can come after the journal line.
        ASSERT_TRUE(test::eventually([&] { return resize_requests().size() == 1; }));
        EXPECT_EQ(resize_requests()[0], (PhysicalSize{1375, 875}));
        EXPECT_TRUE(test::eventually([&] {
            const auto g = host_->geometry(child_);
            return window_->size() == expected && g.width == expected.width &&
                   g.height == expected.height;
        }));

        // The drag area's last device pixel is at 1.25 x its logical corner.
        const Rect d = place::drag_area;
        // The scaled edge is the first pixel outside, so the last one inside is one less: an edge
        // at 200 would become 250 and give 249. The page colour is checked two pixels further on,
        // clear of the edge itself.
        const int right = int(std::floor((d.x + d.width) * 1.25f)) - 1;
        const int bottom = int(std::floor((d.y + d.height) * 1.25f)) - 1;
        EXPECT_TRUE(test::eventually(
            [&] { return host_->pixel(child_, right, bottom) == test::rgb_of(test::drag_color); }));
        EXPECT_EQ(host_->pixel(child_, right + 2, bottom + 2), test::rgb_of(test::page_color));

        // A press near the area's scaled corner still lands on it.
        move_to({d.x + d.width - 2, d.y + d.height - 2}, 1.25f);
        host_->press();
        host_->release();
        EXPECT_TRUE(journal().wait_for("end"));
        EXPECT_EQ(journal().count("begin"), 1u);
        // The next round opens in the same parent, where open() expects exactly one child.
        window_.reset();
    }
}

TEST_F(EmbeddedWindowTest, HostScaleMultipliesTheZoom) {
    auto c = config();
    c.host_scale = 2;
    TestState small;
    small.logical = {300, 250};
    // At host scale 2 a logical width of 300 becomes 600 pixels; going down to 1 must bring the
    // window to 300 without a new open.
    open(std::move(c), small);
    EXPECT_EQ(host_->geometry(child_).width, 600u);
    window_->set_host_scale(1);
    EXPECT_TRUE(test::eventually([&] { return host_->geometry(child_).width == 300; }));
    click(centre(place::click_button));
    EXPECT_TRUE(journal().wait_for("clicked"));
}

TEST_F(EmbeddedWindowTest, ValuesOutOfRangeNeverReachTheServer) {
    // Each of these zooms is replaced on opening: the window comes up at its logical size, as at
    // zoom 1, with one line in the log.
    for (const float zoom : {NAN, INFINITY, 1e-30f, 1e30f, 0.0f, -1.0f}) {
        SCOPED_TRACE(zoom);
        log_.clear();
        TestState restored;
        restored.logical = {240, 160};
        restored.zoom = zoom;
        open(config(), restored);
        EXPECT_EQ(host_->geometry(child_).width, 240u);
        EXPECT_EQ(host_->geometry(child_).height, 160u);
        EXPECT_EQ(log().size(), 1u);
        window_.reset();
    }
    TestState small;
    small.logical = {240, 160};
    open(config(), small);
    log_.clear();
    window_->set_host_scale(NAN);
    window_->set_host_scale(4.5);
    window_->set_host_scale(0.25);
    window_->set_physical_size(0, 200);
    window_->set_physical_size(200, 8193);
    window_->set_physical_size(100000, 100000);
    // One line for each refused call: three scales and three sizes. It is enough for one side to
    // be out of range, as with 0 x 200 and 200 x 8193.
    EXPECT_EQ(log().size(), 6u);
    window_->set_physical_size(320, 200); // a sane size still gets through
    EXPECT_TRUE(test::eventually([&] { return host_->geometry(child_).width == 320; }));
    EXPECT_EQ(host_->geometry(child_).height, 200u);
}

TEST_F(EmbeddedWindowTest, ParentDestroyedFirstThenClosed) {
    const size_t threads = vorlane::testing::thread_count();
    open();
    const Point drag = centre(place::drag_area);
    move_to(drag);
    host_->press();
    ASSERT_TRUE(journal().wait_for("begin"));
    // X destroys child windows along with their parent, so our window is gone on the server while
    // a drag is still under way.
    host_->destroy_parent();
    window_->close();
    // Read without waiting, because close returns after the window's thread has ended the drag and
    // finished. The thread count after it checks the same.
    EXPECT_EQ(journal().lines().back(), "end");
    EXPECT_EQ(vorlane::testing::thread_count(), threads);
    for (const auto& line : log())
        EXPECT_EQ(line.find("did not finish"), std::string::npos) << line;
}

TEST_F(EmbeddedWindowTest, ADyingConnectionRunsTheCloseStepAndTellsTheHost) {
    const size_t threads = vorlane::testing::thread_count();
    std::atomic<int> lost{0};
    {
        // The test kills its server, so it needs one of its own; the suite's server has to live on
        // for the other tests.
        auto server = std::make_unique<vorlane::testing::Xvfb>(); // DISPLAY is its own meanwhile
        ASSERT_TRUE(server->running()) << server->error();
        TestHost doomed;
        state_ = std::make_shared<TestState>();
        auto l = link();
        l.connection_lost = [&] { ++lost; };
        auto opened = EmbeddedWindow::open(doomed.parent(), test::test_runtime(state_), config(),
                                           std::move(l));
        ASSERT_TRUE(opened) << opened.error();
        window_ = std::move(opened.value());
        // This point lies in the drag area, so the press starts a drag that the lost connection
        // then has to end.
        doomed.move(80, 140);
        doomed.press();
        ASSERT_TRUE(journal().wait_for("begin"));
        server.reset();
        EXPECT_TRUE(journal().wait_for("end"));
        // Polled separately from the journal, as the program's "end" and the call to the host need
        // not come together.
        EXPECT_TRUE(test::eventually([&] { return lost == 1; }));
        window_.reset();
    }
    // Still one after the window has been closed: the host is told once, not again on closing.
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(vorlane::testing::thread_count(), threads);
}

// A window thread that misses the close limit finishes on its own; by then the host's objects
// behind the link may be gone, so it must never call the link again.
TEST_F(EmbeddedWindowTest, AWindowThreadLeftBehindNeverCallsTheHostAgain) {
    const size_t threads = vorlane::testing::thread_count();
    // Counts calls through the link before and after the host is declared gone. The callbacks
    // share ownership of it, so a late call would find it alive and be counted.
    struct Calls {
        std::atomic<bool> host_gone{false};
        std::atomic<int> before{0}, after{0};
        void note() { ++(host_gone ? after : before); }
    };
    auto calls = std::make_shared<Calls>();
    EmbeddedWindow::HostLink l;
    l.request_resize = [calls](uint32_t, uint32_t) {
        calls->note();
        return true;
    };
    l.edits_pending = [calls] { calls->note(); };
    l.connection_lost = [calls] { calls->note(); };
    std::promise<void> unblock;
    state_ = std::make_shared<TestState>();
    // The program's update waits on this future, which lets the test keep the window's thread
    // stuck until unblock is set.
    state_->hold = unblock.get_future().share();
    auto opened =
        EmbeddedWindow::open(host_->parent(), test::test_runtime(state_), config(), std::move(l));
    ASSERT_TRUE(opened) << opened.error();
    window_ = std::move(opened.value());
    // The link in use before: a press and its release may be read in one batch, so the click
    // alone need not reach the host before the update hangs.
    move_to(centre(place::click_button));
    ASSERT_TRUE(test::eventually([&] { return calls->before > 0; }));
    click(centre(place::click_button));
    ASSERT_TRUE(journal().wait_for("clicked")); // the window thread now hangs in the update
    // Returns although the thread is still stuck, once the close limit has passed, and logs that
    // the thread did not finish.
    window_->close();
    calls->host_gone = true;
    // Set only after host_gone, so whatever the thread still calls on its way out is counted in
    // after.
    unblock.set_value();
    ASSERT_TRUE(test::eventually([&] { return vorlane::testing::thread_count() == threads; }));
    EXPECT_EQ(calls->after, 0);
    const Lines lines = log();
    EXPECT_EQ(count_prefix(lines, "the window thread did not finish"), 1)
        << ::testing::PrintToString(lines);
}

TEST_F(EmbeddedWindowTest, CloseAndHideDuringADragAndAHeldKeyRelease) {
    // Hiding and closing have the same duty here: end the drag and release the held key, since
    // neither real release may reach the window any more.
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "hide");
        open(config(), wanting_keys());
        host_->focus(host_->parent()); // a host whose window has the focus: keys reach ours
        const Point drag = centre(place::drag_area);
        move_to(drag);
        host_->press();
        host_->key(key_b, true);
        // Waits for the key to arrive. Hiding any earlier could leave the window with no held key
        // to release.
        ASSERT_TRUE(journal().wait_for("key KeyB"));
        if (close)
            window_->close();
        else
            window_->hide();
        ASSERT_TRUE(journal().wait([](const Lines& l) {
            return std::count(l.begin(), l.end(), "end") == 1 &&
                   std::count(l.begin(), l.end(), "up KeyB") == 1;
        })) << ::testing::PrintToString(journal().lines());
        // The real releases come after the window has made its own. The count at the end of the
        // round shows that "up KeyB" is not given twice.
        host_->key(key_b, false);
        host_->release();
        if (!close) {
            ASSERT_TRUE(test::eventually([&] { return !host_->geometry(child_).viewable; }));
            window_->show();
            ASSERT_TRUE(test::eventually([&] { return host_->geometry(child_).viewable; }));
            // After a hide the window must be fully usable again, with nothing left over from the
            // drag that was cut short.
            click(centre(place::click_button));
            EXPECT_TRUE(journal().wait_for("clicked"));
        }
        window_.reset();
        EXPECT_EQ(journal().count("up KeyB"), 1u);
    }
}

// With the focus on the host's window, keys reach ours only while the pointer is over it; a
// key held when that ends is released then, since its real release will go elsewhere.
TEST_F(EmbeddedWindowTest, HeldKeysAreReleasedWhenTheirReleaseCanNoLongerArrive) {
    open(config(), wanting_keys());
    host_->focus(host_->parent());
    const struct {
        const char* how;
        std::function<void()> take_keys_away;
    } cases[] = {
        {"pointer left", [&] { host_->move(1250, 780); }},
        {"focus went elsewhere", [&] { host_->focus(host_->other_window()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The second case leaves the focus on another window, so each round starts by putting it
        // back.
        host_->focus(host_->parent());
        move_to(place::background);
        // The journal runs on through both cases, so the check below looks for one more release
        // than before.
        const size_t ups = journal().count("up KeyB");
        host_->key(key_b, true);
        ASSERT_TRUE(
            journal().wait([&](const Lines& l) { return !l.empty() && l.back() == "key KeyB"; }));
        c.take_keys_away();
        EXPECT_TRUE(journal().wait([&](const Lines& l) {
            return std::count(l.begin(), l.end(), "up KeyB") == long(ups + 1);
        }));
        // Only frees the key on the server; the window has already reported its release.
        host_->key(key_b, false);
    }
    // Keys still work once the pointer is back.
    host_->focus(host_->parent());
    move_to(place::background);
    host_->key(key_b, true);
    host_->key(key_b, false);
    EXPECT_TRUE(journal().wait([](const Lines& l) {
        // Three presses in all, one for each case above and this last one, each with its own
        // release.
        return std::count(l.begin(), l.end(), "key KeyB") == 3 &&
               std::count(l.begin(), l.end(), "up KeyB") == 3;
    })) << ::testing::PrintToString(journal().lines());
}

TEST_F(EmbeddedWindowTest, TakesTheFocusOnlyWhileATextFieldHasIt) {
    open();
    host_->focus(host_->parent());
    click(centre(place::click_button));
    ASSERT_TRUE(journal().wait_for("clicked"));
    // Pressing a button must not take the focus from the host.
    EXPECT_EQ(host_->focus(), host_->parent());
    EXPECT_FALSE(window_->wants_keyboard());

    click(place::field);
    ASSERT_TRUE(test::eventually([&] { return host_->focus() == child_; }));
    EXPECT_TRUE(window_->wants_keyboard());
    move_to(place::background); // typing goes to the focus, wherever the pointer is
    for (const uint8_t k : {key_h, key_i}) {
        host_->key(k, true);
        host_->key(k, false);
    }
    EXPECT_TRUE(journal().wait_for("input:hi"));

    click(centre(place::done_button));
    // Leaving the field gives the focus back to the window that had it before the click.
    EXPECT_TRUE(test::eventually([&] { return host_->focus() == host_->parent(); }));
    EXPECT_FALSE(window_->wants_keyboard());
}

TEST_F(EmbeddedWindowTest, AnXEmbedEmbedderIsAskedForTheFocusInstead) {
    open();
    host_->focus(host_->parent());
    // From here on the window has an XEmbed embedder. It must send that embedder a focus request
    // and leave the X focus alone.
    host_->announce_xembed(child_);
    click(place::field);
    constexpr uint32_t request_focus = 3;
    // Searches through the messages received, as others may come before the request.
    ASSERT_TRUE(test::eventually([&] {
        const auto m = host_->xembed_messages();
        return std::find(m.begin(), m.end(), request_focus) != m.end();
    }));
    EXPECT_TRUE(window_->wants_keyboard());
    EXPECT_EQ(host_->focus(), host_->parent()); // the embedder decides
}

// While the program does not want the keyboard, a key pressed with the pointer over the editor
// and the host focused is the host's (its space bar starts the transport).
TEST_F(EmbeddedWindowTest, KeysStayTheHostsUnlessTheProgramWantsThem) {
    open();
    host_->focus(host_->parent());
    move_to(place::background);
    const int before = host_->key_presses_received();
    host_->key(key_space, true);
    host_->key(key_space, false);
    // Exactly one more press: the host gets the key, and gets it once.
    EXPECT_TRUE(test::eventually([&] { return host_->key_presses_received() == before + 1; }));
    // The click also serves as a marker. Input arrives in order, so a key press taken by the
    // program would be in the journal before "clicked".
    click(centre(place::click_button));
    ASSERT_TRUE(journal().wait_for("clicked"));
    EXPECT_EQ(count_prefix(journal().lines(), "key "), 0);
}

TEST_F(EmbeddedWindowTest, HeldKeyGivesOnePressAndFlaggedRepeats) {
    open(config(), wanting_keys());
    host_->focus(host_->parent());
    move_to(place::background);
    host_->key(key_a, true);
    // X repeats a held key by sending further presses. The program must see them as "repeat KeyA",
    // apart from the single "key KeyA"; the longer limit leaves time for the server's repeat
    // delay.
    ASSERT_TRUE(journal().wait_for("repeat KeyA", std::chrono::seconds(5)));
    host_->key(key_a, false);
    ASSERT_TRUE(journal().wait_for("up KeyA"));
    const Lines lines = journal().lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "key KeyA"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "up KeyA"), 1);
    // No repeat may follow the release.
    EXPECT_EQ(lines.back(), "up KeyA");
}

TEST_F(EmbeddedWindowTest, OpensAndClosesAHundredTimesLeavingNoThread) {
    const size_t threads = vorlane::testing::thread_count();
    TestState small;
    small.logical = {240, 160};
    for (int i = 0; i < 100; ++i) {
        open(config(), small);
        window_.reset();
        // Checked in every round, so a thread left behind is reported with the round it came from.
        ASSERT_EQ(vorlane::testing::thread_count(), threads) << "after " << i + 1;
    }
    EXPECT_TRUE(host_->children().empty());
    // The text after << is evaluated only when the check fails, and then the log has a first line
    // to show.
    EXPECT_TRUE(log().empty()) << log().front();
}

} // namespace
} // namespace platform::gui::x11

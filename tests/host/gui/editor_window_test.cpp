// The built library's editor embedded by our own hosts, through its real CLAP entry and its real
// VST3 factory, under a private X server, driven with XTest and read back with xcb_get_image.

#include "tests/host/gui/clap_gui_host.hpp"
#include "tests/host/gui/editor_layout.hpp"
#include "tests/host/gui/vst3_gui_host.hpp"
#include "tests/platform/clipboard/thread_count.hpp"
#include "tests/support/x_test_host.hpp"
#include "tests/support/xvfb.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <memory>
#include <set>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vorlane::e2e {
namespace {

using platform::gui::test::TestHost;
using namespace std::chrono_literals;

std::size_t resident_kib() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) / 1024;
}

// Under AddressSanitizer freed memory sits in its quarantine, and its own leak check serves.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool memory_is_measured = false;
#else
constexpr bool memory_is_measured = true;
#endif

// Openings that must leave no thread, window or descriptor behind; where memory is measured, the
// run goes on until the last settled_span openings have left it flat, or fails at most_openings.
// The memory in use grows at first, while cairo's bounded glyph and font caches fill (about 7 MB,
// over however many openings the editor's text takes to fill them), then stays flat.
constexpr std::size_t least_openings = 25;
constexpr std::size_t settled_span = 20;
constexpr std::size_t most_openings = 150;
constexpr std::int64_t settled_heap_growth = 256 * 1024;
constexpr std::int64_t settled_resident_growth_kib = 2 * 1024;

// Bytes the allocator has handed out and not had back (0 under a sanitizer's allocator).
std::size_t heap_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::size_t open_descriptors() {
    const std::filesystem::directory_iterator fds("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

template <class Host> class EditorWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        xvfb_ = new testing::Xvfb();
        if (xvfb_->running()) {
            knob_ = new std::optional<KnobSpot>(find_knob("Gain"));
        }
    }
    static void TearDownTestSuite() {
        delete knob_;
        knob_ = nullptr;
        delete xvfb_;
        xvfb_ = nullptr;
    }

    void SetUp() override {
        if (!xvfb_->running()) {
            GTEST_SKIP() << "no Xvfb: " << xvfb_->error();
        }
        ASSERT_TRUE(knob_->has_value()) << "the editor shows no knob";
        x_ = std::make_unique<TestHost>(1600, 1000);
        host_ = std::make_unique<Host>();
    }
    void TearDown() override {
        if (!x_) {
            return;
        }
        host_.reset();
        x_->release(1);
        EXPECT_EQ(x_->errors_received(), 0) << "an X error reached the host's connection";
    }

    bool open_and_wait_mapped() {
        if (!host_->open(x_->parent())) {
            return false;
        }
        const auto children = x_->children();
        return children.size() == 1 && x_->geometry(children[0]).viewable;
    }
    xcb_window_t editor_window() const {
        const auto children = x_->children();
        return children.empty() ? 0 : children.front();
    }
    // A vertical drag from `from`, pumping the host between steps.
    void drag_up(platform::gui::Point from, int pixels, bool release = true) {
        x_->move(static_cast<int>(from.x), static_cast<int>(from.y));
        x_->press(1);
        for (int i = 1; i <= 6; ++i) {
            x_->move(static_cast<int>(from.x), static_cast<int>(from.y) - pixels * i / 6);
            x_->sync();
            host_->serve();
        }
        if (release) {
            x_->release(1);
        }
    }
    bool gesture_reached_host(std::uint32_t id) {
        return served_until(*host_, [&] {
            const std::string steps = gesture_steps(host_->journal.edits(), id);
            return steps.size() >= 3 && steps.front() == 'B' && steps.back() == 'E';
        });
    }
    // Every edit came on the host's main thread, all of one parameter, as B S... E.
    void expect_one_gesture(std::uint32_t id) {
        const auto edits = host_->journal.edits();
        for (const HostEdit& e : edits) {
            EXPECT_EQ(e.id, id);
            EXPECT_TRUE(e.on_main_thread);
        }
        const std::string steps = gesture_steps(edits, id);
        ASSERT_GE(steps.size(), 3u) << steps;
        EXPECT_EQ(steps.front(), 'B') << steps;
        EXPECT_EQ(steps.back(), 'E') << steps;
        EXPECT_EQ(steps.substr(1, steps.size() - 2).find_first_not_of('S'), std::string::npos)
            << steps;
    }

    static testing::Xvfb* xvfb_;
    static std::optional<KnobSpot>* knob_;
    std::unique_ptr<TestHost> x_;
    std::unique_ptr<Host> host_;
};

template <class Host> testing::Xvfb* EditorWindowTest<Host>::xvfb_ = nullptr;
template <class Host> std::optional<KnobSpot>* EditorWindowTest<Host>::knob_ = nullptr;

using Hosts = ::testing::Types<ClapGuiHost, Vst3GuiHost>;
TYPED_TEST_SUITE(EditorWindowTest, Hosts);

TYPED_TEST(EditorWindowTest, OpensMappedAndDrawnAtItsSize) {
    ASSERT_TRUE(this->open_and_wait_mapped()) << "mapped and parented before the open returned";
    EXPECT_EQ(this->host_->size(), std::make_pair(1100u, 700u));
    const xcb_window_t w = this->editor_window();
    EXPECT_EQ(this->x_->geometry(w).width, 1100u);
    EXPECT_EQ(this->x_->geometry(w).height, 700u);
    // The first frame is on screen: the zoom list stands out from the page.
    const auto button = find_text("100%");
    ASSERT_TRUE(button.has_value());
    EXPECT_TRUE(platform::gui::test::eventually([&] {
        return this->x_->pixel(w, static_cast<int>(button->x) - 16, static_cast<int>(button->y)) !=
               this->x_->pixel(w, 1090, 690);
    })) << (this->x_->write_png(w, 1100, 700, "editor_window.png"), "see editor_window.png");
}

TYPED_TEST(EditorWindowTest, KnobDragReachesTheHostAsOneGesture) {
    ASSERT_TRUE(this->open_and_wait_mapped());
    const KnobSpot knob = **this->knob_;
    const double before = this->host_->param_value(knob.param_id);
    this->drag_up(knob.at, 60);
    ASSERT_TRUE(this->gesture_reached_host(knob.param_id));
    this->expect_one_gesture(knob.param_id);
    // The drag up raised the value, and the last value the host got is the one the plug-in now
    // reports.
    const auto edits = this->host_->journal.edits();
    const double last = edits[edits.size() - 2].value;
    EXPECT_GT(last, before);
    EXPECT_EQ(this->host_->param_value(knob.param_id), last);
}

// Hovering the editor while the host has the focus, the space bar is the host's.
TYPED_TEST(EditorWindowTest, HostShortcutsStayTheHostsWhileHovering) {
    ASSERT_TRUE(this->open_and_wait_mapped());
    this->x_->focus(this->x_->parent());
    this->x_->move(600, 600);
    const int before = this->x_->key_presses_received();
    this->x_->key(57, true); // space
    this->x_->key(57, false);
    EXPECT_TRUE(platform::gui::test::eventually(
        [&] { return this->x_->key_presses_received() == before + 1; }));
}

// A VST3 host offers the keys it has itself: the view declines them, so the host acts on them.
TEST(Vst3EditorKeys, ForwardedKeysAreDeclinedWhileTheEditorDoesNotWantThem) {
    testing::Xvfb xvfb;
    if (!xvfb.running()) {
        GTEST_SKIP() << "no Xvfb: " << xvfb.error();
    }
    TestHost x(1600, 1000);
    Vst3GuiHost host;
    ASSERT_TRUE(host.open(x.parent()));
    EXPECT_EQ(host.key_down(u' ', 7), platform::plugin::vst3::result_false);
    EXPECT_EQ(host.key_down(u'a'), platform::plugin::vst3::result_false);
    host.close();
    EXPECT_FALSE(host.unregistered_in_callback());
    EXPECT_EQ(host.registered_handlers(), 0u) << "removed unregisters the run-loop handlers";
}

TYPED_TEST(EditorWindowTest, ZoomAsksTheHostForTheNewSizeAndControlsStayUnderThePointer) {
    ASSERT_TRUE(this->open_and_wait_mapped());
    const auto zoom = find_menu_choice("100%", "125%");
    ASSERT_TRUE(zoom.has_value()) << "the editor shows no 125% zoom choice";
    for (const platform::gui::Point at : {zoom->list, zoom->choice}) {
        this->x_->move(static_cast<int>(at.x), static_cast<int>(at.y));
        this->x_->press(1);
        this->x_->release(1);
        served_until(
            *this->host_, [] { return false; }, std::chrono::milliseconds(150));
    }
    ASSERT_TRUE(served_until(*this->host_, [&] {
        const auto r = this->host_->journal.resizes();
        return !r.empty() && r.back() == std::make_pair(1375u, 875u);
    }));
    const xcb_window_t w = this->editor_window();
    ASSERT_TRUE(served_until(*this->host_, [&] {
        const auto g = this->x_->geometry(w);
        return g.width == 1375 && g.height == 875 &&
               this->host_->size() == std::make_pair(1375u, 875u);
    }));

    this->host_->journal.clear();
    const KnobSpot knob = **this->knob_;
    this->drag_up({std::round(knob.at.x * 1.25f), std::round(knob.at.y * 1.25f)}, 60);
    ASSERT_TRUE(this->gesture_reached_host(knob.param_id));
    this->expect_one_gesture(knob.param_id);
}

TYPED_TEST(EditorWindowTest, ClosingDuringADragEndsTheGesture) {
    ASSERT_TRUE(this->open_and_wait_mapped());
    const KnobSpot knob = **this->knob_;
    this->drag_up(knob.at, 40, false);
    ASSERT_TRUE(served_until(*this->host_, [&] {
        return gesture_steps(this->host_->journal.edits(), knob.param_id).find('S') !=
               std::string::npos;
    }));
    this->host_->close();
    this->host_->serve(); // CLAP: the flush the close asked for
    this->expect_one_gesture(knob.param_id);
    this->x_->release(1);
}

TYPED_TEST(EditorWindowTest, OpenedAndClosedManyTimesLeavesNothingBehind) {
    // The first opening starts what lives as long as the process (fonts, the clipboard).
    ASSERT_TRUE(this->open_and_wait_mapped());
    this->host_->close();
    const std::size_t threads = testing::thread_count();
    const std::size_t descriptors = open_descriptors();
    // Leak checks, not measures: heap and resident memory after each closing.
    std::vector<std::pair<std::size_t, std::size_t>> after;
    const auto growth = [&] {
        const auto& [heap, resident] = after[after.size() - 1 - settled_span];
        return std::make_pair(static_cast<std::int64_t>(after.back().first - heap),
                              static_cast<std::int64_t>(after.back().second - resident));
    };
    const auto settled = [&] {
        return after.size() > settled_span && growth().first < settled_heap_growth &&
               growth().second < settled_resident_growth_kib;
    };
    while (after.size() < least_openings ||
           (memory_is_measured && !settled() && after.size() < most_openings)) {
        ASSERT_TRUE(this->host_->open(this->x_->parent())) << "opening " << after.size();
        this->host_->serve();
        this->host_->close();
        after.emplace_back(heap_in_use(), resident_kib());
    }
    EXPECT_EQ(testing::thread_count(), threads);
    EXPECT_EQ(open_descriptors(), descriptors);
    EXPECT_TRUE(this->x_->children().empty());
    if (memory_is_measured) {
        EXPECT_TRUE(settled()) << "over the last " << settled_span << " of " << after.size()
                               << " openings the heap grew by " << growth().first
                               << " bytes, resident memory by " << growth().second << " KiB";
    }

    // Two instances with their editors open at once, each on its own parent.
    TestHost other_parent(1200, 800);
    TypeParam second;
    ASSERT_TRUE(this->host_->open(this->x_->parent()));
    ASSERT_TRUE(second.open(other_parent.parent()));
    EXPECT_EQ(this->x_->children().size(), 1u);
    EXPECT_EQ(other_parent.children().size(), 1u);
    second.close();
    this->host_->close();
    EXPECT_EQ(testing::thread_count(), threads);
    EXPECT_EQ(other_parent.errors_received(), 0);
}

TYPED_TEST(EditorWindowTest, ParentDestroyedFirstStillClosesCleanly) {
    ASSERT_TRUE(this->open_and_wait_mapped());
    const std::size_t threads = testing::thread_count();
    this->x_->destroy_parent();
    this->x_->sync();
    std::this_thread::sleep_for(50ms);
    this->host_->close();
    EXPECT_EQ(testing::thread_count(), threads - 1) << "the window thread is gone";
}

} // namespace
} // namespace vorlane::e2e

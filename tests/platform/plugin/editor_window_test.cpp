// The editor window as both formats embed it, under a private X server.

#include "platform/plugin/editor_window.hpp"
#include "tests/support/x_test_host.hpp"
#include "tests/support/xvfb.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace platform::plugin {
namespace {

using namespace std::chrono_literals;

// A window program that draws nothing and takes `close_time` to close.
class SlowClosingRuntime final : public gui::AnyRuntime {
public:
    explicit SlowClosingRuntime(std::chrono::milliseconds close_time) : close_time_(close_time) {}
    void dispatch(const gui::Event&, gui::Cursor) override {}
    std::optional<gui::DisplayList> tick(gui::Instant, bool) override { return std::nullopt; }
    gui::DisplayList record() override { return {}; }
    gui::Interaction interaction() const override { return {}; }
    gui::WindowWish wish() const override { return {}; }
    gui::Size logical() const override { return {1100, 700}; }
    void close() override { std::this_thread::sleep_for(close_time_); }

private:
    std::chrono::milliseconds close_time_;
};

class SlowClosingEditor final : public Editor {
public:
    explicit SlowClosingEditor(std::chrono::milliseconds close_time) : close_time_(close_time) {}
    EditorGeometry geometry() const override { return {}; }
    std::unique_ptr<gui::AnyRuntime> open_window(std::shared_ptr<ParamSettingContext>) override {
        return std::make_unique<SlowClosingRuntime>(close_time_);
    }
    RedrawFlag redraw_flag() const override { return std::make_shared<std::atomic<bool>>(false); }

private:
    std::chrono::milliseconds close_time_;
};

// A window thread that misses the close limit (a second) is left to finish its close step on its
// own; the format's link, whose callbacks reach a view or plug-in the host may free once close()
// has returned, must hear nothing more of it.
TEST(EditorWindow, AWindowThreadLeftToFinishReachesTheLinkNoMoreAfterClose) {
    vorlane::testing::Xvfb xvfb;
    if (!xvfb.running()) {
        GTEST_SKIP() << "no Xvfb: " << xvfb.error();
    }
    gui::test::TestHost x;
    EditorWindow window(std::make_unique<SlowClosingEditor>(1300ms), {}, EditorApi::Clap);
    const auto closed = std::make_shared<std::atomic<bool>>(false);
    const auto calls_after_close = std::make_shared<std::atomic<int>>(0);
    gui::x11::EmbeddedWindow::HostLink link;
    link.edits_pending = [=] { *calls_after_close += closed->load() ? 1 : 0; };
    ASSERT_TRUE(window.open(x.parent(), std::move(link)));
    window.close();
    *closed = true;
    // The close step's call comes after the runtime's close, or never.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(calls_after_close->load(), 0);
}

} // namespace
} // namespace platform::plugin

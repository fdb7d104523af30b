/*
 * Runs a window inside a host's window on its own thread and gives the host a handle to it.
 * Opening starts the thread and waits for its answer; after that, requests travel as commands
 * through a shared channel, while size and keyboard interest are read back from it. Closing posts
 * a command and waits a limited time, so a stuck window thread cannot hold the host's thread in an
 * endless join.
 */
#include "platform/gui/x11/embedded_window.hpp"

#include "platform/gui/core/report.hpp"
#include "platform/gui/x11/window_channel.hpp"
#include "platform/gui/x11/window_loop.hpp"

namespace platform::gui::x11 {

namespace {

constexpr auto open_limit = std::chrono::seconds(2);
constexpr auto close_limit = std::chrono::seconds(1);

Log log_or_report(Log log) {
    return log ? log : Log(report_line);
}

void run_window(std::shared_ptr<WindowChannel> channel, uint32_t parent,
                std::unique_ptr<AnyRuntime> runtime, EmbeddedWindow::Config config) {
    {
        WindowLoop loop(*channel, std::move(runtime), std::move(config));
        base::Result<> result = loop.open(parent);
        // Read before the result is moved into the channel, since it still decides whether the
        // loop runs. Shutdown follows a failed open as well.
        const bool opened = result.has_value();
        channel->opened(std::move(result));
        if (opened)
            loop.run();
        loop.shutdown();
    }
    channel->finished();
}

// A thread that missed its limit is left to finish on its own: it holds only shared state, and
// its calls to the host are cut off before the host can let go of what they point at.
void join_within(std::thread& thread, WindowChannel& channel, std::chrono::milliseconds limit) {
    // False once the thread was joined or detached, which makes a repeated close, or the
    // destructor after a close, do nothing.
    if (!thread.joinable())
        return;
    if (channel.await_finished(limit)) {
        thread.join();
        return;
    }
    channel.log()("the window thread did not finish in time; left to end on its own");
    if (!channel.host().cut_off(close_limit))
        channel.log()("the window thread is still inside a call to the host");
    // Destroying a std::thread that is still joinable terminates the process, so the handle has to
    // be released even when the wait fails.
    thread.detach();
}

} // namespace

base::Result<std::unique_ptr<EmbeddedWindow>>
EmbeddedWindow::open(uint32_t parent, std::unique_ptr<AnyRuntime> runtime, Config config,
                     HostLink link) {
    using Opened = base::Result<std::unique_ptr<EmbeddedWindow>>;
    auto fail = [](std::string why) { return Opened::failure(std::move(why)); };
    if (!runtime)
        return fail("no program to show");
    // Done before config is moved into the thread, so the channel and the window loop share the
    // same usable log.
    config.log = log_or_report(std::move(config.log));
    auto channel = std::make_shared<WindowChannel>(config.log, std::move(link));
    if (channel->wake_fd() < 0)
        return fail("no eventfd for the window thread");
    std::thread thread(run_window, channel, parent, std::move(runtime), std::move(config));
    const std::optional<base::Result<>> result = channel->await_open(open_limit);
    // Two failures meet here: an empty optional means no answer in time, and a present result
    // holding an error means the open itself failed.
    if (!result || !*result) {
        channel->post(WindowCommand(WindowCommand::Kind::Close));
        // A thread that reported a failed open gets 1 s to wind down; one that stayed silent for 2
        // s gets no further wait before it is cut off and detached.
        join_within(thread, *channel, result ? close_limit : std::chrono::milliseconds(0));
        return fail(result ? result->error() : "the window thread did not answer within 2 s");
    }
    return Opened::success(
        std::unique_ptr<EmbeddedWindow>(new EmbeddedWindow(std::move(channel), std::move(thread))));
}

EmbeddedWindow::EmbeddedWindow(std::shared_ptr<WindowChannel> channel, std::thread thread)
    : channel_(std::move(channel)), thread_(std::move(thread)) {}

EmbeddedWindow::~EmbeddedWindow() {
    close();
}

bool EmbeddedWindow::reparent(uint32_t parent) {
    if (!thread_.joinable())
        return false;
    WindowCommand c(WindowCommand::Kind::Reparent);
    c.parent = parent;
    c.done = std::make_shared<std::promise<bool>>();
    auto done = c.done->get_future();
    channel_->post(std::move(c));
    // Giving up does not withdraw the command, so after a timeout the window may still be
    // reparented later.
    if (done.wait_for(open_limit) != std::future_status::ready)
        return false;
    try {
        // A promise destroyed without a value also makes the future ready, and get() then throws,
        // so a closing window ends the wait early.
        return done.get();
    } catch (const std::future_error&) {
        return false; // the window closed before it got there
    }
}

void EmbeddedWindow::show() {
    channel_->post(WindowCommand(WindowCommand::Kind::Show));
}

void EmbeddedWindow::hide() {
    channel_->post(WindowCommand(WindowCommand::Kind::Hide));
}

void EmbeddedWindow::close() {
    if (!thread_.joinable())
        return;
    channel_->post(WindowCommand(WindowCommand::Kind::Close));
    join_within(thread_, *channel_, close_limit);
}

void EmbeddedWindow::set_host_scale(double scale) {
    // Values are checked on the caller's side, so a refused one is logged and never reaches the
    // window thread.
    if (!sane_host_scale(scale)) {
        channel_->log()("host scale " + std::to_string(scale) + " refused; keeping the last one");
        return;
    }
    WindowCommand c(WindowCommand::Kind::SetHostScale);
    c.scale = scale;
    channel_->post(std::move(c));
}

void EmbeddedWindow::set_physical_size(uint32_t width, uint32_t height) {
    const auto size = sane_host_size(width, height);
    if (!size) {
        channel_->log()("host size " + std::to_string(width) + "x" + std::to_string(height) +
                        " refused; keeping the last one");
        return;
    }
    WindowCommand c(WindowCommand::Kind::SetSize);
    c.size = *size;
    channel_->post(std::move(c));
}

PhysicalSize EmbeddedWindow::size() const {
    return {channel_->width.load(), channel_->height.load()};
}

bool EmbeddedWindow::wants_keyboard() const {
    return channel_->wants_keyboard.load();
}

bool EmbeddedWindow::forward_key(const keyboard::Event& key) {
    // False tells the caller the key was not taken. True means only that it was queued, as the
    // window thread handles it later.
    if (!wants_keyboard())
        return false;
    WindowCommand c(WindowCommand::Kind::Key);
    c.key = key;
    channel_->post(std::move(c));
    return true;
}

} // namespace platform::gui::x11

/*
 * Runs the thread that owns the clipboard, and passes texts to it from other threads. publish
 * leaves a claim in incoming_, wakes the thread through an eventfd and waits on a future; the
 * thread moves the claim to claiming_, obtains a server timestamp, takes the selection and fulfils
 * the promise. In between, run feeds X events to the SelectionServer, which only this thread uses,
 * while served_ mirrors its text under the mutex for outside readers. Destruction requests a stop,
 * on which the thread offers the text to a clipboard manager before it ends.
 */
#include "platform/clipboard/serving_thread.hpp"

#include "platform/clipboard/selection_reader.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace platform::clipboard {

namespace {

// Upper bound on one sleep, so stalled transfers are looked for even when neither X nor another
// thread wakes the loop.
constexpr std::chrono::milliseconds housekeeping_interval{250};
const char* const lost_connection = "lost the connection to the X server";
const char* const replaced = "a newer copy replaced this one";

} // namespace

base::Result<std::unique_ptr<ServingThread>> ServingThread::start() {
    using R = base::Result<std::unique_ptr<ServingThread>>;
    auto x = XConnection::open();
    if (!x)
        return R::failure(x.error());
    const int wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd < 0)
        return R::failure("cannot create the clipboard service's wake-up channel");
    std::unique_ptr<ServingThread> serving(new ServingThread(std::move(x.value()), wake_fd));
    try {
        // The thread keeps a plain pointer; moving the unique_ptr to the caller does not move the
        // object. If the thread cannot start, the destructor finds nothing to join and just closes
        // the descriptor.
        serving->thread_ = std::thread([s = serving.get()] { s->run(); });
    } catch (const std::system_error&) {
        return R::failure("cannot start the clipboard service's thread");
    }
    return R::success(std::move(serving));
}

// server_ refers to the connection x_ owns, so x_ has to stay declared before it: built first,
// destroyed last.
ServingThread::ServingThread(std::unique_ptr<XConnection> x, int wake_fd)
    : x_(std::move(x)), wake_fd_(wake_fd), server_(*x_) {}

// Blocks until the thread has ended, including a hand-over in progress. The descriptor is closed
// only after the join because the thread polls and reads it until then.
ServingThread::~ServingThread() {
    {
        const std::lock_guard lock(mutex_);
        stop_requested_ = true;
    }
    wake();
    if (thread_.joinable())
        thread_.join();
    ::close(wake_fd_);
}

base::Result<> ServingThread::publish(std::string text) {
    std::promise<base::Result<>> done;
    auto result = done.get_future();
    {
        const std::lock_guard lock(mutex_);
        // Checked under the mutex that run holds while it sets ended_ and fails leftover claims,
        // so no claim can slip in after that sweep and wait for nobody.
        if (ended_)
            return base::Result<>::failure(lost_connection);
        if (incoming_)
            incoming_->done.set_value(base::Result<>::failure(replaced));
        incoming_ = Claim{std::make_shared<const std::string>(std::move(text)), std::move(done)};
    }
    wake();
    // Giving up does not withdraw the claim. It owns its promise, so the thread can still complete
    // it after this call has returned.
    if (result.wait_for(owner_patience) != std::future_status::ready) {
        return base::Result<>::failure("the clipboard service did not answer");
    }
    return result.get();
}

std::shared_ptr<const std::string> ServingThread::served_text() const {
    const std::lock_guard lock(mutex_);
    return served_;
}

// Wake-ups add to one counter, so several before the next read merge into one. A write is refused
// only when the counter is full, and then the descriptor is readable anyway.
void ServingThread::wake() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof one);
}

void ServingThread::run() {
    const std::array<int, 2> fds{xcb_get_file_descriptor(x_->raw()), wake_fd_};
    for (;;) {
        take_commands();
        // Emptied before poll, because events that xcb has already read into its own queue no
        // longer make the socket readable.
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_->raw())) {
            handle(*event);
            std::free(event);
        }
        const auto now = Clock::now();
        server_.drop_stalled_transfers(now);
        // The server drops its text when another program takes the clipboard; the copy for other
        // threads has to follow.
        if (!server_.owns()) {
            const std::lock_guard lock(mutex_);
            served_.reset();
        }
        // No deadline means that no hand-over was started, so the loop ends in the same pass that
        // saw the stop request.
        if (stopping_ && (handed_over_ || !hand_over_deadline_ || now >= *hand_over_deadline_))
            break;
        xcb_flush(x_->raw());
        if (x_->broken())
            break;

        auto wait = housekeeping_interval;
        if (hand_over_deadline_) {
            // Rounded up so that a fraction of a millisecond does not become a zero wait and a
            // busy loop: 90.2 ms left gives 91, and 1700 ms left is cut to 250.
            wait =
                std::clamp(std::chrono::ceil<std::chrono::milliseconds>(*hand_over_deadline_ - now),
                           std::chrono::milliseconds{0}, wait);
        }
        std::array<pollfd, 2> watched{{{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}}};
        ::poll(watched.data(), watched.size(), static_cast<int>(wait.count()));
        if ((watched[1].revents & POLLIN) != 0) {
            // Resets the counter, or poll would return at once from now on. take_commands runs
            // after this read, so a command posted before it is picked up in the next pass.
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = ::read(wake_fd_, &count, sizeof count);
        }
    }
    const std::lock_guard lock(mutex_);
    ended_ = true;
    served_.reset();
    // Fails what is still pending, so that a waiting publish returns now and not at its timeout.
    for (std::optional<Claim>* claim : {&incoming_, &claiming_}) {
        if (*claim)
            (*claim)->done.set_value(base::Result<>::failure(lost_connection));
        claim->reset();
    }
}

void ServingThread::take_commands() {
    bool stop = false;
    bool claimed = false;
    {
        const std::lock_guard lock(mutex_);
        if (incoming_) {
            // A claim stays in claiming_ until the server's timestamp arrives, so a newer text can
            // overtake it there too.
            if (claiming_)
                claiming_->done.set_value(base::Result<>::failure(replaced));
            claiming_ = std::move(incoming_);
            // A moved-from optional still counts as filled; without the reset the next pass would
            // take an empty claim.
            incoming_.reset();
            claimed = true;
        }
        stop = stop_requested_;
    }
    // Appending nothing to our own property makes the server tell us its time, which
    // ownership wants instead of CurrentTime.
    if (claimed) {
        xcb_change_property(x_->raw(), XCB_PROP_MODE_APPEND, x_->window(), x_->atoms().transfer,
                            XCB_ATOM_INTEGER, 32, 0, nullptr);
    }
    if (stop && !stopping_)
        begin_hand_over();
}

void ServingThread::handle(const xcb_generic_event_t& event) {
    const std::uint8_t type = event_type(event);
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        // If a newer claim replaced the one this timestamp was requested for, the event completes
        // the newer one. The later event then finds claiming_ empty and goes to the server, which
        // ignores new values.
        if (claiming_ && notify.window == x_->window() && notify.atom == x_->atoms().transfer &&
            notify.state == XCB_PROPERTY_NEW_VALUE) {
            finish_claim(notify.time);
            return;
        }
    }
    if (type == XCB_SELECTION_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
        if (notify.requestor == x_->window() && notify.selection == x_->atoms().clipboard_manager) {
            // Set for a refusal as well: either way the manager is done and there is nothing left
            // to wait for.
            handed_over_ = true;
        }
    }
    server_.handle(event);
}

void ServingThread::finish_claim(xcb_timestamp_t time) {
    Claim claim = std::move(*claiming_);
    claiming_.reset();
    xcb_set_selection_owner(x_->raw(), x_->window(), x_->atoms().clipboard, time);
    // Taking a selection has no reply, and the server ignores the request if its time is older
    // than the last ownership change, so only asking back shows who owns it.
    if (x_->selection_owner(x_->atoms().clipboard) != x_->window()) {
        claim.done.set_value(base::Result<>::failure(
            x_->broken() ? lost_connection : "another program kept the clipboard"));
        return;
    }
    server_.own(claim.text, time);
    {
        const std::lock_guard lock(mutex_);
        // Set before the promise is fulfilled, so a publisher that sees success also finds its
        // text in served_text.
        served_ = claim.text;
    }
    claim.done.set_value(base::Result<>::success());
}

// A running clipboard manager copies our text when asked to save targets; we keep answering
// its requests until it reports back or the wait runs out.
void ServingThread::begin_hand_over() {
    stopping_ = true;
    if (!server_.owns() || x_->selection_owner(x_->atoms().clipboard_manager) == XCB_WINDOW_NONE)
        return;
    // The targets worth saving; a manager that ignores the list saves everything we offer.
    const Atoms& a = x_->atoms();
    const std::array<xcb_atom_t, 3> saved{a.utf8_string, XCB_ATOM_STRING, a.text};
    xcb_change_property(x_->raw(), XCB_PROP_MODE_REPLACE, x_->window(), a.transfer, XCB_ATOM_ATOM,
                        32, saved.size(), saved.data());
    xcb_convert_selection(x_->raw(), x_->window(), x_->atoms().clipboard_manager,
                          x_->atoms().save_targets, x_->atoms().transfer, server_.owned_since());
    // Fixed once, so requests served during the hand-over do not prolong the shutdown.
    hand_over_deadline_ = Clock::now() + owner_patience;
}

} // namespace platform::clipboard

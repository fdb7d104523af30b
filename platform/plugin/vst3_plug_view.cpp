/*
 * Moves edits, sizes and keys between the host's UI thread and the editor's window. set_frame
 * looks for a run loop, attached creates an eventfd, registers it there with a timer, and opens
 * the window. From then on wake makes the run loop call serve_window, which hands the queued edits
 * and the last wanted size to the host. close undoes attached in a fixed order. It is shared by
 * removed, the destructor, a failed attach and a change of frame, so it has to work on a view that
 * is only partly set up.
 */
#include "platform/plugin/vst3_plug_view.hpp"

#include "platform/plugin/boundary_guard.hpp"
#include "platform/plugin/logger.hpp"
#include "platform/plugin/vst3_keys.hpp"

#include <algorithm>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace platform::plugin {

namespace {

// The fallback drain, for a run loop that misses a descriptor's wake-up.
constexpr vst3::TimerInterval drain_interval_ms = 50;

// Takes the text on its own, so every warning from this view carries the same source name.
void log_line(std::string_view line) {
    log(LogLevel::Warn, "platform::plugin::vst3_view", line);
}

// Width and height of a host's rectangle, wide enough for any corners it may give.
std::pair<std::int64_t, std::int64_t> extent(const vst3::ViewRect& r) {
    // Widened before the subtraction: corners -2147483648 and 2147483647 give 4294967295, where
    // 32-bit arithmetic would overflow. An inverted rectangle comes out negative, and the callers
    // decide what that means.
    return {std::int64_t{r.right} - r.left, std::int64_t{r.bottom} - r.top};
}

// Both halves travel in one atomic word, so the reader cannot pair the width of one request with
// the height of another. 800 by 600 becomes 800 * 2^32 + 600, and serve_window splits it again.
// The cast comes before the shift because a 32-bit value cannot be shifted by 32.
std::uint64_t packed(std::uint32_t width, std::uint32_t height) {
    return std::uint64_t{width} << 32 | height;
}

// The size calls on a host's rectangle: a null one is an invalid argument; the rest runs guarded.
template <typename Body>
vst3::TResult with_rect(std::string_view call, vst3::ViewRect* rect, Body&& body) noexcept {
    if (rect == nullptr) {
        return vst3::result_invalid_argument;
    }
    return guarded(call, vst3::result_false, [&] { return body(*rect); });
}

} // namespace

Vst3PlugView::Vst3PlugView(EditorWindow& editor, Vst3ViewOwner& owner)
    : editor_(editor), owner_(owner) {
    // The view uses the editor and the owner by reference, so it keeps the owner alive until its
    // own destructor has finished with both.
    owner_.add_owner_ref();
}

Vst3PlugView::~Vst3PlugView() {
    // The order matters. close still needs the run loop and the owner's component handler, so it
    // precedes forget_frame. release_owner comes last because it may drop the owner's final
    // reference, after which neither owner_ nor editor_ may be touched.
    close();
    forget_frame();
    owner_.view_gone();
    owner_.release_owner();
}

vst3::TResult Vst3PlugView::query_interface(const vst3::Tuid iid, void** obj) noexcept {
    if (obj == nullptr) {
        return vst3::result_invalid_argument;
    }
    *obj = nullptr;
    // The cast picks one base for FUnknown, since several bases could supply it. A host that
    // compares FUnknown pointers to tell objects apart then gets the same address each time.
    if (vst3::FUnknown::iid.matches(iid) || vst3::IPlugView::iid.matches(iid)) {
        *obj = static_cast<vst3::IPlugView*>(this);
    } else if (vst3::IPlugViewContentScaleSupport::iid.matches(iid)) {
        *obj = static_cast<vst3::IPlugViewContentScaleSupport*>(this);
    } else if (vst3::IEventHandler::iid.matches(iid)) {
        *obj = static_cast<vst3::IEventHandler*>(this);
    } else if (vst3::ITimerHandler::iid.matches(iid)) {
        *obj = static_cast<vst3::ITimerHandler*>(this);
    } else {
        return vst3::result_no_interface;
    }
    add_ref();
    return vst3::result_ok;
}

std::uint32_t Vst3PlugView::add_ref() noexcept {
    return references_.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint32_t Vst3PlugView::release() noexcept {
    // Acquire and release ordering lets the thread that deletes the view see what other threads
    // did before they gave up their references. The count is kept in a local because references_
    // is gone after the delete.
    const std::uint32_t left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
        guarded("vst3 view release", [&] { delete this; });
    }
    return left;
}

vst3::TResult Vst3PlugView::is_platform_type_supported(vst3::FIDString type) noexcept {
    return type != nullptr && std::strcmp(type, vst3::platform_type_x11_embed_window_id) == 0
               ? vst3::result_true
               : vst3::result_false;
}

vst3::TResult Vst3PlugView::attached(void* parent, vst3::FIDString type) noexcept {
    return guarded("vst3 view attached", vst3::result_false, [&] {
        const auto xid = reinterpret_cast<std::uintptr_t>(parent);
        // The parent pointer is not an address but carries the X11 window id as its value. X ids
        // fit in 32 bits, so zero or anything larger is refused before the narrowing cast below.
        if (is_platform_type_supported(type) != vst3::result_true || xid == 0 || xid > UINT32_MAX) {
            return vst3::result_false;
        }
        // The descriptor must exist before the window opens, as the window's callbacks write to
        // it. It is non-blocking because serve_window also reads it on timer ticks when nothing
        // was written, and a blocking read would freeze the UI thread.
        if (wake_fd_ < 0) {
            wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        }
        // The flag keeps a repeated attach from registering the same handlers twice, and tells
        // close whether there is anything to unregister.
        if (run_loop_ != nullptr && !handlers_registered_ && wake_fd_ >= 0) {
            run_loop_->register_event_handler(this, wake_fd_);
            run_loop_->register_timer(this, drain_interval_ms);
            handlers_registered_ = true;
        } else if (run_loop_ == nullptr) {
            log_line("the host's frame has no run loop: edits reach it only as the view closes");
        }
        gui::x11::EmbeddedWindow::HostLink link;
        // Window thread: VST3 wants resizes and edits on the UI thread, so both only wake it.
        link.request_resize = [this](std::uint32_t w, std::uint32_t h) {
            // A newer request simply overwrites one not yet served, so the host is asked only for
            // the latest size. The store precedes the wake so that the woken handler finds it.
            wanted_size_.store(packed(w, h));
            wake();
            return false;
        };
        link.edits_pending = [this] { wake(); };
        link.connection_lost = [] { log_line("the X connection died; the view stays empty"); };
        // On failure close takes back the registration and the descriptor made above, leaving the
        // view ready for another attach.
        if (!editor_.open(static_cast<std::uint32_t>(xid), std::move(link))) {
            close();
            return vst3::result_false;
        }
        return vst3::result_ok;
    });
}

// The window's close step runs first, so every open gesture's End is in the queue; it goes to
// the host here, in this call rather than inside a run-loop callback, and only then are the
// handlers unregistered.
vst3::TResult Vst3PlugView::removed() noexcept {
    return guarded("vst3 view removed", vst3::result_false, [&] {
        close();
        return vst3::result_ok;
    });
}

void Vst3PlugView::close() {
    editor_.close();
    drain_edits();
    wanted_size_.store(0);
    // Unregistering comes before the descriptor is closed: the run loop would otherwise watch a
    // dead number, or one the system has since given to another file.
    if (handlers_registered_) {
        run_loop_->unregister_event_handler(this);
        run_loop_->unregister_timer(this);
        handlers_registered_ = false;
    }
    if (wake_fd_ >= 0) {
        ::close(wake_fd_);
        wake_fd_ = -1;
    }
}

void Vst3PlugView::forget_frame() {
    // Gives back the references taken in set_frame and clears the pointers, so a second call does
    // nothing. Handlers must already be unregistered, since that needs run_loop_.
    if (run_loop_ != nullptr) {
        run_loop_->release();
        run_loop_ = nullptr;
    }
    if (frame_ != nullptr) {
        frame_->release();
        frame_ = nullptr;
    }
}

void Vst3PlugView::wake() {
    const std::uint64_t one = 1;
    if (wake_fd_ >= 0 && ::write(wake_fd_, &one, sizeof one) < 0) {
        // Full counter: a wake-up is pending anyway.
    }
}

void Vst3PlugView::on_fd_is_set(vst3::FileDescriptor) noexcept {
    guarded("vst3 view on_fd_is_set", [&] { serve_window(); });
}

void Vst3PlugView::on_timer() noexcept {
    guarded("vst3 view on_timer", [&] { serve_window(); });
}

void Vst3PlugView::serve_window() {
    std::uint64_t count = 0;
    // Reading resets the eventfd's counter to zero, however many wakes were added to it. Without
    // this the descriptor would stay readable and the run loop would call again and again.
    if (wake_fd_ >= 0 && ::read(wake_fd_, &count, sizeof count) < 0) {
        // Nothing written since the last read.
    }
    drain_edits();
    // Taking and clearing in one step means a size stored at that moment is either served now or
    // left for the next call, never wiped unseen.
    const std::uint64_t wanted = wanted_size_.exchange(0);
    if (wanted != 0 && frame_ != nullptr) {
        vst3::ViewRect rect{0, 0, static_cast<std::int32_t>(wanted >> 32),
                            static_cast<std::int32_t>(wanted & 0xFFFFFFFFu)};
        frame_->resize_view(this, &rect);
    }
}

void Vst3PlugView::drain_edits() {
    // Fetched anew for each drain, because the host may have replaced or removed its handler since
    // the last one.
    vst3::IComponentHandler* handler = owner_.component_handler();
    while (const auto edit = editor_.edits().pop()) {
        // Without a handler the loop still empties the queue, so stale edits are not delivered to
        // a handler set later.
        if (handler == nullptr) {
            continue;
        }
        switch (edit->step) {
        case EditStep::Begin:
            handler->begin_edit(edit->param_id);
            break;
        case EditStep::Set:
            handler->perform_edit(edit->param_id, edit->value);
            break;
        case EditStep::End:
            handler->end_edit(edit->param_id);
            break;
        }
    }
}

vst3::TResult Vst3PlugView::on_wheel(float) noexcept {
    return vst3::result_false; // wheel events come from our own window
}

vst3::TResult Vst3PlugView::on_key_down(char16_t key, std::int16_t key_code,
                                        std::int16_t modifiers) noexcept {
    return forward_key("vst3 view on_key_down", true, key, key_code, modifiers);
}

vst3::TResult Vst3PlugView::on_key_up(char16_t key, std::int16_t key_code,
                                      std::int16_t modifiers) noexcept {
    return forward_key("vst3 view on_key_up", false, key, key_code, modifiers);
}

vst3::TResult Vst3PlugView::forward_key(const char* call, bool pressed, char16_t key,
                                        std::int16_t key_code, std::int16_t modifiers) noexcept {
    return guarded(call, vst3::result_false, [&] {
        return editor_.forward_key(vst3_key_event(pressed, key, key_code, modifiers))
                   ? vst3::result_true
                   : vst3::result_false;
    });
}

vst3::TResult Vst3PlugView::get_size(vst3::ViewRect* size) noexcept {
    return with_rect("vst3 view get_size", size, [&](vst3::ViewRect& out) {
        const gui::x11::PhysicalSize p = editor_.size();
        out = {0, 0, static_cast<std::int32_t>(p.width), static_cast<std::int32_t>(p.height)};
        return vst3::result_ok;
    });
}

vst3::TResult Vst3PlugView::on_size(vst3::ViewRect* new_size) noexcept {
    return with_rect("vst3 view on_size", new_size, [&](const vst3::ViewRect& wanted) {
        const auto [w, h] = extent(wanted);
        // Checked in 64 bits before the casts: a width of -5 would otherwise turn into 4294967291.
        if (w <= 0 || h <= 0 || w > UINT32_MAX || h > UINT32_MAX) {
            log_line("onSize with an empty or inverted rectangle refused");
            return vst3::result_false;
        }
        return editor_.set_size(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h))
                   ? vst3::result_ok
                   : vst3::result_false;
    });
}

vst3::TResult Vst3PlugView::on_focus(vst3::TBool) noexcept {
    return vst3::result_ok; // the window follows its own focus events
}

vst3::TResult Vst3PlugView::set_frame(vst3::IPlugFrame* frame) noexcept {
    return guarded("vst3 view set_frame", vst3::result_false, [&] {
        if (handlers_registered_) {
            close(); // a frame taken away while attached: its run loop goes with it
        }
        forget_frame();
        if (frame == nullptr) {
            return vst3::result_ok;
        }
        frame->add_ref();
        frame_ = frame;
        void* loop = nullptr;
        // A successful query_interface returns a reference of its own, which forget_frame
        // releases. A frame without a run loop is still accepted.
        if (frame->query_interface(vst3::IRunLoop::iid.data(), &loop) == vst3::result_ok &&
            loop != nullptr) {
            run_loop_ = static_cast<vst3::IRunLoop*>(loop);
        }
        return vst3::result_ok;
    });
}

vst3::TResult Vst3PlugView::can_resize() noexcept {
    return vst3::result_true;
}

vst3::TResult Vst3PlugView::check_size_constraint(vst3::ViewRect* rect) noexcept {
    return with_rect("vst3 view check_size_constraint", rect, [&](vst3::ViewRect& r) {
        // The top left corner stays put and only the far edges move. With left 10 and right 810
        // the width is 800; if the editor settles on 780, right becomes 790. An inverted rectangle
        // counts as size 0 rather than being refused, unlike in on_size.
        const auto [w, h] = extent(r);
        const gui::x11::PhysicalSize fit =
            editor_.adjust(static_cast<std::uint32_t>(std::clamp<std::int64_t>(w, 0, UINT32_MAX)),
                           static_cast<std::uint32_t>(std::clamp<std::int64_t>(h, 0, UINT32_MAX)));
        r.right = r.left + static_cast<std::int32_t>(fit.width);
        r.bottom = r.top + static_cast<std::int32_t>(fit.height);
        return vst3::result_true;
    });
}

vst3::TResult Vst3PlugView::set_content_scale_factor(float factor) noexcept {
    return guarded("vst3 view set_content_scale_factor", vst3::result_false, [&] {
        return editor_.set_host_scale(factor) ? vst3::result_ok : vst3::result_false;
    });
}

} // namespace platform::plugin

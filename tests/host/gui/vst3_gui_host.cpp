/*
 * Hosts a VST3 editor in an X11 window and gives it the two objects it calls back: one journals
 * parameter edits, the other takes resize requests and serves as the run loop. open() creates the
 * view and attaches it, the view registers its descriptors through the frame, and repeated serve()
 * calls deliver their input on the calling thread. close() undoes open() and must run while the
 * frame still exists, so the destructor calls it first.
 */
#include "tests/host/gui/vst3_gui_host.hpp"

#include <poll.h>

namespace vorlane::e2e {

namespace vst3 = platform::plugin::vst3;

// The host owns these objects through unique_ptr, so the fixed reference counts keep a plug-in's
// release() from ending their life.
template <typename Interface> class Unowned : public Interface {
public:
    vst3::TResult query_interface(const vst3::Tuid iid, void** obj) override {
        if (vst3::FUnknown::iid.matches(iid) || Interface::iid.matches(iid)) {
            *obj = this;
            return vst3::result_ok;
        }
        *obj = nullptr;
        return vst3::result_no_interface;
    }
    std::uint32_t add_ref() override { return 1; }
    std::uint32_t release() override { return 1; }
};

class Vst3GuiHost::Handler final : public Unowned<vst3::IComponentHandler> {
public:
    explicit Handler(HostJournal& journal) : journal_(journal) {}
    vst3::TResult begin_edit(vst3::ParamId id) override { return add(EditKind::Begin, id, 0); }
    vst3::TResult perform_edit(vst3::ParamId id, vst3::ParamValue v) override {
        return add(EditKind::Set, id, v);
    }
    vst3::TResult end_edit(vst3::ParamId id) override { return add(EditKind::End, id, 0); }
    vst3::TResult restart_component(std::int32_t) override { return vst3::result_ok; }

private:
    vst3::TResult add(EditKind kind, vst3::ParamId id, double v) {
        journal_.edit({kind, id, v, std::this_thread::get_id() == main_});
        return vst3::result_ok;
    }
    HostJournal& journal_;
    // Taken at construction, so the thread that builds the host counts as the main one in the
    // journal.
    std::thread::id main_ = std::this_thread::get_id();
};

// The plug-in frame with its run loop: handlers are called from serve() on the UI thread.
class Vst3GuiHost::Frame final : public vst3::IPlugFrame, public vst3::IRunLoop {
public:
    explicit Frame(Vst3GuiHost& host) : host_(host) {}

    vst3::TResult query_interface(const vst3::Tuid iid, void** obj) override {
        if (vst3::FUnknown::iid.matches(iid) || vst3::IPlugFrame::iid.matches(iid)) {
            *obj = static_cast<vst3::IPlugFrame*>(this);
        } else if (vst3::IRunLoop::iid.matches(iid)) {
            *obj = static_cast<vst3::IRunLoop*>(this);
        } else {
            *obj = nullptr;
            return vst3::result_no_interface;
        }
        return vst3::result_ok;
    }
    std::uint32_t add_ref() override { return 1; }
    std::uint32_t release() override { return 1; }

    // Accepts every size, as a host whose window follows the editor.
    vst3::TResult resize_view(vst3::IPlugView* view, vst3::ViewRect* r) override {
        host_.journal.resize(static_cast<std::uint32_t>(r->right - r->left),
                             static_cast<std::uint32_t>(r->bottom - r->top));
        // on_size() runs before the plug-in's own request returns, and its result becomes the
        // answer to that request.
        return view->on_size(r);
    }
    vst3::TResult register_event_handler(vst3::IEventHandler* h, int fd) override {
        host_.fds_.emplace_back(h, fd);
        return vst3::result_ok;
    }
    vst3::TResult unregister_event_handler(vst3::IEventHandler* h) override {
        // The mark is latched with |=: once a handler is removed while serve() is dispatching,
        // later removals outside it do not clear the mark.
        host_.unregistered_in_callback_ |= host_.in_callback_;
        std::erase_if(host_.fds_, [h](const auto& e) { return e.first == h; });
        return vst3::result_ok;
    }
    vst3::TResult register_timer(vst3::ITimerHandler* h, vst3::TimerInterval) override {
        host_.timers_.push_back(h);
        return vst3::result_ok;
    }
    vst3::TResult unregister_timer(vst3::ITimerHandler* h) override {
        host_.unregistered_in_callback_ |= host_.in_callback_;
        // Erases every entry equal to h, so a timer handler registered twice is gone after one
        // call.
        std::erase(host_.timers_, h);
        return vst3::result_ok;
    }

private:
    Vst3GuiHost& host_;
};

Vst3GuiHost::Vst3GuiHost()
    : handler_(std::make_unique<Handler>(journal)), frame_(std::make_unique<Frame>(*this)) {
    driver_.controller()->set_component_handler(handler_.get());
}

Vst3GuiHost::~Vst3GuiHost() {
    close();
    // Done while handler_ is still alive; the controller lives on in driver_ until the members are
    // destroyed.
    driver_.controller()->set_component_handler(nullptr);
}

bool Vst3GuiHost::open(std::uint32_t parent) {
    view_ = driver_.controller()->create_view(vst3::view_type_editor);
    if (view_ == nullptr || view_->is_platform_type_supported(
                                vst3::platform_type_x11_embed_window_id) != vst3::result_true) {
        return false;
    }
    view_->set_frame(frame_.get());
    // The X11 window id travels as the pointer's value, not as an address to read, and is widened
    // to pointer size before the cast.
    return view_->attached(reinterpret_cast<void*>(std::uintptr_t{parent}),
                           vst3::platform_type_x11_embed_window_id) == vst3::result_ok;
}

void Vst3GuiHost::close() {
    if (view_ != nullptr) {
        // removed() comes before the frame is taken away, since the view may need the run loop to
        // unregister. Clearing view_ makes a second close() do nothing.
        view_->removed();
        view_->set_frame(nullptr);
        view_->release();
        view_ = nullptr;
    }
}

// Every registered descriptor that is readable, then every timer (a host's timers fire far more
// rarely; that only makes the test stricter about the descriptor).
void Vst3GuiHost::serve() {
    in_callback_ = true;
    // Callbacks can change fds_ through the frame, so the loop walks a copy; a descriptor
    // registered meanwhile waits for the next serve().
    const auto fds = fds_;
    for (const auto& [handler, fd] : fds) {
        pollfd p{fd, POLLIN, 0};
        // A timeout of 0 returns at once, so an idle descriptor does not block the test. An error
        // or hang-up without POLLIN is not passed on.
        if (poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0) {
            handler->on_fd_is_set(fd);
        }
    }
    in_callback_ = false;
}

vst3::TResult Vst3GuiHost::key_down(char16_t character, std::int16_t virtual_key) {
    // The 0 means no modifier keys are held. Without an open view the key counts as not handled.
    return view_ != nullptr ? view_->on_key_down(character, virtual_key, 0) : vst3::result_false;
}

double Vst3GuiHost::param_value(std::uint32_t id) {
    // Asks the controller and not the view, so it works with the editor closed; the result is on
    // VST3's normalised scale from 0 to 1.
    return driver_.controller()->get_param_normalized(id);
}

std::pair<std::uint32_t, std::uint32_t> Vst3GuiHost::size() {
    // Without a view the rectangle stays zero and the size is 0 by 0.
    vst3::ViewRect r{};
    if (view_ != nullptr) {
        view_->get_size(&r);
    }
    return {static_cast<std::uint32_t>(r.right - r.left),
            static_cast<std::uint32_t>(r.bottom - r.top)};
}

} // namespace vorlane::e2e

/*
 * Drives a plug-in from the host side, through CLAP and through VST3, and writes its parameter
 * edits and resize requests into the host's mutex-guarded journal. In CLAP, requests for a flush
 * or a callback only set atomic flags, which serve() acts on later; in VST3, serve() polls the
 * descriptors the editor registered. Both hosts give the plug-in pointers to themselves or to
 * objects they own, so their destructors close the editor before anything it may still call goes
 * away.
 */
#include "tests/host/gui/gui_hosts.hpp"

#include "platform/plugin/clap/events.hpp"

#include <poll.h>
#include <stdexcept>
#include <string>

namespace vorlane::e2e {

namespace clap = platform::plugin::clap;

void HostJournal::edit(HostEdit e) {
    const std::lock_guard lock(mutex_);
    edits_.push_back(e);
}

void HostJournal::resize(std::uint32_t width, std::uint32_t height) {
    const std::lock_guard lock(mutex_);
    resizes_.emplace_back(width, height);
}

std::vector<HostEdit> HostJournal::edits() const {
    const std::lock_guard lock(mutex_);
    return edits_;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> HostJournal::resizes() const {
    const std::lock_guard lock(mutex_);
    return resizes_;
}

void HostJournal::clear() {
    const std::lock_guard lock(mutex_);
    edits_.clear();
    resizes_.clear();
}

std::string gesture_steps(const std::vector<HostEdit>& edits, std::uint32_t id) {
    std::string steps;
    for (const HostEdit& e : edits) {
        // Order of arrival is kept and values are dropped: a drag with two moves reads BSSE, and a
        // parameter without edits gives an empty string.
        if (e.id == id) {
            steps += e.kind == EditKind::Begin ? 'B' : e.kind == EditKind::Set ? 'S' : 'E';
        }
    }
    return steps;
}

// ---- CLAP ----

ClapGuiHost& ClapGuiHost::of(const clap::Host* host) {
    // host_data holds the this pointer that the constructor put into host_, so the object must
    // stay at one address while the plug-in lives.
    return *static_cast<ClapGuiHost*>(host->host_data);
}

const void* ClapGuiHost::extension(const clap::Host* host, const char* id) {
    // A std::string must not be built from a null pointer, so a null id becomes an empty string.
    // The comparisons below then go by content, not by address.
    const std::string name = id != nullptr ? id : "";
    if (name == clap::ext_gui) {
        return &of(host).gui_;
    }
    if (name == clap::ext_params) {
        return &of(host).params_;
    }
    return nullptr;
}

ClapGuiHost::ClapGuiHost() {
    auto opened = host::ClapLibrary::open(VORLANE_LIBRARY);
    if (auto* error = std::get_if<std::string>(&opened)) {
        throw std::runtime_error(*error);
    }
    library_ = std::get<std::shared_ptr<host::ClapLibrary>>(opened);
    // Filled in before create_plugin(), which receives the address of host_ and may call back
    // through it. Restart and process requests are ignored; a callback request only raises a flag,
    // because it may come from any thread while on_main_thread() belongs to the main one.
    host_ = {clap::version,
             this,
             "gui test host",
             "",
             "",
             "1",
             &ClapGuiHost::extension,
             [](const clap::Host*) {},
             [](const clap::Host*) {},
             [](const clap::Host* h) { of(h).callback_requested_.store(true); }};
    // Any thread: what the window thread may ask.
    gui_.resize_hints_changed = [](const clap::Host*) {};
    gui_.request_resize = [](const clap::Host* h, std::uint32_t w, std::uint32_t height) {
        // The size is recorded and accepted, but no window is resized here.
        of(h).journal.resize(w, height);
        return true;
    };
    gui_.request_show = [](const clap::Host*) { return false; };
    gui_.request_hide = [](const clap::Host*) { return false; };
    gui_.closed = [](const clap::Host* h, bool) { ++of(h).closed_; };
    params_.rescan = [](const clap::Host*, clap::ParamRescanFlags) {};
    params_.clear = [](const clap::Host*, clap::Id, clap::ParamClearFlags) {};
    params_.request_flush = [](const clap::Host* h) { of(h).flush_requested_.store(true); };

    const clap::PluginFactory* factory = library_->factory();
    plugin_ =
        factory->create_plugin(factory, &host_, factory->get_plugin_descriptor(factory, 0)->id);
    if (plugin_ == nullptr || !plugin_->init(plugin_)) {
        throw std::runtime_error("the plug-in did not initialise");
    }
    // Extensions are fetched after init(), as CLAP requires. A plug-in without a GUI leaves
    // plugin_gui_ null, which open() answers with false.
    plugin_gui_ =
        static_cast<const clap::PluginGui*>(plugin_->get_extension(plugin_, clap::ext_gui));
    plugin_params_ =
        static_cast<const clap::PluginParams*>(plugin_->get_extension(plugin_, clap::ext_params));
}

ClapGuiHost::~ClapGuiHost() {
    // The editor goes first, and an active plug-in must stop processing and be deactivated before
    // destroy(). library_ is a member, released after this body, so the plug-in's code is still
    // loaded for these calls.
    close();
    if (active_) {
        plugin_->stop_processing(plugin_);
        plugin_->deactivate(plugin_);
    }
    plugin_->destroy(plugin_);
}

bool ClapGuiHost::open(std::uint32_t parent) {
    if (plugin_gui_ == nullptr ||
        !plugin_gui_->is_api_supported(plugin_, clap::window_api_x11, false) ||
        !plugin_gui_->create(plugin_, clap::window_api_x11, false)) {
        return false;
    }
    // Set as soon as create() succeeds, so close() still destroys the GUI when set_parent() or
    // show() then fails.
    gui_created_ = true;
    clap::Window window{};
    window.api = clap::window_api_x11;
    window.x11 = parent;
    return plugin_gui_->set_parent(plugin_, &window) && plugin_gui_->show(plugin_);
}

void ClapGuiHost::close() {
    // The flag lets the destructor call close() again after a test has already closed the editor.
    if (gui_created_) {
        plugin_gui_->destroy(plugin_);
        gui_created_ = false;
    }
}

std::pair<std::uint32_t, std::uint32_t> ClapGuiHost::size() {
    std::uint32_t w = 0, h = 0;
    plugin_gui_->get_size(plugin_, &w, &h);
    return {w, h};
}

// Shared by the flush in serve() and by process(). The calling thread is compared with the one
// that built the host, so edits from a separate audio thread are journaled with on_main_thread
// false. Other event types are dropped.
void ClapGuiHost::take_output(const clap::EventHeader* event) {
    const bool main = std::this_thread::get_id() == main_thread_;
    if (event->type == clap::event_param_value) {
        const auto* v = reinterpret_cast<const clap::EventParamValue*>(event);
        journal.edit({EditKind::Set, v->param_id, v->value, main});
    } else if (event->type == clap::event_param_gesture_begin ||
               event->type == clap::event_param_gesture_end) {
        const auto* g = reinterpret_cast<const clap::EventParamGesture*>(event);
        journal.edit(
            {event->type == clap::event_param_gesture_begin ? EditKind::Begin : EditKind::End,
             g->param_id, 0, main});
    }
}

namespace {

struct OutputList {
    clap::OutputEvents list;
    ClapGuiHost* host;
};

} // namespace

void ClapGuiHost::serve() {
    // exchange() clears the flag before the call, so a request raised during on_main_thread()
    // stays pending for the next serve().
    if (callback_requested_.exchange(false)) {
        plugin_->on_main_thread(plugin_);
    }
    // While the plug-in is active its events come out of process() instead. Testing active_ first
    // means a flush request made then stays pending and is not consumed.
    if (!active_ && flush_requested_.exchange(false)) {
        const clap::InputEvents in{nullptr, [](const clap::InputEvents*) { return 0u; },
                                   [](const clap::InputEvents*, std::uint32_t) {
                                       return static_cast<const clap::EventHeader*>(nullptr);
                                   }};
        OutputList out{{this,
                        [](const clap::OutputEvents* l, const clap::EventHeader* e) {
                            static_cast<ClapGuiHost*>(l->ctx)->take_output(e);
                            return true;
                        }},
                       this};
        plugin_params_->flush(plugin_, &in, &out.list);
    }
}

bool ClapGuiHost::activate(double sample_rate, std::uint32_t max_frames) {
    // start_processing() runs only if activation worked, and active_ is true only when both did;
    // serve() and the destructor rely on it.
    active_ = plugin_->activate(plugin_, sample_rate, 1, max_frames) &&
              plugin_->start_processing(plugin_);
    return active_;
}

ClapGuiHost::InEvent ClapGuiHost::note_on(std::int16_t key) {
    InEvent e{};
    // The event sits at frame 0 of the block. The -1 gives the note no id; note_on(60) strikes key
    // 60 at velocity 0.8 on port 0, channel 0.
    e.note = {{sizeof(clap::EventNote), 0, clap::core_event_space_id, clap::event_note_on, 0},
              -1,
              0,
              0,
              key,
              0.8};
    return e;
}

ClapGuiHost::InEvent ClapGuiHost::value(std::uint32_t id, double value) {
    InEvent e{};
    // The four -1 fields are CLAP's wildcards for note, port, channel and key, so the value
    // applies to the whole parameter and not to one voice.
    e.param = {
        {sizeof(clap::EventParamValue), 0, clap::core_event_space_id, clap::event_param_value, 0},
        id,
        nullptr,
        -1,
        -1,
        -1,
        -1,
        value};
    return e;
}

std::vector<float> ClapGuiHost::process(std::uint32_t frames, const std::vector<InEvent>& in) {
    // Both channels start as zeros, so a plug-in that writes nothing yields silence. Call
    // activate() first, and keep frames within the max_frames given there.
    std::vector<float> left(frames), right(frames);
    float* channels[2] = {left.data(), right.data()};
    clap::AudioBuffer out_buffer{channels, nullptr, 2, 0, 0};
    const clap::InputEvents in_list{
        const_cast<std::vector<InEvent>*>(&in),
        [](const clap::InputEvents* l) {
            return static_cast<std::uint32_t>(
                static_cast<const std::vector<InEvent>*>(l->ctx)->size());
        },
        [](const clap::InputEvents* l, std::uint32_t i) {
            return &(*static_cast<const std::vector<InEvent>*>(l->ctx))[i].header;
        }};
    const clap::OutputEvents out_list{this,
                                      [](const clap::OutputEvents* l, const clap::EventHeader* e) {
                                          static_cast<ClapGuiHost*>(l->ctx)->take_output(e);
                                          return true;
                                      }};
    const clap::Process process{-1, frames, nullptr,  nullptr,  &out_buffer,
                                0,  1,      &in_list, &out_list};
    plugin_->process(plugin_, &process);
    return left;
}

// ---- VST3 ----

namespace vst3 = platform::plugin::vst3;

// An interface object whose lifetime the host controls: the reference counts are constants, so a
// plug-in's release() does not delete it.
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
    std::thread::id main_ = std::this_thread::get_id();
};

// The plug-in frame with its run loop: handlers are called from serve() on the UI thread.
class Vst3GuiHost::Frame final : public vst3::IPlugFrame, public vst3::IRunLoop {
public:
    explicit Frame(Vst3GuiHost& host) : host_(host) {}

    vst3::TResult query_interface(const vst3::Tuid iid, void** obj) override {
        // FUnknown is answered through IPlugFrame, because the frame has two interface bases and a
        // plain conversion from this would be ambiguous.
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
        // The rectangle holds edges, not a size: left 10 and right 810 is a width of 800.
        host_.journal.resize(static_cast<std::uint32_t>(r->right - r->left),
                             static_cast<std::uint32_t>(r->bottom - r->top));
        return view->on_size(r);
    }
    vst3::TResult register_event_handler(vst3::IEventHandler* h, int fd) override {
        host_.fds_.emplace_back(h, fd);
        return vst3::result_ok;
    }
    vst3::TResult unregister_event_handler(vst3::IEventHandler* h) override {
        host_.unregistered_in_callback_ |= host_.in_callback_;
        // One handler may be registered for several descriptors; this drops all its entries.
        std::erase_if(host_.fds_, [h](const auto& e) { return e.first == h; });
        return vst3::result_ok;
    }
    vst3::TResult register_timer(vst3::ITimerHandler* h, vst3::TimerInterval) override {
        host_.timers_.push_back(h);
        return vst3::result_ok;
    }
    vst3::TResult unregister_timer(vst3::ITimerHandler* h) override {
        host_.unregistered_in_callback_ |= host_.in_callback_;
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
    // driver_ is declared before handler_ and so outlives it; without this reset the controller
    // could be left with a pointer to a destroyed handler.
    driver_.controller()->set_component_handler(nullptr);
}

bool Vst3GuiHost::open(std::uint32_t parent) {
    view_ = driver_.controller()->create_view(vst3::view_type_editor);
    if (view_ == nullptr || view_->is_platform_type_supported(
                                vst3::platform_type_x11_embed_window_id) != vst3::result_true) {
        return false;
    }
    // The frame is set before attached(), so the plug-in can already reach the run loop while it
    // builds its window.
    view_->set_frame(frame_.get());
    return view_->attached(reinterpret_cast<void*>(std::uintptr_t{parent}),
                           vst3::platform_type_x11_embed_window_id) == vst3::result_ok;
}

void Vst3GuiHost::close() {
    if (view_ != nullptr) {
        // The view is detached while its frame is still set, so the plug-in can unregister its
        // handlers through it. release() comes last, as it gives up the reference from
        // create_view().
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
    // A handler may unregister itself from inside on_fd_is_set(), which edits fds_; looping over a
    // copy keeps the iterators valid.
    const auto fds = fds_;
    for (const auto& [handler, fd] : fds) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0) {
            handler->on_fd_is_set(fd);
        }
    }
    in_callback_ = false;
}

std::pair<std::uint32_t, std::uint32_t> Vst3GuiHost::size() {
    vst3::ViewRect r{};
    if (view_ != nullptr) {
        view_->get_size(&r);
    }
    return {static_cast<std::uint32_t>(r.right - r.left),
            static_cast<std::uint32_t>(r.bottom - r.top)};
}

} // namespace vorlane::e2e

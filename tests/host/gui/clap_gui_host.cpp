/*
 * Loads a CLAP plug-in library and plays the host for its first plug-in, so a test can open the
 * editor, feed it events and read what comes back. The constructor builds the callback tables,
 * then creates and initialises the plug-in against them. Calls from the plug-in recover the object
 * from host_data; its callback and flush requests only set flags, which serve() acts on later.
 * Parameter edits leave the plug-in as output events, from a flush in serve() or a block in
 * process(), and both end in take_output(), which writes the journal.
 */
#include "tests/host/gui/clap_gui_host.hpp"

#include "platform/plugin/clap/events.hpp"
#include "tests/support/clap_event_makers.hpp"
#include "tests/support/result_assertions.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

namespace vorlane::e2e {

namespace clap = platform::plugin::clap;

ClapGuiHost& ClapGuiHost::of(const clap::Host* host) {
    return *static_cast<ClapGuiHost*>(host->host_data);
}

const void* ClapGuiHost::extension(const clap::Host* host, const char* id) {
    // A std::string may not be built from a null pointer, so a null id is replaced first. The text
    // is compared because the library's own copy of an id has another address.
    const std::string name = id != nullptr ? id : "";
    if (name == clap::ext_gui) {
        return &of(host).gui_;
    }
    if (name == clap::ext_params) {
        return &of(host).params_;
    }
    return nullptr;
}

ClapGuiHost::ClapGuiHost(const char* library) {
    auto opened = host::ClapLibrary::open(library);
    if (const auto error = testing::error_of(opened)) {
        throw std::runtime_error(*error);
    }
    library_ = opened.value();
    // The plug-in is given this table's address and may call back while it is being created, so
    // host_, gui_ and params_ are all filled before create_plugin.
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
        // Accepts every size and only journals it; no window is resized here.
        of(h).journal.resize(w, height);
        return true;
    };
    gui_.request_show = [](const clap::Host*) { return false; };
    gui_.request_hide = [](const clap::Host*) { return false; };
    gui_.closed = [](const clap::Host* h, bool was_destroyed) {
        // Stored before the count rises, so a thread that sees closed_calls() reach 1 also sees
        // how the window ended.
        of(h).closed_destroyed_ = was_destroyed;
        ++of(h).closed_;
    };
    params_.rescan = [](const clap::Host*, clap::ParamRescanFlags) {};
    params_.clear = [](const clap::Host*, clap::Id, clap::ParamClearFlags) {};
    params_.request_flush = [](const clap::Host* h) { of(h).flush_requested_.store(true); };

    const clap::PluginFactory* factory = library_->factory();
    plugin_ =
        factory->create_plugin(factory, &host_, factory->get_plugin_descriptor(factory, 0)->id);
    // CLAP allows get_extension only after init has succeeded, so both lookups wait for this
    // check.
    if (plugin_ == nullptr || !plugin_->init(plugin_)) {
        throw std::runtime_error("the plug-in did not initialise");
    }
    plugin_gui_ =
        static_cast<const clap::PluginGui*>(plugin_->get_extension(plugin_, clap::ext_gui));
    plugin_params_ =
        static_cast<const clap::PluginParams*>(plugin_->get_extension(plugin_, clap::ext_params));
}

ClapGuiHost::~ClapGuiHost() {
    // The gui goes first, then processing stops, then the plug-in is deactivated: CLAP wants it
    // inactive before destroy.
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
    // Set as soon as create succeeds, so close() still destroys the gui when set_parent or show
    // fails.
    gui_created_ = true;
    clap::Window window{};
    window.api = clap::window_api_x11;
    window.x11 = parent;
    return plugin_gui_->set_parent(plugin_, &window) && plugin_gui_->show(plugin_);
}

void ClapGuiHost::close() {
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

double ClapGuiHost::param_value(std::uint32_t id) {
    double value = 0;
    // NaN equals nothing, itself included, so a failed read cannot pass an equality check.
    return plugin_params_->get_value(plugin_, id, &value) ? value : std::nan("");
}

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
    // The exchange clears the flag before the call, so a request made during on_main_thread
    // survives to the next serve(). A flush requested there is picked up just below.
    if (callback_requested_.exchange(false)) {
        plugin_->on_main_thread(plugin_);
    }
    // While active, the test short-circuits and leaves the request pending; output events then
    // travel through process().
    if (!active_ && flush_requested_.exchange(false)) {
        const clap::InputEvents in{nullptr, [](const clap::InputEvents*) { return 0u; },
                                   [](const clap::InputEvents*, std::uint32_t) {
                                       // The cast gives the lambda a pointer return type; a bare
                                       // nullptr would deduce std::nullptr_t and not fit the
                                       // callback.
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
    active_ = plugin_->activate(plugin_, sample_rate, 1, max_frames) &&
              plugin_->start_processing(plugin_);
    return active_;
}

ClapGuiHost::InEvent ClapGuiHost::note_on(std::int16_t key) {
    InEvent e{};
    e.note = testing::clap_note_event(clap::event_note_on, 0, key, 0.8, 0);
    return e;
}

ClapGuiHost::InEvent ClapGuiHost::value(std::uint32_t id, double value, std::uint32_t time) {
    InEvent e{};
    e.param = testing::clap_param_value_event(time, id, value);
    return e;
}

std::vector<float> ClapGuiHost::process(std::uint32_t frames, const std::vector<InEvent>& in) {
    std::vector<float> left(frames), right(frames);
    float* channels[2] = {left.data(), right.data()};
    clap::AudioBuffer out_buffer{channels, nullptr, 2, 0, 0};
    // The list borrows the caller's vector for this call. CLAP expects events in ascending time
    // order and nothing sorts them here, so values at times 0 and 32 must be passed in that order.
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

} // namespace vorlane::e2e

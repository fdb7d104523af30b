// The gui extension of ClapPlugin: the editor as an embedded X11 child window. Every call is the
// host's main thread; the window runs on its own thread and reaches the host only through the
// thread-safe requests (flush, resize, callback).

#include "platform/plugin/clap_gui.hpp"

#include "platform/plugin/boundary_guard.hpp"
#include "platform/plugin/clap_plugin.hpp"

#include <cstring>

namespace platform::plugin {

namespace {

ClapPlugin& self(const clap::Plugin* plugin) {
    return ClapPlugin::of(plugin);
}

bool is_x11(const char* api) {
    return api != nullptr && std::strcmp(api, clap::window_api_x11) == 0;
}

} // namespace

const clap::PluginGui clap_gui_extension{
    [](const clap::Plugin*, const char* api, bool is_floating) noexcept {
        // Only an embedded X11 window is offered; gui_create applies the same test.
        return is_x11(api) && !is_floating;
    },
    [](const clap::Plugin*, const char** api, bool* is_floating) noexcept {
        // Both results are required, so nothing is written when either pointer is null.
        if (api == nullptr || is_floating == nullptr) {
            return false;
        }
        *api = clap::window_api_x11;
        *is_floating = false;
        return true;
    },
    [](const clap::Plugin* p, const char* api, bool is_floating) noexcept {
        return guarded("gui.create", false, [&] { return self(p).gui_create(api, is_floating); });
    },
    [](const clap::Plugin* p) noexcept { guarded("gui.destroy", [&] { self(p).gui_destroy(); }); },
    [](const clap::Plugin* p, double scale) noexcept {
        return guarded("gui.set_scale", false, [&] { return self(p).gui_set_scale(scale); });
    },
    [](const clap::Plugin* p, std::uint32_t* width, std::uint32_t* height) noexcept {
        return guarded("gui.get_size", false, [&] {
            // The pointers are tested before they are turned into references; the order of the
            // operands matters.
            return width != nullptr && height != nullptr && self(p).gui_get_size(*width, *height);
        });
    },
    [](const clap::Plugin*) noexcept { return true; },
    [](const clap::Plugin*, clap::GuiResizeHints* hints) noexcept {
        // The hints allow resizing in both directions with no fixed aspect ratio, so the two ratio
        // numbers stay zero.
        if (hints == nullptr) {
            return false;
        }
        *hints = {true, true, false, 0, 0};
        return true;
    },
    [](const clap::Plugin* p, std::uint32_t* width, std::uint32_t* height) noexcept {
        return guarded("gui.adjust_size", false, [&] {
            return width != nullptr && height != nullptr &&
                   self(p).gui_adjust_size(*width, *height);
        });
    },
    [](const clap::Plugin* p, std::uint32_t width, std::uint32_t height) noexcept {
        return guarded("gui.set_size", false, [&] { return self(p).gui_set_size(width, height); });
    },
    [](const clap::Plugin* p, const clap::Window* window) noexcept {
        return guarded("gui.set_parent", false,
                       [&] { return window != nullptr && self(p).gui_set_parent(*window); });
    },
    // An embedded window has no transient parent, and its title is the host's.
    [](const clap::Plugin*, const clap::Window*) noexcept { return false; },
    [](const clap::Plugin*, const char*) noexcept {},
    [](const clap::Plugin* p) noexcept {
        return guarded("gui.show", false, [&] { return self(p).gui_show(); });
    },
    [](const clap::Plugin* p) noexcept {
        return guarded("gui.hide", false, [&] { return self(p).gui_hide(); });
    },
};

// Creation opens no window yet: it only marks the gui as in use, and gui_set_parent opens the
// window once the parent is known. A second create before gui_destroy is refused.
bool ClapPlugin::gui_create(const char* api, bool is_floating) {
    if (!editor_ || gui_created_ || !is_x11(api) || is_floating) {
        return false;
    }
    gui_created_ = true;
    return true;
}

// Whatever the window's close step queued (every open gesture's End) leaves at the next flush.
void ClapPlugin::gui_destroy() {
    if (!gui_created_) {
        return;
    }
    // Cleared before the close, so the other gui calls are refused from here on, even if closing
    // fails.
    gui_created_ = false;
    editor_->close();
    // Requested after the close, when the last edits are already queued for send_edits to collect.
    host_.request_flush();
}

bool ClapPlugin::gui_set_scale(double scale) {
    return gui_created_ && editor_->set_host_scale(scale);
}

bool ClapPlugin::gui_get_size(std::uint32_t& width, std::uint32_t& height) const {
    if (!gui_created_) {
        return false;
    }
    const gui::x11::PhysicalSize size = editor_->size();
    width = size.width;
    height = size.height;
    return true;
}

bool ClapPlugin::gui_adjust_size(std::uint32_t& width, std::uint32_t& height) const {
    if (!gui_created_) {
        return false;
    }
    // The same references carry the host's proposal in and the editor's answer out; on failure
    // they keep the proposal.
    const gui::x11::PhysicalSize size = editor_->adjust(width, height);
    width = size.width;
    height = size.height;
    return true;
}

bool ClapPlugin::gui_set_size(std::uint32_t width, std::uint32_t height) {
    return gui_created_ && editor_->set_size(width, height);
}

bool ClapPlugin::gui_set_parent(const clap::Window& window) {
    // X11 window ids are 32-bit, while the CLAP field can be wider. The upper bound keeps the cast
    // below lossless: 0x100000001 would otherwise turn into window 1. Zero names no window.
    if (!gui_created_ || !is_x11(window.api) || window.x11 == 0 || window.x11 > UINT32_MAX) {
        return false;
    }
    // The callbacks capture this, so the window must be closed before the plug-in goes away.
    gui::x11::EmbeddedWindow::HostLink link;
    // Window thread: CLAP makes both requests thread-safe; closed is for the main thread.
    link.request_resize = [this](std::uint32_t w, std::uint32_t h) {
        // The host's answer goes back to the window; it is false when the host has no gui
        // extension.
        return host_.request_resize(w, h);
    };
    // Edits also leave with a process call, but a host that is not processing needs this request
    // to come and fetch them.
    link.edits_pending = [this] { host_.request_flush(); };
    link.connection_lost = [this] {
        // The flag is stored before the callback is requested, so on_main_thread finds it set. The
        // host's closed function belongs to the main thread and cannot be called from here.
        gui_lost_.store(true);
        host_.request_callback();
    };
    return editor_->open(static_cast<std::uint32_t>(window.x11), std::move(link));
}

bool ClapPlugin::gui_show() {
    // After gui_create alone there is no window to show; gui_set_parent must have succeeded first.
    if (!gui_created_ || !editor_->is_open()) {
        return false;
    }
    editor_->show();
    return true;
}

bool ClapPlugin::gui_hide() {
    if (!gui_created_ || !editor_->is_open()) {
        return false;
    }
    editor_->hide();
    // Edits still queued when the window disappears reach the host even if no process call is
    // running.
    host_.request_flush();
    return true;
}

} // namespace platform::plugin

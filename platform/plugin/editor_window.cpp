/*
 * Holds an editor and the one window that embeds it in a host's window. Scale and size may arrive
 * before open: they are kept in host_scale_ and requested_ and handed over when the window is
 * made, while later ones go to the window directly. close drops the window but keeps the editor,
 * its context and the scale, so open can follow again.
 */
#include "platform/plugin/editor_window.hpp"

#include "platform/gui/core/report.hpp"
#include "platform/plugin/logger.hpp"

#include <algorithm>
#include <string>

namespace platform::plugin {

namespace x11 = gui::x11;

namespace {

void log_line(std::string_view line) {
    log(LogLevel::Warn, "platform::plugin::editor", line);
}

void log_toolkit_line(std::string_view line) {
    log(LogLevel::Warn, "platform::gui", line);
}

} // namespace

EditorWindow::EditorWindow(std::unique_ptr<Editor> editor, const ParamList& params, EditorApi api)
    : editor_(std::move(editor)), context_(std::make_shared<EditorParamContext>(params, api)) {
    gui::set_report_line(log_toolkit_line); // before any window: the toolkit's lines join our log
}

EditorWindow::~EditorWindow() {
    close();
}

bool EditorWindow::set_host_scale(double scale) {
    const auto sane = x11::sane_host_scale(scale);
    if (!sane) {
        log_line("host scale " + std::to_string(scale) + " refused; the previous one stays");
        return false;
    }
    // Kept even when a window is open, so that a window opened later starts with the same scale.
    host_scale_ = *sane;
    if (window_) {
        window_->set_host_scale(*sane);
    }
    return true;
}

double EditorWindow::total_scale() const {
    // A zoom that sane_zoom refuses counts as 1. An accepted zoom of 1.5 at host scale 2 gives 3.
    const auto zoom = x11::sane_zoom(static_cast<float>(editor_->geometry().zoom));
    return static_cast<double>(zoom.value_or(1.0f)) * host_scale_;
}

x11::PhysicalSize EditorWindow::size() const {
    if (window_) {
        return window_->size();
    }
    // Without a window, a size the host has asked for wins over the editor's own geometry; width 0
    // means none is pending.
    if (requested_.width != 0) {
        return requested_;
    }
    const EditorGeometry g = editor_->geometry();
    return x11::physical_size({static_cast<float>(g.width), static_cast<float>(g.height)},
                              total_scale());
}

// Limits each side on its own, without keeping the aspect ratio. The minimum grows with the total
// scale, and std::clamp needs it to stay within max_physical_side.
x11::PhysicalSize EditorWindow::adjust(std::uint32_t width, std::uint32_t height) const {
    const x11::PhysicalSize least = x11::physical_size(
        {static_cast<float>(kMinEditorWidth), static_cast<float>(kMinEditorHeight)}, total_scale());
    return {std::clamp(width, least.width, x11::max_physical_side),
            std::clamp(height, least.height, x11::max_physical_side)};
}

bool EditorWindow::set_size(std::uint32_t width, std::uint32_t height) {
    const auto sane = x11::sane_host_size(width, height);
    if (!sane) {
        log_line("host size " + std::to_string(width) + "x" + std::to_string(height) +
                 " refused; the previous one stays");
        return false;
    }
    if (window_) {
        window_->set_physical_size(sane->width, sane->height);
    } else {
        requested_ = *sane;
    }
    return true;
}

bool EditorWindow::open(std::uint32_t parent, x11::EmbeddedWindow::HostLink link) {
    // A window that is already open moves to the new parent; no second one is created.
    if (window_) {
        return window_->reparent(parent);
    }
    std::unique_ptr<gui::AnyRuntime> runtime = editor_->open_window(context_);
    if (!runtime) {
        log_line("the instrument has no editor window");
        return false;
    }
    x11::EmbeddedWindow::Config config;
    config.host_scale = host_scale_;
    config.redraw_flag = editor_->redraw_flag();
    config.log = log_line;
    auto opened =
        x11::EmbeddedWindow::open(parent, std::move(runtime), std::move(config), std::move(link));
    if (!opened) {
        log_line("the editor window did not open: " + opened.error());
        return false;
    }
    window_ = std::move(opened.value());
    // The pending size can be applied only now that a window exists. Clearing it means that after
    // a close, size() falls back to the editor's geometry unless the host sets a new size.
    if (requested_.width != 0) {
        window_->set_physical_size(requested_.width, requested_.height);
        requested_ = {};
    }
    return true;
}

void EditorWindow::show() {
    if (window_) {
        window_->show();
    }
}

void EditorWindow::hide() {
    if (window_) {
        window_->hide();
    }
}

// Does nothing without a window, so the destructor may run after an explicit close.
void EditorWindow::close() {
    if (window_) {
        window_->close();
        window_.reset();
    }
}

bool EditorWindow::wants_keyboard() const {
    return window_ && window_->wants_keyboard();
}

// With no window the key is not forwarded and the answer is false.
bool EditorWindow::forward_key(const gui::keyboard::Event& event) {
    return window_ && window_->forward_key(event);
}

} // namespace platform::plugin

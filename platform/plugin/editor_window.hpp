#pragma once

#include "platform/gui/x11/embedded_window.hpp"
#include "platform/plugin/editor_param_context.hpp"
#include "platform/plugin/plugin.hpp"

#include <cstdint>
#include <memory>

namespace platform::plugin {

// The smallest logical size the editor lays out without overlapping its header.
inline constexpr double kMinEditorWidth = 900.0;
inline constexpr double kMinEditorHeight = 600.0;

// What both formats embed of an instrument's editor: the editor, the context its windows edit
// through (one per instance, so the queue toward the host keeps its order across openings) and
// at most one open window. Every method is for the host thread that drives the view (CLAP's main
// thread, VST3's UI thread).
class EditorWindow {
public:
    EditorWindow(std::unique_ptr<Editor> editor, const ParamList& params, EditorApi api);
    ~EditorWindow(); // close()
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // False, and the previous scale kept, for a value out of range.
    bool set_host_scale(double scale);
    double host_scale() const { return host_scale_; }
    // The window's physical size while open; else the editor's, at its zoom and the host scale.
    gui::x11::PhysicalSize size() const;
    // The nearest size the editor accepts: at least its minimum at the current scale, at most
    // the widest X request.
    gui::x11::PhysicalSize adjust(std::uint32_t width, std::uint32_t height) const;
    // False for a size that is not sane; kept for the next window while none is open.
    bool set_size(std::uint32_t width, std::uint32_t height);

    // Opens the window as a child of `parent`, or reparents an open one. False on any failure
    // (logged).
    bool open(std::uint32_t parent, gui::x11::EmbeddedWindow::HostLink link);
    bool is_open() const { return window_ != nullptr; }
    void show();
    void hide();
    // The window's close step and teardown; what it queued stays for the format to deliver.
    void close();

    bool wants_keyboard() const;
    bool forward_key(const gui::keyboard::Event& event);

    // Read by the one thread that talks to the host about edits.
    EditQueue& edits() { return context_->queue(); }

private:
    double total_scale() const;

    std::unique_ptr<Editor> editor_;
    std::shared_ptr<EditorParamContext> context_;
    std::unique_ptr<gui::x11::EmbeddedWindow> window_;
    double host_scale_ = 1.0;
    gui::x11::PhysicalSize requested_{}; // a host size given before the window opened
};

} // namespace platform::plugin

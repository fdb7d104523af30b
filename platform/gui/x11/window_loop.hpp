#pragma once

#include "platform/base/result.hpp"
#include "platform/gui/event/input_tracker.hpp"
#include "platform/gui/render/cairo_raster.hpp"
#include "platform/gui/runtime/any_runtime.hpp"
#include "platform/gui/x11/cursors.hpp"
#include "platform/gui/x11/embedded_window.hpp"
#include "platform/gui/x11/frame_pacing.hpp"
#include "platform/gui/x11/keymap.hpp"
#include "platform/gui/x11/presenter.hpp"
#include "platform/gui/x11/window_channel.hpp"

#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace platform::gui::x11 {

// Everything the window thread owns: the connection, the window, the runtime and the back
// buffer. Created, run and shut down on that thread only.
class WindowLoop {
public:
    WindowLoop(WindowChannel&, std::unique_ptr<AnyRuntime>, EmbeddedWindow::Config);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // Creates, embeds and maps the window; "" on success, else why not.
    base::Result<> open(uint32_t parent);
    // Until a close command or the connection's death.
    void run();
    // Releases, the program's close step, then the window and the connection go.
    void shutdown();

private:
    base::Result<> create_window(uint32_t parent);
    double scale() const { return zoom_ * host_scale_; }
    Point logical_point(int x, int y) const;
    bool alive() const { return window_ != 0 && !dead_ && !lost_; }

    void drain_events(bool readable, xcb_generic_event_t* first);
    void handle(const xcb_generic_event_t&);
    keyboard::Modifiers pointer_modifiers();
    void handle_key(const xcb_key_press_event_t&, bool press);
    void handle_client_message(const xcb_client_message_event_t&);
    void handle_commands();
    void after_input();
    void tick();

    void follow_wish();
    void follow_scale();
    void apply_geometry(PhysicalSize, bool configure);
    void redraw_now();
    // What a busy presenter held back, done once its put completed.
    void catch_up();
    // Paints the pass where it changed; the list it replaced is recorded into again.
    std::span<const PixelRect> paint(DisplayList);
    void present(std::span<const PixelRect>);

    bool reparent(uint32_t parent);
    void take_focus();
    void give_back_focus();
    void show();
    void hide();
    void ticks(bool on);

    WindowChannel& channel_;
    std::unique_ptr<AnyRuntime> runtime_;
    EmbeddedWindow::Config config_;
    ErrorLog errors_;
    InputTracker tracker_;
    FramePacing pacing_;

    xcb_connection_t* c_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_colormap_t colormap_ = 0;
    uint8_t depth_ = 24;
    xcb_atom_t xembed_ = 0;
    std::unique_ptr<Keymap> keymap_;
    std::unique_ptr<Presenter> presenter_;
    enum class Owed : uint8_t { Nothing, Tick, Redraw };
    Owed owed_ = Owed::Nothing;
    std::unique_ptr<Cursors> cursors_;
    std::unique_ptr<BackBuffer> back_;
    int timer_fd_ = -1;

    PhysicalSize size_;
    float zoom_ = 1;
    float wished_zoom_ = 1;
    double host_scale_ = 1;
    double sent_host_scale_ = 1;
    bool opened_ = false;
    bool shown_ = false;
    bool dead_ = false; // the host destroyed our window (its parent first)
    bool lost_ = false; // the X connection died
    bool closing_ = false;
    bool keyboard_wanted_ = false;
    bool focused_ = false; // the X focus is ours (not merely an ancestor's)
    bool focus_taken_ = false;
    xcb_window_t focus_before_ = 0;
    xcb_window_t embedder_ = 0; // set once an XEmbed embedder announced itself
    xcb_timestamp_t last_time_ = XCB_CURRENT_TIME;
};

} // namespace platform::gui::x11

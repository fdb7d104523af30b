#pragma once

#include "platform/base/result.hpp"
#include "platform/gui/runtime/any_runtime.hpp"
#include "platform/gui/x11/window_metrics.hpp"
#include "platform/gui/x11/x_errors.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace platform::gui::x11 {

class WindowChannel;

// A toolkit program running as a child window of a host's X11 window, on a thread of its own with
// an X connection of its own. Every method is for the host thread; none of them waits for the
// window thread except open (at most 2 s) and close (at most 1 s, and 1 s more while the thread
// is inside a call to the host).
class EmbeddedWindow {
public:
    // Called on the window thread, never after close (or a failed open) returned.
    struct HostLink {
        // Asks the host for a new physical size; true when it agreed (the window then resizes).
        std::function<bool(uint32_t width, uint32_t height)> request_resize;
        // After a batch of events or the close step that may have produced edits.
        std::function<void()> edits_pending;
        // The X connection died; the window is gone for good.
        std::function<void()> connection_lost;
    };
    struct Config {
        double host_scale = 1;
        bool force_put_image = false; // present without MIT-SHM even when the server has it
        std::shared_ptr<std::atomic<bool>> redraw_flag; // raised when shared inputs may have moved
        Log log; // any thread; the toolkit's report line when empty
        std::chrono::nanoseconds frame_period = std::chrono::nanoseconds(16'666'667);
    };

    // Returns once the window exists, is mapped and the server has seen it, or why there is
    // none. The runtime is handed to the window thread, which owns it from here on.
    static base::Result<std::unique_ptr<EmbeddedWindow>>
    open(uint32_t parent, std::unique_ptr<AnyRuntime>, Config, HostLink);
    ~EmbeddedWindow(); // close()
    EmbeddedWindow(const EmbeddedWindow&) = delete;
    EmbeddedWindow& operator=(const EmbeddedWindow&) = delete;

    // Moves the window into another parent; waits (at most 2 s) until the server has done it.
    bool reparent(uint32_t parent);

    void show();
    // Lets go of everything held (the program sees the releases), then unmaps and stops ticking.
    void hide();
    // Releases, the program's close step, then the window goes; the thread is joined, or after
    // 1 s left to finish on its own (logged).
    void close();

    // A value out of range is refused with one log line; the previous one stays.
    void set_host_scale(double scale);
    void set_physical_size(uint32_t width, uint32_t height);
    PhysicalSize size() const; // the last known physical size

    bool wants_keyboard() const;
    // Keys a host forwards itself; taken (true) only while the program wants the keyboard.
    bool forward_key(const keyboard::Event&);

private:
    EmbeddedWindow(std::shared_ptr<WindowChannel>, std::thread);

    std::shared_ptr<WindowChannel> channel_;
    std::thread thread_;
};

} // namespace platform::gui::x11

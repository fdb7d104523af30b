#pragma once

#include "platform/gui/render/damage.hpp"
#include "platform/gui/x11/x_errors.hpp"

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>
#include <xcb/xcb.h>

namespace platform::gui::x11 {

// Puts rectangles of the back buffer (32-bpp rows as the server's ZPixmap keeps them) on the
// window: through an MIT-SHM segment when the server attaches one, else with put_image in bands
// no larger than the server's request limit. With a segment the back buffer lives in it, so a put
// copies nothing; one put is in flight at a time, and until its completion the server reads the
// segment, so nothing may draw in it (busy()). What is asked meanwhile waits for the completion.
class Presenter {
public:
    Presenter(xcb_connection_t*, xcb_window_t, uint8_t depth, bool allow_shm, ErrorLog&);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    void resize(int width, int height);
    // The segment's rows (width * 4 bytes each) for the back buffer to live in; null without
    // SHM. A resize replaces it.
    unsigned char* frame() const { return shm_memory_; }
    bool busy() const { return in_flight_; }
    // `rows` are the back buffer's: with SHM, frame() itself.
    void put(const unsigned char* rows, int stride, std::span<const PixelRect>);
    // True when the event was our completion; pending rectangles then go out.
    bool handle(const xcb_generic_event_t&);
    // A completion lost with a destroyed window must not stall presentation for good.
    void expire(std::chrono::steady_clock::time_point now);

private:
    bool attach();
    void detach();
    void put_shm(std::span<const PixelRect>);
    void put_bands(const unsigned char* rows, int stride, const PixelRect&);

    xcb_connection_t* c_;
    xcb_window_t window_;
    xcb_gcontext_t gc_;
    uint8_t depth_;
    ErrorLog& errors_;
    bool shm_available_ = false;
    uint8_t completion_type_ = 0;
    int width_ = 0, height_ = 0;
    uint32_t segment_ = 0;
    int shm_id_ = -1;
    unsigned char* shm_memory_ = nullptr;
    bool in_flight_ = false;
    std::chrono::steady_clock::time_point sent_at_;
    std::vector<PixelRect> pending_;
    std::vector<unsigned char> band_;
};

} // namespace platform::gui::x11

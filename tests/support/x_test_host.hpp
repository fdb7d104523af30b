#pragma once

#include "platform/gui/core/color.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace platform::gui::test {

// Plays the host: a connection of its own, a top-level parent window at the screen's origin
// (so parent and root coordinates agree), and XTest input as a user would give it.
class TestHost {
public:
    explicit TestHost(uint16_t width = 1400, uint16_t height = 900);
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    xcb_connection_t* raw() const { return c_; }
    xcb_window_t parent() const { return parent_; }
    // The parent's children, per the server.
    std::vector<xcb_window_t> children() const;
    // Another top-level window, mapped, for focus to go elsewhere.
    xcb_window_t other_window();
    void destroy_parent();

    void move(int x, int y); // parent coordinates
    void press(uint8_t button = 1);
    void release(uint8_t button = 1);
    void key(uint8_t evdev_code, bool press); // evdev code: the X keycode minus 8
    void focus(xcb_window_t);
    xcb_window_t focus() const;
    // Everything sent so far has reached the server.
    void sync() const;

    struct Geometry {
        uint32_t width = 0, height = 0;
        bool viewable = false;
        xcb_window_t parent = 0;
    };
    Geometry geometry(xcb_window_t) const;
    // The cursor the server shows now (XFixes serial).
    uint32_t cursor_serial() const;
    // One pixel of a window, as 0xRRGGBB.
    uint32_t pixel(xcb_window_t, int x, int y) const;
    // The window's pixels as a PNG, for a person to look at.
    bool write_png(xcb_window_t, int width, int height, const std::string& path) const;
    // Key presses the parent window itself received (the host's shortcuts).
    int key_presses_received();
    // X errors our own connection received (none expected: errors never cross connections).
    int errors_received();
    // Plays an XEmbed embedder: tells the window it is embedded in the parent.
    void announce_xembed(xcb_window_t client);
    // XEmbed messages sent to the parent so far: their message codes.
    std::vector<uint32_t> xembed_messages();

private:
    void drain();
    void await_button(uint8_t button, bool down);

    xcb_connection_t* c_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t parent_ = 0;
    xcb_window_t other_ = 0;
    xcb_atom_t xembed_ = 0;
    int errors_ = 0;
    int key_presses_ = 0;
    std::vector<uint32_t> xembed_messages_;
};

uint32_t rgb_of(Color);

// System V shared memory segments of `bytes` this process made that another process (the X
// server, for MIT-SHM) has attached too, per /proc/sysvipc/shm.
int shared_segments(size_t bytes);

// Polls a condition every few milliseconds; true as soon as it holds, false after the limit.
bool eventually(const std::function<bool()>&, std::chrono::milliseconds = std::chrono::seconds(5));

} // namespace platform::gui::test

/*
 * Drives a real X server the way a plugin host and its user would, and reads back what the server
 * shows. The constructor connects, maps the parent window and waits until it is viewable; after
 * that, injected input waits for the server's own state to confirm it, and queries are round trips
 * on the same connection. Events and errors pile up in that connection's queue until a drain sorts
 * them into running totals, which are never reset.
 */
#include "tests/support/x_test_host.hpp"

#include "platform/gui/x11/xcb_util.hpp"

#include <cairo.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

namespace platform::gui::test {

using x11::Reply;

namespace {

// Override-redirect keeps a window manager from moving or framing the window, so it stays at the
// given position. The values must follow the order of the mask bits: back pixel,
// override-redirect, event mask. Mapping is only requested here; callers wait for the window to
// become viewable.
xcb_window_t top_level(xcb_connection_t* c, xcb_screen_t* s, int16_t x, int16_t y, uint16_t w,
                       uint16_t h, uint32_t colour) {
    const xcb_window_t window = xcb_generate_id(c);
    // Keys as a host's window takes them: its shortcuts.
    const uint32_t values[] = {colour, 1,
                               XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_KEY_PRESS};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, s->root, x, y, w, h, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, window);
    return window;
}

} // namespace

// Rounds each channel to the nearest of 256 steps: (1, 0.5, 0) gives 255, 128 and 0, so 0xff8000.
// Channels must lie within 0 to 1, or they spill into their neighbours' bits.
uint32_t rgb_of(Color c) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(v * 255)); };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

int shared_segments(size_t bytes) {
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    std::getline(table, line); // the column names
    int found = 0;
    while (std::getline(table, line)) {
        std::istringstream row(line);
        long long key = 0, id = 0, perms = 0, size = 0, creator = 0, last = 0, attached = 0;
        row >> key >> id >> perms >> size >> creator >> last >> attached;
        // The count is of attachments: this process's own makes one, so 2 means that a further one
        // exists. Size and creator must match as well, which leaves out segments of other
        // programs.
        found += size == static_cast<long long>(bytes) && creator == getpid() && attached >= 2;
    }
    return found;
}

// The condition is tested before the clock, so it runs at least once even with a limit of zero. It
// may run many times and should have no side effects that matter.
bool eventually(const std::function<bool()>& holds, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TestHost::TestHost(uint16_t width, uint16_t height) {
    c_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c_))
        throw std::runtime_error("no X display");
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    parent_ = top_level(c_, screen_, 0, 0, width, height, 0x404040);
    // 7 is the length of "_XEMBED"; the 0 before it has the server create the atom if no client
    // has yet.
    Reply<xcb_intern_atom_reply_t> atom{
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, 7, "_XEMBED"), nullptr)};
    xembed_ = atom ? atom->atom : 0;
    // XFixes wants a client to negotiate a version before its other requests, and cursor_serial()
    // depends on that. The reply itself is not needed.
    Reply<xcb_xfixes_query_version_reply_t> v{
        xcb_xfixes_query_version_reply(c_, xcb_xfixes_query_version(c_, 4, 0), nullptr)};
    eventually([&] { return geometry(parent_).viewable; });
}

TestHost::~TestHost() {
    xcb_disconnect(c_);
}

// The server lists children from the bottom of the stack to the top, so the last one is the
// uppermost. A failed query gives an empty list.
std::vector<xcb_window_t> TestHost::children() const {
    Reply<xcb_query_tree_reply_t> tree{
        xcb_query_tree_reply(c_, xcb_query_tree(c_, parent_), nullptr)};
    if (!tree)
        return {};
    const xcb_window_t* first = xcb_query_tree_children(tree.p);
    return {first, first + xcb_query_tree_children_length(tree.p)};
}

// Made on the first call and reused afterwards, so repeated calls return the same window.
xcb_window_t TestHost::other_window() {
    if (!other_) {
        other_ = top_level(c_, screen_, 1200, 700, 60, 60, 0x808080);
        eventually([&] { return geometry(other_).viewable; });
    }
    return other_;
}

void TestHost::destroy_parent() {
    // The server destroys the parent's subwindows along with it, an embedded editor's window
    // included.
    xcb_destroy_window(c_, parent_);
    sync();
}

namespace {

// An injection the server never shows (a spot off the screen, a stuck button) fails the test
// that made it instead of letting it go on with input it did not get.
void await_injected(const std::function<bool()>& shown, const char* what) {
    if (!eventually(shown)) {
        throw std::runtime_error(std::string("the X server never showed the injected ") + what);
    }
}

} // namespace

// The server may answer later requests before it has processed fake input, so each injection
// waits until the pointer or keyboard state shows it.
void TestHost::move(int x, int y) {
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root,
                        static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
    await_injected(
        [&] {
            Reply<xcb_query_pointer_reply_t> p{
                xcb_query_pointer_reply(c_, xcb_query_pointer(c_, screen_->root), nullptr)};
            // The position must match exactly. A target off the screen is clamped by the server,
            // never matches and ends in the exception.
            return p && p->root_x == x && p->root_y == y;
        },
        "pointer motion");
}

void TestHost::press(uint8_t button) {
    xcb_test_fake_input(c_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    await_button(button, true);
}

void TestHost::release(uint8_t button) {
    xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    await_button(button, false);
}

void TestHost::await_button(uint8_t button, bool down) {
    if (button < 1 || button > 5)
        return sync(); // the state mask shows buttons 1 to 5 only
    // The button masks are consecutive bits from button 1 up: button 3 shifts 0x100 by 2 to 0x400.
    const uint16_t bit = static_cast<uint16_t>(XCB_BUTTON_MASK_1 << (button - 1));
    await_injected(
        [&] {
            Reply<xcb_query_pointer_reply_t> p{
                xcb_query_pointer_reply(c_, xcb_query_pointer(c_, screen_->root), nullptr)};
            return p && ((p->mask & bit) != 0) == down;
        },
        "button");
}

void TestHost::key(uint8_t evdev_code, bool press) {
    const uint8_t code = static_cast<uint8_t>(evdev_code + 8);
    xcb_test_fake_input(c_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
    await_injected(
        [&] {
            Reply<xcb_query_keymap_reply_t> k{
                xcb_query_keymap_reply(c_, xcb_query_keymap(c_), nullptr)};
            // The keymap holds one bit per keycode, 8 to a byte. Evdev code 30 becomes keycode 38,
            // which is bit 6 of byte 4.
            return k && ((k->keys[code / 8] >> (code % 8) & 1) != 0) == press;
        },
        "key");
}

void TestHost::focus(xcb_window_t w) {
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
    sync();
}

xcb_window_t TestHost::focus() const {
    Reply<xcb_get_input_focus_reply_t> r{
        xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)};
    return r ? r->focus : 0;
}

// A server handles one connection's requests in order, so any reply proves that the earlier ones
// are done. Focus is asked for merely because the request is cheap and has a reply. Events sent
// before that reply are then in the local queue for drain().
void TestHost::sync() const {
    Reply<xcb_get_input_focus_reply_t> r{
        xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)};
}

TestHost::Geometry TestHost::geometry(xcb_window_t w) const {
    // All three requests go out before the first reply is awaited, which costs one round trip
    // instead of three. If the window is gone, the replies are null and the result keeps its
    // zeros; those errors are dropped here and don't reach the count in drain().
    const auto g = xcb_get_geometry(c_, w);
    const auto a = xcb_get_window_attributes(c_, w);
    const auto t = xcb_query_tree(c_, w);
    Reply<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(c_, g, nullptr)};
    Reply<xcb_get_window_attributes_reply_t> attributes{
        xcb_get_window_attributes_reply(c_, a, nullptr)};
    Reply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c_, t, nullptr)};
    Geometry out;
    if (geometry) {
        out.width = geometry->width;
        out.height = geometry->height;
    }
    // Viewable means that the window and all its ancestors are mapped, so a mapped child of an
    // unmapped parent doesn't count.
    out.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    out.parent = tree ? tree->parent : 0;
    return out;
}

uint32_t TestHost::cursor_serial() const {
    Reply<xcb_xfixes_get_cursor_image_reply_t> r{
        xcb_xfixes_get_cursor_image_reply(c_, xcb_xfixes_get_cursor_image(c_), nullptr)};
    return r ? r->cursor_serial : 0;
}

uint32_t TestHost::pixel(xcb_window_t w, int x, int y) const {
    Reply<xcb_get_image_reply_t> r{
        xcb_get_image_reply(c_,
                            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, static_cast<int16_t>(x),
                                          static_cast<int16_t>(y), 1, 1, ~0u),
                            nullptr)};
    // The failure value can't be mistaken for a colour, since real results are masked to 24 bits.
    if (!r || xcb_get_image_data_length(r.p) < 4)
        return 0xffffffff;
    uint32_t value = 0;
    std::memcpy(&value, xcb_get_image_data(r.p), 4);
    return value & 0xffffff;
}

bool TestHost::write_png(xcb_window_t w, int width, int height, const std::string& path) const {
    Reply<xcb_get_image_reply_t> r{xcb_get_image_reply(
        c_,
        xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height), ~0u),
        nullptr)};
    // Assumes 4 bytes per pixel with no row padding, as Cairo's RGB24 does: 100 x 50 needs 20000
    // bytes.
    if (!r || xcb_get_image_data_length(r.p) < width * height * 4)
        return false;
    // The surface borrows the reply's pixels without copying, so it has to be destroyed while the
    // reply is still alive.
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        xcb_get_image_data(r.p), CAIRO_FORMAT_RGB24, width, height, width * 4);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

void TestHost::drain() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        // Type 0 marks an error. The 0x7f masks below strip the top bit, which the server sets on
        // events sent by another client, as XEmbed messages are.
        errors_ += e->response_type == 0;
        if ((e->response_type & 0x7f) == XCB_KEY_PRESS &&
            reinterpret_cast<const xcb_key_press_event_t*>(e)->event == parent_)
            ++key_presses_;
        if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
            // XEmbed puts a timestamp in the first data word and the message code in the second.
            if (m->type == xembed_ && m->window == parent_)
                xembed_messages_.push_back(m->data.data32[1]);
        }
        std::free(e);
    }
}

int TestHost::key_presses_received() {
    // The round trip brings in key events the server has already sent; drain() alone doesn't wait
    // for any.
    sync();
    drain();
    return key_presses_;
}

int TestHost::errors_received() {
    drain();
    return errors_;
}

void TestHost::announce_xembed(xcb_window_t client) {
    x11::send_xembed(c_, xembed_, client, XCB_CURRENT_TIME, x11::xembed_embedded_notify, parent_);
    sync();
}

std::vector<uint32_t> TestHost::xembed_messages() {
    drain();
    return xembed_messages_;
}

} // namespace platform::gui::test

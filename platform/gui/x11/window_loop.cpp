/*
 * Runs an X11 child window inside a host's window: open connects, creates and maps it, run loops
 * until a close command or a lost connection, and shutdown releases what is held in dependency
 * order. A round of run handles X events, pays off a redraw or tick that a busy presenter held
 * back, flushes, then sleeps on the X socket, the channel's wake descriptor and the frame timer.
 * Commands, input and ticks reach the runtime, whose wish then drives zoom, size and keyboard
 * focus. apply_geometry keeps the window, the presenter and the back buffer at one size.
 */
#include "platform/gui/x11/window_loop.hpp"

#include "platform/gui/x11/xcb_util.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform::gui::x11 {

namespace {

constexpr uint32_t event_mask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_PRESS |
                                XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_ENTER_WINDOW |
                                XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_FOCUS_CHANGE;
// Selected only while the program wants the keyboard: a window selecting keys takes them from
// the focused host window whenever the pointer is over it, and the host's shortcuts would stop.
constexpr uint32_t key_mask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;

// Interns with only_if_exists off, so the server makes an atom it lacks; a failed reply gives
// XCB_ATOM_NONE.
xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> r{xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr)};
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The result points into the setup data xcb keeps for the connection, so two lookups of one root
// give the same pointer; reparent relies on that to compare screens.
xcb_screen_t* screen_with_root(xcb_connection_t* c, xcb_window_t root) {
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it))
        if (it.data->root == root)
            return it.data;
    return nullptr;
}

// Our pixels are 8-8-8 in 32-bit little-endian words: a visual of that layout may take them.
bool takes_our_pixels(const xcb_visualtype_t& v) {
    return v._class == XCB_VISUAL_CLASS_TRUE_COLOR && v.red_mask == 0xff0000 &&
           v.green_mask == 0xff00 && v.blue_mask == 0xff;
}

// Writes depth only on a match; otherwise the caller's value stays, which is 0 in create_window.
const xcb_visualtype_t* find_visual(xcb_screen_t* screen, xcb_visualid_t id, uint8_t* depth) {
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == id) {
                *depth = d.data->depth;
                return v.data;
            }
    return nullptr;
}

// A depth of 24 does not imply 32 bits per pixel: the server lists the storage size of each depth
// separately, and our rows are laid out as 32-bit words.
bool zpixmap_is_32_bpp(xcb_connection_t* c, uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth)
            return f.data->bits_per_pixel == 32;
    return false;
}

// CPU time of the calling thread alone, so time spent asleep or preempted does not count as
// drawing cost in tick.
std::chrono::nanoseconds thread_cpu_time() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

} // namespace

// The tracker's callback goes through runtime_, so the tracker may be fed only while runtime_ is
// set; shutdown does its last releases before resetting it.
WindowLoop::WindowLoop(WindowChannel& channel, std::unique_ptr<AnyRuntime> runtime,
                       EmbeddedWindow::Config config)
    : channel_(channel), runtime_(std::move(runtime)), config_(std::move(config)),
      errors_(channel.log()),
      tracker_([this](const Event& e, Cursor c) { runtime_->dispatch(e, c); }) {}

// Closes only the timer: the X connection is ended in shutdown, which is therefore needed after a
// failed open too.
WindowLoop::~WindowLoop() {
    if (timer_fd_ >= 0)
        ::close(timer_fd_);
}

// Divides in double and narrows last; at zoom 1.5 and host scale 1, pixel 300 becomes 200.
Point WindowLoop::logical_point(int x, int y) const {
    const double s = scale();
    return {static_cast<float>(x / s), static_cast<float>(y / s)};
}

base::Result<> WindowLoop::open(uint32_t parent) {
    // xcb_connect returns an object even when it fails, so the error has to be asked for, and
    // shutdown still has something to disconnect.
    c_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c_))
        return base::Result<>::failure("cannot connect to the X display");
    timer_fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timer_fd_ < 0)
        return base::Result<>::failure(std::string("timerfd: ") + std::strerror(errno));

    const WindowWish wish = runtime_->wish();
    // Both start equal, so the first apply_geometry sends no Resized for the host scale alone.
    host_scale_ = sent_host_scale_ = sane_host_scale(config_.host_scale).value_or(1);
    if (!sane_host_scale(config_.host_scale))
        errors_.log()("host scale " + std::to_string(config_.host_scale) + " refused; using 1");
    // The raw wish is kept even when refused, so follow_wish does not refuse and log the same
    // value again.
    wished_zoom_ = wish.zoom;
    zoom_ = sane_zoom(wish.zoom).value_or(1);
    if (!sane_zoom(wish.zoom))
        errors_.log()("zoom " + std::to_string(wish.zoom) + " refused; using 1");

    if (base::Result<> created = create_window(parent); !created)
        return created;
    keymap_ = Keymap::create(c_, errors_);
    presenter_ =
        std::make_unique<Presenter>(c_, window_, depth_, !config_.force_put_image, errors_);
    presenter_->resize(static_cast<int>(size_.width), static_cast<int>(size_.height));
    cursors_ = std::make_unique<Cursors>(c_, screen_, window_, errors_);

    // The first frame is drawn before the map, so the first Expose shows it.
    back_ =
        std::make_unique<BackBuffer>(static_cast<int>(size_.width), static_cast<int>(size_.height),
                                     static_cast<float>(scale()), presenter_->frame());
    tracker_.set_window(logical_size(size_, scale()));
    (void)paint(runtime_->record(back_->current()));

    xcb_map_window(c_, window_);
    // The round trip: the window exists and is mapped on the server before open returns.
    Reply<xcb_get_input_focus_reply_t> sync{
        xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)};
    if (!sync || xcb_connection_has_error(c_))
        return base::Result<>::failure("the X server did not answer after the map");
    // From here on shutdown also runs the releases and the runtime's close; after a failed open it
    // skips both.
    opened_ = true;
    shown_ = true;
    ticks(true);
    // Comes after the map because it may take the keyboard focus, and the server refuses focus to
    // a window that is not viewable.
    follow_wish();
    return base::Result<>::success();
}

base::Result<> WindowLoop::create_window(uint32_t parent) {
    // Both requests go out before either reply is awaited, so together they cost one round trip.
    const auto geometry_cookie = xcb_get_geometry(c_, parent);
    const auto attributes_cookie = xcb_get_window_attributes(c_, parent);
    Reply<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(c_, geometry_cookie, nullptr)};
    Reply<xcb_get_window_attributes_reply_t> attributes{
        xcb_get_window_attributes_reply(c_, attributes_cookie, nullptr)};
    char id[32];
    std::snprintf(id, sizeof id, "0x%x", parent);
    if (!geometry || !attributes)
        return base::Result<>::failure(std::string("no parent window ") + id);
    screen_ = screen_with_root(c_, geometry->root);
    if (!screen_)
        return base::Result<>::failure(std::string("no screen for parent window ") + id);

    // A parent whose visual takes our pixels is copied; any other gets the root visual, with a
    // colormap and border of our own so the server has no reason for BadMatch.
    uint8_t parent_depth = 0;
    const xcb_visualtype_t* parent_visual = find_visual(screen_, attributes->visual, &parent_depth);
    const bool copy_parent = parent_visual && takes_our_pixels(*parent_visual) &&
                             (parent_depth == 24 || parent_depth == 32);
    uint8_t root_depth = 0;
    const xcb_visualtype_t* root_visual = find_visual(screen_, screen_->root_visual, &root_depth);
    if (!copy_parent && !(root_visual && takes_our_pixels(*root_visual)))
        return base::Result<>::failure("no visual takes 8-8-8 TrueColor pixels");
    depth_ = copy_parent ? parent_depth : root_depth;
    if (!zpixmap_is_32_bpp(c_, depth_))
        return base::Result<>::failure("the server's pixel format is not 32-bit little-endian");

    size_ = physical_size(runtime_->wish().logical, scale());
    channel_.width = size_.width;
    channel_.height = size_.height;
    window_ = xcb_generate_id(c_);
    // The server reads the values in ascending order of their mask bits: back pixmap, border
    // pixel, event mask, colormap. That is why the border and the colormap are added in two
    // separate branches.
    std::vector<uint32_t> values{XCB_BACK_PIXMAP_NONE};
    uint32_t mask = XCB_CW_BACK_PIXMAP;
    if (!copy_parent) {
        colormap_ = xcb_generate_id(c_);
        xcb_create_colormap(c_, XCB_COLORMAP_ALLOC_NONE, colormap_, screen_->root,
                            screen_->root_visual);
        mask |= XCB_CW_BORDER_PIXEL;
        values.push_back(0);
    }
    mask |= XCB_CW_EVENT_MASK;
    values.push_back(keyboard_wanted_ ? event_mask | key_mask : event_mask);
    if (!copy_parent) {
        mask |= XCB_CW_COLORMAP;
        values.push_back(colormap_);
    }
    const auto created = xcb_create_window_checked(
        c_, copy_parent ? XCB_COPY_FROM_PARENT : depth_, window_, parent, 0, 0,
        static_cast<uint16_t>(size_.width), static_cast<uint16_t>(size_.height), 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT,
        copy_parent ? static_cast<xcb_visualid_t>(XCB_COPY_FROM_PARENT) : screen_->root_visual,
        mask, values.data());
    if (!errors_.accepted(c_, created, "creating the window")) {
        // With window_ back at 0, alive() is false and shutdown sends no destroy for a window that
        // was never made.
        window_ = 0;
        return base::Result<>::failure(std::string("cannot create a child of window ") + id);
    }
    xembed_ = intern(c_, "_XEMBED");
    const xcb_atom_t info = intern(c_, "_XEMBED_INFO");
    // Protocol version 0, then the flags, by which an embedder reading the property learns that we
    // want to be mapped.
    const uint32_t xembed_info[2] = {0, xembed_mapped};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, info, info, 32, 2, xembed_info);
    return base::Result<>::success();
}

// Off leaves the spec all zero, which disarms the timer; on puts the first deadline one period
// from now.
void WindowLoop::ticks(bool on) {
    itimerspec spec{};
    if (on) {
        const auto period = config_.frame_period.count();
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        spec.it_interval.tv_sec = period / 1'000'000'000;
        spec.it_interval.tv_nsec = period % 1'000'000'000;
        spec.it_value = now;
        spec.it_value.tv_nsec += spec.it_interval.tv_nsec;
        // Carries whole seconds out of the nanoseconds, since timerfd refuses a tv_nsec of a full
        // second or more. With now at 5 s 990,000,000 ns and a period of 16,666,667 ns, the sum
        // 1,006,666,667 gives 6 s 6,666,667 ns.
        spec.it_value.tv_sec += spec.it_interval.tv_sec + spec.it_value.tv_nsec / 1'000'000'000;
        spec.it_value.tv_nsec %= 1'000'000'000;
    }
    // Absolute deadlines: a late tick skips to the next one instead of catching up.
    timerfd_settime(timer_fd_, on ? TFD_TIMER_ABSTIME : 0, &spec, nullptr);
}

void WindowLoop::run() {
    bool readable = true;
    xcb_generic_event_t* queued = nullptr;
    while (!closing_ && !lost_) {
        // The held event is handed over and the pointer cleared in one step, so it cannot be
        // passed on or freed twice.
        drain_events(readable, std::exchange(queued, nullptr));
        if (closing_ || lost_)
            break;
        catch_up();
        xcb_flush(c_);
        // Handling events waits on replies and a flush may read while it writes: either leaves
        // events in xcb's queue, where poll cannot see them.
        if ((queued = xcb_poll_for_queued_event(c_))) {
            readable = false;
            continue;
        }
        pollfd fds[3] = {{xcb_get_file_descriptor(c_), POLLIN, 0},
                         {channel_.wake_fd(), POLLIN, 0},
                         {timer_fd_, POLLIN, 0}};
        // There is no timeout: X traffic, a command or the frame timer ends the sleep. An
        // interrupting signal lets the round go on; any other failure ends the loop.
        if (::poll(fds, 3, -1) < 0 && errno != EINTR)
            break;
        readable = fds[0].revents != 0;
        if (fds[1].revents & POLLIN)
            handle_commands();
        if (fds[2].revents & POLLIN) {
            uint64_t expirations = 0;
            // Reading clears the expiry count; left unread, the timer would stay ready and poll
            // would return at once. Several missed periods still make one tick.
            [[maybe_unused]] const ssize_t n = ::read(timer_fd_, &expirations, sizeof expirations);
            tick();
        }
        if (xcb_connection_has_error(c_))
            lost_ = true;
    }
    std::free(queued);
}

// Follows input that has reached the runtime: the wish is applied first, as the input may have
// changed it, then the cursor. The host is notified even when the window is gone.
void WindowLoop::after_input() {
    follow_wish();
    if (alive())
        cursors_->show(runtime_->interaction());
    channel_.host().edits_pending();
}

void WindowLoop::handle_commands() {
    for (WindowCommand& command : channel_.take()) {
        switch (command.kind) {
        case WindowCommand::Kind::Show:
            show();
            break;
        case WindowCommand::Kind::Hide:
            hide();
            break;
        case WindowCommand::Kind::Close:
            closing_ = true;
            return;
        case WindowCommand::Kind::SetHostScale:
            host_scale_ = command.scale;
            follow_scale();
            break;
        case WindowCommand::Kind::SetSize:
            // Repeating the current size costs no request and no repaint.
            if (command.size != size_)
                apply_geometry(command.size, true);
            break;
        case WindowCommand::Kind::Reparent:
            command.done->set_value(reparent(command.parent));
            break;
        case WindowCommand::Kind::Key:
            // Keys passed on by the host come without a physical key, hence Unidentified. Key and
            // text are moved out, as the command is not used again.
            std::visit(
                [&](auto& k) {
                    using K = std::decay_t<decltype(k)>;
                    if constexpr (std::is_same_v<K, keyboard::KeyPressed>)
                        tracker_.key_pressed(std::move(k.key), keyboard::Physical::Unidentified,
                                             k.modifiers, std::move(k.text));
                    else if constexpr (std::is_same_v<K, keyboard::KeyReleased>)
                        tracker_.key_released(std::move(k.key), keyboard::Physical::Unidentified,
                                              k.modifiers);
                    else
                        tracker_.modifiers(k.modifiers);
                },
                command.key);
            after_input();
            break;
        }
    }
}

void WindowLoop::tick() {
    if (!shown_ || !alive())
        return;
    const auto now = std::chrono::steady_clock::now();
    const auto spent_before = thread_cpu_time();
    presenter_->expire(now);
    if (presenter_->busy()) {
        // max keeps the stronger debt: with Nothing < Tick < Redraw, an owed redraw is not lowered
        // to a tick.
        owed_ = std::max(owed_, Owed::Tick);
        return;
    }
    // exchange clears the flag, so it is reached only after the busy check and only when the
    // pacing reads it; a flag raised while a tick is held back is still there for the retry.
    const bool raised =
        pacing_.reads_flag() && config_.redraw_flag && config_.redraw_flag->exchange(false);
    auto list = runtime_->tick(now, raised, back_->current());
    if (!list)
        return; // no pass and no draw: nothing the wish or the cursor follow has moved
    follow_wish();
    cursors_->show(runtime_->interaction());
    present(paint(std::move(*list)));
    // Only a pass that produced a list is reported, with its start time and the CPU time from
    // there through present.
    pacing_.drew(now, thread_cpu_time() - spent_before);
}

void WindowLoop::follow_wish() {
    const WindowWish wish = runtime_->wish();
    // NaN is unequal to itself, so without the isnan pair a NaN wish would look new, and be
    // logged, on each call.
    const bool same_zoom =
        wish.zoom == wished_zoom_ || (std::isnan(wish.zoom) && std::isnan(wished_zoom_));
    if (!same_zoom) {
        wished_zoom_ = wish.zoom;
        if (const auto z = sane_zoom(wish.zoom)) {
            zoom_ = *z;
            follow_scale();
        } else {
            errors_.log()("zoom " + std::to_string(wish.zoom) + " refused; keeping " +
                          std::to_string(zoom_));
        }
    }
    channel_.wants_keyboard = wish.keyboard;
    if (wish.keyboard == keyboard_wanted_)
        return;
    keyboard_wanted_ = wish.keyboard;
    if (!alive())
        return;
    // The attribute replaces the whole mask, so the base events have to be repeated or they would
    // stop coming.
    const uint32_t mask = wish.keyboard ? event_mask | key_mask : event_mask;
    errors_.accepted(c_,
                     xcb_change_window_attributes_checked(c_, window_, XCB_CW_EVENT_MASK, &mask),
                     "selecting the keys");
    if (wish.keyboard) {
        take_focus();
    } else {
        // Their releases now go to the host: nothing may stay held here.
        tracker_.release_keys();
        give_back_focus();
    }
}

// The size the program wants at the new scale goes to the host; a refusal keeps the physical
// size and lays out what fits in it.
void WindowLoop::follow_scale() {
    // At host scale 1, a logical 400x300 going to zoom 1.5 asks for 600x450; if refused, 400x300
    // pixels stay and the layout gets about 266.7x200. An unchanged size is not asked for but
    // still applied, since the logical size may have moved.
    const PhysicalSize wanted = physical_size(runtime_->wish().logical, scale());
    const bool agreed =
        wanted != size_ && channel_.host().request_resize(wanted.width, wanted.height);
    apply_geometry(agreed ? wanted : size_, agreed);
}

// With configure set we resize the X window ourselves, and a server refusal falls back to the old
// size. The later steps run either way, so a changed scale still takes effect.
void WindowLoop::apply_geometry(PhysicalSize p, bool configure) {
    if (configure && alive()) {
        const uint32_t wh[2] = {p.width, p.height};
        if (!errors_.accepted(
                c_,
                xcb_configure_window_checked(
                    c_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, wh),
                "resizing the window"))
            p = size_;
    }
    size_ = p;
    channel_.width = p.width;
    channel_.height = p.height;
    const Size logical = logical_size(p, scale());
    tracker_.set_window(logical);
    // Pixels and scale can move together: 400 pixels at scale 1 and 600 at 1.5 are both 400
    // logical, and then only a changed host scale calls for the event.
    if (logical != runtime_->logical() || host_scale_ != sent_host_scale_) {
        sent_host_scale_ = host_scale_;
        runtime_->dispatch(window::Event{window::Resized{logical, static_cast<float>(host_scale_)}},
                           tracker_.cursor());
    }
    if (!alive())
        return;
    // The presenter goes first, because the back buffer is then resized with the frame the
    // presenter has at the new size.
    presenter_->resize(static_cast<int>(p.width), static_cast<int>(p.height));
    back_->resize(static_cast<int>(p.width), static_cast<int>(p.height),
                  static_cast<float>(scale()), presenter_->frame());
    redraw_now();
}

// Repaints from the current state without waiting for a tick. While the presenter is busy the debt
// becomes Redraw, replacing an owed tick.
void WindowLoop::redraw_now() {
    if (presenter_->busy()) {
        owed_ = Owed::Redraw;
        return;
    }
    present(paint(runtime_->record(back_->current())));
}

void WindowLoop::catch_up() {
    if (owed_ == Owed::Nothing || presenter_->busy())
        return;
    // Cleared before the work, since the work can run into a busy presenter and owe anew; clearing
    // afterwards would lose that debt.
    if (std::exchange(owed_, Owed::Nothing) == Owed::Redraw)
        redraw_now();
    else
        tick();
}

std::span<const PixelRect> WindowLoop::paint(DisplayList list) {
    // Drawing comes first: it retires the previous list, which take_spent then yields for the
    // runtime to reuse.
    const std::span<const PixelRect> painted = back_->draw(std::move(list));
    runtime_->recycle(back_->take_spent());
    return painted;
}

void WindowLoop::present(std::span<const PixelRect> rects) {
    if (!alive() || !shown_ || rects.empty())
        return;
    const CairoRaster& raster = back_->raster();
    std::vector<PixelRect> clipped;
    for (const PixelRect& r : rects) {
        // Cuts each rectangle to the raster so that no pixel outside it is sent: x -4 with width
        // 20 becomes x 0 with width 16. One lying wholly outside is dropped.
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min(r.x + r.width, raster.width());
        const int y1 = std::min(r.y + r.height, raster.height());
        if (x1 > x0 && y1 > y0)
            clipped.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    presenter_->put(raster.data(), raster.stride(), clipped);
}

bool WindowLoop::reparent(uint32_t parent) {
    if (!alive())
        return false;
    Reply<xcb_get_geometry_reply_t> geometry{
        xcb_get_geometry_reply(c_, xcb_get_geometry(c_, parent), nullptr)};
    // The visual, depth and colormap were picked for screen_, so a parent on another screen is
    // turned down before anything changes.
    if (!geometry || screen_with_root(c_, geometry->root) != screen_)
        return false;
    if (!errors_.accepted(c_, xcb_reparent_window_checked(c_, window_, parent, 0, 0),
                          "moving the window to another parent"))
        return false;
    embedder_ = 0; // a new embedder announces itself again
    // Reparenting unmaps and maps again; the round trip makes the result visible to the host.
    Reply<xcb_get_input_focus_reply_t> sync{
        xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)};
    return sync.p != nullptr;
}

// Under an XEmbed embedder the focus is requested by message and nothing is recorded to give back.
// Otherwise the current holder is read before the change and remembered only if the server accepts
// it.
void WindowLoop::take_focus() {
    if (embedder_) {
        send_xembed(c_, xembed_, embedder_, last_time_, xembed_request_focus);
        return;
    }
    Reply<xcb_get_input_focus_reply_t> before{
        xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)};
    if (!before)
        return;
    if (before->focus == window_)
        return;
    if (errors_.accepted(
            c_, xcb_set_input_focus_checked(c_, XCB_INPUT_FOCUS_PARENT, window_, last_time_),
            "taking the keyboard focus")) {
        focus_before_ = before->focus;
        focus_taken_ = true;
    }
}

void WindowLoop::give_back_focus() {
    if (!focus_taken_)
        return;
    // Cleared before the request, so a failed restore is not tried again by a later hide or
    // shutdown.
    focus_taken_ = false;
    // On failure nothing more: RevertToParent applies once we are unmapped.
    errors_.accepted(
        c_,
        xcb_set_input_focus_checked(c_, XCB_INPUT_FOCUS_PARENT, focus_before_, XCB_CURRENT_TIME),
        "restoring the keyboard focus");
}

void WindowLoop::show() {
    if (shown_ || !alive())
        return;
    // Set before redraw_now, because present drops its rectangles while shown_ is false.
    shown_ = true;
    xcb_map_window(c_, window_);
    ticks(true);
    redraw_now();
}

void WindowLoop::hide() {
    if (!shown_)
        return;
    // Held input is released while the window still counts as shown. The focus goes back after
    // after_input, which may itself have taken it by following the wish.
    tracker_.release_all();
    after_input();
    give_back_focus();
    shown_ = false;
    ticks(false);
    if (alive())
        xcb_unmap_window(c_, window_);
}

void WindowLoop::shutdown() {
    if (opened_) {
        tracker_.release_all();
        runtime_->close();
        channel_.host().edits_pending();
    }
    if (c_ && !lost_) {
        if (alive())
            give_back_focus();
        // Both were built on the connection and the window, so they go while these exist; the
        // colormap is freed after the window that may use it.
        cursors_.reset();
        presenter_.reset();
        if (alive())
            errors_.accepted(c_, xcb_destroy_window_checked(c_, window_), "destroying the window");
        if (colormap_)
            xcb_free_colormap(c_, colormap_);
        // xcb_disconnect does not send what is still buffered, so unchecked requests such as
        // freeing the colormap need this flush.
        xcb_flush(c_);
    }
    // These two resets matter when the block above was skipped for a lost connection; otherwise
    // the pointers are already empty.
    cursors_.reset();
    presenter_.reset();
    keymap_.reset();
    runtime_.reset();
    if (c_)
        xcb_disconnect(c_);
    c_ = nullptr;
    // The host hears of the loss last, when the runtime is gone and the connection closed.
    if (lost_)
        channel_.host().connection_lost();
}

} // namespace platform::gui::x11

/*
 * Sends damaged rectangles of the back buffer to an X window. The constructor only learns whether
 * MIT-SHM is offered; resize creates the segment, so it has to come before a put that is to use
 * it. put then sends at once or queues, and handle sends the queue when the completion arrives,
 * with expire standing in for one that stays away. Without a segment the pixels travel inside the
 * requests.
 */
#include "platform/gui/x11/presenter.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

namespace platform::gui::x11 {

namespace {

constexpr auto completion_wait = std::chrono::milliseconds(250);

// The smallest rectangle around both, gap included: {0, 0, 10, 10} and {20, 5, 10, 10} give {0, 0,
// 30, 15}.
PixelRect unite(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

Presenter::Presenter(xcb_connection_t* c, xcb_window_t window, uint8_t depth, bool allow_shm,
                     ErrorLog& errors)
    : c_(c), window_(window), gc_(xcb_generate_id(c)), depth_(depth), errors_(errors) {
    const uint32_t no_exposures = 0;
    xcb_create_gc(c_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
    if (!allow_shm)
        return;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_shm_id);
    if (!ext || !ext->present)
        return;
    auto* version = xcb_shm_query_version_reply(c_, xcb_shm_query_version(c_), nullptr);
    shm_available_ = version != nullptr;
    std::free(version);
    // The server assigns extension event codes at run time, so the completion's is an offset from
    // the extension's first.
    completion_type_ = static_cast<uint8_t>(ext->first_event + XCB_SHM_COMPLETION);
}

Presenter::~Presenter() {
    detach();
    xcb_free_gc(c_, gc_);
}

void Presenter::resize(int width, int height) {
    if (width == width_ && height == height_)
        return;
    detach();
    width_ = width;
    height_ = height;
    // Rectangles queued for the old size could reach outside the new one.
    pending_.clear();
    if (shm_available_ && !attach()) {
        // One refusal is final: later resizes do not try again, and put takes the put_image path
        // because segment_ is 0.
        shm_available_ = false;
        errors_.log()("MIT-SHM refused; presenting with put_image");
    }
}

bool Presenter::attach() {
    // Four bytes a pixel and no row padding: 800 by 600 takes 1,920,000 bytes.
    const size_t bytes = static_cast<size_t>(width_) * height_ * 4;
    shm_id_ = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shm_id_ < 0)
        return false;
    void* memory = shmat(shm_id_, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(shm_id_, IPC_RMID, nullptr);
        shm_id_ = -1;
        return false;
    }
    shm_memory_ = static_cast<unsigned char*>(memory);
    const uint32_t segment = xcb_generate_id(c_);
    // A server on another machine may offer the extension and still be unable to attach, so its
    // verdict decides. The last argument makes its mapping read-only.
    const bool ok = errors_.accepted(
        c_, xcb_shm_attach_checked(c_, segment, static_cast<uint32_t>(shm_id_), 1), "SHM attach");
    // Removed at once: the segment lives while attached, and never outlives both processes.
    shmctl(shm_id_, IPC_RMID, nullptr);
    if (!ok) {
        shmdt(shm_memory_);
        shm_memory_ = nullptr;
        return false;
    }
    segment_ = segment;
    return true;
}

void Presenter::detach() {
    // The server handles one connection's requests in order, so puts already sent are carried out
    // before it detaches. Unmapping our side does not disturb its mapping.
    if (segment_)
        xcb_shm_detach(c_, segment_);
    if (shm_memory_)
        shmdt(shm_memory_);
    segment_ = 0;
    shm_memory_ = nullptr;
    in_flight_ = false;
}

void Presenter::put(const unsigned char* rows, int stride, std::span<const PixelRect> rects) {
    if (rects.empty())
        return;
    if (!segment_) {
        for (const PixelRect& r : rects)
            put_bands(rows, stride, r);
        return;
    }
    if (in_flight_) {
        // Only coordinates wait here; the pixels are read from the segment once the queue is sent.
        pending_.insert(pending_.end(), rects.begin(), rects.end());
        // The seventeenth rectangle folds the queue into one bounding box, which bounds its length
        // at the price of resending some unchanged pixels.
        if (pending_.size() > 16) {
            PixelRect all = pending_.front();
            for (const PixelRect& r : pending_)
                all = unite(all, r);
            pending_.assign(1, all);
        }
        return;
    }
    put_shm(rects);
}

// Needs at least one rectangle: with none, in_flight_ would be set and no completion would come to
// clear it. put and handle both check first.
void Presenter::put_shm(std::span<const PixelRect> rects) {
    for (size_t i = 0; i < rects.size(); ++i) {
        const PixelRect& r = rects[i];
        // Only the last request asks for a completion event; as requests run in order, it stands
        // for the whole batch.
        const bool last = i + 1 == rects.size();
        xcb_shm_put_image(
            c_, window_, gc_, static_cast<uint16_t>(width_), static_cast<uint16_t>(height_),
            static_cast<uint16_t>(r.x), static_cast<uint16_t>(r.y), static_cast<uint16_t>(r.width),
            static_cast<uint16_t>(r.height), static_cast<int16_t>(r.x), static_cast<int16_t>(r.y),
            depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, last ? 1 : 0, segment_, 0);
    }
    in_flight_ = true;
    sent_at_ = std::chrono::steady_clock::now();
}

void Presenter::put_bands(const unsigned char* rows, int stride, const PixelRect& r) {
    // The limit comes in units of four bytes, and 64 bytes are kept back for the request's header.
    // At 262,140 bytes and a width of 800, a band holds 262,076 / 3,200 = 81 rows.
    const size_t limit = static_cast<size_t>(xcb_get_maximum_request_length(c_)) * 4;
    const size_t row_bytes = static_cast<size_t>(r.width) * 4;
    const int band_rows = std::max<int>(1, static_cast<int>((limit - 64) / row_bytes));
    for (int y = r.y; y < r.y + r.height; y += band_rows) {
        const int h = std::min(band_rows, r.y + r.height - y);
        band_.resize(row_bytes * h);
        // The request wants its rows packed, while those of the back buffer lie stride bytes
        // apart.
        for (int i = 0; i < h; ++i)
            std::memcpy(band_.data() + i * row_bytes,
                        rows + static_cast<size_t>(y + i) * stride + static_cast<size_t>(r.x) * 4,
                        row_bytes);
        xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<uint16_t>(r.width),
                      static_cast<uint16_t>(h), static_cast<int16_t>(r.x), static_cast<int16_t>(y),
                      0, depth_, static_cast<uint32_t>(band_.size()), band_.data());
    }
}

bool Presenter::handle(const xcb_generic_event_t& e) {
    if (!shm_available_ || (e.response_type & 0x7f) != completion_type_)
        return false;
    in_flight_ = false;
    if (!pending_.empty() && segment_) {
        std::vector<PixelRect> next;
        next.swap(pending_);
        put_shm(next);
    }
    return true;
}

void Presenter::expire(std::chrono::steady_clock::time_point now) {
    if (!in_flight_ || now - sent_at_ < completion_wait)
        return;
    // Taking the path of a real completion also sends the rectangles that were waiting.
    const xcb_generic_event_t completed{completion_type_, 0, 0, {}, 0};
    handle(completed);
}

} // namespace platform::gui::x11

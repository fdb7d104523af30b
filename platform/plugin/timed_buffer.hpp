#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace platform::plugin {

// A fixed-capacity list of timed items (anything with a `timing` field), kept in time order;
// items of equal timing stay in the order they came. The room is made once on the main thread;
// the audio thread only pushes and clears, so it never allocates.
template <typename T> class TimedBuffer {
public:
    TimedBuffer() = default;
    explicit TimedBuffer(std::size_t capacity) { items_.reserve(capacity); }

    std::size_t capacity() const { return items_.capacity(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    std::span<const T> items() const { return items_; }

    // False when full: the item is not taken.
    bool push(const T& item) {
        if (items_.size() == items_.capacity()) {
            return false;
        }
        auto at = items_.end();
        while (at != items_.begin() && (at - 1)->timing > item.timing) {
            --at;
        }
        items_.insert(at, item);
        return true;
    }

    void clear() { items_.clear(); }
    void swap(TimedBuffer& other) noexcept { items_.swap(other.items_); }

private:
    std::vector<T> items_;
};

} // namespace platform::plugin

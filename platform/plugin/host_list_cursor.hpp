#pragma once

#include <cstdint>
#include <optional>

namespace platform::plugin {

// A place in one of a host's random-access lists and the item found there, each item read
// once: `read(index)` gives the item at an index, or none for an entry to pass over.
template <typename T> class HostListCursor {
public:
    // The item at the place or after it, or none when the list holds no more.
    template <typename Read> const std::optional<T>& peek(std::uint32_t count, Read&& read) {
        for (; !read_ && index_ < count; ++index_) {
            item_ = read(index_);
            if (item_) {
                read_ = true;
                return item_; // its index stays until it is taken
            }
        }
        read_ = true;
        return item_;
    }

    // Moves past the item peek found.
    void take() {
        if (item_) {
            ++index_;
        }
        item_.reset();
        read_ = false;
    }

private:
    std::uint32_t index_ = 0;
    bool read_ = false;
    std::optional<T> item_;
};

} // namespace platform::plugin

#pragma once

#include "platform/gui/core/color.hpp"
#include "platform/gui/core/geometry.hpp"

#include <bit>
#include <cstdint>
#include <string_view>

namespace platform::gui {

// FNV-1a 64 over the exact bit patterns, so any change of a recorded number changes the hash.
class Fnv {
public:
    Fnv& byte(uint8_t b) {
        value_ = (value_ ^ b) * 1099511628211ull;
        return *this;
    }
    Fnv& u64(uint64_t v) {
        for (int i = 0; i < 8; ++i)
            byte(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Fnv& f(float v) { return u64(std::bit_cast<uint32_t>(v)); }
    Fnv& point(Point p) { return f(p.x).f(p.y); }
    Fnv& rect(const Rect& r) { return f(r.x).f(r.y).f(r.width).f(r.height); }
    Fnv& color(Color c) { return f(c.r).f(c.g).f(c.b).f(c.a); }
    Fnv& text(std::string_view s) {
        u64(s.size());
        for (char c : s)
            byte(static_cast<uint8_t>(c));
        return *this;
    }
    uint64_t value() const { return value_; }

private:
    uint64_t value_ = 14695981039346656037ull;
};

} // namespace platform::gui

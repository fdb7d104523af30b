#pragma once

#include "platform/gui/core/color.hpp"
#include "platform/gui/core/geometry.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform::gui {

// FNV-1a 64's xor-and-multiply step, taken a whole word at a time rather than an octet: each
// step is a bijection of the running value and injective in its word, so any change of a
// recorded number still changes the hash, in an eighth of the steps.
class Fnv {
public:
    Fnv& word(uint64_t w) {
        value_ = (value_ ^ w) * 1099511628211ull;
        return *this;
    }
    Fnv& byte(uint8_t b) { return word(b); }
    Fnv& u64(uint64_t v) { return word(v); }
    Fnv& f(float v) { return word(std::bit_cast<uint32_t>(v)); }
    Fnv& point(Point p) { return f(p.x).f(p.y); }
    Fnv& rect(const Rect& r) { return f(r.x).f(r.y).f(r.width).f(r.height); }
    Fnv& color(Color c) { return f(c.r).f(c.g).f(c.b).f(c.a); }
    Fnv& text(std::string_view s) {
        u64(s.size());
        for (size_t at = 0; at < s.size(); at += 8) {
            uint64_t chunk = 0;
            std::memcpy(&chunk, s.data() + at, std::min<size_t>(8, s.size() - at));
            word(chunk);
        }
        return *this;
    }
    uint64_t value() const { return value_; }

private:
    uint64_t value_ = 14695981039346656037ull;
};

} // namespace platform::gui

#pragma once

#include "platform/gui/core/geometry.hpp"
#include "platform/gui/core/length.hpp"
#include "platform/gui/render/hash.hpp"
#include "platform/gui/text/font.hpp"

#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::gui {

// Everything a tree's layout reads besides the window size, folded into one value: two trees
// that fold alike lay out alike, so the last layout can be kept. A widget that reads anything it
// does not fold opts out, and then the tree has no value and is always laid out.
class LayoutHash {
public:
    LayoutHash& word(uint64_t w) {
        fnv_.u64(w);
        return *this;
    }
    LayoutHash& number(float v) { return word(std::bit_cast<uint32_t>(v)); }
    LayoutHash& align(Align a) { return word(static_cast<uint64_t>(a)); }
    // One step: the pixels in the high half, the kind and the fill factor below.
    LayoutHash& length(Length l) {
        const auto px = l.fixed_px();
        const uint64_t kind = px ? 1u << 17 : l.is_shrink() ? 1u << 16 : 0u;
        return word(uint64_t{std::bit_cast<uint32_t>(px.value_or(0))} << 32 | kind |
                    l.fill_factor());
    }
    LayoutHash& length(std::optional<Length> l) { return l ? length(*l) : word(~0ull); }
    LayoutHash& lengths(Axes<Length> a) { return length(a.width).length(a.height); }
    LayoutHash& padding(const Padding& p) {
        return number(p.top).number(p.right).number(p.bottom).number(p.left);
    }
    LayoutHash& text(std::string_view s) {
        fnv_.text(s);
        return *this;
    }
    LayoutHash& font(const Font& f) { return text(f.family).word(static_cast<uint64_t>(f.weight)); }
    LayoutHash& font(const std::optional<Font>& f) { return f ? font(*f) : word(~0ull); }
    LayoutHash& number(std::optional<float> v) { return v ? number(*v) : word(~0ull); }

    void opt_out() { opted_out_ = true; }
    bool opted_out() const { return opted_out_; }
    std::optional<uint64_t> value() const {
        return opted_out_ ? std::nullopt : std::optional<uint64_t>(fnv_.value());
    }

private:
    Fnv fnv_;
    bool opted_out_ = false;
};

} // namespace platform::gui

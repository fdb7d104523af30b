#pragma once

#include "platform/gui/core/color.hpp"
#include "platform/gui/core/geometry.hpp"
#include "platform/gui/event/cursor.hpp"
#include "platform/gui/render/hash.hpp"
#include "platform/gui/render/quad.hpp"
#include "platform/gui/text/font.hpp"

#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace platform::gui {

// Everything a subtree's drawing reads, folded into one value: a subtree that folds as it did
// last pass, at the same clip and translation, records the same commands, so they are copied
// from the last list instead. A widget that reads anything it does not fold opts out, and then
// the subtree is recorded on every pass.
class DrawHash {
public:
    explicit DrawHash(uint64_t pass) : pass_(pass) {}

    DrawHash& word(uint64_t w) {
        fnv_.u64(w);
        return *this;
    }
    DrawHash& number(float v) { return word(std::bit_cast<uint32_t>(v)); }
    DrawHash& number(std::optional<float> v) { return v ? number(*v) : word(~0ull); }
    DrawHash& flag(bool b) { return word(b); }
    DrawHash& point(Point p) { return number(p.x).number(p.y); }
    DrawHash& rect(const Rect& r) {
        return number(r.x).number(r.y).number(r.width).number(r.height);
    }
    DrawHash& color(Color c) { return number(c.r).number(c.g).number(c.b).number(c.a); }
    DrawHash& color(const std::optional<Color>& c) { return c ? color(*c) : word(~0ull); }
    DrawHash& text(std::string_view s) {
        fnv_.text(s);
        return *this;
    }
    DrawHash& font(const Font& f) { return text(f.family).word(static_cast<uint64_t>(f.weight)); }
    DrawHash& font(const std::optional<Font>& f) { return f ? font(*f) : word(~0ull); }
    DrawHash& padding(const Padding& p) {
        return number(p.top).number(p.right).number(p.bottom).number(p.left);
    }
    DrawHash& cursor(Cursor c) {
        const auto p = c.position();
        return p ? word(1).point(*p) : word(0);
    }
    DrawHash& border(const Border& b) {
        color(b.color).number(b.width);
        return number(b.radius.tl).number(b.radius.tr).number(b.radius.br).number(b.radius.bl);
    }
    DrawHash& background(const Background& b) {
        if (const Color* c = std::get_if<Color>(&b))
            return word(0).color(*c);
        const Linear& g = std::get<Linear>(b);
        word(1).number(g.angle).word(g.count);
        for (uint8_t i = 0; i < g.count; ++i)
            number(g.stops[i].offset).color(g.stops[i].color);
        return *this;
    }
    DrawHash& background(const std::optional<Background>& b) {
        return b ? background(*b) : word(~0ull);
    }

    void opt_out() { opted_out_ = true; }
    bool opted_out() const { return opted_out_; }
    std::optional<uint64_t> value() const {
        return opted_out_ ? std::nullopt : std::optional<uint64_t>(fnv_.value());
    }
    // The pass it folds for: each element works its value out once a pass.
    uint64_t pass() const { return pass_; }

private:
    Fnv fnv_;
    uint64_t pass_;
    bool opted_out_ = false;
};

} // namespace platform::gui

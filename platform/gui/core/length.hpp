/*
 * Describes how long something wants to be along one axis, as a kind and one number whose meaning
 * follows the kind: a portion for fill, pixels for fixed, an unused 0 for shrink. The queries
 * answer 0, false or nullopt for the kinds they do not concern, so callers can test them in turn.
 */
#pragma once

#include <cstdint>
#include <optional>

namespace platform::gui {

class Length {
public:
    static constexpr Length fill() { return {Kind::Fill, 1}; }
    static constexpr Length fill_portion(uint16_t n) { return {Kind::Fill, static_cast<float>(n)}; }
    static constexpr Length shrink() { return {Kind::Shrink, 0}; }
    static constexpr Length fixed(float px) { return {Kind::Fixed, px}; }

    // 1, n, or 0 for shrink and fixed; a portion of 0 lays out like a rigid child.
    constexpr uint16_t fill_factor() const {
        // The cast back is exact: the value came from a uint16_t, and a float holds integers of
        // that size without rounding.
        return kind_ == Kind::Fill ? static_cast<uint16_t>(value_) : 0;
    }
    constexpr bool fills() const { return fill_factor() != 0; }
    constexpr bool is_shrink() const { return kind_ == Kind::Shrink; }
    constexpr std::optional<float> fixed_px() const {
        return kind_ == Kind::Fixed ? std::optional<float>(value_) : std::nullopt;
    }
    constexpr bool operator==(const Length&) const = default;

private:
    enum class Kind : uint8_t { Fill, Shrink, Fixed };
    constexpr Length(Kind kind, float value) : kind_(kind), value_(value) {}
    Kind kind_;
    float value_;
};

template <class T> struct Axes {
    T width, height;
    bool operator==(const Axes&) const = default;
};

} // namespace platform::gui

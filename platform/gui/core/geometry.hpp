#pragma once

#include <algorithm>
#include <cstdint>

namespace platform::gui {

// Logical pixels, y down, in window space; the zoom exists only in the shell and the rasteriser.
struct Point {
    float x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Vector {
    float x = 0, y = 0;
    bool operator==(const Vector&) const = default;
};

constexpr Point operator+(Point p, Vector v) {
    return {p.x + v.x, p.y + v.y};
}
constexpr Point operator-(Point p, Vector v) {
    return {p.x - v.x, p.y - v.y};
}
constexpr Vector operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector operator+(Vector a, Vector b) {
    return {a.x + b.x, a.y + b.y};
}

struct Size {
    float width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct Padding {
    float top = 0, right = 0, bottom = 0, left = 0;
    constexpr Padding(float all = 0) : top(all), right(all), bottom(all), left(all) {}
    constexpr Padding(float vertical, float horizontal)
        : top(vertical), right(horizontal), bottom(vertical), left(horizontal) {}
    constexpr Padding(float t, float r, float b, float l) : top(t), right(r), bottom(b), left(l) {}
    constexpr float horizontal() const { return left + right; }
    constexpr float vertical() const { return top + bottom; }
    bool operator==(const Padding&) const = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(Point origin, Size size)
        : x(origin.x), y(origin.y), width(size.width), height(size.height) {}

    Point position() const { return {x, y}; }
    Size size() const { return {width, height}; }
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool empty() const { return !(width > 0) || !(height > 0); }
    // Half-open: [x, x+w) x [y, y+h), shared by every hit test so adjacent widgets never both hit.
    bool contains(Point p) const;
    Point center() const;
    // Empty (zero size at the nearer corner) when the two do not overlap.
    // Inline: recording and repainting call these thousands of times a frame.
    Rect intersect(const Rect& other) const {
        const float left = std::max(x, other.x);
        const float top = std::max(y, other.y);
        const float r = std::min(right(), other.right());
        const float b = std::min(bottom(), other.bottom());
        return {left, top, std::max(0.0f, r - left), std::max(0.0f, b - top)};
    }
    // Bounding box; an empty rectangle adds nothing, so unions can start from Rect{}.
    Rect unite(const Rect& other) const {
        if (other.empty())
            return *this;
        if (empty())
            return other;
        const float left = std::min(x, other.x);
        const float top = std::min(y, other.y);
        return {left, top, std::max(right(), other.right()) - left,
                std::max(bottom(), other.bottom()) - top};
    }
    Rect expand(float amount) const {
        return {x - amount, y - amount, width + 2 * amount, height + 2 * amount};
    }
    Rect shrink(const Padding& padding) const;
    bool operator==(const Rect&) const = default;
};

enum class Align : uint8_t { Start, Center, End };

// Where something `size` long starts inside `space` when aligned.
constexpr float align_offset(Align a, float space, float size) {
    return a == Align::Center ? (space - size) / 2 : a == Align::End ? space - size : 0;
}

} // namespace platform::gui

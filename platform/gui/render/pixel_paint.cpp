#include "platform/gui/render/pixel_paint.hpp"

#include "platform/gui/render/device_edges.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <emmintrin.h>
#include <optional>
#include <utility>
#include <vector>

namespace platform::gui {

namespace {

// Above this many device pixels a shape's per-pixel loop costs more than cairo's call overhead.
constexpr double largest_area = 128 * 128;

std::optional<PixelShape> quad_shape(const QuadCommand& q, float scale) {
    const Color* color = std::get_if<Color>(&q.background);
    if (!color || !(q.quad.bounds.width > 0) || !(q.quad.bounds.height > 0))
        return std::nullopt;
    const Edges e = device_edges(q.quad.bounds, scale, q.quad.snap);
    const double w = e.r - e.l, h = e.b - e.t, half = std::min(w, h) / 2;
    if (w * h > largest_area)
        return std::nullopt;
    // The same border rule as cairo's quads: a border that would show leaves the quad to cairo.
    double border = std::clamp(static_cast<double>(q.quad.border.width) * scale, 0.0, half);
    if (q.quad.snap && border > 0)
        border = std::clamp(std::floor(border + 0.5), 1.0, std::max(half, 1.0));
    if (border > 0 && q.quad.border.color.a > 0)
        return std::nullopt;
    const Radius& r = q.quad.border.radius;
    const double radii[4] = {r.tl * scale, r.tr * scale, r.br * scale, r.bl * scale};
    const bool square = std::all_of(radii, radii + 4, [](double v) { return !(v > 0); });
    const bool round = std::all_of(radii, radii + 4, [&](double v) { return v >= half; });
    if (square)
        return PixelShape{PixelShape::Kind::Box, e.l, e.t, e.r, e.b, 0, *color};
    if (!round)
        return std::nullopt;
    // Fully rounded: a stadium along its longer side, a disc when square.
    return PixelShape{
        PixelShape::Kind::Capsule, e.l + half, e.t + half, e.r - half, e.b - half, half, *color};
}

std::optional<PixelShape> segment_shape(const GeometryCommand& g, float scale) {
    const auto& ops = g.geometry.ops();
    return ops.size() == 1 ? pixel_segment(ops[0], g.origin, scale) : std::nullopt;
}

double overlap(double a0, double a1, double b0, double b1) {
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

float unit(float v) {
    return std::clamp(v, 0.0f, 1.0f); // NaN was cleaned when the command was recorded
}

void blend_over(uint32_t& dst, uint32_t source, uint32_t keep) {
    const uint32_t rb = ((dst & 0x00ff00ffu) * keep >> 8) & 0x00ff00ffu;
    const uint32_t ag = ((dst >> 8) & 0x00ff00ffu) * keep & 0xff00ff00u;
    dst = (rb | ag) + source;
}

// A colour clamped once for the many blends of one shape: blue, green, red and 1, the lanes of
// a pixel's bytes.
struct Ink {
    explicit Ink(Color c)
        : a(unit(c.a)), lanes(_mm_set_ps(1.0f, unit(c.r), unit(c.g), unit(c.b))) {}
    float a;
    __m128 lanes;
};

// The source colour at one coverage, premultiplied in 8 bits: dst = src + dst * (256 - alpha) /
// 256, two channels per multiply. No channel can carry into the next: each source channel is at
// most its alpha, and what is kept of the destination at most 255 - alpha.
class Blend {
public:
    Blend(Color c, double coverage) : Blend(Ink(c), coverage) {}
    // Each channel is v * a * 255 + 0.5 truncated, at most alpha, which is the lane of v = 1:
    // the four at once, as the one-by-one float sums would round them.
    Blend(const Ink& c, double coverage) {
        const float a = c.a * unit(static_cast<float>(coverage));
        const __m128 scaled =
            _mm_add_ps(_mm_mul_ps(_mm_mul_ps(c.lanes, _mm_set1_ps(a)), _mm_set1_ps(255.0f)),
                       _mm_set1_ps(0.5f));
        const __m128i q = _mm_cvttps_epi32(scaled);
        // The values lie in 0..255, so their low halves compare as 16-bit lanes.
        const __m128i held = _mm_min_epi16(q, _mm_shuffle_epi32(q, 0xff));
        const __m128i words = _mm_packs_epi32(held, held);
        source_ = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
        keep_ = 256 - (source_ >> 24);
    }
    bool visible() const { return source_ >> 24 != 0; }
    void over(uint32_t& dst) const { blend_over(dst, source_, keep_); }
    uint32_t source() const { return source_; }
    uint32_t keep() const { return keep_; }

private:
    uint32_t source_ = 0, keep_ = 256;
};

__m128 load_two(const float* p) {
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

void store_two(float* p, __m128 v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(v));
}

// Blend(ink, coverage).over two neighbouring pixels, their coverages in the low lanes, each lane
// taking a single pixel's steps; in 16-bit lanes the kept channels need no masks. A coverage of 0
// leaves its pixel as it was, so the pixels between a shape's rim pixels cost no branch.
void blend_two_over(uint32_t* dst, const Ink& ink, __m128 coverage) {
    const __m128 c = _mm_min_ps(_mm_max_ps(coverage, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    const __m128 a = _mm_mul_ps(_mm_set1_ps(ink.a), c);
    const auto channels = [&](__m128 alpha) {
        const __m128 scaled = _mm_add_ps(
            _mm_mul_ps(_mm_mul_ps(ink.lanes, alpha), _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
        const __m128i q = _mm_cvttps_epi32(scaled);
        return _mm_min_epi16(q, _mm_shuffle_epi32(q, 0xff));
    };
    const __m128i source =
        _mm_packs_epi32(channels(_mm_shuffle_ps(a, a, 0x00)), channels(_mm_shuffle_ps(a, a, 0x55)));
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, 0xff), 0xff);
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), alpha);
    const __m128i pixels = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst)),
                                             _mm_setzero_si128());
    const __m128i kept = _mm_srli_epi16(_mm_mullo_epi16(pixels, keep), 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst),
                     _mm_packus_epi16(_mm_add_epi16(kept, source), _mm_setzero_si128()));
}

uint32_t* row_of(unsigned char* data, int stride, int y) {
    return reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
}

// A capsule's coverage of the pixel centred at (px, py).
class Capsule {
public:
    Capsule(double x0, double y0, double x1, double y1, double radius)
        : x0_(x0), y0_(y0), dx_(x1 - x0), dy_(y1 - y0) {
        const double len2 = dx_ * dx_ + dy_ * dy_;
        inverse_ = len2 > 0 ? 1 / len2 : 0;
        // A stroke thinner than a pixel is drawn a pixel wide, fainter by as much, so it keeps
        // its ink. Coverage falls from 1 to 0 across a pixel's width at the rim, inset by a
        // sixteenth so a curved rim pixel never reads as fully covered (it never is).
        thin_ = std::min(1.0, 2 * radius);
        outer_ = std::max(radius, 0.5) + 0.5 - 1.0 / 16;
        inner_ = outer_ - 1;
    }
    double coverage(double px, double py) const {
        px -= x0_;
        py -= y0_;
        const double t = std::clamp((px * dx_ + py * dy_) * inverse_, 0.0, 1.0);
        const double ex = px - t * dx_, ey = py - t * dy_, d2 = ex * ex + ey * ey;
        if (d2 >= outer_ * outer_)
            return 0;
        if (inner_ > 0 && d2 <= inner_ * inner_)
            return thin_;
        return std::min(outer_ - std::sqrt(d2), 1.0) * thin_;
    }
    // Its coverage of the pixels of row y in [x0, x1): of two at a time, to pair(x, coverages of x
    // and x + 1), and of a last one to single(x, coverage). Each lane takes the steps a single
    // pixel's sum takes, so the values are the same.
    template <class Pair, class Single>
    void each_pair_in_row(int y, int x0, int x1, Pair&& pair, Single&& single) const {
        // A disc's nearest point is its centre: projecting onto its segment would give t = 0.
        if (dx_ == 0 && dy_ == 0)
            pairs_in_row<false>(y, x0, x1, pair, single);
        else
            pairs_in_row<true>(y, x0, x1, pair, single);
    }
    // The columns of row y, within [x0, x1), that it may touch: those whose centres lie within
    // its reach of the part of the segment within its reach of the row's centre, and a pixel
    // either side to spare for rounding.
    std::pair<int, int> row_span(int y, int x0, int x1) const {
        const double py = y + 0.5 - y0_;
        double lo = 0, hi = 0, grow = outer_;
        if (dy_ == 0) {
            if (!(std::fabs(py) < outer_))
                return {x0, x0};
            grow = std::sqrt(outer_ * outer_ - py * py);
            lo = std::min(0.0, dx_);
            hi = std::max(0.0, dx_);
        } else {
            double ta = (py - outer_) / dy_, tb = (py + outer_) / dy_;
            if (ta > tb)
                std::swap(ta, tb);
            if (ta > 1 || tb < 0)
                return {x0, x0};
            ta = std::max(ta, 0.0);
            tb = std::min(tb, 1.0);
            lo = std::min(ta * dx_, tb * dx_);
            hi = std::max(ta * dx_, tb * dx_);
        }
        const int from = static_cast<int>(std::floor(x0_ + lo - grow - 0.5));
        const int to = static_cast<int>(std::ceil(x0_ + hi + grow - 0.5)) + 1;
        return {std::clamp(from, x0, x1), std::clamp(to, std::clamp(from, x0, x1), x1)};
    }
    // The pixels it may touch.
    PixelBox reach() const {
        const double grow = outer_ + 1;
        return {static_cast<int>(std::floor(std::min(x0_, x0_ + dx_) - grow)),
                static_cast<int>(std::floor(std::min(y0_, y0_ + dy_) - grow)),
                static_cast<int>(std::ceil(std::max(x0_, x0_ + dx_) + grow)),
                static_cast<int>(std::ceil(std::max(y0_, y0_ + dy_) + grow))};
    }

private:
    template <bool Projected, class Pair, class Single>
    void pairs_in_row(int y, int x0, int x1, Pair& pair, Single& single) const {
        const double py = y + 0.5 - y0_, along_y = py * dy_;
        const __m128d dx = _mm_set1_pd(dx_), dy = _mm_set1_pd(dy_), start = _mm_set1_pd(x0_);
        const __m128d outer2 = _mm_set1_pd(outer_ * outer_), inner2 = _mm_set1_pd(inner_ * inner_);
        const __m128d thin = _mm_set1_pd(thin_), zero = _mm_setzero_pd(), one = _mm_set1_pd(1);
        const __m128d solid = inner_ > 0 ? _mm_castsi128_pd(_mm_set1_epi32(-1)) : zero;
        // Pixel centres are halves of small integers, so stepping them is exact.
        __m128d centres = _mm_set_pd(x0 + 1.5, x0 + 0.5);
        const __m128d step = _mm_set1_pd(2);
        int x = x0;
        for (; x + 1 < x1; x += 2, centres = _mm_add_pd(centres, step)) {
            __m128d ex = _mm_sub_pd(centres, start), ey = _mm_set1_pd(py);
            if constexpr (Projected) {
                const __m128d along = _mm_mul_pd(
                    _mm_add_pd(_mm_mul_pd(ex, dx), _mm_set1_pd(along_y)), _mm_set1_pd(inverse_));
                const __m128d t = _mm_min_pd(_mm_max_pd(along, zero), one);
                ex = _mm_sub_pd(ex, _mm_mul_pd(t, dx));
                ey = _mm_sub_pd(ey, _mm_mul_pd(t, dy));
            }
            const __m128d d2 = _mm_add_pd(_mm_mul_pd(ex, ex), _mm_mul_pd(ey, ey));
            const __m128d rim =
                _mm_mul_pd(_mm_min_pd(_mm_sub_pd(_mm_set1_pd(outer_), _mm_sqrt_pd(d2)), one), thin);
            const __m128d full = _mm_and_pd(solid, _mm_cmple_pd(d2, inner2));
            const __m128d c =
                _mm_andnot_pd(_mm_cmpge_pd(d2, outer2),
                              _mm_or_pd(_mm_and_pd(full, thin), _mm_andnot_pd(full, rim)));
            pair(x, c);
        }
        if (x < x1)
            single(x, coverage(x + 0.5, y + 0.5));
    }
    double x0_, y0_, dx_, dy_, inverse_, thin_, outer_, inner_;
};

PixelBox meet(const PixelBox& a, const PixelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

void paint_capsule(unsigned char* data, int stride, const PixelShape& s, const PixelBox& b) {
    const Capsule capsule(s.x0, s.y0, s.x1, s.y1, s.radius);
    const Ink ink(s.color);
    for (int y = b.y0; y < b.y1; ++y) {
        uint32_t* row = row_of(data, stride, y);
        const auto [x0, x1] = capsule.row_span(y, b.x0, b.x1);
        capsule.each_pair_in_row(
            y, x0, x1, [&](int x, __m128d c) { blend_two_over(row + x, ink, _mm_cvtpd_ps(c)); },
            [&](int x, double c) {
                if (c > 0)
                    Blend(ink, c).over(row[x]);
            });
    }
}

} // namespace

namespace {

bool one_segment(const Path& path) {
    const auto& segs = path.segments();
    return segs.size() == 2 && segs[0].kind == PathSegment::Kind::MoveTo &&
           segs[1].kind == PathSegment::Kind::LineTo;
}

} // namespace

std::optional<PixelShape> pixel_segment(const GeometryOp& op, Point origin, float scale) {
    const StrokeOp* s = std::get_if<StrokeOp>(&op);
    if (!s || s->stroke.cap != LineCap::Round || (s->stroke.dash && s->stroke.dash->count > 0) ||
        !one_segment(s->path))
        return std::nullopt;
    const auto& segs = s->path.segments();
    const double radius = s->stroke.width / 2.0 * scale;
    const double x0 = (origin.x + segs[0].point.x) * scale,
                 y0 = (origin.y + segs[0].point.y) * scale;
    const double x1 = (origin.x + segs[1].point.x) * scale,
                 y1 = (origin.y + segs[1].point.y) * scale;
    const double w = std::fabs(x1 - x0) + 2 * radius, h = std::fabs(y1 - y0) + 2 * radius;
    if (!(radius > 0) || !(w * h <= largest_area))
        return std::nullopt;
    return PixelShape{PixelShape::Kind::Capsule, x0, y0, x1, y1, radius, s->stroke.color};
}

bool segments_only(const Command& command) {
    const GeometryCommand* g = std::get_if<GeometryCommand>(&command.draw);
    return g && g->geometry.ops().size() > 1 &&
           std::all_of(g->geometry.ops().begin(), g->geometry.ops().end(),
                       [](const GeometryOp& op) {
                           const StrokeOp* s = std::get_if<StrokeOp>(&op);
                           return s && one_segment(s->path);
                       });
}

std::optional<PixelPolyline> pixel_polyline(const GeometryOp& op, Point origin, const Rect& bounds,
                                            float scale) {
    const StrokeOp* s = std::get_if<StrokeOp>(&op);
    if (!s || s->stroke.cap != LineCap::Round || s->stroke.join != LineJoin::Round ||
        (s->stroke.dash && s->stroke.dash->count > 0) || !(s->stroke.width > 0))
        return std::nullopt;
    for (const PathSegment& seg : s->path.segments())
        if (seg.kind != PathSegment::Kind::MoveTo && seg.kind != PathSegment::Kind::LineTo)
            return std::nullopt;
    if (!(static_cast<double>(bounds.width) * bounds.height * scale * scale <= 4 * largest_area))
        return std::nullopt;
    return PixelPolyline{&s->path, origin, s->stroke.width / 2.0, s->stroke.color, scale};
}

std::optional<PixelPolyline> pixel_polyline(const Command& command, float scale) {
    const GeometryCommand* g = std::get_if<GeometryCommand>(&command.draw);
    if (!g || g->geometry.ops().size() != 1)
        return std::nullopt;
    return pixel_polyline(g->geometry.ops()[0], g->origin, command.bounds, scale);
}

void PolylineRun::paint(unsigned char* data, int stride, const PixelPolyline& line,
                        const PixelBox& clip) {
    if (!Blend(line.color, 1).visible())
        return;
    // Round joins and caps make the stroke the union of one capsule per segment: each pixel takes
    // the largest coverage any gives it, so overlaps at the joins are not painted twice.
    ends_.clear();
    PixelBox reach{clip.x1, clip.y1, clip.x0, clip.y0};
    const double radius = line.radius * line.scale;
    const auto capsule_of = [&](const Ends& e) { return Capsule(e.x0, e.y0, e.x1, e.y1, radius); };
    double fx = 0, fy = 0;
    for (const PathSegment& seg : line.path->segments()) {
        const double tx = (line.origin.x + seg.point.x) * line.scale;
        const double ty = (line.origin.y + seg.point.y) * line.scale;
        if (seg.kind == PathSegment::Kind::LineTo) {
            ends_.push_back({fx, fy, tx, ty});
            const PixelBox r = capsule_of(ends_.back()).reach();
            reach = {std::min(reach.x0, r.x0), std::min(reach.y0, r.y0), std::max(reach.x1, r.x1),
                     std::max(reach.y1, r.y1)};
        }
        fx = tx;
        fy = ty;
    }
    const PixelBox box = meet(reach, clip);
    if (box.empty())
        return;
    const int w = box.x1 - box.x0, h = box.y1 - box.y0;
    if (coverage_.size() < static_cast<size_t>(w) * h)
        coverage_.resize(static_cast<size_t>(w) * h, 0.0f);
    reached_.assign(static_cast<size_t>(h), {box.x1, box.x0});
    for (const Ends& e : ends_) {
        const Capsule capsule = capsule_of(e);
        const PixelBox r = meet(capsule.reach(), box);
        for (int y = r.y0; y < r.y1; ++y) {
            const auto [x0, x1] = capsule.row_span(y, r.x0, r.x1);
            if (x1 <= x0)
                continue;
            auto& [from, to] = reached_[static_cast<size_t>(y - box.y0)];
            from = std::min(from, x0);
            to = std::max(to, x1);
            float* cover = coverage_.data() + static_cast<size_t>(y - box.y0) * w;
            capsule.each_pair_in_row(
                y, x0, x1,
                [&](int x, __m128d c) {
                    float* at = cover + (x - box.x0);
                    store_two(at, _mm_max_ps(_mm_cvtpd_ps(c), load_two(at)));
                },
                [&](int x, double c) {
                    float& at = cover[x - box.x0];
                    at = std::max(at, static_cast<float>(c));
                });
        }
    }
    const Ink ink(line.color);
    for (int y = box.y0; y < box.y1; ++y) {
        uint32_t* row = row_of(data, stride, y);
        const auto [from, to] = reached_[static_cast<size_t>(y - box.y0)];
        float* cover = coverage_.data() + static_cast<size_t>(y - box.y0) * w;
        int x = from;
        for (; x + 1 < to; x += 2) {
            float* c = cover + (x - box.x0);
            blend_two_over(row + x, ink, load_two(c));
            store_two(c, _mm_setzero_ps());
        }
        if (x < to) {
            float& c = cover[x - box.x0];
            if (c > 0)
                Blend(ink, c).over(row[x]);
            c = 0;
        }
    }
}

void BoxRun::paint(unsigned char* data, int stride, std::span<const PixelShape> boxes,
                   const PixelBox& clip) {
    for (size_t from = 0; from < boxes.size();) {
        size_t to = from + 1;
        while (to < boxes.size() && boxes[to].y0 == boxes[from].y0 &&
               boxes[to].y1 == boxes[from].y1)
            ++to;
        paint_rows(data, stride, boxes.subspan(from, to - from), clip);
        from = to;
    }
}

void BoxRun::paint_rows(unsigned char* data, int stride, std::span<const PixelShape> boxes,
                        const PixelBox& clip) {
    const double top = boxes[0].y0, bottom = boxes[0].y1;
    const int y0 = std::max(clip.y0, static_cast<int>(std::floor(top)));
    const int y1 = std::min(clip.y1, static_cast<int>(std::ceil(bottom)));
    if (y1 <= y0)
        return;
    // Rows between the edges are wholly covered: their blends are the same for all.
    const int whole0 = std::clamp(static_cast<int>(std::ceil(top)), y0, y1);
    const int whole1 = std::clamp(static_cast<int>(std::floor(bottom)), whole0, y1);
    for (int y = y0; y < whole0; ++y) {
        spans_at(boxes, clip, overlap(y, y + 1, top, bottom));
        apply(row_of(data, stride, y));
    }
    if (whole1 > whole0) {
        spans_at(boxes, clip, 1);
        paint_alike(data, stride, whole0, whole1);
    }
    for (int y = whole1; y < y1; ++y) {
        spans_at(boxes, clip, overlap(y, y + 1, top, bottom));
        apply(row_of(data, stride, y));
    }
}

void BoxRun::apply(uint32_t* row) const {
    for (const Span& s : spans_)
        for (int x = s.x0; x < s.x1; ++x)
            blend_over(row[x], s.source, s.keep);
}

void BoxRun::paint_alike(unsigned char* data, int stride, int y0, int y1) {
    if (spans_.empty())
        return;
    int from = spans_[0].x0, to = spans_[0].x1;
    for (const Span& s : spans_) {
        from = std::min(from, s.x0);
        to = std::max(to, s.x1);
    }
    // Narrow runs are blended faster than compared.
    constexpr int narrowest_kept = 16;
    const bool keep = to - from >= narrowest_kept;
    const auto n = static_cast<size_t>(to - from);
    bool known = false;
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = row_of(data, stride, y);
        if (known && std::equal(row + from, row + to, before_.begin())) {
            std::copy(after_.begin(), after_.end(), row + from);
            continue;
        }
        if (keep)
            before_.assign(row + from, row + to);
        apply(row);
        if (keep)
            after_.assign(row + from, row + from + n);
        known = keep;
    }
}

// A box covers each pixel by its share of the pixel's width times `cy`; the columns it spans
// wholly share one blend.
void BoxRun::spans_at(std::span<const PixelShape> boxes, const PixelBox& clip, double cy) {
    spans_.clear();
    if (!(cy > 0))
        return;
    // A blend that shows nothing leaves every pixel as it was.
    const auto add = [&](int x0, int x1, const Ink& ink, double coverage) {
        if (x1 <= x0)
            return;
        if (const Blend blend(ink, coverage); blend.visible())
            spans_.push_back({x0, x1, blend.source(), blend.keep()});
    };
    for (const PixelShape& s : boxes) {
        const int x0 = std::max(clip.x0, static_cast<int>(std::floor(std::min(s.x0, s.x1))));
        const int x1 = std::min(clip.x1, static_cast<int>(std::ceil(std::max(s.x0, s.x1))));
        if (x1 <= x0)
            continue;
        const Ink ink(s.color);
        // The box spans the pixels its edges fall in, so only its first and last columns are
        // edges.
        const int inner0 = std::max(x0, static_cast<int>(std::ceil(s.x0)));
        const int inner1 = std::min(x1, static_cast<int>(std::floor(s.x1)));
        const auto is_edge = [&](int x) { return x < inner0 || x >= inner1; };
        const int last = x1 - 1;
        const bool left = is_edge(x0), right = last != x0 && is_edge(last);
        if (left)
            add(x0, x0 + 1, ink, cy * overlap(x0, x0 + 1, s.x0, s.x1));
        add(left ? x0 + 1 : x0, right ? last : x1, ink, cy);
        if (right)
            add(last, x1, ink, cy * overlap(last, x1, s.x0, s.x1));
    }
}

std::array<PixelBox, 4> corner_squares(const Quad& quad, float scale) {
    const Edges e = device_edges(quad.bounds, scale, true);
    const double half = std::min(e.r - e.l, e.b - e.t) / 2;
    const Radius& r = quad.border.radius;
    const auto corner = [&](double x, double y, float radius, bool right, bool bottom) {
        const int d =
            static_cast<int>(std::ceil(std::clamp(static_cast<double>(radius) * scale, 0.0, half)));
        const int x0 = static_cast<int>(right ? x - d : x),
                  y0 = static_cast<int>(bottom ? y - d : y);
        return PixelBox{x0, y0, x0 + d, y0 + d};
    };
    return {corner(e.l, e.t, r.tl, false, false), corner(e.r, e.t, r.tr, true, false),
            corner(e.r, e.b, r.br, true, true), corner(e.l, e.b, r.bl, false, true)};
}

namespace {

// Cairo's opaque pixel for a colour: each channel rounded to 16 bits, then its high byte.
std::optional<uint32_t> opaque_pixel(Color c) {
    if (!(c.a >= 1))
        return std::nullopt;
    const auto channel = [](float v) {
        return static_cast<uint32_t>(static_cast<double>(unit(v)) * 65535.0 + 0.5) >> 8;
    };
    return 0xff000000u | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// A panel's rows are long runs of one pixel. The library is built for baseline x86-64, but glibc's
// wmemset picks the widest stores the CPU has at run time; wchar_t is 32 bits here.
void fill_pixels(uint32_t* from, uint32_t* to, uint32_t pixel) {
    static_assert(sizeof(wchar_t) == sizeof(uint32_t));
    if (to > from)
        std::wmemset(reinterpret_cast<wchar_t*>(from), static_cast<wchar_t>(pixel),
                     static_cast<size_t>(to - from));
}

bool in_rows(const PixelBox& b, int y) {
    return !b.empty() && y >= b.y0 && y < b.y1;
}

} // namespace

std::optional<PixelBody> pixel_body(const Command& command, float scale) {
    const QuadCommand* q = std::get_if<QuadCommand>(&command.draw);
    if (!q || !q->quad.snap || !(q->quad.bounds.width > 0) || !(q->quad.bounds.height > 0))
        return std::nullopt;
    const Color* color = std::get_if<Color>(&q->background);
    const auto fill = color ? opaque_pixel(*color) : std::nullopt;
    if (!fill)
        return std::nullopt;
    // The border as cairo's quads draw it.
    const Edges e = device_edges(q->quad.bounds, scale, true);
    const double half = std::min(e.r - e.l, e.b - e.t) / 2;
    double width = std::clamp(q->quad.border.width * static_cast<double>(scale), 0.0, half);
    if (width > 0)
        width = std::clamp(std::floor(width + 0.5), 1.0, std::max(half, 1.0));
    const bool bordered = width > 0 && q->quad.border.color.a > 0;
    const auto edge = bordered ? opaque_pixel(q->quad.border.color) : fill;
    // Far off the surface the pixels would not fit an int; cairo clips those.
    constexpr double far = 1 << 24;
    if (!edge || width != std::floor(width) || std::fabs(e.l) > far || std::fabs(e.t) > far ||
        std::fabs(e.r) > far || std::fabs(e.b) > far)
        return std::nullopt;
    const Radius& r = q->quad.border.radius;
    const auto arc = [&](double x, double y, float radius, bool right, bool bottom) {
        const double d = std::clamp(radius * static_cast<double>(scale), 0.0, half);
        // The border's inner arc shares the centre; a pixel's margin covers the flattening.
        const double inside = bordered ? std::max(d - width, 0.0) : d;
        return CornerArc{right ? x - d : x + d, bottom ? y - d : y + d, inside - 1};
    };
    PixelBody body{{static_cast<int>(e.l), static_cast<int>(e.t), static_cast<int>(e.r),
                    static_cast<int>(e.b)},
                   bordered ? static_cast<int>(width) : 0,
                   *fill,
                   *edge,
                   corner_squares(q->quad, scale),
                   {arc(e.l, e.t, r.tl, false, false), arc(e.r, e.t, r.tr, true, false),
                    arc(e.r, e.b, r.br, true, true), arc(e.l, e.b, r.bl, false, true)},
                   {}};
    const auto& k = body.corners;
    const auto w = [](const PixelBox& b) { return b.x1 - b.x0; };
    const int across = body.box.x1 - body.box.x0, down = body.box.y1 - body.box.y0;
    if (w(k[0]) + w(k[1]) > across || w(k[3]) + w(k[2]) > across || w(k[0]) + w(k[3]) > down ||
        w(k[1]) + w(k[2]) > down)
        return std::nullopt;
    return body;
}

void paint_body(unsigned char* data, int stride, const PixelBody& body, const PixelBox& clip) {
    const PixelBox& b = body.box;
    const auto& k = body.corners;
    for (int y = std::max(b.y0, clip.y0); y < std::min(b.y1, clip.y1); ++y) {
        int x0 = b.x0, x1 = b.x1;
        for (const PixelBox& left : {k[0], k[3]})
            if (in_rows(left, y))
                x0 = left.x1;
        for (const PixelBox& right : {k[1], k[2]})
            if (in_rows(right, y))
                x1 = right.x0;
        x0 = std::max(x0, clip.x0);
        x1 = std::min(x1, clip.x1);
        if (x1 <= x0)
            continue;
        uint32_t* row = row_of(data, stride, y);
        const bool skipped = !body.skip.empty() && y >= body.skip.y0 && y < body.skip.y1;
        const auto fill = [&](int from, int to, uint32_t colour) {
            if (skipped) {
                fill_pixels(row + from, row + std::clamp(body.skip.x0, from, std::max(from, to)),
                            colour);
                from = std::max(from, body.skip.x1);
            }
            fill_pixels(row + from, row + to, colour);
        };
        if (y < b.y0 + body.border || y >= b.y1 - body.border) {
            fill(x0, x1, body.edge);
            continue;
        }
        const int inner0 = std::clamp(b.x0 + body.border, x0, x1);
        const int inner1 = std::clamp(b.x1 - body.border, inner0, x1);
        fill(x0, inner0, body.edge);
        fill(inner0, inner1, body.fill);
        fill(inner1, x1, body.edge);
    }
}

bool clear_of_arcs(const PixelBody& body, const PixelBox& box) {
    for (size_t i = 0; i < body.corners.size(); ++i) {
        const PixelBox in = meet(body.corners[i], box);
        if (in.empty())
            continue;
        const CornerArc& a = body.arcs[i];
        const double dx = std::max(std::fabs(in.x0 - a.x), std::fabs(in.x1 - a.x));
        const double dy = std::max(std::fabs(in.y0 - a.y), std::fabs(in.y1 - a.y));
        if (!(a.solid > 0) || dx * dx + dy * dy > a.solid * a.solid)
            return false;
    }
    return true;
}

std::optional<PixelShape> pixel_shape(const Command& command, float scale) {
    if (const QuadCommand* q = std::get_if<QuadCommand>(&command.draw))
        return quad_shape(*q, scale);
    if (const GeometryCommand* g = std::get_if<GeometryCommand>(&command.draw))
        return segment_shape(*g, scale);
    return std::nullopt;
}

void paint_shape(unsigned char* data, int stride, const PixelShape& shape, const PixelBox& clip) {
    const double grow = shape.kind == PixelShape::Kind::Capsule ? shape.radius + 1 : 0;
    const PixelBox box{
        std::max(clip.x0, static_cast<int>(std::floor(std::min(shape.x0, shape.x1) - grow))),
        std::max(clip.y0, static_cast<int>(std::floor(std::min(shape.y0, shape.y1) - grow))),
        std::min(clip.x1, static_cast<int>(std::ceil(std::max(shape.x0, shape.x1) + grow))),
        std::min(clip.y1, static_cast<int>(std::ceil(std::max(shape.y0, shape.y1) + grow)))};
    if (box.empty() || !Blend(shape.color, 1).visible())
        return;
    if (shape.kind == PixelShape::Kind::Box)
        BoxRun().paint(data, stride, {&shape, 1}, box);
    else
        paint_capsule(data, stride, shape, box);
}

} // namespace platform::gui

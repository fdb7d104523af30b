#include "platform/gui/render/cairo_raster.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/gui/text/builtin_glyphs.hpp"
#include "platform/gui/text/font_face.hpp"

namespace platform::gui {

namespace {

constexpr double pi = std::numbers::pi;

double snap(double v) { return std::floor(v + 0.5); }

struct Edges {
    double l, t, r, b;
};

// The origin is rounded to the device grid and the size to whole pixels (at least one), so equal
// quads, a 1-px rule among them, keep one thickness wherever they fall.
Edges device_edges(const Rect& bounds, double s, bool snapped) {
    if (!snapped)
        return {bounds.x * s, bounds.y * s, (bounds.x + bounds.width) * s,
                (bounds.y + bounds.height) * s};
    const double l = snap(bounds.x * s), t = snap(bounds.y * s);
    return {l, t, l + std::max(1.0, snap(bounds.width * s)), t + std::max(1.0, snap(bounds.height * s))};
}

void rounded_rect(cairo_t* cr, const Edges& e, const double radius[4]) {
    if (radius[0] <= 0 && radius[1] <= 0 && radius[2] <= 0 && radius[3] <= 0) {
        cairo_rectangle(cr, e.l, e.t, e.r - e.l, e.b - e.t);
        return;
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, e.r - radius[1], e.t + radius[1], radius[1], -pi / 2, 0);
    cairo_arc(cr, e.r - radius[2], e.b - radius[2], radius[2], 0, pi / 2);
    cairo_arc(cr, e.l + radius[3], e.b - radius[3], radius[3], pi / 2, pi);
    cairo_arc(cr, e.l + radius[0], e.t + radius[0], radius[0], pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void set_color(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void set_background(cairo_t* cr, const Background& background, const Edges& e) {
    if (const Color* c = std::get_if<Color>(&background)) {
        set_color(cr, *c);
        return;
    }
    const Linear& g = std::get<Linear>(background);
    const double dx = std::sin(g.angle), dy = -std::cos(g.angle);
    const double cx = (e.l + e.r) / 2, cy = (e.t + e.b) / 2;
    const double half = std::abs((e.r - e.l) / 2 * dx) + std::abs((e.b - e.t) / 2 * dy);
    cairo_pattern_t* p =
        cairo_pattern_create_linear(cx - dx * half, cy - dy * half, cx + dx * half, cy + dy * half);
    for (uint8_t i = 0; i < g.count && i < g.stops.size(); ++i) {
        const Color& c = g.stops[i].color;
        cairo_pattern_add_color_stop_rgba(p, g.stops[i].offset, c.r, c.g, c.b, c.a);
    }
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void draw_quad(cairo_t* cr, const QuadCommand& q, double s) {
    if (!(q.quad.bounds.width > 0) || !(q.quad.bounds.height > 0))
        return;
    if (const Linear* g = std::get_if<Linear>(&q.background); g && g->count == 0)
        return;
    const Edges e = device_edges(q.quad.bounds, s, q.quad.snap);
    const double half = std::min(e.r - e.l, e.b - e.t) / 2;
    const Radius& r = q.quad.border.radius;
    const double radius[4] = {std::clamp(r.tl * s, 0.0, half), std::clamp(r.tr * s, 0.0, half),
                              std::clamp(r.br * s, 0.0, half), std::clamp(r.bl * s, 0.0, half)};
    rounded_rect(cr, e, radius);
    set_background(cr, q.background, e);
    cairo_fill(cr);

    double width = std::clamp(q.quad.border.width * s, 0.0, half);
    if (q.quad.snap && width > 0)
        width = std::clamp(snap(width), 1.0, std::max(half, 1.0));
    if (!(width > 0) || q.quad.border.color.a <= 0)
        return;
    const Edges inner{e.l + width, e.t + width, e.r - width, e.b - width};
    double inner_radius[4];
    for (int i = 0; i < 4; ++i)
        inner_radius[i] = std::max(radius[i] - width, 0.0);
    rounded_rect(cr, e, radius);
    if (inner.r > inner.l && inner.b > inner.t)
        rounded_rect(cr, inner, inner_radius);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    set_color(cr, q.quad.border.color);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void trace(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    for (const PathSegment& seg : path.segments()) {
        switch (seg.kind) {
        case PathSegment::Kind::MoveTo: cairo_move_to(cr, seg.point.x, seg.point.y); break;
        case PathSegment::Kind::LineTo: cairo_line_to(cr, seg.point.x, seg.point.y); break;
        case PathSegment::Kind::Arc:
            cairo_arc(cr, seg.point.x, seg.point.y, std::max(seg.radius, 0.0f), seg.start, seg.end);
            break;
        case PathSegment::Kind::Close: cairo_close_path(cr); break;
        }
    }
}

cairo_line_cap_t cap_of(LineCap c) {
    switch (c) {
    case LineCap::Butt: return CAIRO_LINE_CAP_BUTT;
    case LineCap::Round: return CAIRO_LINE_CAP_ROUND;
    case LineCap::Square: return CAIRO_LINE_CAP_SQUARE;
    }
    return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t join_of(LineJoin j) {
    switch (j) {
    case LineJoin::Miter: return CAIRO_LINE_JOIN_MITER;
    case LineJoin::Round: return CAIRO_LINE_JOIN_ROUND;
    case LineJoin::Bevel: return CAIRO_LINE_JOIN_BEVEL;
    }
    return CAIRO_LINE_JOIN_MITER;
}

// In logical coordinates: the caller has applied scale(s, s).
void draw_ops(cairo_t* cr, const Geometry& geometry, Point origin) {
    cairo_save(cr);
    cairo_translate(cr, origin.x, origin.y);
    for (const GeometryOp& op : geometry.ops()) {
        if (const FillOp* f = std::get_if<FillOp>(&op)) {
            trace(cr, f->path);
            cairo_set_fill_rule(cr, f->rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                 : CAIRO_FILL_RULE_WINDING);
            set_color(cr, f->color);
            cairo_fill(cr);
            continue;
        }
        const StrokeOp& st = std::get<StrokeOp>(op);
        trace(cr, st.path);
        cairo_set_line_width(cr, st.stroke.width);
        cairo_set_line_cap(cr, cap_of(st.stroke.cap));
        cairo_set_line_join(cr, join_of(st.stroke.join));
        if (st.stroke.dash && st.stroke.dash->count > 0) {
            double dashes[4];
            for (uint8_t i = 0; i < st.stroke.dash->count; ++i)
                dashes[i] = st.stroke.dash->segments[i];
            cairo_set_dash(cr, dashes, st.stroke.dash->count, st.stroke.dash->offset);
        } else {
            cairo_set_dash(cr, nullptr, 0, 0);
        }
        set_color(cr, st.stroke.color);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace

struct CairoRaster::Impl {
    cairo_surface_t* surface = nullptr;
    cairo_font_options_t* font_options = nullptr;
    std::vector<cairo_glyph_t> glyphs;
    int width, height;
    float scale;
    Color base;

    void draw_text(cairo_t* cr, const TextCommand& t) {
        const ShapedRun& run = *t.run;
        cairo_save(cr);
        cairo_scale(cr, scale, scale);
        cairo_set_font_options(cr, font_options);
        set_color(cr, t.color);
        for (size_t i = 0; i < run.lines.size(); ++i) {
            const ShapedLine& line = run.lines[i];
            const Point pen = run.pen_origin(i, t.anchor, t.align_x, t.align_y, t.line_height);
            for (const GlyphSpan& span : line.spans) {
                if (!span.face)
                    continue;
                glyphs.clear();
                for (const ShapedGlyph& g : span.glyphs)
                    glyphs.push_back({g.index, pen.x + g.x, pen.y + g.y});
                cairo_set_font_face(cr, span.face->cairo_face());
                cairo_set_font_size(cr, run.size);
                cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
            }
            for (const BuiltinMark& mark : line.builtins)
                draw_ops(cr, builtin_glyph(mark.code_point, run.size, t.color),
                         {pen.x + mark.x, pen.y});
        }
        cairo_restore(cr);
    }

    void draw(cairo_t* cr, const Command& c) {
        if (const QuadCommand* q = std::get_if<QuadCommand>(&c.draw)) {
            draw_quad(cr, *q, scale);
        } else if (const TextCommand* t = std::get_if<TextCommand>(&c.draw)) {
            draw_text(cr, *t);
        } else {
            const GeometryCommand& g = std::get<GeometryCommand>(c.draw);
            cairo_save(cr);
            cairo_scale(cr, scale, scale);
            draw_ops(cr, g.geometry, g.origin);
            cairo_restore(cr);
        }
    }

    // Clips are snapped like quads, so a container's clip cuts on whole device pixels.
    bool clip_to(cairo_t* cr, const Rect& clip, const PixelRect& area) {
        const Edges e = device_edges(clip, scale, true);
        const double l = std::max<double>(e.l, area.x), t = std::max<double>(e.t, area.y);
        const double r = std::min<double>(e.r, area.x + area.width);
        const double b = std::min<double>(e.b, area.y + area.height);
        if (!(r > l) || !(b > t) || clip.empty())
            return false;
        cairo_rectangle(cr, l, t, r - l, b - t);
        cairo_clip(cr);
        return true;
    }

    void paint_area(cairo_t* cr, const DisplayList& list, const PixelRect& area) {
        cairo_save(cr);
        cairo_rectangle(cr, area.x, area.y, area.width, area.height);
        cairo_clip(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        set_color(cr, base);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        const Rect logical{area.x / scale, area.y / scale, area.width / scale, area.height / scale};
        const Rect* current = nullptr;
        bool visible = false;
        for (const Command& c : list.commands) {
            if (c.bounds.intersect(logical).empty())
                continue;
            if (!current || !(*current == c.clip)) {
                if (current)
                    cairo_restore(cr);
                cairo_save(cr);
                current = &c.clip;
                visible = clip_to(cr, c.clip, area);
            }
            if (visible)
                draw(cr, c);
        }
        if (current)
            cairo_restore(cr);
        cairo_restore(cr);
    }
};

CairoRaster::CairoRaster(int width, int height, float scale, Color base)
    : impl_(std::make_unique<Impl>()) {
    impl_->width = std::max(width, 1);
    impl_->height = std::max(height, 1);
    impl_->scale = scale;
    impl_->base = base;
    impl_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, impl_->width, impl_->height);
    impl_->font_options = cairo_font_options_create();
    // Unhinted metrics keep layout identical at every zoom; grey AA because the host's subpixel
    // order is unknown, and it keeps tests deterministic.
    cairo_font_options_set_hint_metrics(impl_->font_options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(impl_->font_options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(impl_->font_options, CAIRO_ANTIALIAS_GRAY);
}

CairoRaster::~CairoRaster() {
    cairo_font_options_destroy(impl_->font_options);
    cairo_surface_destroy(impl_->surface);
}

int CairoRaster::width() const { return impl_->width; }
int CairoRaster::height() const { return impl_->height; }
float CairoRaster::scale() const { return impl_->scale; }

void CairoRaster::paint(const DisplayList& list, std::span<const PixelRect> rects) {
    const int columns = (impl_->width + raster_tile - 1) / raster_tile;
    const int rows = (impl_->height + raster_tile - 1) / raster_tile;
    std::vector<uint8_t> done(static_cast<size_t>(columns) * rows, 0);
    // A fresh context per frame: an error latched while drawing cannot outlive the frame.
    cairo_t* cr = cairo_create(impl_->surface);
    for (const PixelRect& r : rects) {
        const int x0 = std::clamp(r.x / raster_tile, 0, columns);
        const int y0 = std::clamp(r.y / raster_tile, 0, rows);
        const int x1 = std::clamp((r.x + r.width + raster_tile - 1) / raster_tile, 0, columns);
        const int y1 = std::clamp((r.y + r.height + raster_tile - 1) / raster_tile, 0, rows);
        for (int ty = y0; ty < y1; ++ty)
            for (int tx = x0; tx < x1; ++tx) {
                uint8_t& d = done[static_cast<size_t>(ty) * columns + tx];
                if (d)
                    continue;
                d = 1;
                const int x = tx * raster_tile, y = ty * raster_tile;
                impl_->paint_area(cr, list,
                                  {x, y, std::min(raster_tile, impl_->width - x),
                                   std::min(raster_tile, impl_->height - y)});
            }
    }
    cairo_destroy(cr);
    cairo_surface_flush(impl_->surface);
}

void CairoRaster::paint_all(const DisplayList& list) {
    const PixelRect all{0, 0, impl_->width, impl_->height};
    paint(list, {&all, 1});
}

const unsigned char* CairoRaster::data() const {
    return cairo_image_surface_get_data(impl_->surface);
}

int CairoRaster::stride() const { return cairo_image_surface_get_stride(impl_->surface); }

Image CairoRaster::image() const {
    Image out{impl_->width, impl_->height, impl_->scale, {}};
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.pixels[static_cast<size_t>(y) * out.width], data() + y * stride(),
                    static_cast<size_t>(out.width) * 4);
    return out;
}

BackBuffer::BackBuffer(int width, int height, float scale)
    : raster_(std::make_unique<CairoRaster>(width, height, scale)) {}

std::span<const PixelRect> BackBuffer::draw(DisplayList next) {
    if (full_)
        painted_ = {{0, 0, raster_->width(), raster_->height()}};
    else
        painted_ = to_pixel_rects(damaged_regions(current_, next), raster_->scale(),
                                  raster_->width(), raster_->height(), raster_tile);
    raster_->paint(next, painted_);
    current_ = std::move(next);
    full_ = false;
    return painted_;
}

void BackBuffer::resize(int width, int height, float scale) {
    raster_ = std::make_unique<CairoRaster>(width, height, scale);
    full_ = true;
}

void BackBuffer::invalidate() { full_ = true; }

Image render_image(const DisplayList& list, Size logical, float scale) {
    CairoRaster raster(static_cast<int>(std::lround(logical.width * scale)),
                       static_cast<int>(std::lround(logical.height * scale)), scale);
    raster.paint_all(list);
    return raster.image();
}

}  // namespace platform::gui

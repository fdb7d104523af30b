#include "platform/gui/render/cairo_raster.hpp"

#include "platform/gui/render/device_edges.hpp"
#include "platform/gui/render/hash.hpp"
#include "platform/gui/render/pixel_paint.hpp"
#include "platform/gui/text/builtin_glyphs.hpp"
#include "platform/gui/text/font_face.hpp"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <type_traits>
#include <unordered_map>

namespace platform::gui {

namespace {

constexpr double pi = std::numbers::pi;

// As !a.intersect(b).empty(), without building the intersection: the damage loop asks it of
// every command and every damage rectangle.
bool overlapping(const Rect& a, const Rect& b) {
    return std::min(a.right(), b.right()) - std::max(a.x, b.x) > 0 &&
           std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y) > 0;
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

void set_color(cairo_t* cr, Color c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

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
        case PathSegment::Kind::MoveTo:
            cairo_move_to(cr, seg.point.x, seg.point.y);
            break;
        case PathSegment::Kind::LineTo:
            cairo_line_to(cr, seg.point.x, seg.point.y);
            break;
        case PathSegment::Kind::Arc:
            cairo_arc(cr, seg.point.x, seg.point.y, std::max(seg.radius, 0.0f), seg.start, seg.end);
            break;
        case PathSegment::Kind::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

cairo_line_cap_t cap_of(LineCap c) {
    switch (c) {
    case LineCap::Butt:
        return CAIRO_LINE_CAP_BUTT;
    case LineCap::Round:
        return CAIRO_LINE_CAP_ROUND;
    case LineCap::Square:
        return CAIRO_LINE_CAP_SQUARE;
    }
    return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t join_of(LineJoin j) {
    switch (j) {
    case LineJoin::Miter:
        return CAIRO_LINE_JOIN_MITER;
    case LineJoin::Round:
        return CAIRO_LINE_JOIN_ROUND;
    case LineJoin::Bevel:
        return CAIRO_LINE_JOIN_BEVEL;
    }
    return CAIRO_LINE_JOIN_MITER;
}

// In logical coordinates, translated to the geometry's origin.
void draw_op(cairo_t* cr, const GeometryOp& op) {
    if (const FillOp* f = std::get_if<FillOp>(&op)) {
        trace(cr, f->path);
        cairo_set_fill_rule(cr, f->rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                             : CAIRO_FILL_RULE_WINDING);
        set_color(cr, f->color);
        cairo_fill(cr);
        return;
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

// In logical coordinates: the caller has applied scale(s, s).
void draw_ops(cairo_t* cr, const Geometry& geometry, Point origin) {
    cairo_save(cr);
    cairo_translate(cr, origin.x, origin.y);
    for (const GeometryOp& op : geometry.ops())
        draw_op(cr, op);
    cairo_restore(cr);
}

} // namespace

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

    // Clips are snapped like quads, so a container's clip cuts on whole device pixels. A run of
    // commands under one effective clip shares one cairo clip, and none is set for the whole
    // surface.
    class Clipper {
    public:
        Clipper(cairo_t* cr, const Impl& raster) : cr_(cr), raster_(raster) {}
        ~Clipper() { reset(); }
        // False when nothing of the area is left to draw in.
        bool use(const Rect& clip, const PixelRect& area) {
            const auto found = raster_.cut(clip, area);
            if (!found)
                return false;
            const Edges& cut = *found;
            if (active_ && same(cut, current_))
                return true;
            reset();
            if (!same(cut, {0, 0, static_cast<double>(raster_.width),
                            static_cast<double>(raster_.height)})) {
                cairo_save(cr_);
                cairo_rectangle(cr_, cut.l, cut.t, cut.r - cut.l, cut.b - cut.t);
                cairo_clip(cr_);
                saved_ = true;
            }
            current_ = cut;
            active_ = true;
            return true;
        }

    private:
        static bool same(const Edges& a, const Edges& b) {
            return a.l == b.l && a.t == b.t && a.r == b.r && a.b == b.b;
        }
        void reset() {
            if (saved_)
                cairo_restore(cr_);
            saved_ = active_ = false;
        }
        cairo_t* cr_;
        const Impl& raster_;
        Edges current_{};
        bool active_ = false, saved_ = false;
    };

    // What of the area a command's clip leaves to draw in; none when nothing.
    std::optional<Edges> cut(const Rect& clip, const PixelRect& area) const {
        const Edges e = device_edges(clip, scale, true);
        const Edges cut{std::max<double>(e.l, area.x), std::max<double>(e.t, area.y),
                        std::min<double>(e.r, area.x + area.width),
                        std::min<double>(e.b, area.y + area.height)};
        if (clip.empty() || !(cut.r > cut.l) || !(cut.b > cut.t))
            return std::nullopt;
        return cut;
    }

    BoxRun box_run;
    PolylineRun polyline_run;
    std::vector<PixelShape> run;

    // The boxes from command `first` on that share its clip, into `run`: the index past them.
    // A trace's columns each have rows of their own, and are cut, flushed and marked as one.
    size_t gather_run(const DisplayList& list, size_t first, const PixelShape& box) {
        run.assign(1, box);
        const Rect& clip = list.commands[first].clip;
        size_t k = first + 1;
        for (; k < list.commands.size() && list.commands[k].clip == clip; ++k) {
            const auto next = pixel_shape(list.commands[k], scale);
            if (!next || next->kind != PixelShape::Kind::Box)
                break;
            run.push_back(*next);
        }
        return k;
    }

    // Straight into the pixels, between cairo's own drawing.
    template <class Shape>
    void paint_pixels(cairo_surface_t* target, const Shape& shape, const Rect& clip,
                      const PixelRect& area) {
        const auto found = cut(clip, area);
        if (!found)
            return;
        const PixelBox box{static_cast<int>(found->l), static_cast<int>(found->t),
                           static_cast<int>(found->r), static_cast<int>(found->b)};
        cairo_surface_flush(target);
        unsigned char* data = cairo_image_surface_get_data(target);
        const int stride = cairo_image_surface_get_stride(target);
        if constexpr (std::is_same_v<Shape, std::vector<PixelShape>>)
            box_run.paint(data, stride, shape, box);
        else if constexpr (std::is_same_v<Shape, PixelShape>)
            paint_shape(data, stride, shape, box);
        else if constexpr (std::is_same_v<Shape, PixelBody>)
            paint_body(data, stride, shape, box);
        else
            polyline_run.paint(data, stride, shape, box);
        cairo_surface_mark_dirty_rectangle(target, box.x0, box.y0, box.x1 - box.x0,
                                           box.y1 - box.y0);
    }

    // Each op of a geometry of segments as a command of its own would be painted: a capsule or a
    // trace into the damage it reaches, else cairo's stroke.
    void paint_segments(cairo_t* cr, Clipper& clipper, cairo_surface_t* target, const Command& c,
                        std::span<const PixelRect> rects, std::span<const char> reached) {
        const GeometryCommand& g = std::get<GeometryCommand>(c.draw);
        const auto into_damage = [&](const auto& shape) {
            for (size_t i = 0; i < rects.size(); ++i)
                if (reached[i])
                    paint_pixels(target, shape, c.clip, rects[i]);
        };
        for (const GeometryOp& op : g.geometry.ops()) {
            if (const auto shape = pixel_segment(op, g.origin, scale)) {
                into_damage(*shape);
                continue;
            }
            const StrokeOp& stroke = std::get<StrokeOp>(op);
            const Rect b = stroke.path.bounds().expand(stroke.stroke.width / 2 + 1);
            const Rect bounds =
                Rect{b.x + g.origin.x, b.y + g.origin.y, b.width, b.height}.intersect(c.clip);
            if (const auto line = pixel_polyline(op, g.origin, bounds, scale)) {
                into_damage(*line);
            } else if (clipper.use(c.clip, whole())) {
                draw_whole(drawn_box(c), rects, [&] {
                    cairo_save(cr);
                    cairo_scale(cr, scale, scale);
                    cairo_translate(cr, g.origin.x, g.origin.y);
                    draw_op(cr, op);
                    cairo_restore(cr);
                });
            }
        }
    }

    void clear(cairo_t* cr, const PixelRect& area) {
        cairo_save(cr);
        cairo_rectangle(cr, area.x, area.y, area.width, area.height);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        set_color(cr, base);
        cairo_fill(cr);
        cairo_restore(cr);
    }

    Rect logical(const PixelRect& r) const {
        return {r.x / scale, r.y / scale, r.width / scale, r.height / scale};
    }

    PixelRect whole() const { return {0, 0, width, height}; }

    // True when the context ended without an error.
    static bool finish(cairo_t* cr) {
        const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        return ok;
    }

    bool paint_everything(const DisplayList& list) {
        cairo_t* cr = cairo_create(surface);
        clear(cr, whole());
        {
            Clipper clipper(cr, *this);
            const PixelRect all = whole();
            const char everywhere = 1;
            for (size_t k = 0; k < list.commands.size(); ++k) {
                const Command& c = list.commands[k];
                if (const auto shape = pixel_shape(c, scale)) {
                    if (shape->kind == PixelShape::Kind::Box) {
                        k = gather_run(list, k, *shape) - 1;
                        paint_pixels(surface, run, c.clip, whole());
                    } else {
                        paint_pixels(surface, *shape, c.clip, whole());
                    }
                } else if (segments_only(c))
                    paint_segments(cr, clipper, surface, c, {&all, 1}, {&everywhere, 1});
                else if (const auto line = pixel_polyline(c, scale))
                    paint_pixels(surface, *line, c.clip, whole());
                else if (clipper.use(c.clip, whole()))
                    draw(cr, c);
            }
        }
        return finish(cr);
    }

    // Cairo's anti-aliasing of a curved shape cut by a clip depends slightly on where the cut
    // falls. So shapes that are not pixel-aligned boxes are drawn whole, cut only by their own
    // clip as in a full repaint (draw_whole); boxes and glyphs come out the same under any
    // pixel-aligned clip and are drawn cut to the damage.
    bool paint_damage(const DisplayList& list, std::span<const PixelRect> rects) {
        cairo_t* cr = cairo_create(surface);
        std::vector<Rect> areas;
        Rect around = logical(rects[0]);
        for (const PixelRect& r : rects) {
            areas.push_back(logical(r));
            around = around.unite(areas.back());
        }
        const Underneath under = underneath(list, rects, areas);
        const std::vector<size_t>& hidden = under.hidden;
        for (size_t i = 0; i < rects.size(); ++i)
            if (hidden[i] == 0)
                clear(cr, rects[i]);
        // Where the command meets damage that is not hidden from it.
        std::vector<char> reached(rects.size());
        {
            Clipper clipper(cr, *this);
            for (size_t index = 0; index < list.commands.size(); ++index) {
                const Command& c = list.commands[index];
                // Most commands lie away from all the damage: one test against its outline.
                if (!overlapping(c.bounds, around))
                    continue;
                bool meets = false;
                for (size_t i = 0; i < areas.size(); ++i) {
                    reached[i] = index >= hidden[i] && overlapping(c.bounds, areas[i]);
                    meets = meets || reached[i];
                }
                if (!meets)
                    continue;
                if (const auto shape = pixel_shape(c, scale);
                    shape && shape->kind == PixelShape::Kind::Box) {
                    // A box of the run painted where it does not reach, or under a panel that
                    // hides it, is clipped away or painted over.
                    const size_t end = gather_run(list, index, *shape);
                    Rect reach = c.bounds;
                    for (size_t k = index + 1; k < end; ++k)
                        reach = reach.unite(list.commands[k].bounds);
                    for (size_t i = 0; i < rects.size(); ++i)
                        if (end - 1 >= hidden[i] && overlapping(reach, areas[i]))
                            paint_pixels(surface, run, c.clip, rects[i]);
                    index = end - 1;
                    continue;
                } else if (shape) {
                    for (size_t i = 0; i < rects.size(); ++i)
                        if (reached[i])
                            paint_pixels(surface, *shape, c.clip, rects[i]);
                    continue;
                }
                if (const auto line = pixel_polyline(c, scale)) {
                    for (size_t i = 0; i < rects.size(); ++i)
                        if (reached[i])
                            paint_pixels(surface, *line, c.clip, rects[i]);
                    continue;
                }
                if (segments_only(c)) {
                    paint_segments(cr, clipper, surface, c, rects, reached);
                    continue;
                }
                const auto body = pixel_body(c, scale);
                if (body && clear_of_arcs(*body, rects, reached)) {
                    PixelBody filled = *body;
                    filled.corners = {};
                    for (size_t i = 0; i < rects.size(); ++i)
                        if (reached[i])
                            paint_pixels(surface, under_covers(filled, index, i, under.covers),
                                         c.clip, rects[i]);
                    continue;
                }
                if (body && keepable(c, *body)) {
                    if (paint_corners_kept(c, *body, rects)) {
                        for (size_t i = 0; i < rects.size(); ++i)
                            if (overlapping(c.bounds, areas[i]))
                                paint_pixels(surface, under_covers(*body, index, i, under.covers),
                                             c.clip, rects[i]);
                        continue;
                    }
                    // Drawn whole, as in a full repaint, for its corners to be kept.
                    keep_corners(c, *body, &CornerMemo::before);
                    if (clipper.use(c.clip, whole()))
                        draw_whole(drawn_box(c), rects, [&] { draw(cr, c); });
                    keep_corners(c, *body, &CornerMemo::after);
                    continue;
                }
                if (std::holds_alternative<TextCommand>(c.draw) || !corner_rects(c)) {
                    draw_kept(cr, clipper, c, rects, reached);
                    continue;
                }
                if (boxes_only(c)) {
                    for (size_t i = 0; i < rects.size(); ++i)
                        if (reached[i] && clipper.use(c.clip, rects[i]))
                            draw(cr, c);
                    continue;
                }
                const auto corners = corner_rects(c);
                for (const PixelRect& a : around_corners(*corners, c.bounds, rects, areas))
                    if (clipper.use(c.clip, a))
                        draw_whole(box_of(a), rects, [&] { draw(cr, c); });
            }
        }
        return finish(cr);
    }

    std::vector<uint32_t> under_whole, drawn_whole;

    // A command drawn whole lands in the back buffer as in a full repaint, over the damage
    // painted so far; what it covers of `box`, the pixels it may touch, outside the damage is
    // put back, since nothing else repaints those this frame.
    template <class Draw>
    void draw_whole(const std::optional<PixelBox>& box, std::span<const PixelRect> rects,
                    Draw&& draw_it) {
        if (!box)
            return;
        const auto around = [&](const PixelRect& r) {
            return r.x <= box->x0 && r.y <= box->y0 && r.x + r.width >= box->x1 &&
                   r.y + r.height >= box->y1;
        };
        if (std::any_of(rects.begin(), rects.end(), around)) {
            draw_it();
            return;
        }
        const auto parts = in_damage(*box, rects);
        cairo_surface_flush(surface);
        read(*box, under_whole);
        draw_it();
        cairo_surface_flush(surface);
        read(*box, drawn_whole);
        write(*box, *box, under_whole);
        for (const PixelBox& part : parts)
            write(*box, part, drawn_whole);
    }

    // What of a damage rectangle a panel paints over, away from its curves: opaque pixels
    // whatever lay there, so nothing before it need be painted there.
    struct Cover {
        size_t rect, index;
        PixelBox box;
    };

    struct Underneath {
        // Per damage rectangle, how many commands lie wholly under an opaque panel that covers
        // it: the clear and those commands would be painted only to be painted over. Each command
        // before it that reaches into other damage is still painted whole; only what it covers
        // goes unpainted.
        std::vector<size_t> hidden;
        // Panels large enough to be worth leaving unpainted under.
        std::vector<Cover> covers;
    };

    Underneath underneath(const DisplayList& list, std::span<const PixelRect> rects,
                          std::span<const Rect> areas) const {
        Underneath out{std::vector<size_t>(rects.size(), 0), {}};
        float narrowest = INFINITY, lowest = INFINITY;
        for (const Rect& a : areas) {
            narrowest = std::min(narrowest, a.width);
            lowest = std::min(lowest, a.height);
        }
        constexpr float smallest_cover = 64 * 64;
        for (size_t k = 0; k < list.commands.size(); ++k) {
            const Command& c = list.commands[k];
            if (!std::holds_alternative<QuadCommand>(c.draw))
                continue;
            const bool may_hide = c.bounds.width >= narrowest && c.bounds.height >= lowest;
            const bool may_cover =
                c.bounds.width * c.bounds.height * scale * scale >= smallest_cover;
            if (!may_hide && !may_cover)
                continue;
            std::optional<PixelBody> body;
            for (size_t i = 0; i < rects.size(); ++i) {
                const Rect& a = areas[i];
                const bool around = c.bounds.x <= a.x && c.bounds.y <= a.y &&
                                    c.bounds.x + c.bounds.width >= a.x + a.width &&
                                    c.bounds.y + c.bounds.height >= a.y + a.height;
                if (!(may_hide && around) && !(may_cover && overlapping(c.bounds, a)))
                    continue;
                if (!body && !(body = pixel_body(c, scale)))
                    break;
                if (may_hide && around && covers(c, *body, rects[i]))
                    out.hidden[i] = k;
                if (const PixelBox over = painted_over(c, *body, rects[i]);
                    may_cover && !over.empty())
                    out.covers.push_back({i, k, over});
            }
        }
        return out;
    }

    // The band of the body's rows, or of its columns, that its corners leave whole, within the
    // rectangle and the body's clip.
    PixelBox painted_over(const Command& c, const PixelBody& body, const PixelRect& r) const {
        const auto cut = this->cut(c.clip, r);
        if (!cut)
            return {};
        const auto& k = body.corners;
        const auto w = [](const PixelBox& b) { return b.empty() ? 0 : b.x1 - b.x0; };
        const auto h = [](const PixelBox& b) { return b.empty() ? 0 : b.y1 - b.y0; };
        const PixelBox& b = body.box;
        const PixelBox rows{b.x0, b.y0 + std::max(h(k[0]), h(k[1])), b.x1,
                            b.y1 - std::max(h(k[3]), h(k[2]))};
        const PixelBox columns{b.x0 + std::max(w(k[0]), w(k[3])), b.y0,
                               b.x1 - std::max(w(k[1]), w(k[2])), b.y1};
        const auto area = [](const PixelBox& a) {
            return a.empty() ? 0 : int64_t{a.x1 - a.x0} * (a.y1 - a.y0);
        };
        const PixelBox band = area(rows) >= area(columns) ? rows : columns;
        const PixelBox out{std::max(band.x0, static_cast<int>(cut->l)),
                           std::max(band.y0, static_cast<int>(cut->t)),
                           std::min(band.x1, static_cast<int>(cut->r)),
                           std::min(band.y1, static_cast<int>(cut->b))};
        return out.empty() ? PixelBox{} : out;
    }

    // The body of command `index` as painted into rectangle `rect`: without what the largest panel
    // after it paints over there.
    PixelBody under_covers(const PixelBody& body, size_t index, size_t rect,
                           std::span<const Cover> covers) const {
        PixelBody out = body;
        int64_t largest = 0;
        for (const Cover& c : covers) {
            const int64_t area = int64_t{c.box.x1 - c.box.x0} * (c.box.y1 - c.box.y0);
            if (c.rect == rect && c.index > index && area > largest) {
                out.skip = c.box;
                largest = area;
            }
        }
        return out;
    }

    bool covers(const Command& c, const PixelBody& body, const PixelRect& r) const {
        const PixelBox box{r.x, r.y, r.x + r.width, r.y + r.height};
        const auto cut = this->cut(c.clip, r);
        return body.box.x0 <= box.x0 && body.box.y0 <= box.y0 && body.box.x1 >= box.x1 &&
               body.box.y1 >= box.y1 && cut && cut->l == box.x0 && cut->t == box.y0 &&
               cut->r == box.x1 && cut->b == box.y1 && gui::clear_of_arcs(body, box);
    }

    // A snapped rounded quad is a pixel-aligned box away from its corners, where all its curves
    // lie: cut anywhere else it comes out as when drawn whole, so a card behind one animated
    // control costs that control's area, not the card's.
    std::optional<std::array<PixelRect, 4>> corner_rects(const Command& c) const {
        const QuadCommand* q = std::get_if<QuadCommand>(&c.draw);
        if (!q || !q->quad.snap)
            return std::nullopt;
        std::array<PixelRect, 4> out;
        const auto squares = corner_squares(q->quad, scale);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = rect_of(squares[i]);
        return out;
    }

    // What cairo made of a quad's corner over the pixels it found there. Cairo's cost for a
    // rounded quad hardly depends on the area it draws, so a corner cut out of a panel costs as
    // much as the panel; the pixels under a panel's corners rarely change between frames.
    struct CornerMemo {
        Quad quad;
        Background background;
        Rect clip;
        PixelBox corner;
        std::vector<uint32_t> before, after;
    };
    std::unordered_map<uint64_t, CornerMemo> corners;
    std::vector<uint32_t> found;

    void read(const PixelBox& k, std::vector<uint32_t>& out) const {
        out.clear();
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = k.y0; y < k.y1; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + ptrdiff_t{y} * stride);
            out.insert(out.end(), row + k.x0, row + k.x1);
        }
    }

    // Only the part of the corner square that lies in `area`: the rest is not shown this frame.
    void write(const PixelBox& k, const PixelBox& area, const std::vector<uint32_t>& pixels) {
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const int w = k.x1 - k.x0;
        for (int y = area.y0; y < area.y1; ++y)
            std::memcpy(data + ptrdiff_t{y} * stride + ptrdiff_t{area.x0} * 4,
                        pixels.data() + ptrdiff_t{y - k.y0} * w + (area.x0 - k.x0),
                        static_cast<size_t>(area.x1 - area.x0) * 4);
        cairo_surface_mark_dirty_rectangle(surface, area.x0, area.y0, area.x1 - area.x0,
                                           area.y1 - area.y0);
    }

    // The parts of a corner square that lie in the damage, one per rectangle met.
    static std::vector<PixelBox> in_damage(const PixelBox& k, std::span<const PixelRect> rects) {
        std::vector<PixelBox> out;
        for (const PixelRect& r : rects) {
            const PixelBox part{std::max(k.x0, r.x), std::max(k.y0, r.y),
                                std::min(k.x1, r.x + r.width), std::min(k.y1, r.y + r.height)};
            if (!part.empty())
                out.push_back(part);
        }
        return out;
    }

    static bool same_in(const PixelBox& k, const PixelBox& area, const std::vector<uint32_t>& a,
                        const std::vector<uint32_t>& b) {
        const int w = k.x1 - k.x0;
        for (int y = area.y0; y < area.y1; ++y) {
            const ptrdiff_t row = ptrdiff_t{y - k.y0} * w + (area.x0 - k.x0);
            if (!std::equal(a.begin() + row, a.begin() + row + (area.x1 - area.x0),
                            b.begin() + row))
                return false;
        }
        return true;
    }

    // A panel behind an animated display is met away from its corners, or only where they are
    // fill: painted as pixels there, it costs cairo nothing.
    static bool clear_of_arcs(const PixelBody& body, std::span<const PixelRect> rects,
                              std::span<const char> reached) {
        for (size_t i = 0; i < rects.size(); ++i) {
            const PixelRect& r = rects[i];
            if (reached[i] && !gui::clear_of_arcs(body, {r.x, r.y, r.x + r.width, r.y + r.height}))
                return false;
        }
        return true;
    }

    // Corners are kept when they are small and lie wholly inside the quad's clip. Only their
    // pixels in the damage, where what lies under them was painted this frame, are compared and
    // painted: cairo's coverage of a pixel there does not depend on where the damage ends, since
    // a kept corner is always drawn whole.
    bool keepable(const Command& c, const PixelBody& body) const {
        constexpr int largest = 32 * 32;
        return std::all_of(body.corners.begin(), body.corners.end(), [&](const PixelBox& k) {
            const auto cut = this->cut(c.clip, rect_of(k));
            return k.empty() || (cut && cut->l == k.x0 && cut->t == k.y0 && cut->r == k.x1 &&
                                 cut->b == k.y1 && (k.x1 - k.x0) * (k.y1 - k.y0) <= largest);
        });
    }

    static uint64_t corner_key(const Command& c, const PixelBox& k) {
        return Fnv()
            .rect(std::get<QuadCommand>(c.draw).quad.bounds)
            .rect(c.clip)
            .u64(static_cast<uint64_t>(static_cast<uint32_t>(k.x0)) << 32 |
                 static_cast<uint32_t>(k.y0))
            .value();
    }

    // True when every corner of the quad lies over the pixels it was last drawn over, and has
    // been painted as cairo painted it then.
    bool paint_corners_kept(const Command& c, const PixelBody& body,
                            std::span<const PixelRect> rects) {
        const auto& [quad, background] = std::get<QuadCommand>(c.draw);
        cairo_surface_flush(surface);
        for (const PixelBox& k : body.corners) {
            const auto parts = in_damage(k, rects);
            if (parts.empty())
                continue;
            read(k, found);
            const auto it = corners.find(corner_key(c, k));
            if (it == corners.end() || !(it->second.quad == quad) ||
                !(it->second.background == background) || !(it->second.clip == c.clip) ||
                !(it->second.corner.x0 == k.x0 && it->second.corner.y0 == k.y0 &&
                  it->second.corner.x1 == k.x1 && it->second.corner.y1 == k.y1) ||
                it->second.before.size() != found.size() || it->second.after.size() != found.size())
                return false;
            for (const PixelBox& part : parts)
                if (!same_in(k, part, it->second.before, found))
                    return false;
        }
        for (const PixelBox& k : body.corners)
            for (const PixelBox& part : in_damage(k, rects))
                write(k, part, corners.find(corner_key(c, k))->second.after);
        return true;
    }

    void keep_corners(const Command& c, const PixelBody& body,
                      std::vector<uint32_t> CornerMemo::*pixels) {
        if (pixels == &CornerMemo::before && corners.size() >= 256)
            corners.clear();
        cairo_surface_flush(surface);
        for (const PixelBox& k : body.corners) {
            if (k.empty())
                continue;
            CornerMemo& memo = corners[corner_key(c, k)];
            const auto& [quad, background] = std::get<QuadCommand>(c.draw);
            memo = {quad, background, c.clip, k, std::move(memo.before), std::move(memo.after)};
            read(k, memo.*pixels);
        }
    }

    static PixelRect rect_of(const PixelBox& b) { return {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0}; }
    std::optional<PixelBox> box_of(const PixelRect& r) const {
        const PixelBox b{std::max(r.x, 0), std::max(r.y, 0), std::min(r.x + r.width, width),
                         std::min(r.y + r.height, height)};
        return b.empty() ? std::nullopt : std::optional<PixelBox>(b);
    }

    // What cairo made of a command drawn whole over the pixels it found there. A pixel comes
    // out of cairo from the command and what lay under it alone, so the same command over the
    // same pixels comes out the same: the rings of a knob whose value did not move, and the
    // labels over an animated display, are copied rather than stroked and shaped again.
    struct DrawnMemo {
        PixelBox box;
        std::vector<uint32_t> before, after;
    };
    std::unordered_map<uint64_t, DrawnMemo> drawn;
    std::vector<PixelRect> reached_rects;

    // The device pixels the command may touch.
    std::optional<PixelBox> drawn_box(const Command& c) const {
        const Rect& b = c.bounds;
        const auto area = cut(c.clip, whole());
        if (!area)
            return std::nullopt;
        const auto pixel = [](double v) { return static_cast<int>(v); };
        const PixelBox box{std::max(pixel(std::floor(b.x * scale) - 1), pixel(area->l)),
                           std::max(pixel(std::floor(b.y * scale) - 1), pixel(area->t)),
                           std::min(pixel(std::ceil(b.right() * scale) + 1), pixel(area->r)),
                           std::min(pixel(std::ceil(b.bottom() * scale) + 1), pixel(area->b))};
        return box.empty() ? std::nullopt : std::optional<PixelBox>(box);
    }

    // Only the damage the command reaches is compared and copied: the rest of its box keeps what
    // it showed, and hidden damage is painted over.
    void draw_kept(cairo_t* cr, Clipper& clipper, const Command& c,
                   std::span<const PixelRect> rects, std::span<const char> reached) {
        // Larger commands are few, and would cost their copies more than cairo saves. A command
        // built by hand, not recorded, has no hash to know it by.
        constexpr int64_t largest = 128 * 128;
        const auto box = drawn_box(c);
        if (!box || int64_t{box->x1 - box->x0} * (box->y1 - box->y0) > largest || c.hash == 0) {
            if (clipper.use(c.clip, whole()))
                draw_whole(box, rects, [&] { draw(cr, c); });
            return;
        }
        reached_rects.clear();
        for (size_t i = 0; i < rects.size(); ++i)
            if (reached[i])
                reached_rects.push_back(rects[i]);
        const auto parts = in_damage(*box, reached_rects);
        const uint64_t key = Fnv().u64(c.hash).rect(c.clip).rect(c.bounds).value();
        cairo_surface_flush(surface);
        read(*box, found);
        if (const auto it = drawn.find(key); it != drawn.end() && same_box(it->second.box, *box) &&
                                             it->second.before.size() == found.size() &&
                                             it->second.after.size() == found.size()) {
            const bool same = std::all_of(parts.begin(), parts.end(), [&](const PixelBox& part) {
                return same_in(*box, part, it->second.before, found);
            });
            if (same) {
                for (const PixelBox& part : parts)
                    write(*box, part, it->second.after);
                return;
            }
        }
        if (!clipper.use(c.clip, whole()))
            return;
        if (drawn.size() >= 64)
            drawn.clear();
        DrawnMemo& memo = drawn[key];
        memo.box = *box;
        memo.before.swap(found);
        draw_whole(box, rects, [&] { draw(cr, c); });
        cairo_surface_flush(surface);
        read(*box, memo.after);
    }

    static bool same_box(const PixelBox& a, const PixelBox& b) {
        return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
    }

    // The damage the quad meets, each rectangle grown over every corner it would cut, and
    // those that then overlap joined, so that no pixel is drawn twice.
    static std::vector<PixelRect> around_corners(const std::array<PixelRect, 4>& corners,
                                                 const Rect& bounds,
                                                 std::span<const PixelRect> rects,
                                                 std::span<const Rect> areas) {
        std::vector<PixelRect> out;
        for (size_t i = 0; i < rects.size(); ++i)
            if (overlapping(bounds, areas[i]))
                out.push_back(rects[i]);
        for (bool changed = true; changed;) {
            changed = false;
            for (PixelRect& a : out)
                for (const PixelRect& k : corners)
                    if (meet(a, k) && !(unite(a, k) == a)) {
                        a = unite(a, k);
                        changed = true;
                    }
            for (size_t i = 0; i < out.size() && !changed; ++i)
                for (size_t j = i + 1; j < out.size() && !changed; ++j)
                    if (meet(out[i], out[j])) {
                        out[i] = unite(out[i], out[j]);
                        out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
                        changed = true;
                    }
        }
        return out;
    }

    static bool meet(const PixelRect& a, const PixelRect& b) {
        return a.width > 0 && b.width > 0 && a.height > 0 && b.height > 0 && a.x < b.x + b.width &&
               b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }

    static PixelRect unite(const PixelRect& a, const PixelRect& b) {
        const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        const int x1 = std::max(a.x + a.width, b.x + b.width);
        const int y1 = std::max(a.y + a.height, b.y + b.height);
        return {x0, y0, x1 - x0, y1 - y0};
    }

    static bool boxes_only(const Command& c) {
        if (const QuadCommand* q = std::get_if<QuadCommand>(&c.draw)) {
            const Radius& r = q->quad.border.radius;
            return !(r.tl > 0) && !(r.tr > 0) && !(r.br > 0) && !(r.bl > 0);
        }
        if (const TextCommand* t = std::get_if<TextCommand>(&c.draw)) {
            for (const ShapedLine& line : t->run->lines)
                if (!line.builtins.empty())
                    return false;
            return true;
        }
        return false;
    }
};

CairoRaster::CairoRaster(int width, int height, float scale, Color base, unsigned char* pixels)
    : impl_(std::make_unique<Impl>()) {
    impl_->width = std::max(width, 1);
    impl_->height = std::max(height, 1);
    impl_->scale = scale;
    impl_->base = base;
    impl_->surface =
        pixels ? cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, impl_->width,
                                                     impl_->height, impl_->width * 4)
               : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, impl_->width, impl_->height);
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

int CairoRaster::width() const {
    return impl_->width;
}
int CairoRaster::height() const {
    return impl_->height;
}
float CairoRaster::scale() const {
    return impl_->scale;
}

bool CairoRaster::paint(const DisplayList& list, std::span<const PixelRect> rects) {
    // Fresh contexts per frame: an error latched while drawing cannot outlive the frame.
    bool ok = true;
    if (rects.size() == 1 && rects[0] == impl_->whole())
        ok = impl_->paint_everything(list);
    else if (!rects.empty())
        ok = impl_->paint_damage(list, rects);
    cairo_surface_flush(impl_->surface);
    return ok;
}

bool CairoRaster::paint_all(const DisplayList& list) {
    const PixelRect all{0, 0, impl_->width, impl_->height};
    return paint(list, {&all, 1});
}

const unsigned char* CairoRaster::data() const {
    return cairo_image_surface_get_data(impl_->surface);
}

int CairoRaster::stride() const {
    return cairo_image_surface_get_stride(impl_->surface);
}

Image CairoRaster::image() const {
    Image out{impl_->width, impl_->height, impl_->scale, {}};
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.pixels[static_cast<size_t>(y) * out.width], data() + y * stride(),
                    static_cast<size_t>(out.width) * 4);
    return out;
}

BackBuffer::BackBuffer(int width, int height, float scale, unsigned char* pixels)
    : raster_(std::make_unique<CairoRaster>(width, height, scale, Color{0, 0, 0, 1}, pixels)) {}

std::span<const PixelRect> BackBuffer::draw(DisplayList next) {
    if (full_)
        painted_ = {{0, 0, raster_->width(), raster_->height()}};
    else
        painted_ = to_pixel_rects(damaged_regions(current_, next), raster_->scale(),
                                  raster_->width(), raster_->height());
    // A frame cairo failed on is repainted whole next time.
    full_ = !raster_->paint(next, painted_);
    spent_ = std::move(current_);
    current_ = std::move(next);
    return painted_;
}

void BackBuffer::resize(int width, int height, float scale, unsigned char* pixels) {
    raster_ = std::make_unique<CairoRaster>(width, height, scale, Color{0, 0, 0, 1}, pixels);
    full_ = true;
}

void BackBuffer::invalidate() {
    full_ = true;
}

Image render_image(const DisplayList& list, Size logical, float scale) {
    CairoRaster raster(static_cast<int>(std::lround(logical.width * scale)),
                       static_cast<int>(std::lround(logical.height * scale)), scale);
    raster.paint_all(list);
    return raster.image();
}

} // namespace platform::gui

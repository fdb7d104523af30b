/*
 * Turns draw calls into a flat list of commands in window coordinates and folds each command's
 * hash and bounds into the group of the innermost open element. A draw method checks its numbers,
 * appends the command, then seals it; clip and translation come from the tops of two stacks whose
 * base entries are not popped. Groups are stored parent first, with the index where their subtree
 * ends, so begin_group can copy an unchanged subtree from the last list as one slice instead of
 * having it recorded.
 */
#include "platform/gui/render/renderer.hpp"

#include "platform/gui/core/report.hpp"
#include "platform/gui/render/hash.hpp"

#include <atomic>
#include <cmath>
#include <cstdlib>

namespace platform::gui {

namespace {

constexpr float far_edge = 1e9f;

bool finite(float v) {
    return std::isfinite(v);
}
bool finite(Point p) {
    return finite(p.x) && finite(p.y);
}
bool finite(const Rect& r) {
    return finite(r.x) && finite(r.y) && finite(r.width) && finite(r.height);
}
bool finite(const Radius& r) {
    return finite(r.tl) && finite(r.tr) && finite(r.br) && finite(r.bl);
}

// An infinite side is unbounded; a NaN side reads as unbounded too, since only the clip's
// owner could know better.
float edge(float v, float unbounded) {
    // NaN is tested first because fmin and fmax drop a NaN operand: fmin(1e9, NaN) is 1e9, which
    // as a left edge would shut the clip instead of opening it.
    return std::isnan(v) ? unbounded : std::fmax(-far_edge, std::fmin(far_edge, v));
}

// Works on edges, not sizes, so an infinite width still gives a finite box: x = 10 with infinite
// width ends at 1e9. Minus infinity plus infinity is NaN, which edge() opens on the right.
// Inverted sides collapse to zero size.
Rect finite_clip(const Rect& r) {
    const float left = edge(r.x, -far_edge), top = edge(r.y, -far_edge);
    const float right = edge(r.x + r.width, far_edge), bottom = edge(r.y + r.height, far_edge);
    return {left, top, std::fmax(0.0f, right - left), std::fmax(0.0f, bottom - top)};
}

Rect moved(const Rect& r, Vector v) {
    return {r.x + v.x, r.y + v.y, r.width, r.height};
}

Fnv& hash_radius(Fnv& h, const Radius& r) {
    return h.f(r.tl).f(r.tr).f(r.br).f(r.bl);
}

// Works on the command's own copy, as the caller's background is const. Only stops below count are
// touched; the angle is not, since fill_quad turns away a non-finite one beforehand.
void clean(Background& background) {
    if (Color* c = std::get_if<Color>(&background)) {
        *c = platform::gui::sanitize(*c);
        return;
    }
    Linear& g = std::get<Linear>(background);
    for (uint8_t i = 0; i < g.count; ++i) {
        g.stops[i].offset = std::isnan(g.stops[i].offset)
                                ? 0.0f
                                : std::fmax(0.0f, std::fmin(1.0f, g.stops[i].offset));
        g.stops[i].color = platform::gui::sanitize(g.stops[i].color);
    }
}

} // namespace

bool drawing_checks_requested() {
    static const bool requested = std::getenv("VORLANE_CHECK_DRAWING") != nullptr;
    return requested;
}

Rect unbounded_clip() {
    return {-far_edge, -far_edge, 2 * far_edge, 2 * far_edge};
}

// Keeps a pointer to `last`, not a copy, so that list must stay alive and unchanged until take().
Renderer::Renderer(TextEngine& text, DisplayList storage, const DisplayList* last, bool checked)
    : text_(text), last_(last), checked_(checked) {
    start(std::move(storage));
}

// Forgets the last list before starting over, so whatever is recorded next copies nothing from it.
DisplayList Renderer::take() {
    DisplayList out = std::move(list_);
    last_ = nullptr;
    start({});
    return out;
}

// Group 0 is the root and is never closed: what is drawn outside any element lands there, and
// lookups in the last list start at 1 to pass its root. Each stack gets a base entry, so the other
// methods can call back() without checking.
void Renderer::start(DisplayList storage) {
    static std::atomic<uint64_t> passes{0};
    // Atomic, so renderers on different threads still get different serials. take() starts a new
    // pass and so uses one up too.
    pass_ = ++passes;
    list_ = std::move(storage);
    list_.commands.clear();
    list_.groups.assign(1, {});
    clips_.assign(1, unbounded_clip());
    translations_.assign(1, {});
    open_groups_.assign(1, {0, std::nullopt, false});
    last_next_ = 1;
    last_index_.clear();
}

void Renderer::fill_quad(const Quad& quad, const Background& background) {
    const Offset& t = translations_.back();
    const Rect bounds = moved(quad.bounds, t.sum);
    // Every check comes before append, because a command once in the list is not taken out again.
    if (!t.valid || !finite(bounds) || !finite(quad.border.width) || !finite(quad.border.radius))
        return;
    if (const Linear* g = std::get_if<Linear>(&background); g && !finite(g->angle))
        return;
    Border border = quad.border;
    border.color = platform::gui::sanitize(border.color);
    Command& command = append(clips_.back(), QuadCommand{{bounds, border, quad.snap}, background});
    QuadCommand& cmd = std::get<QuadCommand>(command.draw);
    clean(cmd.background);

    Fnv h;
    // The leading byte keeps the kinds apart: 0 for a quad, 1 for text, 2 for a geometry. The
    // colours and stops hashed are the sanitized ones, so the hash matches what the command holds.
    h.byte(0).rect(bounds).color(border.color).f(border.width).byte(quad.snap);
    hash_radius(h, border.radius);
    if (const Color* c = std::get_if<Color>(&cmd.background)) {
        h.byte(0).color(*c);
    } else {
        const Linear& g = std::get<Linear>(cmd.background);
        h.byte(1).f(g.angle).byte(g.count);
        for (uint8_t i = 0; i < g.count; ++i)
            h.f(g.stops[i].offset).color(g.stops[i].color);
    }
    // An empty quad gets no bounds at all; growing it by one would give it an area.
    seal(command, bounds.empty() ? Rect{} : bounds.expand(1), h.value());
}

void Renderer::fill_text(const TextSpec& spec, Point anchor, Color color, const Rect& clip) {
    const Offset& t = translations_.back();
    const Point at = anchor + t.sum;
    if (!t.valid || !finite(at) || !finite(spec.size) || !(spec.size > 0) ||
        !finite(spec.line_height))
        return;
    // The clip is made finite before the move and held to the range again after it, since the
    // translation may carry an edge past 1e9.
    Command& command =
        append(finite_clip(moved(finite_clip(clip), t.sum)).intersect(clips_.back()),
               TextCommand{text_.shape(spec), spec.bounds, spec.line_height, spec.align_x,
                           spec.align_y, at, platform::gui::sanitize(color)});
    const TextCommand& cmd = std::get<TextCommand>(command.draw);
    Fnv h;
    h.byte(1)
        .text(cmd.content())
        .text(cmd.face().family)
        .byte(static_cast<uint8_t>(cmd.face().weight));
    h.f(cmd.size()).f(spec.line_height).byte(static_cast<uint8_t>(spec.align_x));
    h.byte(static_cast<uint8_t>(spec.align_y)).point(at).color(cmd.color);
    seal(command,
         cmd.run->placed_bounds(at, spec.align_x, spec.align_y, spec.line_height).expand(1),
         h.value());
}

void Renderer::draw_geometry(const Geometry& geometry, Point origin) {
    const Offset& t = translations_.back();
    const Point at = origin + t.sum;
    if (!t.valid || !finite(at) || geometry.empty())
        return;
    Command& command = append(clips_.back(), GeometryCommand{geometry, at});
    const Rect b = geometry.bounds();
    Fnv h;
    h.byte(2).u64(geometry.hash()).point(at);
    seal(command, {b.x + at.x, b.y + at.y, b.width, b.height}, h.value());
}

// Each entry is already cut by the ones beneath it, so drawing reads just the top and popping
// needs no recomputing. It is stored in window coordinates: translations pushed later do not move
// it.
void Renderer::push_clip(const Rect& clip) {
    clips_.push_back(
        finite_clip(moved(finite_clip(clip), translations_.back().sum)).intersect(clips_.back()));
}

void Renderer::pop_clip() {
    if (clips_.size() > 1)
        clips_.pop_back();
}

// A non-finite sum makes this entry and those above it invalid, while they keep the last finite
// sum so that clips stay finite. An entry is pushed even then, to keep pushes and pops paired.
// Pushing 5, infinity and 3 leaves sums of 5, 5 and 5, the last two invalid.
void Renderer::push_translation(Vector offset) {
    const Offset& t = translations_.back();
    const Vector sum = t.sum + offset;
    const bool valid = t.valid && finite(sum.x) && finite(sum.y);
    translations_.push_back({valid ? sum : t.sum, valid});
}

void Renderer::pop_translation() {
    if (translations_.size() > 1)
        translations_.pop_back();
}

// The clip and translation are hashed along with the inputs, so a subtree that moved or is cut
// differently is recorded again. Without `drawn_from` nothing can match. After false the caller
// must not call end_group, which would close the enclosing group.
bool Renderer::begin_group(GroupId id, std::optional<uint64_t> drawn_from) {
    std::optional<uint64_t> placed;
    if (drawn_from) {
        // The text engine too: its runs are what the commands hold.
        const Offset& t = translations_.back();
        placed = Fnv()
                     .u64(*drawn_from)
                     .rect(clips_.back())
                     .point({t.sum.x, t.sum.y})
                     .byte(t.valid)
                     .u64(reinterpret_cast<uintptr_t>(&text_))
                     .value();
    }
    const std::optional<uint32_t> last = find_last(id);
    const bool same = placed && last && last_->groups[*last].drawn_from == placed;
    if (same && !checked_) {
        copy_last(*last);
        // Steps over the whole copied subtree: the next sibling is expected right behind it.
        last_next_ = last_->groups[*last].end_group;
        return false;
    }
    const auto index = static_cast<uint32_t>(list_.groups.size());
    // Keeps an index, not a reference, because the groups vector may reallocate while children are
    // recorded.
    open_groups_.push_back({index, last, same});
    Group& group = list_.groups.emplace_back();
    group.id = id;
    group.hash = Fnv().value();
    group.first_command = static_cast<uint32_t>(list_.commands.size());
    group.drawn_from = placed;
    if (last)
        last_next_ = *last + 1;
    return true;
}

void Renderer::end_group() {
    if (open_groups_.size() <= 1)
        return;
    const OpenGroup open = open_groups_.back();
    open_groups_.pop_back();
    Group& group = list_.groups[open.index];
    group.end_command = static_cast<uint32_t>(list_.commands.size());
    group.end_group = static_cast<uint32_t>(list_.groups.size());
    // Set to the end of the old subtree whatever its children did, so a child added or removed
    // inside does not spoil the guess for the next sibling.
    if (open.last)
        last_next_ = last_->groups[*open.last].end_group;
    // `compare` is set only after a match, so `last` holds a value here.
    if (open.compare && !same_as_last(open.index, *open.last)) {
        report_line("a subtree that hashed as the last one recorded differently: a widget's "
                    "hash_draw misses an input of its drawing");
        std::abort();
    }
}

// Elements come in the last list's order unless the tree changed shape: the next group is
// almost always the one.
std::optional<uint32_t> Renderer::find_last(GroupId id) {
    if (!last_)
        return std::nullopt;
    const std::vector<Group>& groups = last_->groups;
    if (last_next_ < groups.size() && groups[last_next_].id == id)
        return last_next_;
    // Starts at 1 to leave out the root. When an id occurs twice, emplace keeps the first.
    if (last_index_.empty())
        for (uint32_t i = 1; i < groups.size(); ++i)
            last_index_.emplace(groups[i].id, i);
    const auto found = last_index_.find(id);
    return found == last_index_.end() ? std::nullopt : std::optional<uint32_t>(found->second);
}

// A subtree is one slice of groups and one of commands, so copying needs only index shifts. Group
// 7 ending at 9, copied into a list that holds 5 groups, has a shift of 5 - 7 and ends at 7.
void Renderer::copy_last(uint32_t index) {
    const Group& root = last_->groups[index];
    const uint32_t command_shift =
        static_cast<uint32_t>(list_.commands.size()) - root.first_command;
    const uint32_t group_shift = static_cast<uint32_t>(list_.groups.size()) - index;
    // Unsigned wrap-around makes the shifts work in both directions.
    for (uint32_t g = index; g < root.end_group; ++g) {
        // The hash, bounds and drawn_from come along unchanged, so the next pass can copy from
        // this list in turn.
        Group& copy = list_.groups.emplace_back(last_->groups[g]);
        copy.first_command += command_shift;
        copy.end_command += command_shift;
        copy.end_group += group_shift;
    }
    for (uint32_t c = root.first_command; c < root.end_command; ++c)
        list_.commands.emplace_back(last_->commands[c]).group += group_shift;
}

// Equal counts are checked first, which keeps the loop inside both lists. Commands are not
// compared singly: their hashes and clips are already folded into their group's hash. Both groups
// must be closed, since their end indices are read.
bool Renderer::same_as_last(uint32_t index, uint32_t last) const {
    const Group& now = list_.groups[index];
    const Group& then = last_->groups[last];
    if (now.end_group - index != then.end_group - last ||
        now.end_command - now.first_command != then.end_command - then.first_command)
        return false;
    for (uint32_t g = 0; g < now.end_group - index; ++g) {
        const Group& a = list_.groups[index + g];
        const Group& b = last_->groups[last + g];
        if (a.id != b.id || a.hash != b.hash || !(a.bounds == b.bounds))
            return false;
    }
    return true;
}

// Runs once per appended command, when its drawing is final. The clip is folded in beside the
// hash, which leaves it out, and the folding depends on order. Only the command's own group is
// updated, so a parent's hash and bounds do not include its children's.
void Renderer::seal(Command& command, const Rect& bounds, uint64_t hash) {
    command.bounds = bounds.intersect(command.clip);
    command.hash = hash;
    Group& group = list_.groups[command.group];
    group.hash = Fnv().u64(group.hash).u64(hash).rect(command.clip).value();
    group.bounds = group.bounds.unite(command.bounds);
}

} // namespace platform::gui

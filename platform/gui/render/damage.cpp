#include "platform/gui/render/damage.hpp"

#include "platform/gui/render/hash.hpp"

#include <algorithm>
#include <cmath>

namespace platform::gui {

namespace {

struct Summary {
    GroupId id;
    uint64_t hash;
    Rect bounds;
};

// One entry per id, in id order; a group drawn twice in one pass counts as one.
std::vector<Summary> summarise(const DisplayList& list) {
    std::vector<Summary> out;
    out.reserve(list.groups.size());
    for (const Group& g : list.groups)
        out.push_back({g.id, g.hash, g.bounds});
    // Ids are handed out in tree order and groups recorded in it, so until a subtree is rebuilt
    // the list is already sorted and the sort can be skipped.
    const auto by_id = [](const Summary& a, const Summary& b) { return a.id < b.id; };
    if (!std::is_sorted(out.begin(), out.end(), by_id))
        std::stable_sort(out.begin(), out.end(), by_id);
    size_t kept = 0;
    for (const Summary& s : out) {
        if (kept > 0 && out[kept - 1].id == s.id) {
            Summary& merged = out[kept - 1];
            merged.hash = Fnv().u64(merged.hash).u64(s.hash).value();
            merged.bounds = merged.bounds.unite(s.bounds);
        } else {
            out[kept++] = s;
        }
    }
    out.resize(kept);
    return out;
}

void add(std::vector<Rect>& out, const Rect& r) {
    if (!r.empty())
        out.push_back(r);
}

struct Box {
    int x0, y0, x1, y1;
    int64_t area() const { return int64_t{x1 - x0} * (y1 - y0); }
    Box unite(const Box& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool touches(const Box& o) const {
        return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
    }
};

// Saturating, inside [0, limit].
int to_pixel(float v, int limit) {
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::fmax(0.0f, std::fmin(static_cast<float>(limit), v)));
}

void merge_touching(std::vector<Box>& boxes) {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < boxes.size() && !merged; ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                if (boxes[i].touches(boxes[j])) {
                    boxes[i] = boxes[i].unite(boxes[j]);
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
    }
}

bool overlaps(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// What of `p` lies outside `d`: up to four boxes.
void subtract(const Box& p, const Box& d, std::vector<Box>& out) {
    if (!overlaps(p, d)) {
        out.push_back(p);
        return;
    }
    if (p.y0 < d.y0)
        out.push_back({p.x0, p.y0, p.x1, d.y0});
    if (d.y1 < p.y1)
        out.push_back({p.x0, d.y1, p.x1, p.y1});
    const int y0 = std::max(p.y0, d.y0), y1 = std::min(p.y1, d.y1);
    if (p.x0 < d.x0)
        out.push_back({p.x0, y0, d.x0, y1});
    if (d.x1 < p.x1)
        out.push_back({d.x1, y0, p.x1, y1});
}

// Two boxes side by side that make one box.
bool join_exactly(Box& a, const Box& b) {
    const bool rows = a.y0 == b.y0 && a.y1 == b.y1 && (a.x1 == b.x0 || b.x1 == a.x0);
    const bool columns = a.x0 == b.x0 && a.x1 == b.x1 && (a.y1 == b.y0 || b.y1 == a.y0);
    if (rows || columns)
        a = a.unite(b);
    return rows || columns;
}

// The same pixels as `boxes`, in boxes that do not overlap: a box that overlaps another loses the
// shared part instead of both growing to the box around them, which would repaint whatever lies
// in its corners (an animated display's neighbours). Empty when that takes too many boxes.
std::vector<Box> cut_apart(const std::vector<Box>& boxes, size_t most) {
    std::vector<Box> out, pieces, rest;
    for (const Box& b : boxes) {
        pieces.assign(1, b);
        for (const Box& d : out) {
            rest.clear();
            for (const Box& p : pieces)
                subtract(p, d, rest);
            pieces.swap(rest);
        }
        out.insert(out.end(), pieces.begin(), pieces.end());
        if (out.size() > most)
            return {};
    }
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < out.size() && !joined; ++i)
            for (size_t j = i + 1; j < out.size(); ++j)
                if (join_exactly(out[i], out[j])) {
                    out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                    break;
                }
    }
    return out;
}

} // namespace

std::vector<Rect> damaged_regions(const DisplayList& previous, const DisplayList& next) {
    const auto old_groups = summarise(previous), new_groups = summarise(next);
    std::vector<Rect> out;
    size_t i = 0, j = 0;
    while (i < old_groups.size() || j < new_groups.size()) {
        if (j == new_groups.size() ||
            (i < old_groups.size() && old_groups[i].id < new_groups[j].id)) {
            add(out, old_groups[i++].bounds);
        } else if (i == old_groups.size() || new_groups[j].id < old_groups[i].id) {
            add(out, new_groups[j++].bounds);
        } else {
            const Summary &a = old_groups[i++], &b = new_groups[j++];
            if (a.hash != b.hash || !(a.bounds == b.bounds)) {
                add(out, a.bounds);
                add(out, b.bounds);
            }
        }
    }
    return out;
}

std::vector<PixelRect> to_pixel_rects(std::span<const Rect> logical, float scale, int width,
                                      int height) {
    std::vector<Box> boxes;
    for (const Rect& r : logical) {
        if (r.empty())
            continue;
        const Box b{to_pixel(std::floor(r.x * scale) - 1, width),
                    to_pixel(std::floor(r.y * scale) - 1, height),
                    to_pixel(std::ceil((r.x + r.width) * scale) + 1, width),
                    to_pixel(std::ceil((r.y + r.height) * scale) + 1, height)};
        if (b.x1 > b.x0 && b.y1 > b.y0)
            boxes.push_back(b);
    }
    // Pairwise merging is cubic: a pass that changed most groups (a page switch) takes the box
    // around them all instead.
    if (boxes.size() > 64) {
        Box all = boxes[0];
        for (const Box& b : boxes)
            all = all.unite(b);
        boxes.assign(1, all);
    }
    constexpr size_t most = 8;
    if (auto apart = cut_apart(boxes, 4 * most); !apart.empty() && apart.size() <= most)
        boxes = std::move(apart);
    else
        merge_touching(boxes);
    while (boxes.size() > most) {
        size_t best_i = 0, best_j = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const int64_t added =
                    boxes[i].unite(boxes[j]).area() - boxes[i].area() - boxes[j].area();
                if (added < best) {
                    best = added;
                    best_i = i;
                    best_j = j;
                }
            }
        boxes[best_i] = boxes[best_i].unite(boxes[best_j]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(best_j));
        merge_touching(boxes);
    }
    int64_t covered = 0;
    for (const Box& b : boxes)
        covered += b.area();
    if (covered * 10 > int64_t{width} * height * 6)
        return {{0, 0, width, height}};
    std::vector<PixelRect> out;
    for (const Box& b : boxes)
        out.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
    return out;
}

} // namespace platform::gui

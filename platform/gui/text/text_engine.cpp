/*
 * Shapes strings into runs and keeps the recently used ones. A request's font picks a face, its
 * size is rounded to 1/64 px, and the two with the string form the key of a least-recently-used
 * cache; a miss shapes the text line by line. A glyph the primary face lacks is sought in other
 * families, then among the built-in marks, and failing both is drawn as the face's missing glyph.
 * Measuring and shaping are const, yet they change the cache and the shared HarfBuzz buffer behind
 * impl_.
 */
#include "platform/gui/text/text_engine.hpp"

#include "platform/gui/render/hash.hpp"
#include "platform/gui/text/builtin_glyphs.hpp"
#include "platform/gui/text/font_face.hpp"
#include "platform/gui/text/utf8.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <hb-ft.h>
#include <list>
#include <unordered_map>

namespace platform::gui {

namespace {

constexpr size_t cache_capacity = 2048;

// Puts a requested weight on the scale of the faces' own weight classes, so that nearest() can
// compare distances.
int weight_class(Weight w) {
    switch (w) {
    case Weight::Normal:
        return 400;
    case Weight::Medium:
        return 500;
    case Weight::SemiBold:
        return 600;
    }
    return 400;
}

// The key owns nothing. A key in the index views the content of its entry's run, while a lookup
// key views the caller's text.
struct Key {
    const FontFace* face;
    int32_t size64;
    std::string_view text;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    size_t operator()(const Key& k) const {
        return Fnv()
            .u64(reinterpret_cast<uintptr_t>(k.face))
            .u64(static_cast<uint32_t>(k.size64))
            .text(k.text)
            .value();
    }
};

// 1/64 px, the cache's size key; out-of-range sizes give 0 (nothing drawn).
int32_t size_key(float size) {
    // The cap keeps the product within int32_t: 1e6 * 64 is 64,000,000. Positive sizes under 1/128
    // px round to 0 as well.
    if (!std::isfinite(size) || !(size > 0) || size > 1e6f)
        return 0;
    // A size of 13.3 gives 851.2, rounded to 851, so the run is shaped at 851 / 64 = 13.296875 px.
    return static_cast<int32_t>(std::lround(size * 64));
}

void add_ink(Rect& ink, const Rect& glyph) {
    ink = ink.unite(glyph);
}

} // namespace

struct TextEngine::Impl {
    std::shared_ptr<FreeTypeLibrary> library = std::make_shared<FreeTypeLibrary>();
    // Filled only in the constructor, so the raw face pointers in keys and entries stay valid as
    // long as the engine.
    std::vector<std::shared_ptr<const FontFace>> faces;
    hb_buffer_t* buffer = hb_buffer_create();
    struct Entry {
        const FontFace* face;
        int32_t size64;
        std::shared_ptr<const ShapedRun> run;
    };
    // List iterators survive insertions and moves of other entries, so the index can hold them.
    std::list<Entry> lru; // most recent first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index;
    std::string default_family;

    ~Impl() { hb_buffer_destroy(buffer); }

    // Null when the family has no face. With classes 400 and 600 and a target of 500 both are 100
    // away, and the lighter 400 wins. Of two faces with the same class the first loaded stays.
    const FontFace* nearest(std::string_view family, Weight weight) const {
        const FontFace* best = nullptr;
        const int target = weight_class(weight);
        for (const auto& face : faces) {
            if (face->info().family != family)
                continue;
            const int d = std::abs(face->weight_class() - target);
            if (!best || d < std::abs(best->weight_class() - target) ||
                (d == std::abs(best->weight_class() - target) &&
                 face->weight_class() < best->weight_class()))
                best = face.get();
        }
        return best;
    }

    const FontFace* pick(const Font& font) const {
        if (const FontFace* face = nearest(font.family, font.weight))
            return face;
        if (const FontFace* face = nearest(default_family, font.weight))
            return face;
        // The first face's own family holds at least that face, so the result is null only when no
        // face is loaded.
        return faces.empty() ? nullptr : nearest(faces[0]->info().family, font.weight);
    }

    // Finds the shared pointer behind a raw one, so that a glyph span keeps its face alive even
    // after the engine is gone.
    std::shared_ptr<const FontFace> owner(const FontFace* face) const {
        for (const auto& f : faces)
            if (f.get() == face)
                return f;
        return nullptr;
    }

    // A face of another family that holds the code point, at the nearest weight.
    const FontFace* fallback(const FontFace& primary, char32_t cp) const {
        for (const auto& face : faces) {
            if (face->info().family == primary.info().family)
                continue;
            // Families are tried in load order. The nearest weight may be another face than the
            // loop's, so the candidate itself is asked for the glyph.
            const FontFace* candidate = nearest(face->info().family, primary.info().weight);
            if (candidate && candidate->glyph_for(cp) != 0)
                return candidate;
        }
        return nullptr;
    }

    ShapedLine shape_line(const FontFace& primary, float size, std::string_view text) {
        ShapedLine line;
        // The buffer is reused for every line. Clearing it also drops the direction and script
        // guessed for the previous text.
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0,
                           static_cast<int>(text.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(primary.hb_font(), buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);

        float pen = 0;
        // Starts a new span whenever the face changes, so spans follow the glyph order and one
        // face may own several. It adds the glyph's ink but leaves the pen to the caller.
        auto place = [&](const FontFace& face, uint32_t glyph, float x, float y) {
            if (line.spans.empty() || line.spans.back().face.get() != &face)
                line.spans.push_back({owner(&face), {}});
            line.spans.back().glyphs.push_back({glyph, x, y});
            hb_glyph_extents_t e;
            // HarfBuzz's y axis points up and its extents run downwards with a negative height, so
            // both signs are flipped for the y-down ink box. Glyphs of zero width, such as spaces,
            // add no ink.
            if (hb_font_get_glyph_extents(face.hb_font(), glyph, &e) && e.width != 0) {
                const float k = size / (64 * face.units_per_em());
                add_ink(line.ink,
                        {x + e.x_bearing * k, y - e.y_bearing * k, e.width * k, -e.height * k});
            }
        };
        for (unsigned i = 0; i < count; ++i) {
            // Converts HarfBuzz units to logical px. With 1000 units per em and size 16, an
            // advance of 600 font units arrives as 38400 and becomes 38400 * 16 / 64000 = 9.6.
            const float k = size / (64 * primary.units_per_em());
            // After shaping, this field holds a glyph index instead of a character, and 0 means
            // the face has no glyph.
            if (info[i].codepoint != 0) {
                place(primary, info[i].codepoint, pen + pos[i].x_offset * k, -pos[i].y_offset * k);
                pen += pos[i].x_advance * k;
                continue;
            }
            // The cluster is a byte offset into the text, because the buffer was filled from
            // UTF-8. It leads back to the character that the primary face could not show.
            const char32_t cp = decode_utf8_at(text, info[i].cluster);
            if (const FontFace* other = fallback(primary, cp)) {
                const uint32_t glyph = other->glyph_for(cp);
                place(*other, glyph, pen, 0);
                // The glyph was looked up singly, outside the shaped buffer, so its advance comes
                // from its own face and is scaled by that face's units.
                pen += hb_font_get_glyph_h_advance(other->hb_font(), glyph) * size /
                       (64 * other->units_per_em());
            } else if (is_builtin_glyph(cp)) {
                line.builtins.push_back({cp, pen});
                // Just the bounds are used here, so the colour does not matter.
                const Rect b = builtin_glyph(cp, size, {}).bounds();
                add_ink(line.ink, {b.x + pen, b.y, b.width, b.height});
                pen += builtin_glyph_advance(cp, size);
            } else {
                place(primary, 0, pen + pos[i].x_offset * k, -pos[i].y_offset * k);
                pen += pos[i].x_advance * k;
            }
        }
        line.width = pen;
        return line;
    }

    std::shared_ptr<const ShapedRun> shape(const FontFace& face, int32_t size64,
                                           std::string_view text) {
        auto run = std::make_shared<ShapedRun>();
        run->content = std::string(text);
        run->face = face.info();
        // The size comes back from the key, not from the request, so requests that share an entry
        // get the same run.
        run->size = static_cast<float>(size64) / 64;
        run->ascent = face.ascent_em() * run->size;
        run->descent = face.descent_em() * run->size;
        // Views the run's own copy. An empty string gives one empty line, and "a\n" gives two, the
        // second empty.
        std::string_view rest = run->content;
        while (true) {
            const size_t end = rest.find('\n');
            run->lines.push_back(shape_line(face, run->size, rest.substr(0, end)));
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
        }
        return run;
    }

    std::shared_ptr<const ShapedRun> cached(const FontFace& face, int32_t size64,
                                            std::string_view text) {
        if (auto it = index.find(Key{&face, size64, text}); it != index.end()) {
            // Moves the entry to the front without copying it; the iterator in the index stays
            // valid.
            lru.splice(lru.begin(), lru, it->second);
            return it->second->run;
        }
        lru.push_front({&face, size64, shape(face, size64, text)});
        // The key must view the run's copy of the text, since the caller's string may be gone by
        // the next lookup.
        index.emplace(Key{&face, size64, lru.front().run->content}, lru.begin());
        if (lru.size() > cache_capacity) {
            const Entry& old = lru.back();
            // The index entry goes first, because its key views text owned by the list entry that
            // pop_back destroys. The new run is at the front and is not the one evicted.
            index.erase(Key{old.face, old.size64, old.run->content});
            lru.pop_back();
        }
        return lru.front().run;
    }
};

// Leaves impl_ null, which is why shape, resolve and cached_runs test it.
TextEngine::TextEngine() = default;

TextEngine::TextEngine(const Settings& settings) : impl_(std::make_unique<Impl>()) {
    // Fonts that fail to load are skipped, so the engine may end up with fewer faces than
    // settings, or none.
    for (const FontBytes& bytes : settings.fonts)
        if (auto face = FontFace::load(impl_->library, bytes))
            impl_->faces.push_back(std::move(face));
    default_family_ = std::string(settings.default_font.family);
    default_weight_ = settings.default_font.weight;
    default_size_ = settings.default_text_size;
    default_line_height_ = settings.default_line_height;
    impl_->default_family = default_family_;
}

TextEngine::~TextEngine() = default;

Size TextEngine::measure(const TextSpec& spec) const {
    return shape(spec)->extent(spec.line_height);
}

std::shared_ptr<const ShapedRun> TextEngine::shape(const TextSpec& spec) const {
    const int32_t size64 = size_key(spec.size);
    const FontFace* face = impl_ ? impl_->pick(spec.font) : nullptr;
    if (!face || size64 == 0) {
        auto empty = std::make_shared<ShapedRun>();
        empty->content = std::string(spec.content);
        empty->lines.resize(1);
        return empty;
    }
    return impl_->cached(*face, size64, spec.content);
}

FaceInfo TextEngine::resolve(const Font& font) const {
    const FontFace* face = impl_ ? impl_->pick(font) : nullptr;
    return face ? face->info() : FaceInfo{};
}

Font TextEngine::default_font() const {
    // The family is a view of the engine's string, so the returned Font must not outlive the
    // engine.
    return {default_family_, default_weight_};
}
float TextEngine::default_text_size() const {
    return default_size_;
}
float TextEngine::default_line_height() const {
    return default_line_height_;
}
size_t TextEngine::cached_runs() const {
    return impl_ ? impl_->lru.size() : 0;
}

} // namespace platform::gui

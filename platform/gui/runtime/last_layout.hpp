#pragma once

#include "platform/gui/widget/element.hpp"

#include <cstdint>
#include <optional>

namespace platform::gui {

// Whether VORLANE_CHECK_LAYOUT is set, as every test runs.
bool layout_checks_requested();
[[noreturn]] void report_stale_layout();

// The root's last layout, kept while its tree folds to the same hash at the same window size: a
// pass that only moved what is drawn walks the tree instead of laying it out. Checked, it lays
// out every pass anyway and stops the process when a kept layout would have differed.
class LastLayout {
public:
    explicit LastLayout(bool checked = layout_checks_requested()) : checked_(checked) {}

    // True when the node changed.
    template <class Msg>
    bool update(Element<Msg>& root, Tree& tree, const TextEngine& text, Size window) {
        LayoutHash h;
        h.word(reinterpret_cast<uintptr_t>(&text)).number(window.width).number(window.height);
        root.hash_layout(tree, h);
        const std::optional<uint64_t> hash = h.value();
        const bool same = hash && hash == hash_;
        hash_ = hash;
        if (same && !checked_)
            return false;
        Node next = root.layout(tree, text, Limits::exact(window));
        const bool changed = !(next == node_);
        if (same && changed)
            report_stale_layout();
        node_ = std::move(next);
        ++layouts_;
        return changed;
    }

    const Node& node() const { return node_; }
    uint64_t layouts() const { return layouts_; } // worked out, not kept

private:
    Node node_;
    std::optional<uint64_t> hash_;
    uint64_t layouts_ = 0;
    bool checked_;
};

} // namespace platform::gui

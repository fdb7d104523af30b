#pragma once

#include "platform/gui/widget/widget.hpp"

namespace platform::gui {

// A leaf whose lengths alone set its box: its layout and what that reads follow from size().
template <class Msg> class SizedLeaf : public Widget<Msg> {
public:
    Node layout(Tree&, const TextEngine&, const Limits& l) final {
        const Axes<Length> s = this->size();
        return Node::leaf(l.resolve(s.width, s.height, {}));
    }
    void hash_layout(const Tree&, LayoutHash& h) const final { h.lengths(this->size()); }
};

} // namespace platform::gui

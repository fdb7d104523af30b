#pragma once

#include "platform/gui/widget/sized_leaf.hpp"

namespace vorlane {

namespace gui = platform::gui;

// A display: a leaf of the requested lengths that keeps no state, handles no events and draws
// what `Draw` makes of its record on every pass.
template <class Msg, class Record, auto Draw>
class DisplayWidget final : public gui::SizedLeaf<Msg> {
public:
    DisplayWidget(gui::Length width, gui::Length height, Record record)
        : width_(width), height_(height), record_(std::move(record)) {}

    gui::Axes<gui::Length> size() const override { return {width_, height_}; }
    void draw(const gui::Tree&, gui::Renderer& r, const gui::Style&, gui::Layout layout,
              gui::Cursor, const gui::Rect&) const override {
        Draw(r, layout.bounds(), record_);
    }
    // A record that can say what it draws from has a hash_record beside it.
    void hash_draw(const gui::Tree&, gui::DrawHash& h, const gui::Style&, gui::Layout, gui::Cursor,
                   const gui::Rect&) const override {
        if constexpr (requires { hash_record(h, record_); })
            hash_record(h, record_);
        else
            h.opt_out();
    }

private:
    gui::Length width_, height_;
    Record record_;
};

} // namespace vorlane

#pragma once

#include "platform/gui/text/text_engine.hpp"

namespace platform::gui::testing {

// Fonts-free metrics for layout tests: each code point is 0.5 em wide, a line is
// line_height * size tall. Shaped runs carry those widths and no glyphs.
class FakeTextEngine final : public TextEngine {
public:
    FakeTextEngine() = default;
    Size measure(const TextSpec& spec) const override;
    std::shared_ptr<const ShapedRun> shape(const TextSpec& spec) const override;
};

} // namespace platform::gui::testing

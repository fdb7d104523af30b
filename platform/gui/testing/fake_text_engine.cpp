/*
 * Computes text metrics by arithmetic alone, from code point counts and the font size, with
 * measure() built on shape() so the two agree.
 */
#include "platform/gui/testing/fake_text_engine.hpp"

namespace platform::gui::testing {

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): C3 A9 counts once.
size_t code_points(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

} // namespace

std::shared_ptr<const ShapedRun> FakeTextEngine::shape(const TextSpec& spec) const {
    auto run = std::make_shared<ShapedRun>();
    run->content = std::string(spec.content);
    run->face = {std::string(spec.font.family), spec.font.weight};
    run->size = spec.size;
    run->ascent = 0.8f * spec.size;
    run->descent = 0.2f * spec.size;
    std::string_view rest = run->content;
    // Runs at least once, so empty content still yields one line of width 0. At size 10, "ab\nc"
    // gives widths 10 and 5, and a trailing newline adds an empty line.
    while (true) {
        const size_t end = rest.find('\n');
        run->lines.push_back({{}, {}, 0.5f * spec.size * code_points(rest.substr(0, end)), {}});
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return run;
}

Size FakeTextEngine::measure(const TextSpec& spec) const {
    return shape(spec)->extent(spec.line_height);
}

} // namespace platform::gui::testing

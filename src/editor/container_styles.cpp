/*
 * Builds container looks from the shared palette, each a fresh value made of an optional
 * background, a border and an optional text colour. They all go through one helper, which leaves
 * the text colour unset unless it is given one, as the two field-coloured styles at the end do.
 * Nothing is cached, so a style follows its arguments only when it is built again.
 */
#include "src/editor/container_styles.hpp"

#include "src/editor/borders.hpp"
#include "src/editor/palette.hpp"

namespace vorlane {

namespace {

using platform::gui::Background;
using platform::gui::Border;

ContainerStyle style(std::optional<Background> background, Border border,
                     std::optional<Color> text = std::nullopt) {
    return {text, background, border};
}

} // namespace

ContainerStyle panel_style_r4(bool selected) {
    return style(selected ? std::optional<Background>(palette::panel) : std::nullopt, no_border(4));
}

// The flag wins over c1: with it set the outline is c2 even if c1 has a colour. With neither, the
// border has width 0 and keeps just the radius of 4.
ContainerStyle tinted_panel_style_r4(std::optional<Color> c1, Color c2, bool flag) {
    if (flag)
        return style(std::nullopt, line_border(c2, 4));
    if (c1)
        return style(std::nullopt, line_border(*c1, 4));
    return style(std::nullopt, {palette::track, 0, 4});
}

ContainerStyle card_style_r10(Color c, bool flag) {
    return style(flag ? palette::track : palette::panel,
                 line_border(flag ? c : palette::track, 10));
}

ContainerStyle panel_style_r6() {
    return style(palette::panel, line_border(palette::track, 6));
}
ContainerStyle chip_style_r2() {
    return style(palette::track, no_border(2));
}
ContainerStyle tinted_chip_style_r3(Color c) {
    return style(c, no_border(3));
}
ContainerStyle panel_style_r4b() {
    return style(palette::panel, line_border(palette::track, 4));
}
ContainerStyle tinted_panel_style_r4b(Color c) {
    return style(c, no_border(4));
}
ContainerStyle tinted_panel_style(Color c) {
    return style(c, no_border(0));
}
ContainerStyle tinted_background_style(Color c) {
    return tinted_panel_style(c);
}

ContainerStyle bordered_panel_style_r8() {
    return style(palette::field, line_border(palette::track, 8), palette::text);
}

ContainerStyle bordered_panel_style_r12() {
    return style(palette::field, line_border(palette::track, 12), palette::text);
}

} // namespace vorlane

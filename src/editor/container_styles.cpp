#include "src/editor/container_styles.hpp"

#include "src/editor/palette.hpp"

namespace vorlane {

namespace {

using platform::gui::Background;
using platform::gui::Border;

constexpr Color transparent{0, 0, 0, 0};

ContainerStyle style(std::optional<Background> background, Border border,
                     std::optional<Color> text = std::nullopt) {
    return {text, background, border};
}

Border line(Color c, float radius) {
    return {c, 1, radius};
}
Border none(float radius) {
    return {transparent, 0, radius};
}

} // namespace

ContainerStyle panel_style_r4(bool selected) {
    return style(selected ? std::optional<Background>(palette::panel) : std::nullopt, none(4));
}

ContainerStyle tinted_panel_style_r4(std::optional<Color> c1, Color c2, bool flag) {
    if (flag)
        return style(std::nullopt, line(c2, 4));
    if (c1)
        return style(std::nullopt, line(*c1, 4));
    return style(std::nullopt, {palette::track, 0, 4});
}

ContainerStyle card_style_r10(Color c, bool flag) {
    return style(flag ? palette::track : palette::panel, line(flag ? c : palette::track, 10));
}

ContainerStyle panel_style_r6() {
    return style(palette::panel, line(palette::track, 6));
}
ContainerStyle chip_style_r2() {
    return style(palette::track, none(2));
}
ContainerStyle tinted_chip_style_r3(Color c) {
    return style(c, none(3));
}
ContainerStyle panel_style_r4b() {
    return style(palette::panel, line(palette::track, 4));
}
ContainerStyle tinted_panel_style_r4b(Color c) {
    return style(c, none(4));
}
ContainerStyle tinted_panel_style(Color c) {
    return style(c, none(0));
}
ContainerStyle tinted_background_style(Color c) {
    return tinted_panel_style(c);
}

ContainerStyle bordered_panel_style_r8() {
    return style(palette::field, line(palette::track, 8), palette::text);
}

ContainerStyle bordered_panel_style_r12() {
    return style(palette::field, line(palette::track, 12), palette::text);
}

} // namespace vorlane

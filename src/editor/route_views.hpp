#pragma once

#include "platform/gui/layout/container.hpp"
#include "platform/gui/widgets/text.hpp"
#include "src/editor/container_styles.hpp"
#include "src/editor/fonts.hpp"
#include "src/editor/palette.hpp"
#include "velmik/src/modulation/mod_panel_message.hpp"
#include "velmik/src/modulation/mod_vocabulary.hpp"
#include "velmik/src/modulation/route_snapshot.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The pieces that list routes: the source badge, the amount text and the route tooltip.
namespace vorlane {

namespace gui = platform::gui;

enum class RouteUnit : std::uint8_t { Semitones, Octaves, Plain };

// Pitch moves in semitones; cutoff and the two rates by octaves; everything else is plain.
RouteUnit route_unit_of(std::uint8_t target);
// "+60 ct" below a semitone, "-6.0 st", "+0.6 oct", "+0.25".
std::string format_route_amount(RouteUnit unit, float amount);

// The source's code on a chip of the given colour.
template <class Msg> gui::Element<Msg> build_source_badge(std::uint8_t source, gui::Color colour) {
    auto code = gui::text(std::string(velmik::source_code(source)))
                    .font(geist_mono_medium)
                    .size(9)
                    .line_height(1.3f)
                    .color(palette::background);
    return gui::Container<Msg>(std::move(code))
        .padding(gui::Padding(0, 3))
        .style(tinted_chip_style_r3(colour));
}

// The element with a tooltip listing the routes (and the hint) above it, but only while no
// source is dragged or armed, so the tip never covers the drop and arm feedback.
gui::Element<velmik::ModPanelMessage>
build_route_tooltip(std::uint8_t dragged_source, std::uint8_t armed_source,
                    gui::Element<velmik::ModPanelMessage> element,
                    std::span<const velmik::RouteEntry> entries, std::optional<std::string> hint);

} // namespace vorlane

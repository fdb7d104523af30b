/*
 * Formats routes as text and hangs a hover list of them on an element. build_route_tooltip decides
 * whether there is a tip at all; its lines come from build_route_line, which picks a unit from the
 * target with route_unit_of and prints the amount through format_route_amount. The unit is chosen
 * in one function and its scale applied in the other, so the two must change together.
 */
#include "src/editor/route_views.hpp"

#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/widgets/tooltip.hpp"
#include "src/editor/layout_helpers.hpp"
#include "src/lib/mod_source_text.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

namespace vorlane {

using velmik::ModPanelMessage;

namespace {

// The format must take exactly one double. A result over 31 characters is cut off but still
// null-terminated.
std::string printed(const char* format, float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, static_cast<double>(value));
    return buffer;
}

gui::Element<ModPanelMessage> build_route_line(const velmik::RouteEntry& e) {
    std::string names;
    format_source_name(e.source, names);
    names += " → ";
    names += velmik::target_label(e.target);
    return gui::Row<ModPanelMessage>()
        .spacing(8)
        .align_y(gui::Align::Center)
        .push(build_source_badge<ModPanelMessage>(e.source, velmik::source_colour(e.source)))
        .push(build_small_text(std::move(names), palette::text))
        .push(
            build_small_text(format_route_amount(route_unit_of(e.target), e.amount), palette::text)
                .font(geist_mono))
        .push(build_small_text("slot " + std::to_string(e.slot_number), palette::subtle));
}

} // namespace

RouteUnit route_unit_of(std::uint8_t target) {
    switch (target) {
    case 1:
        return RouteUnit::Semitones;
    case 4:
    case 14:
    case 15:
        return RouteUnit::Octaves;
    default:
        return RouteUnit::Plain;
    }
}

// An amount of 1 spans 12 semitones or 4 octaves. In semitones, 0.05 gives 0.6 and prints as "+60
// ct", while -0.5 gives -6 and prints as "-6.0 st"; zero prints as "+0 ct".
std::string format_route_amount(RouteUnit unit, float amount) {
    switch (unit) {
    case RouteUnit::Semitones: {
        const float st = 12.0f * amount;
        return std::fabs(st) < 1.0f ? printed("%+.0f ct", 100.0f * st) : printed("%+.1f st", st);
    }
    case RouteUnit::Octaves:
        return printed("%+.1f oct", 4.0f * amount);
    case RouteUnit::Plain:
        break;
    }
    return printed("%+.2f", amount);
}

gui::Element<ModPanelMessage> build_route_tooltip(std::uint8_t dragged_source,
                                                  std::uint8_t armed_source,
                                                  gui::Element<ModPanelMessage> element,
                                                  std::span<const velmik::RouteEntry> entries,
                                                  std::optional<std::string> hint) {
    // With no entries the hint is dropped too: it never makes a tooltip on its own.
    if (dragged_source != velmik::no_source || armed_source != velmik::no_source ||
        entries.empty()) {
        return element;
    }
    // The span only borrows its entries, so the closure takes its own copies to stay valid after
    // the caller's array is gone.
    auto bubble = [routes = std::vector(entries.begin(), entries.end()), hint = std::move(hint)] {
        gui::Column<ModPanelMessage> lines;
        lines.spacing(4);
        for (const velmik::RouteEntry& e : routes)
            lines.push(build_route_line(e));
        // Copied, not moved, so the closure can build the bubble again on a later call.
        if (hint)
            lines.push(build_small_text(*hint, palette::subtle));
        return gui::Element<ModPanelMessage>(gui::Container<ModPanelMessage>(std::move(lines))
                                                 .padding(gui::Padding(6, 8))
                                                 .style(panel_style_r4b()));
    };
    return gui::Tooltip<ModPanelMessage>(std::move(element), std::move(bubble),
                                         gui::TooltipPosition::Top);
}

} // namespace vorlane

#pragma once

#include "platform/gui/core/clock.hpp"
#include "platform/gui/core/color.hpp"
#include "platform/gui/core/geometry.hpp"
#include "src/lib/mod_values.hpp"
#include "velmik/src/modulation/mod_vocabulary.hpp"
#include "velmik/src/widgets/palette.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace velmik {

using platform::gui::Instant;
using platform::gui::Point;

// The panel's transient note; shown while it has text and the clock is before the deadline.
struct StatusNote {
    std::optional<std::string> text;
    Instant deadline{};
    bool accent_text = false;
    bool offer_mod_page = false;
};

// A target lit until its deadline (strictly before it).
struct TargetFlash {
    std::uint8_t target = 0;
    std::optional<Instant> deadline;
};

// The route clicks never remove: Env 1 to Amp.
struct ProtectedRoute {
    std::uint8_t source = 0;
    std::uint8_t target = 3;
};

// The modulation panel's state inside the editor's. Window thread only.
struct ModPanelState {
    std::optional<std::uint64_t> hovered_row;
    StatusNote status_note;
    TargetFlash target_flash;
    Point press_point{0, 0};
    Point cursor_point{0, 0};
    Color accent = palette::accent;
    std::shared_ptr<const vorlane::ModValues> source_values;
    std::shared_ptr<const vorlane::ModValues> target_values;
    ProtectedRoute protected_route;
    std::uint8_t dragged_source = no_source;
    std::uint8_t armed_source = no_source;
    std::uint8_t hovered_source = no_source;
    std::uint8_t hovered_target = no_target;
};

ModPanelState new_mod_panel_state(std::shared_ptr<const vorlane::ModValues> source_values,
                                  std::shared_ptr<const vorlane::ModValues> target_values);

inline bool is_status_note_visible(const StatusNote& note, Instant now) {
    return note.text.has_value() && now < note.deadline;
}

} // namespace velmik

/*
 * Maps a parameter to the string section it acts on by a linear search through a table of pairs.
 * The table is built on each call because its references point into the SynthParams passed in, so
 * a param taken from another instance matches no row. For example, pluck_amount is found in the
 * strike rows and gives Strike.
 */
#include "src/editor/edited_section.hpp"

#include <array>
#include <utility>

namespace vorlane {

EditorSection section_of_param(SynthParams& p, platform::plugin::ParamRef param) {
    using S = EditorSection;
    // Tried in row order; ParamRef equality compares the kind as well as the object.
    const std::array<std::pair<platform::plugin::ParamRef, EditorSection>, 22> rows{{
        {p.stiffness, S::Stiffness},
        {p.stiffness_slope, S::Stiffness},
        {p.stiffness_scatter, S::Stiffness},
        {p.tension, S::Tension},
        {p.tension_slope, S::Tension},
        {p.tension_scatter, S::Tension},
        {p.damping, S::Damping},
        {p.damping_slope, S::Damping},
        {p.damping_scatter, S::Damping},
        {p.weight, S::Weight},
        {p.weight_slope, S::Weight},
        {p.weight_scatter, S::Weight},
        {p.strike_pos, S::Strike},
        {p.strike_width, S::Strike},
        {p.strike_amount, S::Strike},
        {p.pluck_amount, S::Strike},
        {p.strike_shape, S::Strike},
        {p.drive_rate, S::Drive},
        {p.drive_depth, S::Drive},
        {p.drive_pos, S::Drive},
        {p.drive_width, S::Drive},
        {p.drive_shape, S::Drive},
    }};
    for (const auto& [row_param, section] : rows) {
        if (row_param == param) {
            return section;
        }
    }
    // Reached when no row matched, as for damping_highs; callers must expect None as an ordinary
    // answer.
    return S::None;
}

} // namespace vorlane

/*
 * Joins the instrument's parameters and the hidden MIDI controllers in one table, searchable by
 * position, id or controller number. It is filled once in the constructor; lookups return pointers
 * into params_, which would dangle if entries were appended later.
 */
#include "platform/plugin/vst3_param_table.hpp"

#include "platform/plugin/param_id.hpp"

#include <algorithm>

namespace platform::plugin {

Vst3ParamTable::Vst3ParamTable(const ParamList& list, const Vst3UnitTable& units) {
    params_.reserve(list.size() + kVst3MidiControllers.size());
    for (std::uint32_t i = 0; i < list.size(); ++i) {
        params_.push_back(
            {param_id_of_text(list[i].id), units.unit_of_group(list[i].group), i, nullptr});
    }
    // Must bind by reference: the stored address has to point into kVst3MidiControllers for
    // controller_slot to work.
    for (const Vst3MidiController& c : kVst3MidiControllers) {
        params_.push_back({param_id_of_text(c.text_id), vst3::root_unit_id, std::nullopt, &c});
    }
    by_id_.reserve(params_.size());
    for (std::uint32_t i = 0; i < params_.size(); ++i) {
        by_id_.emplace_back(params_[i].id, i);
    }
    std::sort(by_id_.begin(), by_id_.end());
}

const Vst3Param* Vst3ParamTable::at(std::int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < params_.size()
               ? &params_[static_cast<std::size_t>(index)]
               : nullptr;
}

const Vst3Param* Vst3ParamTable::find(vst3::ParamId id) const {
    // Pairs sort by id and then by position, so searching for position 0 lands on the first entry
    // with that id, or on the next larger id.
    const auto at = std::lower_bound(by_id_.begin(), by_id_.end(), std::pair{id, 0u});
    return at != by_id_.end() && at->first == id ? &params_[at->second] : nullptr;
}

const Vst3Param* Vst3ParamTable::find_controller(vst3::CtrlNumber number) const {
    for (const Vst3Param& p : params_) {
        if (p.controller != nullptr && p.controller->number == number) {
            return &p;
        }
    }
    return nullptr;
}

// Needs a controller parameter, not an instrument one, whose pointer is null. The second array
// entry gives slot 1.
std::size_t Vst3ParamTable::controller_slot(const Vst3Param& param) {
    return static_cast<std::size_t>(param.controller - kVst3MidiControllers.data());
}

} // namespace platform::plugin

#pragma once

#include "platform/plugin/param_record.hpp"
#include "platform/plugin/vst3/types.hpp"
#include "platform/plugin/vst3_midi_controllers.hpp"
#include "platform/plugin/vst3_units.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::plugin {

// A parameter as VST3 hosts see it: the instrument's list in its order, then the hidden MIDI
// controller parameters.
struct Vst3Param {
    vst3::ParamId id = 0;
    vst3::UnitId unit = vst3::root_unit_id;
    std::optional<std::uint32_t> list_index;        // an entry of the instrument's list
    const Vst3MidiController* controller = nullptr; // else one of kVst3MidiControllers
};

// Built on the main thread; find() is safe on the audio thread (no allocation, no lock).
class Vst3ParamTable {
public:
    Vst3ParamTable(const ParamList& list, const Vst3UnitTable& units);

    std::size_t size() const { return params_.size(); }
    const Vst3Param* at(std::int32_t index) const;
    const Vst3Param* find(vst3::ParamId id) const;
    const Vst3Param* find_controller(vst3::CtrlNumber number) const;
    // Position among kVst3MidiControllers.
    static std::size_t controller_slot(const Vst3Param& param);

private:
    std::vector<Vst3Param> params_;
    std::vector<std::pair<vst3::ParamId, std::uint32_t>> by_id_; // sorted by id
};

} // namespace platform::plugin

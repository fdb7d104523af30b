#pragma once

#include "platform/plugin/host_event.hpp"
#include "platform/plugin/vst3/edit_controller.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace platform::plugin {

// VST3 hosts deliver controllers, channel pressure and pitch bend only as parameter changes on
// the parameters IMidiMapping names. These hidden parameters carry them; the wrapper turns their
// changes back into timed events. They are never saved, never automatable and not part of the
// instrument's parameter list.
struct Vst3MidiController {
    vst3::CtrlNumber number = 0;
    std::string_view text_id; // hashed into the parameter id like the instrument's ids
    std::string_view name;
    float default_value = 0.0f;
};

inline constexpr std::array<Vst3MidiController, 6> kVst3MidiControllers{{
    {vst3::ctrl_mod_wheel, "midi_mod_wheel", "MIDI Mod Wheel", 0.0f},
    {vst3::ctrl_breath, "midi_breath", "MIDI Breath", 0.0f},
    {vst3::ctrl_expression, "midi_expression", "MIDI Expression", 1.0f},
    {vst3::ctrl_sustain_on_off, "midi_sustain", "MIDI Sustain", 0.0f},
    {vst3::ctrl_after_touch, "midi_channel_pressure", "MIDI Channel Pressure", 0.0f},
    {vst3::ctrl_pitch_bend, "midi_pitch_bend", "MIDI Pitch Bend", 0.5f},
}};

// The event a change of the controller's parameter to `value` (0..1, finite) stands for. The
// host names no channel: every channel maps to the same parameter.
HostNoteEvent vst3_midi_controller_event(const Vst3MidiController& controller, std::uint32_t timing,
                                         float value);

} // namespace platform::plugin

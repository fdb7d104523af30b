#include "platform/plugin/vst3_midi_controllers.hpp"

#include <array>
#include <cmath>

namespace platform::plugin {

HostNoteEvent vst3_midi_controller_event(const Vst3MidiController& controller, std::uint32_t timing,
                                         float value) {
    HostNoteEvent e{.timing = timing, .value = value};
    switch (controller.number) {
    case vst3::ctrl_after_touch:
        e.kind = HostEventKind::ChannelPressure;
        return e;
    case vst3::ctrl_pitch_bend: {
        // Hosts map the 14-bit wheel to value / 16383, whose centre is not 0.5; going back
        // through the MIDI conversion lands that centre (and 0.5 itself) exactly on no bend.
        const auto bend = static_cast<std::uint16_t>(std::lround(value * 16383.0f));
        const std::array<std::uint8_t, 3> bytes{0xE0, static_cast<std::uint8_t>(bend & 0x7F),
                                                static_cast<std::uint8_t>(bend >> 7)};
        e.value = host_event_from_midi(timing, bytes)->value;
        e.kind = HostEventKind::PitchBend;
        return e;
    }
    default:
        e.kind = HostEventKind::ControlChange;
        e.controller = static_cast<std::uint8_t>(controller.number);
        return e;
    }
}

} // namespace platform::plugin

#pragma once

#include "platform/plugin/clap/events.hpp"
#include "platform/plugin/clap/process.hpp"
#include "platform/plugin/host_input.hpp"

#include <cstdint>
#include <optional>

namespace platform::plugin {

class ClapPlugin;

// A process call's in_events read in place: notes and MIDI as read_clap_event reads them,
// parameter values through the plug-in's ids; everything else is passed over. Audio thread.
class ClapBlockInput final : public HostInput {
public:
    ClapBlockInput(const clap::InputEvents* events, const ClapPlugin& plugin);

    const HostNoteEvent* next_event() override;
    void take_event() override;
    std::optional<std::uint32_t> next_change_timing() override;
    void apply_changes_through(std::uint32_t timing, ParamChangeSink& sink) override;

private:
    // One kind's place in the list and the item found there, read once.
    template <typename T> struct Cursor {
        std::uint32_t index = 0;
        bool read = false;
        std::optional<T> item;
    };
    template <typename T>
    using Read = std::optional<T> (ClapBlockInput::*)(const clap::EventHeader& header) const;
    template <typename T> const std::optional<T>& peek(Cursor<T>& cursor, Read<T> read);
    template <typename T> static void take(Cursor<T>& cursor);
    std::optional<HostNoteEvent> event_at(const clap::EventHeader& header) const;
    std::optional<HostParamChange> change_at(const clap::EventHeader& header) const;

    const clap::InputEvents* events_;
    std::uint32_t count_ = 0;
    const ClapPlugin& plugin_;
    Cursor<HostNoteEvent> notes_;
    Cursor<HostParamChange> changes_;
};

} // namespace platform::plugin

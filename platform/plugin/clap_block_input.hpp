#pragma once

#include "platform/plugin/clap/events.hpp"
#include "platform/plugin/clap/process.hpp"
#include "platform/plugin/host_input.hpp"
#include "platform/plugin/host_list_cursor.hpp"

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
    const std::optional<HostNoteEvent>& peek_event();
    const std::optional<HostParamChange>& peek_change();

    const clap::InputEvents* events_;
    std::uint32_t count_ = 0;
    const ClapPlugin& plugin_;
    HostListCursor<HostNoteEvent> notes_;
    HostListCursor<HostParamChange> changes_;
};

} // namespace platform::plugin

/*
 * One host event list is walked by two separate cursors, one stopping at notes and the other at
 * parameter changes, so taking from one leaves the other where it was. Each peek gives its cursor
 * a decoder that answers nothing for entries of the other kind.
 */
#include "platform/plugin/clap_block_input.hpp"

#include "platform/plugin/clap_events.hpp"
#include "platform/plugin/clap_plugin.hpp"

namespace platform::plugin {

namespace {

ClapInput input_at(const clap::InputEvents* events, std::uint32_t index) {
    const clap::EventHeader* header = events->get(events, index);
    return header != nullptr ? read_clap_event(*header) : ClapInput{};
}

} // namespace

// The count is read once here; a null list counts as zero events.
ClapBlockInput::ClapBlockInput(const clap::InputEvents* events, const ClapPlugin& plugin)
    : events_(events), count_(events != nullptr ? events->size(events) : 0), plugin_(plugin) {}

const std::optional<HostNoteEvent>& ClapBlockInput::peek_event() {
    return notes_.peek(count_, [this](std::uint32_t i) -> std::optional<HostNoteEvent> {
        const ClapInput input = input_at(events_, i);
        if (const auto* note = std::get_if<HostNoteEvent>(&input)) {
            return *note;
        }
        return std::nullopt;
    });
}

const std::optional<HostParamChange>& ClapBlockInput::peek_change() {
    return changes_.peek(count_, [this](std::uint32_t i) -> std::optional<HostParamChange> {
        const ClapInput input = input_at(events_, i);
        if (const auto* value = std::get_if<ClapParamValue>(&input)) {
            // An unknown id or a non-finite value also comes back empty, and is passed over like a
            // note.
            return plugin_.param_change(*value);
        }
        return std::nullopt;
    });
}

const HostNoteEvent* ClapBlockInput::next_event() {
    const auto& e = peek_event();
    return e ? &*e : nullptr;
}

void ClapBlockInput::take_event() {
    notes_.take();
}

std::optional<std::uint32_t> ClapBlockInput::next_change_timing() {
    const auto& c = peek_change();
    return c ? std::optional(c->timing) : std::nullopt;
}

void ClapBlockInput::apply_changes_through(std::uint32_t timing, ParamChangeSink& sink) {
    // Peeked again after each take. With timing 64, changes at 10 and 64 are applied and one at 65
    // stays.
    for (const auto* c = &peek_change(); *c && (*c)->timing <= timing; c = &peek_change()) {
        sink.apply_param_change(**c);
        changes_.take();
    }
}

} // namespace platform::plugin

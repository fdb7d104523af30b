#include "platform/plugin/clap_block_input.hpp"

#include "platform/plugin/clap_events.hpp"
#include "platform/plugin/clap_plugin.hpp"

namespace platform::plugin {

ClapBlockInput::ClapBlockInput(const clap::InputEvents* events, const ClapPlugin& plugin)
    : events_(events), count_(events != nullptr ? events->size(events) : 0), plugin_(plugin) {}

template <typename T>
const std::optional<T>& ClapBlockInput::peek(Cursor<T>& cursor, Read<T> read) {
    for (; !cursor.read && cursor.index < count_; ++cursor.index) {
        if (const clap::EventHeader* header = events_->get(events_, cursor.index)) {
            cursor.item = (this->*read)(*header);
            cursor.read = cursor.item.has_value();
            if (cursor.read) {
                return cursor.item; // stays at its index until taken
            }
        }
    }
    if (!cursor.read) {
        cursor.item.reset();
        cursor.read = true;
    }
    return cursor.item;
}

template <typename T> void ClapBlockInput::take(Cursor<T>& cursor) {
    if (cursor.item) {
        ++cursor.index;
    }
    cursor.read = false;
    cursor.item.reset();
}

std::optional<HostNoteEvent> ClapBlockInput::event_at(const clap::EventHeader& header) const {
    const ClapInput input = read_clap_event(header);
    if (const auto* note = std::get_if<HostNoteEvent>(&input)) {
        return *note;
    }
    return std::nullopt;
}

std::optional<HostParamChange> ClapBlockInput::change_at(const clap::EventHeader& header) const {
    const ClapInput input = read_clap_event(header);
    if (const auto* value = std::get_if<ClapParamValue>(&input)) {
        return plugin_.param_change(*value);
    }
    return std::nullopt;
}

const HostNoteEvent* ClapBlockInput::next_event() {
    const auto& e = peek(notes_, &ClapBlockInput::event_at);
    return e ? &*e : nullptr;
}

void ClapBlockInput::take_event() {
    take(notes_);
}

std::optional<std::uint32_t> ClapBlockInput::next_change_timing() {
    const auto& c = peek(changes_, &ClapBlockInput::change_at);
    return c ? std::optional(c->timing) : std::nullopt;
}

void ClapBlockInput::apply_changes_through(std::uint32_t timing, ParamChangeSink& sink) {
    for (auto c = next_change_timing(); c && *c <= timing; c = next_change_timing()) {
        sink.apply_param_change(*changes_.item);
        take(changes_);
    }
}

} // namespace platform::plugin

// The editor's edits leaving ClapPlugin as gesture and value output events, in queue order.

#include "platform/plugin/clap_param_value.hpp"
#include "platform/plugin/clap_plugin.hpp"

namespace platform::plugin {

// False means only that the host's list refused the event, which tells send_edits to keep the edit
// and try again later.
bool ClapPlugin::push_edit(const clap::OutputEvents& out, const QueuedEdit& edit) {
    const auto index = index_of(edit.param_id);
    if (!index) {
        return true; // nothing the host knows: dropped
    }
    if (edit.step == EditStep::Set) {
        clap::EventParamValue event{};
        event.header = {sizeof event, 0, clap::core_event_space_id, clap::event_param_value, 0};
        event.param_id = edit.param_id;
        // Minus one is CLAP's wildcard: the value addresses the whole parameter, not one note,
        // port, channel or key.
        event.note_id = -1;
        event.port_index = -1;
        event.channel = -1;
        event.key = -1;
        // The queue holds normalised values; with 4 steps, 0.5 leaves as 2.
        event.value = clap_value_of_normalized(instance_.params()[*index].param, edit.value);
        return out.try_push(&out, &event.header);
    }
    clap::EventParamGesture event{};
    const std::uint16_t type = edit.step == EditStep::Begin ? clap::event_param_gesture_begin
                                                            : clap::event_param_gesture_end;
    event.header = {sizeof event, 0, clap::core_event_space_id, type, 0};
    event.param_id = edit.param_id;
    return out.try_push(&out, &event.header);
}

void ClapPlugin::send_edits(const clap::OutputEvents* out) {
    if (!editor_ || out == nullptr || out->try_push == nullptr) {
        return;
    }
    // The edit refused last time goes first, so a gesture's begin, values and end keep their
    // order.
    if (unsent_edit_) {
        if (!push_edit(*out, *unsent_edit_)) {
            return;
        }
        unsent_edit_.reset();
    }
    while (const auto edit = editor_->edits().pop()) {
        if (!push_edit(*out, *edit)) {
            // The pop has already removed this edit from the queue, so without this copy it would
            // be lost.
            unsent_edit_ = edit;
            return;
        }
    }
}

} // namespace platform::plugin

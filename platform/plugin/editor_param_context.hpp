#pragma once

#include "platform/plugin/edit_queue.hpp"
#include "platform/plugin/param_record.hpp"
#include "platform/plugin/param_setting_context.hpp"

#include <cstdint>
#include <vector>

namespace platform::plugin {

// The context an editor window gets. Each value is stored into its parameter at once, so the
// audio thread and the next view see it and nothing queued later can overtake it; each step is
// then queued for the host, which the format wrapper drains.
//
// What reaches the queue is always balanced per parameter: nested Begins of one parameter open
// one host gesture that the last End closes, a stray End is dropped, and a Set outside any
// gesture travels as a gesture of its own. Parameters outside the list are set but not queued.
// Window thread, except construction.
class EditorParamContext final : public ParamSettingContext {
public:
    // Main thread: reads the list once.
    EditorParamContext(const ParamList& params, EditorApi api);

    EditQueue& queue() { return queue_; }

private:
    struct Known {
        const ParameterBase* param;
        std::uint32_t id;
        std::uint32_t index;
    };

    void on_begin_edit(ParamRef param) override;
    void on_set_normalized(ParamRef param, float normalized) override;
    void on_end_edit(ParamRef param) override;
    const Known* find(ParamRef param) const;
    void push(const Known& known, EditStep step, float value = 0.0f);

    std::vector<Known> by_address_;            // sorted by parameter address
    std::vector<std::uint32_t> open_gestures_; // per list index
    EditQueue queue_;
};

} // namespace platform::plugin

/*
 * Turns an editor's begin, set and end calls into queued steps for the host. Each call looks up
 * its parameter by address in a table built once by the constructor; the entry supplies the host
 * id for the step and the index of the parameter's gesture counter. That counter decides whether a
 * call opens or closes a host gesture.
 */
#include "platform/plugin/editor_param_context.hpp"

#include "platform/plugin/param_id.hpp"

#include <algorithm>
#include <functional>

namespace platform::plugin {

EditorParamContext::EditorParamContext(const ParamList& params, EditorApi api)
    : ParamSettingContext(api), open_gestures_(params.size(), 0), queue_(params.size()) {
    by_address_.reserve(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        by_address_.push_back({&params[i].param.base(), param_id_of_text(params[i].id),
                               static_cast<std::uint32_t>(i)});
    }
    // std::less orders pointers to unrelated objects, which a plain < does not guarantee. find
    // must search with the same order.
    std::sort(by_address_.begin(), by_address_.end(),
              [](const Known& a, const Known& b) { return std::less<>{}(a.param, b.param); });
}

const EditorParamContext::Known* EditorParamContext::find(ParamRef param) const {
    const ParameterBase* address = &param.base();
    const auto it = std::lower_bound(
        by_address_.begin(), by_address_.end(), address,
        [](const Known& k, const ParameterBase* p) { return std::less<>{}(k.param, p); });
    return it != by_address_.end() && it->param == address ? &*it : nullptr;
}

void EditorParamContext::push(const Known& known, EditStep step, float value) {
    queue_.push({known.id, step, value});
}

void EditorParamContext::on_begin_edit(ParamRef param) {
    // Two nested Begins raise the counter from 0 to 2, and only the first is queued.
    if (const Known* known = find(param); known && open_gestures_[known->index]++ == 0) {
        push(*known, EditStep::Begin);
    }
}

void EditorParamContext::on_set_normalized(ParamRef param, float normalized) {
    // Stored before the lookup, so the value read back below is the parameter's own version of it.
    param.set_normalized(normalized);
    const Known* known = find(param);
    if (!known) {
        return;
    }
    // What the parameter holds now, clamped and (for a toggle) decided, is what the host learns.
    const float stored = param.normalized_value();
    if (open_gestures_[known->index] == 0) {
        push(*known, EditStep::Begin);
        push(*known, EditStep::Set, stored);
        push(*known, EditStep::End);
    } else {
        push(*known, EditStep::Set, stored);
    }
}

void EditorParamContext::on_end_edit(ParamRef param) {
    const Known* known = find(param);
    // The test for > 0 comes first because the unsigned counter would wrap on a stray End.
    if (known && open_gestures_[known->index] > 0 && --open_gestures_[known->index] == 0) {
        push(*known, EditStep::End);
    }
}

} // namespace platform::plugin

#pragma once

#include "platform/plugin/param_ref.hpp"

#include <cstdint>

namespace platform::plugin {

// The kind of wrapper that hosts an editor.
enum class EditorApi : std::uint8_t { Clap = 0, Standalone = 1, Vst3 = 2 };

// How the editor changes parameters on the user's behalf: each change is a gesture of begin,
// set normalized and end, which the framework passes on to the host and to the parameter.
// Editor thread.
class ParamSettingContext {
public:
    explicit ParamSettingContext(EditorApi api) : api_(api) {}
    virtual ~ParamSettingContext() = default;

    EditorApi api() const { return api_; }

    void begin_edit(ParamRef param) { on_begin_edit(param); }
    // A non-finite value is refused (false): neither the parameter nor the host sees it.
    bool set_normalized(ParamRef param, float normalized);
    void end_edit(ParamRef param) { on_end_edit(param); }

protected:
    virtual void on_begin_edit(ParamRef param) = 0;
    virtual void on_set_normalized(ParamRef param, float normalized) = 0;
    virtual void on_end_edit(ParamRef param) = 0;

private:
    EditorApi api_;
};

// Each entry in order as a whole gesture of its own. An entry without a finite value is left
// out entirely, so the host sees no empty gesture and the parameter keeps its value.
void apply_param_changes(ParamSettingContext& context, ParamChangeList list);

} // namespace platform::plugin

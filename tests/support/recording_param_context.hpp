#pragma once

#include "platform/plugin/param_setting_context.hpp"

#include <vector>

namespace vorlane::testing {

// An editor context that records every call it receives and sets the parameter as the
// framework would.
class RecordingParamContext final : public platform::plugin::ParamSettingContext {
public:
    explicit RecordingParamContext(
        platform::plugin::EditorApi api = platform::plugin::EditorApi::Clap)
        : ParamSettingContext(api) {}

    enum class Step { Begin, Set, End };
    struct Call {
        Step step;
        platform::plugin::ParamRef param;
        float value; // Set only
    };

    const std::vector<Call>& calls() const { return calls_; }

private:
    void on_begin_edit(platform::plugin::ParamRef param) override;
    void on_set_normalized(platform::plugin::ParamRef param, float normalized) override;
    void on_end_edit(platform::plugin::ParamRef param) override;

    std::vector<Call> calls_;
};

} // namespace vorlane::testing

/*
 * Logs each edit call in order of arrival, and also passes a set value on to the parameter, so
 * that tests can check both the sequence and the result.
 */
#include "tests/support/recording_param_context.hpp"

namespace vorlane::testing {

void RecordingParamContext::on_begin_edit(platform::plugin::ParamRef param) {
    calls_.push_back({Step::Begin, param, 0.0f});
}

void RecordingParamContext::on_set_normalized(platform::plugin::ParamRef param, float normalized) {
    calls_.push_back({Step::Set, param, normalized});
    param.set_normalized(normalized);
}

void RecordingParamContext::on_end_edit(platform::plugin::ParamRef param) {
    calls_.push_back({Step::End, param, 0.0f});
}

} // namespace vorlane::testing

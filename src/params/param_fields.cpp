#include "tamsel/src/params/param_fields.hpp"

#include "platform/plugin/number_text.hpp"
#include "src/params/synth_params.hpp"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace vorlane {
namespace {

constexpr std::string_view zoom_key = "ui-zoom";
constexpr std::string_view record_log_target = "vorlane::params";

// The editor only ever offers zooms within this range, and a window needs a factor above 0.
constexpr double min_zoom = 0.5;
constexpr double max_zoom = 1.25;

// One JSON number, JSON blanks around it allowed; "2" reads as 2.0.
std::optional<double> parse_json_number(const std::string& text) {
    const auto value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!value.is_number()) {
        return std::nullopt;
    }
    return value.get<double>();
}

// A restored zoom that is not finite or not above 0 is refused; others are held to the range
// the editor offers, so a hostile state can never size the window absurdly.
std::optional<float> restorable_zoom(const std::string& text) {
    const auto zoom = parse_json_number(text);
    if (!zoom || !std::isfinite(*zoom) || !(*zoom > 0.0)) {
        return std::nullopt;
    }
    return static_cast<float>(std::fmin(std::fmax(*zoom, min_zoom), max_zoom));
}

// The nested sets, in the order their prefixes are routed.
void route_to_nested_sets(const FieldMap& fields) {
    using namespace tamsel;
    report_unknown_fields(env_log_target, fields_with_prefix(fields, "env1_"));
    report_unknown_fields(env_log_target, fields_with_prefix(fields, "env2_"));
    report_unknown_fields(lfo_log_target, fields_with_prefix(fields, "lfo1_"));
    report_unknown_fields(lfo_log_target, fields_with_prefix(fields, "lfo2_"));
    load_mod_matrix_fields(fields_with_prefix(fields, "mod_"));
    report_unknown_fields(velocity_log_target, fields_with_prefix(fields, "vel_"));
    load_fx_fields(fields_with_prefix(fields, "fx_"));
}

} // namespace

FieldMap save_param_fields(const SynthParams& params) {
    const float zoom = params.zoom->load();
    const std::string text =
        std::isfinite(zoom) ? platform::plugin::shortest_float_text(zoom) : "null";
    return {{std::string(zoom_key), text}};
}

void load_param_fields(SynthParams& params, const FieldMap& fields) {
    FieldMap unknown;
    for (const auto& [key, value] : fields) {
        if (key != zoom_key) {
            unknown.emplace(key, value);
        } else if (const auto zoom = restorable_zoom(value)) {
            params.zoom->exchange(*zoom);
        }
    }
    tamsel::report_unknown_fields(record_log_target, unknown);
    route_to_nested_sets(fields);
}

} // namespace vorlane

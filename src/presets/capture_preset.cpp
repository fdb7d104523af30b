/*
 * Reads the live parameters into a preset record: first the routes, then the sound fields through
 * the shared field visitor, then the effects. The visitor writes into the record, the reverse of
 * the direction used when a preset is applied.
 */
#include "src/presets/capture_preset.hpp"

#include "src/lib/mod_routes.hpp"
#include "src/presets/sound_fields.hpp"
#include "tamsel/src/presets/fx_param_fields.hpp"

#include <cmath>

namespace vorlane {
namespace {

struct Capture {
    void number(const FloatParameter& param, float& field) const { field = param.value(); }
    void choice(const ChoiceParameter& param, std::uint8_t& field,
                const tamsel::ChoiceTable& table) const {
        field = static_cast<std::uint8_t>(table.clamp_index(param.value()));
    }
    void gain(const FloatParameter& param, float& db) const {
        db = gain_to_preset_db(param.value());
    }
};

} // namespace

float gain_to_preset_db(float gain) {
    // The floor avoids the logarithm of zero, and fmax drops a NaN in favour of it. A gain of 1
    // gives 0 dB, 0.5 about -6.02.
    return 20.0f * std::log10(std::fmax(gain, 0.00001f));
}

tamsel::PresetRecord capture_preset_record(const SynthParams& params) {
    tamsel::PresetRecord r;
    const ModRouteTable table = route_table_now(params.mod_matrix);
    for (std::size_t i = 0; i < table.size(); ++i) {
        r.routes[i] = {table[i].source, table[i].target, table[i].amount};
    }
    for_each_sound_field(params, r, Capture{});
    r.fx = tamsel::fx_settings_from_params(params.fx);
    return r;
}

} // namespace vorlane

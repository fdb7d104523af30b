/*
 * Reads the current effect parameters into a plain settings value, adding the filter mode that the
 * float walk skips.
 */
#include "tamsel/src/presets/fx_param_fields.hpp"

namespace tamsel {

FxSettings fx_settings_from_params(const FxParams& fx) {
    FxSettings s;
    for_each_fx_float(fx, s,
                      [](const FloatParameter& param, float& value) { value = param.value(); });
    s.fxfilter_mode = fx_filter_mode_byte(fx.filter.mode.value());
    return s;
}

} // namespace tamsel

/*
 * Turns a preset record into a list of parameter changes without setting any parameter itself. The
 * visitor walks the same field table that capturing uses, so both directions pair the same values,
 * and then effects, route extras and the selector are appended in that order.
 */
#include "src/presets/preset_to_param_changes.hpp"

#include "src/presets/sound_fields.hpp"
#include "tamsel/src/presets/preset_param_changes.hpp"

#include <cmath>

namespace vorlane {
namespace {

using platform::plugin::ParamChangeList;

struct Emit {
    // Refers to the caller's list, so it must not outlive the visit.
    ParamChangeList& out;

    void number(FloatParameter& param, float plain) const {
        tamsel::append_float_change(out, param, plain);
    }
    void choice(ChoiceParameter& param, std::uint8_t index, const tamsel::ChoiceTable&) const {
        tamsel::append_choice_change(out, param, index);
    }
    void gain(FloatParameter& param, float db) const {
        tamsel::append_float_change(out, param, preset_db_to_gain(db));
    }
};

} // namespace

float preset_db_to_gain(float db) {
    // Multiplying by 0.05 is dividing by 20: -20 dB gives 0.1.
    return db > -100.0f ? std::pow(10.0f, db * 0.05f) : 0.0f;
}

ParamChangeList preset_to_param_changes(const tamsel::PresetRecord& record, SynthParams& params,
                                        std::uint8_t preset_index) {
    ParamChangeList list;
    // Room set aside up front, so the appends below need not regrow the list up to 160 changes.
    list.reserve(160);
    fill_preset_param_changes(list, record, params, preset_index);
    return list;
}

void fill_preset_param_changes(ParamChangeList& list, const tamsel::PresetRecord& record,
                               SynthParams& params, std::uint8_t preset_index) {
    list.clear();
    for_each_sound_field(params, record, Emit{list});
    tamsel::fx_settings_to_param_changes(list, params.fx, record.fx);
    tamsel::route_extra_param_changes(list, params.mod_matrix.slots, record.routes);
    if (preset_index != 255) {
        tamsel::append_choice_change(list, params.preset, preset_index);
    }
}

} // namespace vorlane

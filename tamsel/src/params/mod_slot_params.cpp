/*
 * Builds the modulation matrix slot by slot from default_mod_slots, lists its parameters and
 * reports the stored keys that reach it. Array positions count from 0, but names, ids and groups
 * count from 1, so each path adds one where it crosses over.
 */
#include "tamsel/src/params/mod_slot_params.hpp"

#include <string>
#include <utility>

namespace tamsel {
namespace {

// Expands to one builder call per index, so no slot has to exist before its defaults are known;
// slot 3 takes default_mod_slots[2].
template <std::size_t... I> ModMatrixParams make_matrix(std::index_sequence<I...>) {
    return {{new_mod_slot_params(I + 1, default_mod_slots[I])...}};
}

} // namespace

ModSlotParams new_mod_slot_params(std::size_t number, ModSlotDefaults defaults) {
    const std::string label = label_name("Mod", std::to_string(number));
    return {
        new_choice_param(label_name(label, "Src"), defaults.source),
        new_choice_param(label_name(label, "Dst"), defaults.target),
        new_plain_float_param(label_name(label, "Amt"), defaults.amount,
                              platform::plugin::FloatRange::linear(-1.0f, 1.0f)),
        new_choice_param(label_name(label, "Via"), ModVia::None),
        ToggleParameter(label_name(label, "Flip"), false),
        ToggleParameter(label_name(label, "Bypass"), false),
    };
}

ModMatrixParams new_mod_matrix_params() {
    return make_matrix(std::make_index_sequence<mod_slot_count>{});
}

ParamList route_param_entries(ModSlotParams& slot) {
    return {
        {slot.source, "src", ""}, {slot.target, "dst", ""}, {slot.amount, "amt", ""},
        {slot.via, "via", ""},    {slot.flip, "flip", ""},  {slot.bypass, "byp", ""},
    };
}

ParamList collect_route_param_entries(ModMatrixParams& matrix) {
    ParamList list;
    for (std::size_t i = 0; i < matrix.slots.size(); ++i) {
        append_indexed_entries(list, route_param_entries(matrix.slots[i]), "Mod slot", i + 1);
    }
    return list;
}

void load_mod_matrix_fields(const FieldMap& fields) {
    // The whole map is reported first, then each slot's share with the ending removed, so "amt_3"
    // is logged once in full and once more as "amt".
    report_unknown_fields(matrix_log_target, fields);
    for (std::size_t n = 1; n <= mod_slot_count; ++n) {
        report_unknown_fields(matrix_log_target, fields_of_member(fields, n));
    }
}

} // namespace tamsel

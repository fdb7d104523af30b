#pragma once

#include "src/params/synth_params.hpp"
#include "tamsel/src/params/choices.hpp"
#include "tamsel/src/presets/preset_record.hpp"

namespace vorlane {

#define VORLANE_VISIT_SOUND_FIELD_Linear(v, param, field, args) v.number(param, field)
#define VORLANE_VISIT_SOUND_FIELD_Hz(v, param, field, args) v.number(param, field)
#define VORLANE_VISIT_SOUND_FIELD_Number(v, param, field, args) v.number(param, field)
#define VORLANE_VISIT_SOUND_FIELD_Gain(v, param, field, args) v.gain(param, field)
#define VORLANE_VISIT_SOUND_FIELD_Choice(v, param, field, args)                                    \
    v.choice(param, field, tamsel::choice_table<VORLANE_CHOICE_TYPE(args)>())

// Pairs each of a preset's sound values with its parameter, in the order applying emits them
// (the rows' preset positions). The visitor offers number(param, field),
// choice(param, field, table) and gain(param, field in dB). Params and record may be const.
template <class Params, class Record, class Visitor>
void for_each_sound_field(Params& p, Record& r, Visitor&& v) {
    using namespace tamsel;
#define VORLANE_VISIT_PARAM(member, key, name, kind, args, group, section, position)               \
    VORLANE_IF_IN_PRESETS(section, case position                                                   \
                          : VORLANE_VISIT_SOUND_FIELD_##kind(v, p.member, r.key, args);            \
                          break;)
#define VORLANE_VISIT_NESTED(key, parameter, kind, args, position)                                 \
    case position:                                                                                 \
        VORLANE_VISIT_SOUND_FIELD_##kind(v, p.parameter, r.key, args);                             \
        break;
    for (int position = 0; position < sound_field_count; ++position) {
        switch (position) {
            VORLANE_SOUND_PARAMS(VORLANE_VISIT_PARAM, VORLANE_NO_ROW)
            VORLANE_NESTED_SOUND_FIELDS(VORLANE_VISIT_NESTED)
        default:
            break;
        }
    }
#undef VORLANE_VISIT_NESTED
#undef VORLANE_VISIT_PARAM
}

} // namespace vorlane

/*
 * Flattens the parameter table into one list, in row order, with nested sets' entries prefixed.
 */
#include "src/params/synth_params.hpp"

namespace vorlane {

ParamList synth_param_list(SynthParams& p) {
    using namespace tamsel;
    ParamList list;
// The member's spelling becomes text in the entry, so renaming a member changes the list.
#define VORLANE_LIST_PARAM(member, key, name, kind, args, group, section, position)                \
    list.push_back({p.member, #member, ""});
#define VORLANE_LIST_SET(member, type, construction, entries, prefix, label, group)                \
    append_prefixed_entries(list, entries(p.member), prefix, label);
    VORLANE_SOUND_PARAMS(VORLANE_LIST_PARAM, VORLANE_LIST_SET)
#undef VORLANE_LIST_SET
#undef VORLANE_LIST_PARAM
    return list;
}

} // namespace vorlane

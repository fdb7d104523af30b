/*
 * Builds the parameter record from one table of rows, VORLANE_SOUND_PARAMS. The header expands the
 * table into members, and here it is expanded once to construct them and once to assign their
 * change groups, so a row's name, range and group stay together. A row's kind selects its builder
 * by token pasting. The functions at the end pass a reset request from the editor to the audio
 * thread through one atomic flag.
 */
#include "src/params/synth_params.hpp"

#include "platform/plugin/value_texts.hpp"
#include "tamsel/src/params/factory_preset_choice.hpp"

#include <cmath>

namespace vorlane {
namespace {

using platform::plugin::FloatRange;
using platform::plugin::IntRange;
using platform::plugin::SmoothingStyle;
using tamsel::new_choice_param;
using tamsel::new_plain_float_param;

FloatParameter linear_param(const char* name, float default_value, float min, float max) {
    return new_plain_float_param(name, default_value, FloatRange::linear(min, max));
}

FloatParameter hz_param(const char* name, float default_value, FloatRange range, int decimals,
                        float smoothing_ms) {
    return tamsel::new_decimal_param(name, default_value, range, {" Hz", decimals, smoothing_ms});
}

// 0 dB gives 1 and -60 dB gives 0.001. At -100 dB or below the result is exactly 0, and so it is
// for NaN, because the comparison is then false.
float decibels_to_gain(float db) {
    return db > -100.0f ? std::pow(10.0f, db / 20.0f) : 0.0f;
}

// Chosen over the template below for the effects, since a plain function wins when both match
// equally. It ignores the row's group and passes bit 7, where the per-effect groups start.
void assign_set_groups(tamsel::FxParams& fx, const ParamList&, ParamGroups) {
    tamsel::assign_fx_change_groups(fx, 1u << kFirstEffectGroupBit);
}

template <class Set> void assign_set_groups(Set&, const ParamList& entries, ParamGroups groups) {
    platform::plugin::assign_change_groups(entries, groups);
}

// Each parameter reports its sets and ramps to the group whose per-sample rebuild reads it.
void assign_synth_change_groups(SynthParams& p) {
    using namespace tamsel;
// The row's group is pasted after a k, so a row has to name one of the header's group constants
// without that letter.
#define VORLANE_ASSIGN_GROUP(member, key, name, kind, args, group, section, position)              \
    platform::plugin::assign_change_groups({p.member}, k##group);
#define VORLANE_ASSIGN_SET_GROUP(member, type, construction, entries, prefix, label, group)        \
    assign_set_groups(p.member, entries(p.member), k##group);
    VORLANE_SOUND_PARAMS(VORLANE_ASSIGN_GROUP, VORLANE_ASSIGN_SET_GROUP)
#undef VORLANE_ASSIGN_SET_GROUP
#undef VORLANE_ASSIGN_GROUP
}

} // namespace

IntParameter new_bend_range_param() {
    return IntParameter("Bend Range", 2, IntRange::linear(0, 24)).with_unit(" st");
}

FloatParameter new_gain_param(float default_db, float max_db) {
    // The floor keeps the range above zero, which a logarithmic ramp needs.
    constexpr float min_gain = 0.001f; // -60 dB
    const float max_gain = decibels_to_gain(max_db);
    // Puts the knob's middle on the decibel value halfway between -60 dB and the maximum.
    const float mid_gain = decibels_to_gain((max_db - 60.0f) / 2.0f);
    // Solves p^skew = 0.5 for p, the middle gain's share of the linear range. With max_db 0 the
    // middle is -30 dB, a gain of about 0.0316, so p is about 0.0306 and skew about 0.199. max_db
    // must be above -60, or the range is empty and the division has no meaning.
    const float skew = std::log(0.5f) / std::log((mid_gain - min_gain) / (max_gain - min_gain));
    return FloatParameter("Gain", decibels_to_gain(default_db),
                          FloatRange::skewed(min_gain, max_gain, skew))
        .with_smoothing(SmoothingStyle::logarithmic(50.0f))
        .with_unit(" dB")
        .with_value_to_text(platform::plugin::gain_db_conversion(2))
        .with_text_to_value(platform::plugin::gain_db_parser());
}

// The rows name the sets' builders and choices as tamsel spells them.
using namespace tamsel;

#define VORLANE_MAKE_Linear(name, default_value, min, max)                                         \
    linear_param(name, default_value, min, max)
#define VORLANE_MAKE_Hz(name, default_value, range, decimals, smoothing_ms)                        \
    hz_param(name, default_value, range, decimals, smoothing_ms)
#define VORLANE_MAKE_Choice(name, default_value) new_choice_param(name, default_value)
#define VORLANE_MAKE_FixedChoice(name, default_value)                                              \
    new_choice_param(name, default_value).with_flags(platform::plugin::kParamNonAutomatable)
// The gain's and the custom rows' builders carry their own names.
#define VORLANE_MAKE_Gain(name, default_db, max_db) new_gain_param(default_db, max_db)
// Only the construction is used here; the type serves the member declaration in the header.
#define VORLANE_MAKE_Custom(name, type, construction) construction
// The row's arguments come in parentheses, which are stripped before the builder is called. The
// trailing comma separates this initialiser from the next one.
#define VORLANE_INIT_PARAM(member, key, name, kind, args, group, section, position)                \
    member(VORLANE_CALL(VORLANE_MAKE_##kind, name, VORLANE_UNPAREN args)),
#define VORLANE_INIT_SET(member, type, construction, entries, prefix, label, group)                \
    member(VORLANE_UNPAREN construction),
// Each row's initialiser ends in a comma, so zoom can follow the table directly. Declaration and
// initialisation expand the same table, which keeps their orders equal.
SynthParams::SynthParams()
    : VORLANE_SOUND_PARAMS(VORLANE_INIT_PARAM, VORLANE_INIT_SET)
          zoom(std::make_shared<std::atomic<float>>(1.0f)) {
    // Passes the members themselves to the group assignment, so it has to wait until they are all
    // constructed.
    assign_synth_change_groups(*this);
    report_changes();
}
#undef VORLANE_INIT_SET
#undef VORLANE_INIT_PARAM

ParamList SynthParams::param_list() {
    return synth_param_list(*this);
}

FieldMap SynthParams::save_fields() const {
    return save_param_fields(*this);
}

void SynthParams::load_fields(const FieldMap& fields) {
    load_param_fields(*this, fields);
}

std::shared_ptr<SynthParams> new_synth_params() {
    return std::make_shared<SynthParams>();
}

void request_sound_reset(SynthParams& params) {
    // The release store pairs with the acquire in the exchange below, so what the editor wrote
    // before the request is visible to the thread that takes it.
    params.reset_requested.store(true, std::memory_order_release);
}

bool take_sound_reset_request(SynthParams& params) {
    // Reading and clearing in one step means a request raised meanwhile is not lost: it is taken
    // now or stays for the next call. Several requests before one call count as one.
    return params.reset_requested.exchange(false, std::memory_order_acq_rel);
}

} // namespace vorlane

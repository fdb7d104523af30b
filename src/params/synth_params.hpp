#pragma once

#include "platform/plugin/param_record.hpp"
#include "tamsel/src/params/envelope_params.hpp"
#include "tamsel/src/params/fx_params.hpp"
#include "tamsel/src/params/lfo_params.hpp"
#include "tamsel/src/params/mod_slot_params.hpp"
#include "tamsel/src/params/sound_param_table.hpp"
#include "tamsel/src/params/velocity_params.hpp"

#include <atomic>
#include <memory>

namespace vorlane {

using platform::plugin::ChoiceParameter;
using platform::plugin::FieldMap;
using platform::plugin::FloatParameter;
using platform::plugin::IntParameter;
using platform::plugin::ParamList;

using platform::plugin::ParamGroups;

// What the block loop derives per sample, split by which parameters' sets and ramps make it
// stale. A parameter in none (read per block or per note) keeps the default: every group.
inline constexpr ParamGroups kChainGroup = 1u << 0;    // the frame's chain fields, level comp
inline constexpr ParamGroups kVoiceGroup = 1u << 1;    // drive, detune, width, excitation, bow
inline constexpr ParamGroups kFilterGroup = 1u << 2;   // the voice filter
inline constexpr ParamGroups kEnvelopeGroup = 1u << 3; // both envelopes' steps
inline constexpr ParamGroups kLfoGroup = 1u << 4;      // both LFOs
inline constexpr ParamGroups kRouteGroup = 1u << 5;    // the decoded routes
inline constexpr ParamGroups kGainGroup = 1u << 6;     // the output gain
// The effect settings, one group per effect from here on, in EffectKind order.
inline constexpr unsigned kFirstEffectGroupBit = 7;
inline constexpr ParamGroups kEffectGroups = 0x7Fu << kFirstEffectGroupBit;
// Read per block or per note: any change makes everything stale.
inline constexpr ParamGroups kEveryGroup = platform::plugin::kAllParamGroups;

// The editor's zoom factor, shared with the editor and persisted as "ui-zoom".
using ZoomCell = std::shared_ptr<std::atomic<float>>;

// Every parameter of one instance, plus the zoom cell and the reset-request flag. Built once on
// the main thread and then shared; values are atomics, so no lock guards it. It never moves.
class SynthParams final : public platform::plugin::ParamRecord {
public:
    SynthParams();
    SynthParams(const SynthParams&) = delete;
    SynthParams& operator=(const SynthParams&) = delete;

    ParamList param_list() override;
    FieldMap save_fields() const override;
    void load_fields(const FieldMap& fields) override;

#define VORLANE_PARAM_TYPE_Linear(...) FloatParameter
#define VORLANE_PARAM_TYPE_Hz(...) FloatParameter
#define VORLANE_PARAM_TYPE_Gain(...) FloatParameter
#define VORLANE_PARAM_TYPE_Choice(...) ChoiceParameter
#define VORLANE_PARAM_TYPE_FixedChoice(...) ChoiceParameter
#define VORLANE_PARAM_TYPE_Custom(type, ...) type
#define VORLANE_DECLARE_PARAM(member, key, name, kind, args, group, section, position)             \
    VORLANE_PARAM_TYPE_##kind args member;
#define VORLANE_DECLARE_SET(member, type, construction, entries, prefix, label, group)             \
    tamsel::type member;
    VORLANE_SOUND_PARAMS(VORLANE_DECLARE_PARAM, VORLANE_DECLARE_SET)
#undef VORLANE_DECLARE_SET
#undef VORLANE_DECLARE_PARAM

    ZoomCell zoom;
    // Raised by the editor after a preset was applied; the audio thread takes it per block.
    std::atomic<bool> reset_requested{false};
};

// The record a new instance shares between the framework, the audio thread and the editor.
std::shared_ptr<SynthParams> new_synth_params();

// Bend range in semitones, 0..24, default 2.
IntParameter new_bend_range_param();
// A linear gain factor shown and typed in decibels, from -60 dB up to max_db.
FloatParameter new_gain_param(float default_db, float max_db);

// Editor thread.
void request_sound_reset(SynthParams& params);
// Audio thread, once per block: whether a reset was requested since the last call.
bool take_sound_reset_request(SynthParams& params);

// The framework's three operations on the record; main thread.
ParamList synth_param_list(SynthParams& params);
FieldMap save_param_fields(const SynthParams& params);
void load_param_fields(SynthParams& params, const FieldMap& fields);

} // namespace vorlane

/*
 * Declares the controller half of a VST3 plug-in, which describes parameters to the host and keeps
 * their values for the user interface. Values cross this interface normalized to 0..1, and the
 * controller converts them to plain values and text. Host changes arrive through
 * set_param_normalized, while user edits leave through the IComponentHandler given to
 * set_component_handler. Method order is part of the binary interface.
 */
#pragma once

#include "platform/plugin/vst3/bstream.hpp"
#include "platform/plugin/vst3/types.hpp"

namespace platform::plugin::vst3 {

// A declaration is enough, as only a pointer to the view is used here.
class IPlugView;

// Bits to be combined in ParameterInfo::flags; the numbering jumps from bit 4 to bit 15, so the
// values are not consecutive.
inline constexpr std::int32_t param_can_automate = 1 << 0;
inline constexpr std::int32_t param_is_read_only = 1 << 1;
inline constexpr std::int32_t param_is_wrap_around = 1 << 2;
inline constexpr std::int32_t param_is_list = 1 << 3;
inline constexpr std::int32_t param_is_hidden = 1 << 4;
inline constexpr std::int32_t param_is_program_change = 1 << 15;
inline constexpr std::int32_t param_is_bypass = 1 << 16;

struct ParameterInfo {
    ParamId id;
    // A fixed field of 128 UTF-16 units including the terminator, so at most 127 units of text
    // fit.
    String128 title;
    String128 short_title;
    String128 units;
    // The number of steps, one less than the number of states: 3 means four states at 0, 1/3, 2/3
    // and 1.
    std::int32_t step_count; // 0: continuous
    ParamValue default_normalized_value;
    UnitId unit_id;
    std::int32_t flags;
};

inline constexpr std::int32_t restart_reload_component = 1 << 0;
inline constexpr std::int32_t restart_io_changed = 1 << 1;
inline constexpr std::int32_t restart_param_values_changed = 1 << 2;
inline constexpr std::int32_t restart_latency_changed = 1 << 3;
inline constexpr std::int32_t restart_param_titles_changed = 1 << 4;
inline constexpr std::int32_t restart_midi_cc_assignment_changed = 1 << 5;

// Implemented by the host; called on its UI thread.
class IComponentHandler : public FUnknown {
public:
    static constexpr Uid iid = make_uid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

    // One gesture is begin_edit, any number of perform_edit calls, then end_edit with the same id,
    // which lets the host record it as one automation pass.
    virtual TResult begin_edit(ParamId id) = 0;
    virtual TResult perform_edit(ParamId id, ParamValue value_normalized) = 0;
    virtual TResult end_edit(ParamId id) = 0;
    // Takes the restart_ bits above, combined with | when several things changed at once.
    virtual TResult restart_component(std::int32_t flags) = 0;

protected:
    ~IComponentHandler() = default;
};

class IEditController : public IPluginBase {
public:
    static constexpr Uid iid = make_uid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

    // Receives the processor's state, as written by IComponent::get_state, to bring the controller
    // in line with it; set_state below reads the controller's own data.
    virtual TResult set_component_state(IBStream* state) = 0;
    virtual TResult set_state(IBStream* state) = 0;
    virtual TResult get_state(IBStream* state) = 0;
    virtual std::int32_t get_parameter_count() = 0;
    // `param_index` is a position below get_parameter_count, not a ParamId; the other parameter
    // calls take the id found in `info`.
    virtual TResult get_parameter_info(std::int32_t param_index, ParameterInfo& info) = 0;
    virtual TResult get_param_string_by_value(ParamId id, ParamValue value_normalized,
                                              String128 string) = 0;
    virtual TResult get_param_value_by_string(ParamId id, TChar* string,
                                              ParamValue& value_normalized) = 0;
    virtual ParamValue normalized_param_to_plain(ParamId id, ParamValue value_normalized) = 0;
    virtual ParamValue plain_param_to_normalized(ParamId id, ParamValue plain_value) = 0;
    virtual ParamValue get_param_normalized(ParamId id) = 0;
    virtual TResult set_param_normalized(ParamId id, ParamValue value) = 0;
    virtual TResult set_component_handler(IComponentHandler* handler) = 0;
    virtual IPlugView* create_view(FIDString name) = 0;

protected:
    ~IEditController() = default;
};

// Controller numbers beyond the 0..127 MIDI controllers.
inline constexpr CtrlNumber ctrl_mod_wheel = 1;
inline constexpr CtrlNumber ctrl_breath = 2;
inline constexpr CtrlNumber ctrl_expression = 11;
inline constexpr CtrlNumber ctrl_sustain_on_off = 64;
// From here on the numbers lie past the 7-bit MIDI range, giving channel pressure and pitch bend a
// place in the same table.
inline constexpr CtrlNumber ctrl_after_touch = 128;
inline constexpr CtrlNumber ctrl_pitch_bend = 129;
// One past the highest number above, so an array of this size can be indexed by controller number.
inline constexpr CtrlNumber ctrl_count = 130;

// VST3 delivers MIDI controllers as parameter changes, not as events, so the host asks here which
// parameter stands for a given bus, channel and controller.
class IMidiMapping : public FUnknown {
public:
    static constexpr Uid iid = make_uid(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);

    virtual TResult get_midi_controller_assignment(std::int32_t bus_index, std::int16_t channel,
                                                   CtrlNumber midi_controller_number,
                                                   ParamId& id) = 0;

protected:
    ~IMidiMapping() = default;
};

} // namespace platform::plugin::vst3

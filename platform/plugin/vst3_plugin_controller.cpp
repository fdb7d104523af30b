// The controller side of Vst3Plugin: parameters, texts and the controller's state. Host main
// thread.
#include "platform/plugin/boundary_guard.hpp"
#include "platform/plugin/float_parameter.hpp"
#include "platform/plugin/int_parameter.hpp"
#include "platform/plugin/number_text.hpp"
#include "platform/plugin/utf16.hpp"
#include "platform/plugin/value_texts.hpp"
#include "platform/plugin/vst3_plugin.hpp"
#include "platform/plugin/vst3_stream.hpp"

#include <cmath>

namespace platform::plugin {

namespace {

constexpr std::size_t kTextUnits = 128;
// Decimals in the text of an entry that has no ParamRef to format its value.
constexpr int kControllerDecimals = 2;

// A host value into 0..1; nothing when it is not a number.
std::optional<float> unit_value(double value) {
    // This test has to come before the clamp: fmax and fmin return their other argument when one
    // is NaN, so NaN would pass as 0. Infinities go through and end at 0 or 1.
    if (std::isnan(value)) {
        return std::nullopt;
    }
    return static_cast<float>(std::fmin(std::fmax(value, 0.0), 1.0));
}

// Hosts show the unit beside the value, so the blank that joins them in one text goes.
std::string_view unit_text(const ParamRef& ref) {
    return trim_blanks(ref.unit());
}

// VST3's plain value of a stepped parameter is its step number.
double plain_of(const ParamRef& ref, float normalized) {
    if (const auto* f = ref.as_float()) {
        return f->plain_of(normalized);
    }
    if (const auto* i = ref.as_int()) {
        return i->plain_of(normalized);
    }
    // Whatever is neither float nor int is read as a switch, and exactly 0.5 counts as off.
    return normalized > 0.5f ? 1.0 : 0.0;
}

std::optional<float> normalized_of(const ParamRef& ref, double plain) {
    // An empty result ends the conversion for all three kinds; the int branch then goes on with
    // the double, not with this float.
    const auto value = finite_float(plain);
    if (!value) {
        return std::nullopt;
    }
    if (const auto* f = ref.as_float()) {
        return f->normalized_of(*value);
    }
    if (const auto* i = ref.as_int()) {
        // Clamping comes before rounding, because lround and the cast to 32 bits need a value that
        // fits. With a range of 1 to 8, 1e12 becomes 8, and 2.5 rounds away from zero to 3.
        const double clamped = std::fmin(std::fmax(plain, i->range().min), i->range().max);
        return i->normalized_of(static_cast<std::int32_t>(std::lround(clamped)));
    }
    return *value > 0.5f ? 1.0f : 0.0f;
}

} // namespace

// Null marks an entry that has no place in the parameter list; callers then turn to its controller
// data or to controller_values_. Otherwise the pointer leads into the instance's list and is not
// owned.
const ParamRef* Vst3Plugin::param_ref(const Vst3Param& param) const {
    return param.list_index ? &instance_.params()[*param.list_index].param : nullptr;
}

vst3::TResult Vst3Plugin::set_component_state(vst3::IBStream* state) noexcept {
    // The component already took this state into the one parameter record the controller
    // shows; applying it again could only undo an edit made since.
    return state != nullptr ? vst3::result_ok : vst3::result_false;
}

// This and save_controller_state succeed without touching the stream, so nothing of the controller
// is kept there and a null stream is accepted.
vst3::TResult Vst3Plugin::load_controller_state(vst3::IBStream*) noexcept {
    return vst3::result_ok;
}

vst3::TResult Vst3Plugin::save_controller_state(vst3::IBStream*) noexcept {
    return vst3::result_ok;
}

std::int32_t Vst3Plugin::get_parameter_count() noexcept {
    return static_cast<std::int32_t>(table_.size());
}

vst3::TResult Vst3Plugin::get_parameter_info(std::int32_t param_index,
                                             vst3::ParameterInfo& info) noexcept {
    return guarded("vst3 get_parameter_info", vst3::result_false, [&]() -> vst3::TResult {
        // Here the host counts through table positions, from 0 to get_parameter_count() - 1; the
        // methods below look entries up by the id handed out here.
        const Vst3Param* p = table_.at(param_index);
        if (p == nullptr) {
            return vst3::result_invalid_argument;
        }
        // The host's struct may hold old data. The reset gives the or-ed flags a known start and
        // leaves units and step_count at their defaults for controller entries, which do not set
        // them.
        info = {};
        info.id = p->id;
        info.unit_id = p->unit;
        if (const ParamRef* ref = param_ref(*p)) {
            const ParameterBase& base = ref->base();
            copy_utf16(base.name(), info.title, kTextUnits);
            copy_utf16(base.name(), info.short_title, kTextUnits);
            copy_utf16(unit_text(*ref), info.units, kTextUnits);
            info.step_count = ref->step_count();
            info.default_normalized_value = ref->default_normalized_value();
            if (base.is_automatable()) {
                info.flags |= vst3::param_can_automate;
            }
            if (base.is_hidden()) {
                // Hidden brings read-only with it but does not take back can_automate: a parameter
                // that is both hidden and automatable leaves with all three flags.
                info.flags |= vst3::param_is_hidden | vst3::param_is_read_only;
            }
            if (ref->as_choice() != nullptr) {
                info.flags |= vst3::param_is_list;
            }
            return vst3::result_ok;
        }
        // An entry without a list index must carry a controller, as it is dereferenced here
        // without a test.
        copy_utf16(p->controller->name, info.title, kTextUnits);
        copy_utf16(p->controller->name, info.short_title, kTextUnits);
        info.default_normalized_value = p->controller->default_value;
        info.flags = vst3::param_is_hidden;
        return vst3::result_ok;
    });
}

vst3::TResult Vst3Plugin::get_param_string_by_value(vst3::ParamId id,
                                                    vst3::ParamValue value_normalized,
                                                    vst3::String128 string) noexcept {
    return guarded("vst3 get_param_string_by_value", vst3::result_false, [&]() -> vst3::TResult {
        const Vst3Param* p = table_.find(id);
        const auto value = unit_value(value_normalized);
        if (p == nullptr || string == nullptr || !value) {
            return vst3::result_invalid_argument;
        }
        const ParamRef* ref = param_ref(*p);
        copy_utf16(ref != nullptr ? ref->value_text_of_normalized(*value)
                                  : rounded_decimals_text(*value, kControllerDecimals),
                   string, kTextUnits);
        return vst3::result_ok;
    });
}

vst3::TResult Vst3Plugin::get_param_value_by_string(vst3::ParamId id, vst3::TChar* string,
                                                    vst3::ParamValue& value_normalized) noexcept {
    return guarded("vst3 get_param_value_by_string", vst3::result_false, [&]() -> vst3::TResult {
        const Vst3Param* p = table_.find(id);
        if (p == nullptr || string == nullptr) {
            return vst3::result_invalid_argument;
        }
        const std::string text = utf8_from_utf16(string, kTextUnits);
        std::optional<float> value;
        // A list parameter interprets its own texts; a controller entry takes a bare decimal and
        // clamps it, so "1.7" gives 1. Text without a value leaves value_normalized as the host
        // passed it.
        if (const ParamRef* ref = param_ref(*p)) {
            value = ref->normalized_of_host_text(text);
        } else if (const auto number = parse_decimal(trim_blanks(text))) {
            value = unit_value(*number);
        }
        if (!value) {
            return vst3::result_false;
        }
        value_normalized = *value;
        return vst3::result_ok;
    });
}

vst3::ParamValue Vst3Plugin::normalized_param_to_plain(vst3::ParamId id,
                                                       vst3::ParamValue value_normalized) noexcept {
    return guarded("vst3 normalized_param_to_plain", 0.0, [&]() -> vst3::ParamValue {
        const Vst3Param* p = table_.find(id);
        const auto value = unit_value(value_normalized);
        // The return type has no room for an error, so an unknown id or NaN answers 0.0, the same
        // as a genuine zero.
        if (p == nullptr || !value) {
            return 0.0;
        }
        const ParamRef* ref = param_ref(*p);
        return ref != nullptr ? plain_of(*ref, *value) : *value;
    });
}

vst3::ParamValue Vst3Plugin::plain_param_to_normalized(vst3::ParamId id,
                                                       vst3::ParamValue plain_value) noexcept {
    return guarded("vst3 plain_param_to_normalized", 0.0, [&]() -> vst3::ParamValue {
        const Vst3Param* p = table_.find(id);
        if (p == nullptr) {
            return 0.0;
        }
        const ParamRef* ref = param_ref(*p);
        // A controller entry has no plain scale of its own: its plain value is the normalized one,
        // merely clamped. An empty result ends as 0 through value_or.
        const auto value =
            ref != nullptr ? normalized_of(*ref, plain_value) : unit_value(plain_value);
        return value.value_or(0.0f);
    });
}

vst3::ParamValue Vst3Plugin::get_param_normalized(vst3::ParamId id) noexcept {
    return guarded("vst3 get_param_normalized", 0.0, [&]() -> vst3::ParamValue {
        const Vst3Param* p = table_.find(id);
        if (p == nullptr) {
            return 0.0;
        }
        if (const ParamRef* ref = param_ref(*p)) {
            return ref->normalized_value();
        }
        // The audio side is handed these same slots through input_.start, so access is atomic;
        // relaxed order is enough because each value stands alone and publishes no other data.
        return controller_values_[Vst3ParamTable::controller_slot(*p)].load(
            std::memory_order_relaxed);
    });
}

vst3::TResult Vst3Plugin::set_param_normalized(vst3::ParamId id, vst3::ParamValue value) noexcept {
    return guarded("vst3 set_param_normalized", vst3::result_false, [&]() -> vst3::TResult {
        const Vst3Param* p = table_.find(id);
        const auto v = unit_value(value);
        // Numbers out of range are clamped, so 1.2 is taken as 1, whereas NaN and unknown ids are
        // refused before any value is changed.
        if (p == nullptr || !v) {
            return vst3::result_false;
        }
        if (const ParamRef* ref = param_ref(*p)) {
            return ref->set_normalized(*v) ? vst3::result_ok : vst3::result_false;
        }
        controller_values_[Vst3ParamTable::controller_slot(*p)].store(*v,
                                                                      std::memory_order_relaxed);
        return vst3::result_ok;
    });
}

vst3::TResult Vst3Plugin::set_component_handler(vst3::IComponentHandler* handler) noexcept {
    if (handler != nullptr) {
        // Taken before the old reference is released: if the host sets the same handler again and
        // ours is the last reference, releasing first would destroy it. Null just lets go of the
        // old one.
        handler->add_ref();
    }
    if (component_handler_ != nullptr) {
        component_handler_->release();
    }
    component_handler_ = handler;
    return vst3::result_ok;
}

// UI thread. One view at a time, on the one editor of the instance.
vst3::IPlugView* Vst3Plugin::create_view(vst3::FIDString name) noexcept {
    return guarded("vst3 create_view", static_cast<vst3::IPlugView*>(nullptr),
                   [&]() -> vst3::IPlugView* {
                       // The null test precedes the comparison because a string_view cannot be
                       // built from a null pointer.
                       if (!editor_ || view_open_ || name == nullptr ||
                           std::string_view(name) != vst3::view_type_editor) {
                           return nullptr;
                       }
                       // While this flag is set, further requests get null. The view goes out as a
                       // raw pointer, which by VST3 convention the host releases.
                       view_open_ = true;
                       return new Vst3PlugView(*editor_, *this);
                   });
}

} // namespace platform::plugin

/*
 * Gives parameters of four kinds one interface by pairing a base pointer with a kind tag. The tag
 * is set at construction and decides which downcast is valid, so the other methods go through the
 * as_ functions and never cast param_ themselves. A choice derives from the integer parameter and
 * takes the integer path wherever it has no case of its own.
 */
#include "platform/plugin/param_ref.hpp"

#include "platform/plugin/choice_parameter.hpp"
#include "platform/plugin/float_parameter.hpp"
#include "platform/plugin/int_parameter.hpp"
#include "platform/plugin/toggle_parameter.hpp"

#include <bit>

namespace platform::plugin {

// The argument's static type picks the kind: a choice passed as an IntParameter& would be tagged
// Int, and as_choice() would then return null.
ParamRef::ParamRef(FloatParameter& param) : kind_(ParamKind::Float), param_(&param) {}
ParamRef::ParamRef(IntParameter& param) : kind_(ParamKind::Int), param_(&param) {}
ParamRef::ParamRef(ChoiceParameter& param) : kind_(ParamKind::Choice), param_(&param) {}
ParamRef::ParamRef(ToggleParameter& param) : kind_(ParamKind::Toggle), param_(&param) {}

FloatParameter* ParamRef::as_float() const {
    return kind_ == ParamKind::Float ? static_cast<FloatParameter*>(param_) : nullptr;
}

IntParameter* ParamRef::as_int() const {
    if (kind_ == ParamKind::Choice) {
        return static_cast<ChoiceParameter*>(param_);
    }
    return kind_ == ParamKind::Int ? static_cast<IntParameter*>(param_) : nullptr;
}

ChoiceParameter* ParamRef::as_choice() const {
    return kind_ == ParamKind::Choice ? static_cast<ChoiceParameter*>(param_) : nullptr;
}

ToggleParameter* ParamRef::as_toggle() const {
    return kind_ == ParamKind::Toggle ? static_cast<ToggleParameter*>(param_) : nullptr;
}

namespace {

// Calls f with the object as its own kind; a choice is served as the integer it is.
template <class F> decltype(auto) visit(const ParamRef& ref, F&& f) {
    if (FloatParameter* p = ref.as_float()) {
        return f(*p);
    }
    if (ToggleParameter* p = ref.as_toggle()) {
        return f(*p);
    }
    // Only Int and Choice are left here, and as_int() is non-null for both.
    return f(*ref.as_int());
}

} // namespace

float ParamRef::normalized_value() const {
    return visit(*this, [](auto& p) { return p.normalized_value(); });
}

std::uint64_t ParamRef::value_key() const {
    if (const FloatParameter* f = as_float()) {
        return f->value_key();
    }
    if (const ToggleParameter* t = as_toggle()) {
        return t->value() ? 1 : 0;
    }
    // The bits go through an unsigned 32-bit value, so -1 becomes 4294967295 instead of being
    // sign-extended to 64 bits. Keys are comparable only within one parameter, as a toggle that is
    // on and an integer at 1 share the key 1.
    return std::bit_cast<std::uint32_t>(as_int()->value());
}

float ParamRef::default_normalized_value() const {
    return visit(*this, [](auto& p) { return p.default_normalized_value(); });
}

bool ParamRef::set_normalized(float normalized) const {
    return visit(*this, [normalized](auto& p) { return p.set_normalized(normalized); });
}

std::int32_t ParamRef::step_count() const {
    if (as_float()) {
        return 0;
    }
    if (as_toggle()) {
        return 1;
    }
    return as_int()->step_count();
}

const std::string& ParamRef::unit() const {
    // Static because the method returns a reference, which must stay valid after the call.
    static const std::string none;
    if (auto* f = as_float()) {
        return f->unit();
    }
    if (as_toggle()) {
        return none;
    }
    return as_int()->unit();
}

std::string ParamRef::value_text_of_normalized(float normalized) const {
    // Goes from normalized to plain value to text without touching the stored value, so a host can
    // ask about positions the parameter is not at.
    return visit(*this, [normalized](auto& p) { return p.value_text(p.plain_of(normalized)); });
}

std::string ParamRef::host_text_of_normalized(float normalized) const {
    // Nothing is put between number and unit, so any space has to be part of the unit itself.
    return value_text_of_normalized(normalized) + unit();
}

std::optional<float> ParamRef::normalized_of_host_text(std::string_view text) const {
    if (as_toggle()) {
        return ToggleParameter::parse_host_text(text) ? 1.0f : 0.0f;
    }
    // Reads the text as a plain value and then maps that to normalized. A text the parameter
    // cannot read stays empty and is not turned into a default.
    const auto parse = [text](const auto& p) -> std::optional<float> {
        const auto plain = p.parse_host_text(text);
        return plain ? std::optional(p.normalized_of(*plain)) : std::nullopt;
    };
    if (const FloatParameter* f = as_float()) {
        return parse(*f);
    }
    return parse(*as_int());
}

} // namespace platform::plugin

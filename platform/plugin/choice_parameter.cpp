/*
 * Turns an integer parameter into a pick from a list by giving its base class two text conversions
 * backed by the display names. The stored ids are a parallel list: the same index selects an
 * option's name and its id.
 */
#include "platform/plugin/choice_parameter.hpp"

#include <cassert>
#include <memory>

namespace platform::plugin {

namespace {

IntToText display_name_text(const std::vector<std::string>& names) {
    // Captures a copy of the names, since the parameter can be moved and a reference to its member
    // would then dangle.
    return [names](std::int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < names.size() ? names[index]
                                                                            : std::string();
    };
}

TextToInt display_name_parser(const std::vector<std::string>& names) {
    return [names](std::string_view text) -> std::optional<std::int32_t> {
        // The first match wins, so a duplicated name resolves to the lower index.
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == text) {
                return static_cast<std::int32_t>(i);
            }
        }
        return std::nullopt;
    };
}

} // namespace

// The base is initialised before the members, so `ids.size()` is read before `ids` is moved from.
// Three ids give the range 0..2.
ChoiceParameter::ChoiceParameter(std::string name, std::int32_t default_index,
                                 std::vector<std::string> display_names,
                                 std::vector<std::string> ids)
    : IntParameter(std::move(name), default_index,
                   IntRange::linear(0, static_cast<std::int32_t>(ids.size()) - 1)),
      display_names_(std::move(display_names)), ids_(std::move(ids)) {
    assert(!ids_.empty() && display_names_.size() == ids_.size());
    with_value_to_text(display_name_text(display_names_));
    with_text_to_value(display_name_parser(display_names_));
}

// Hides the base version so that a chained call still yields a ChoiceParameter.
ChoiceParameter& ChoiceParameter::with_flags(std::uint32_t flags) & {
    IntParameter::with_flags(flags);
    return *this;
}

ChoiceParameter&& ChoiceParameter::with_flags(std::uint32_t flags) && {
    // `*this` is an lvalue here, so this calls the `&` overload and does not recurse.
    return std::move(with_flags(flags));
}

const std::string& ChoiceParameter::stored_id() const {
    // No bounds check: relies on `value()` staying within the constructor's range.
    return ids_[value()];
}

std::optional<std::int32_t> ChoiceParameter::index_of_id(std::string_view id) const {
    for (std::size_t i = 0; i < ids_.size(); ++i) {
        if (ids_[i] == id) {
            return static_cast<std::int32_t>(i);
        }
    }
    return std::nullopt;
}

} // namespace platform::plugin

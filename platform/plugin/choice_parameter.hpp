#pragma once

#include "platform/plugin/int_parameter.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::plugin {

// An integer parameter over 0..N-1 with a display name and a stored id per option. Its value
// text is the display name; host text must match a display name exactly.
class ChoiceParameter : public IntParameter {
public:
    // display_names and ids must have the same length N >= 1.
    ChoiceParameter(std::string name, std::int32_t default_index,
                    std::vector<std::string> display_names, std::vector<std::string> ids);
    ChoiceParameter(ChoiceParameter&& other) noexcept = default;

    ChoiceParameter& with_flags(std::uint32_t flags) &;
    ChoiceParameter&& with_flags(std::uint32_t flags) &&;

    std::int32_t option_count() const { return static_cast<std::int32_t>(ids_.size()); }
    const std::vector<std::string>& display_names() const { return display_names_; }
    const std::vector<std::string>& ids() const { return ids_; }
    // The current option's stored id.
    const std::string& stored_id() const;
    std::optional<std::int32_t> index_of_id(std::string_view id) const;

private:
    std::vector<std::string> display_names_;
    std::vector<std::string> ids_;
};

} // namespace platform::plugin

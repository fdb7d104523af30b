#pragma once

#include <cstdint>
#include <string>

namespace platform::plugin {

// Flag bits as hosts see them.
inline constexpr std::uint32_t kParamNonAutomatable = 2;
inline constexpr std::uint32_t kParamHidden = 4;

// Name and flags shared by every parameter kind; fixed once the record is built.
class ParameterBase {
public:
    explicit ParameterBase(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    std::uint32_t flags() const { return flags_; }
    bool is_automatable() const { return (flags_ & kParamNonAutomatable) == 0; }
    bool is_hidden() const { return (flags_ & kParamHidden) != 0; }

protected:
    void add_flags(std::uint32_t flags) { flags_ |= flags; }

private:
    std::string name_;
    std::uint32_t flags_ = 0;
};

} // namespace platform::plugin

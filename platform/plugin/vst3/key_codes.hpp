#pragma once

// The keys a VST3 host forwards to a view: virtual key codes and modifier bits.

#include <cstdint>

namespace platform::plugin::vst3 {

enum VirtualKey : std::int16_t {
    key_back = 1,
    key_tab = 2,
    key_return = 4,
    key_escape = 6,
    key_space = 7,
    key_end = 9,
    key_home = 10,
    key_left = 11,
    key_up = 12,
    key_right = 13,
    key_down = 14,
    key_enter = 19,
    key_delete = 22,
};

inline constexpr std::int16_t modifier_shift = 1 << 0;
inline constexpr std::int16_t modifier_alternate = 1 << 1;
inline constexpr std::int16_t modifier_command = 1 << 2;
inline constexpr std::int16_t modifier_control = 1 << 3;

} // namespace platform::plugin::vst3

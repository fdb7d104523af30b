#pragma once

#include <array>
#include <cstdint>

namespace vorlane::host {

struct ParamChange {
    std::uint32_t id = 0;
    double value = 0;
};

enum class HostEventKind { note_on, note_off, choke, midi, param };

// An event of one block; time is the sample offset within it.
struct HostEvent {
    std::uint32_t time = 0;
    HostEventKind kind = HostEventKind::note_on;
    std::int16_t key = -1;
    std::int16_t channel = 0;
    double velocity = 0;
    std::array<std::uint8_t, 3> midi{};
    ParamChange param;
};

} // namespace vorlane::host

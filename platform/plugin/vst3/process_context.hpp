/*
 * Describes the transport and musical time a host passes along with a block. The processor states
 * its wishes as a mask of need bits, and the host answers with a ProcessContext whose state bits
 * tell which fields may be read. A request is no promise, so a reader tests the state bit before
 * using a field.
 */
#pragma once

#include "platform/plugin/vst3/types.hpp"

namespace platform::plugin::vst3 {

struct Chord {
    std::uint8_t key_note;
    std::uint8_t root_note;
    std::int16_t chord_mask;
};

struct FrameRate {
    std::uint32_t frames_per_second;
    std::uint32_t flags;
};

// Bits of ProcessContext::state: which fields hold something.
inline constexpr std::uint32_t context_playing = 1u << 1;
// Tells whether looping is on; whether the cycle start and end fields can be read is a separate
// bit, context_cycle_valid.
inline constexpr std::uint32_t context_cycle_active = 1u << 2;
inline constexpr std::uint32_t context_recording = 1u << 3;
inline constexpr std::uint32_t context_system_time_valid = 1u << 8;
inline constexpr std::uint32_t context_project_time_music_valid = 1u << 9;
inline constexpr std::uint32_t context_tempo_valid = 1u << 10;
inline constexpr std::uint32_t context_bar_position_valid = 1u << 11;
inline constexpr std::uint32_t context_cycle_valid = 1u << 12;
inline constexpr std::uint32_t context_time_sig_valid = 1u << 13;
inline constexpr std::uint32_t context_smpte_valid = 1u << 14;
inline constexpr std::uint32_t context_clock_valid = 1u << 15;
inline constexpr std::uint32_t context_cont_time_valid = 1u << 17;
inline constexpr std::uint32_t context_chord_valid = 1u << 18;

// Shared with the host as plain memory, so the order and types of the fields are part of the
// binary interface. The sample rate and project_time_samples have no validity bit among those
// above.
struct ProcessContext {
    std::uint32_t state;
    SampleRate sample_rate;
    TSamples project_time_samples;
    std::int64_t system_time;
    TSamples continous_time_samples;
    TQuarterNotes project_time_music;
    TQuarterNotes bar_position_music;
    TQuarterNotes cycle_start_music;
    TQuarterNotes cycle_end_music;
    double tempo;
    std::int32_t time_sig_numerator;
    std::int32_t time_sig_denominator;
    Chord chord;
    std::int32_t smpte_offset_subframes;
    FrameRate frame_rate;
    std::int32_t samples_to_next_clock;
};

// What the processor asks the host to fill in.
inline constexpr std::uint32_t need_system_time = 1u << 0;
// These masks number their bits apart from the state bits: tempo is bit 6 here but bit 10 in
// state, so one set can't be tested against the other.
inline constexpr std::uint32_t need_continous_time = 1u << 1;
inline constexpr std::uint32_t need_project_time_music = 1u << 2;
inline constexpr std::uint32_t need_bar_position_music = 1u << 3;
inline constexpr std::uint32_t need_cycle_music = 1u << 4;
inline constexpr std::uint32_t need_samples_to_next_clock = 1u << 5;
inline constexpr std::uint32_t need_tempo = 1u << 6;
inline constexpr std::uint32_t need_time_signature = 1u << 7;
inline constexpr std::uint32_t need_chord = 1u << 8;
inline constexpr std::uint32_t need_frame_rate = 1u << 9;
inline constexpr std::uint32_t need_transport_state = 1u << 10;

class IProcessContextRequirements : public FUnknown {
public:
    static constexpr Uid iid = make_uid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);

    virtual std::uint32_t get_process_context_requirements() = 0;

protected:
    ~IProcessContextRequirements() = default;
};

} // namespace platform::plugin::vst3

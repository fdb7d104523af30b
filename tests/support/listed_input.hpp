/*
 * Feeds a plugin from two lists held by the caller, with one cursor for note events and another
 * for parameter changes. The reader looks at the next event and takes it in separate steps, and
 * applies changes up to a time of its choosing.
 */
#pragma once

#include "platform/plugin/host_input.hpp"

#include <cstddef>
#include <optional>
#include <span>

namespace vorlane::testing {

// A host block's input over lists the caller holds, each in time order, read as a format
// wrapper reads a host's.
class ListedInput final : public platform::plugin::HostInput {
public:
    // The spans only borrow, so both lists must outlive this object.
    ListedInput(std::span<const platform::plugin::HostNoteEvent> events,
                std::span<const platform::plugin::HostParamChange> changes)
        : events_(events), changes_(changes) {}

    // Repeated calls give the same event until take_event moves on; null marks the end.
    const platform::plugin::HostNoteEvent* next_event() override {
        return next_event_ < events_.size() ? &events_[next_event_] : nullptr;
    }
    void take_event() override { ++next_event_; }
    std::optional<std::uint32_t> next_change_timing() override {
        if (next_change_ == changes_.size()) {
            return std::nullopt;
        }
        return changes_[next_change_].timing;
    }
    // Includes changes at `timing` itself: with changes at 0, 32 and 64, a call with 32 applies
    // two and leaves 64 as the next timing. It stops at the first later change, hence the need for
    // time order.
    void apply_changes_through(std::uint32_t timing,
                               platform::plugin::ParamChangeSink& sink) override {
        for (; next_change_ < changes_.size() && changes_[next_change_].timing <= timing;
             ++next_change_) {
            sink.apply_param_change(changes_[next_change_]);
        }
    }

private:
    std::span<const platform::plugin::HostNoteEvent> events_;
    std::span<const platform::plugin::HostParamChange> changes_;
    std::size_t next_event_ = 0;
    std::size_t next_change_ = 0;
};

} // namespace vorlane::testing

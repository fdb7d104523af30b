#pragma once

#include <atomic>
#include <cstdint>

namespace platform::plugin {

// Parts of what the audio thread derives from a record's parameters, one bit each; the record
// names them and tells each parameter which it feeds. One not told feeds every part.
using ParamGroups = std::uint32_t;
inline constexpr ParamGroups kAllParamGroups = ~ParamGroups{0};

// Lets the audio thread see cheaply which derived parts may be out of date: every set of a value
// marks the groups it feeds, and so does every smoothing step that leaves a ramp running.
class ParamChanges {
public:
    // Any thread, after the value was stored. Release, so whoever takes these groups through
    // take_sets() also reads that value (or a newer one) afterwards: no set is ever missed.
    void note_set(ParamGroups groups) { sets_.fetch_or(groups, std::memory_order_release); }
    // Audio thread, the only taker: the groups set since the last call.
    ParamGroups take_sets() {
        // A set racing past the load is taken by the next call.
        if (sets_.load(std::memory_order_relaxed) == 0) [[likely]] {
            return 0;
        }
        return sets_.exchange(0, std::memory_order_acquire);
    }

    // Audio thread: a smoother of these groups still has steps to go after the one just taken.
    void note_ramping(ParamGroups groups) {
        ramping_.store(ramping_.load(std::memory_order_relaxed) | groups,
                       std::memory_order_relaxed);
    }
    // Audio thread: the groups note_ramping was called for since the last call.
    ParamGroups take_ramping() {
        const ParamGroups ramping = ramping_.load(std::memory_order_relaxed);
        if (ramping != 0) {
            ramping_.store(0, std::memory_order_relaxed);
        }
        return ramping;
    }

private:
    std::atomic<ParamGroups> sets_{0};
    std::atomic<ParamGroups> ramping_{0};
};

// Audio thread: runs a rebuild of parameter-derived values for the groups whose last one may be
// out of date, i.e. set since it started or with a smoother still ramping in it.
class ParamChangeWatch {
public:
    // `stale`: the groups already due, as stale() of an earlier watch left them.
    explicit ParamChangeWatch(ParamChanges& changes, ParamGroups stale = kAllParamGroups)
        : changes_(&changes), stale_(stale) {}

    // The groups due at the next call whatever is set: those still ramping.
    ParamGroups stale() const { return stale_; }

    // Calls rebuild(groups) with the groups due, every group on the first call; not at all when
    // none is due. The rebuild steps the smoothers of exactly the groups it was given.
    template <typename Rebuild> void rebuild_if_due(Rebuild&& rebuild) {
        // Taken before rebuilding, so a set during the rebuild is seen on the next call.
        const ParamGroups due = changes_->take_sets() | stale_;
        if (due == 0) [[likely]] {
            return;
        }
        rebuild(due);
        stale_ = changes_->take_ramping();
    }

    // The next call rebuilds every group, whatever was set or is ramping.
    void mark_all_stale() { stale_ = kAllParamGroups; }

private:
    ParamChanges* changes_;
    ParamGroups stale_; // all: nothing built yet
};

} // namespace platform::plugin

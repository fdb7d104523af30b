#pragma once

#include <atomic>
#include <cstdint>

namespace platform::plugin {

// Lets the audio thread see cheaply whether anything derived from a record's parameters may be
// out of date: every set of a value counts, and every smoothing step that leaves a ramp running.
class ParamChanges {
public:
    // Any thread, after the value was stored. Release, so whoever reads this count through
    // sets() also reads that value (or a newer one) afterwards: no set is ever missed for good.
    void note_set() { sets_.fetch_add(1, std::memory_order_release); }
    std::uint64_t sets() const { return sets_.load(std::memory_order_acquire); }

    // Audio thread: a smoother still has steps to go after the one just taken.
    void note_ramping() { ramping_.store(true, std::memory_order_relaxed); }
    // Audio thread: whether note_ramping was called since the last call.
    bool take_ramping() {
        const bool ramping = ramping_.load(std::memory_order_relaxed);
        if (ramping) {
            ramping_.store(false, std::memory_order_relaxed);
        }
        return ramping;
    }

private:
    std::atomic<std::uint64_t> sets_{0};
    std::atomic<bool> ramping_{false};
};

// Audio thread: runs a rebuild of parameter-derived values only when the last one may be out of
// date, i.e. after a set since it started or while a smoother was still ramping in it.
class ParamChangeWatch {
public:
    explicit ParamChangeWatch(ParamChanges& changes) : changes_(&changes) {}

    template <typename Rebuild> void rebuild_if_due(Rebuild&& rebuild) {
        // Read before rebuilding, so a set during the rebuild is seen on the next call.
        const std::uint64_t sets = changes_->sets();
        if (sets == seen_ && !stale_) [[likely]] {
            return;
        }
        seen_ = sets;
        rebuild();
        stale_ = changes_->take_ramping();
    }

private:
    ParamChanges* changes_;
    std::uint64_t seen_ = 0;
    bool stale_ = true; // nothing built yet
};

} // namespace platform::plugin

/*
 * Keeps a mutex-guarded record of the parameter edits and resize requests that reach a host from
 * any thread, and hands out copies so a test can walk them while more arrive.
 */
#include "tests/host/gui/gui_host.hpp"

namespace vorlane::e2e {

void HostJournal::edit(HostEdit e) {
    const std::lock_guard lock(mutex_);
    edits_.push_back(e);
}

void HostJournal::resize(std::uint32_t width, std::uint32_t height) {
    const std::lock_guard lock(mutex_);
    resizes_.emplace_back(width, height);
}

std::vector<HostEdit> HostJournal::edits() const {
    const std::lock_guard lock(mutex_);
    return edits_;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> HostJournal::resizes() const {
    const std::lock_guard lock(mutex_);
    return resizes_;
}

void HostJournal::clear() {
    const std::lock_guard lock(mutex_);
    edits_.clear();
    resizes_.clear();
}

std::string gesture_steps(const std::vector<HostEdit>& edits, std::uint32_t id) {
    std::string steps;
    for (const HostEdit& e : edits) {
        // Edits of other parameters are skipped: Begin 3, Set 3, Begin 7, End 3 read for id 3
        // gives BSE.
        if (e.id == id) {
            steps += e.kind == EditKind::Begin ? 'B' : e.kind == EditKind::Set ? 'S' : 'E';
        }
    }
    return steps;
}

} // namespace vorlane::e2e

#pragma once

#include "platform/gui/core/clock.hpp"
#include "platform/gui/core/function_ref.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace platform::gui {

class Clipboard;

struct ShellFlags {
    bool captured = false, redraw = false, layout_invalid = false;
    bool focus_changed = false; // a text input took or lost the keyboard focus
    std::optional<Instant> redraw_at;

    void request_redraw_at(Instant t) {
        if (!redraw_at || t < *redraw_at)
            redraw_at = t;
    }
};

// What a widget may do while it handles an event or is dropped. Maps make a child shell that
// publishes through the parent's, sharing the flags; nothing here allocates.
template <class Msg> class Shell {
public:
    Shell(ShellFlags& flags, FunctionRef<void(Msg&&)> sink, const Clock& clock,
          Clipboard* clipboard = nullptr)
        : flags_(&flags), clock_(&clock), clipboard_(clipboard), root_(sink),
          emit_([](const Shell& self, Msg&& m) { (*self.root_)(std::move(m)); }) {}

    // A shell whose messages go straight into a vector (control tests).
    static Shell recording(std::vector<Msg>& out, ShellFlags& flags, const Clock& clock) {
        Shell s(flags, clock, nullptr);
        s.target_ = &out;
        s.emit_ = [](const Shell& self, Msg&& m) {
            static_cast<std::vector<Msg>*>(self.target_)->push_back(std::move(m));
        };
        return s;
    }

    Shell(const Shell&) = default;
    Shell& operator=(const Shell&) = delete;

    void publish(Msg message) const { emit_(*this, std::move(message)); }
    void capture_event() { flags_->captured = true; }
    bool is_event_captured() const { return flags_->captured; }
    void request_redraw() { flags_->redraw = true; }
    void request_redraw_at(Instant t) { flags_->request_redraw_at(t); }
    void invalidate_layout() { flags_->layout_invalid = true; }
    Instant now() const { return clock_->now(); }
    Clipboard* clipboard() const { return clipboard_; }
    // For the stock widgets' non-template cores, which capture and ask for redraws directly.
    ShellFlags& flags() const { return *flags_; }

    // Used by Map: `to_parent` must outlive the returned shell.
    template <class Child, class F> Shell<Child> mapped(F& to_parent) const {
        Shell<Child> child(*flags_, *clock_, clipboard_);
        child.target_ = const_cast<Shell*>(this);
        child.wrap_ = static_cast<const void*>(std::addressof(to_parent));
        child.emit_ = [](const Shell<Child>& self, Child&& m) {
            const auto& parent = *static_cast<const Shell*>(self.target_);
            const auto& wrap = *static_cast<const F*>(self.wrap_);
            parent.publish(wrap(std::move(m)));
        };
        return child;
    }

private:
    template <class> friend class Shell;

    Shell(ShellFlags& flags, const Clock& clock, Clipboard* clipboard)
        : flags_(&flags), clock_(&clock), clipboard_(clipboard) {}

    ShellFlags* flags_;
    const Clock* clock_;
    Clipboard* clipboard_;
    std::optional<FunctionRef<void(Msg&&)>> root_;
    void* target_ = nullptr;
    const void* wrap_ = nullptr;
    void (*emit_)(const Shell&, Msg&&) = nullptr;
};

} // namespace platform::gui

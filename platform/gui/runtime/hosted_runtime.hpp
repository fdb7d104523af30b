#pragma once

#include "platform/gui/runtime/runtime.hpp"

#include <memory>

namespace platform::gui {

// A runtime that owns everything it runs on, so a window thread can own it whole: the program
// and its state are shared (they may outlive a window abandoned after a timeout), the text
// engine and the clock are its own.
template <class P> class HostedRuntime final : public AnyRuntime {
public:
    using State = typename P::State;

    HostedRuntime(std::shared_ptr<P> program, std::shared_ptr<State> state,
                  std::unique_ptr<TextEngine> text, Clipboard* clipboard = nullptr)
        : program_(std::move(program)), state_(std::move(state)), text_(std::move(text)),
          runtime_(*program_, *state_, *text_, clock_, clipboard) {}

    void dispatch(const Event& e, Cursor c) override { runtime_.dispatch(e, c); }
    std::optional<DisplayList> tick(Instant now, bool redraw_flag,
                                    const DisplayList& shown) override {
        return runtime_.tick(now, redraw_flag, shown);
    }
    DisplayList record(const DisplayList& shown) override { return runtime_.record(shown); }
    void recycle(DisplayList spent) override { runtime_.recycle(std::move(spent)); }
    Interaction interaction() const override { return runtime_.interaction(); }
    WindowWish wish() const override { return runtime_.wish(); }
    Size logical() const override { return runtime_.logical(); }
    void close() override { runtime_.close(); }

private:
    std::shared_ptr<P> program_;
    std::shared_ptr<State> state_;
    std::unique_ptr<TextEngine> text_;
    SteadyClock clock_;
    Runtime<P> runtime_;
};

} // namespace platform::gui

#pragma once

#include "platform/plugin/vst3/edit_controller.hpp"
#include "platform/plugin/vst3/plug_view.hpp"
#include "platform/plugin/vst3/run_loop.hpp"
#include "tests/host/gui/gui_host.hpp"
#include "tests/host/vst3/vst3_driver.hpp"

namespace vorlane::e2e {

class Vst3GuiHost final : public GuiHost {
public:
    Vst3GuiHost();
    ~Vst3GuiHost() override;

    bool open(std::uint32_t parent) override;
    void close() override;
    void serve() override;
    std::pair<std::uint32_t, std::uint32_t> size() override;
    double param_value(std::uint32_t id) override;
    // A key the host forwards to the view, as hosts do when their window has the focus.
    platform::plugin::vst3::TResult key_down(char16_t character, std::int16_t virtual_key = 0);
    // Whether a run-loop callback unregistered handlers from inside itself.
    bool unregistered_in_callback() const { return unregistered_in_callback_; }
    std::size_t registered_handlers() const { return fds_.size() + timers_.size(); }

private:
    class Handler;
    class Frame;

    Vst3Driver driver_;
    std::unique_ptr<Handler> handler_;
    std::unique_ptr<Frame> frame_;
    platform::plugin::vst3::IPlugView* view_ = nullptr;
    std::vector<std::pair<platform::plugin::vst3::IEventHandler*, int>> fds_;
    std::vector<platform::plugin::vst3::ITimerHandler*> timers_;
    bool in_callback_ = false;
    bool unregistered_in_callback_ = false;
};

} // namespace vorlane::e2e

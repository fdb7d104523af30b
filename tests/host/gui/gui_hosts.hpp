#pragma once

// Hosts of our own that embed the built library's editor in an X11 parent window, one per
// format, recording what the plug-in asks of them. The test thread is their main / UI thread:
// serve() answers the plug-in's requests there, as a host's event loop would.

#include "platform/plugin/clap/ext/gui.hpp"
#include "platform/plugin/clap/ext/params.hpp"
#include "platform/plugin/clap/plugin.hpp"
#include "platform/plugin/clap/process.hpp"
#include "platform/plugin/vst3/edit_controller.hpp"
#include "platform/plugin/vst3/plug_view.hpp"
#include "platform/plugin/vst3/run_loop.hpp"
#include "tests/host/vst3/vst3_driver.hpp"
#include "tools/host/clap_library.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vorlane::e2e {

enum class EditKind { Begin, Set, End };

struct HostEdit {
    EditKind kind;
    std::uint32_t id;
    double value = 0; // Set only
    bool on_main_thread = true;
    friend bool operator==(const HostEdit&, const HostEdit&) = default;
};

// What reached the host, from any thread.
class HostJournal {
public:
    void edit(HostEdit e);
    void resize(std::uint32_t width, std::uint32_t height);
    std::vector<HostEdit> edits() const;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resizes() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<HostEdit> edits_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resizes_;
};

// The gestures in the journal, in order, of one parameter: "B", "S", "E".
std::string gesture_steps(const std::vector<HostEdit>& edits, std::uint32_t id);

class GuiHost {
public:
    virtual ~GuiHost() = default;
    // Creates the view at the scale and embeds it; false when the plug-in refuses.
    virtual bool open(std::uint32_t parent) = 0;
    virtual void close() = 0;
    // Answers what the plug-in asked since the last call.
    virtual void serve() = 0;
    virtual std::pair<std::uint32_t, std::uint32_t> size() = 0;
    HostJournal journal;
};

class ClapGuiHost final : public GuiHost {
public:
    static constexpr int reopenings = 100;
    ClapGuiHost();
    ~ClapGuiHost() override;

    bool open(std::uint32_t parent) override;
    void close() override;
    void serve() override;
    std::pair<std::uint32_t, std::uint32_t> size() override;

    const platform::plugin::clap::Plugin* plugin() const { return plugin_; }
    bool activate(double sample_rate, std::uint32_t max_frames);
    union InEvent {
        platform::plugin::clap::EventHeader header;
        platform::plugin::clap::EventNote note;
        platform::plugin::clap::EventParamValue param;
    };
    static InEvent note_on(std::int16_t key);
    static InEvent value(std::uint32_t id, double value);
    // Audio thread: one stereo block, its output events journaled; the left channel.
    std::vector<float> process(std::uint32_t frames, const std::vector<InEvent>& in = {});
    int closed_calls() const { return closed_.load(); }

private:
    static ClapGuiHost& of(const platform::plugin::clap::Host* host);
    static const void* extension(const platform::plugin::clap::Host* host, const char* id);
    void take_output(const platform::plugin::clap::EventHeader* event);

    std::shared_ptr<host::ClapLibrary> library_;
    platform::plugin::clap::Host host_{};
    platform::plugin::clap::HostGui gui_{};
    platform::plugin::clap::HostParams params_{};
    const platform::plugin::clap::Plugin* plugin_ = nullptr;
    const platform::plugin::clap::PluginGui* plugin_gui_ = nullptr;
    const platform::plugin::clap::PluginParams* plugin_params_ = nullptr;
    std::thread::id main_thread_ = std::this_thread::get_id();
    std::atomic<bool> flush_requested_{false};
    std::atomic<bool> callback_requested_{false};
    std::atomic<int> closed_{0};
    bool gui_created_ = false;
    bool active_ = false;
};

class Vst3GuiHost final : public GuiHost {
public:
    // The window under both formats is one piece; this format's own part is the view's.
    static constexpr int reopenings = 25;
    Vst3GuiHost();
    ~Vst3GuiHost() override;

    bool open(std::uint32_t parent) override;
    void close() override;
    void serve() override;
    std::pair<std::uint32_t, std::uint32_t> size() override;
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

/*
 * Declares a CLAP host that tests drive directly. The thread that constructs it counts as the main
 * thread, and open(), close() and serve() belong there; the atomics carry what the plug-in's
 * callbacks report from other threads. process() needs a successful activate() first.
 */
#pragma once

#include "platform/plugin/clap/ext/gui.hpp"
#include "platform/plugin/clap/ext/params.hpp"
#include "platform/plugin/clap/plugin.hpp"
#include "platform/plugin/clap/process.hpp"
#include "tests/host/gui/gui_host.hpp"
#include "tools/host/clap_library.hpp"

namespace vorlane::e2e {

class ClapGuiHost final : public GuiHost {
public:
    // The library this build made, unless another is named.
    explicit ClapGuiHost(const char* library = VORLANE_LIBRARY);
    ~ClapGuiHost() override;

    bool open(std::uint32_t parent) override;
    void close() override;
    void serve() override;
    std::pair<std::uint32_t, std::uint32_t> size() override;
    double param_value(std::uint32_t id) override;

    const platform::plugin::clap::Plugin* plugin() const { return plugin_; }
    bool activate(double sample_rate, std::uint32_t max_frames);
    // Every element has room for the largest event, so one vector can mix notes and parameter
    // values; process() hands out the address of header whichever member was filled.
    union InEvent {
        platform::plugin::clap::EventHeader header;
        platform::plugin::clap::EventNote note;
        platform::plugin::clap::EventParamValue param;
    };
    static InEvent note_on(std::int16_t key);
    // A value at `time` samples into the block.
    static InEvent value(std::uint32_t id, double value, std::uint32_t time = 0);
    // Audio thread: one stereo block, its output events journaled; the left channel.
    std::vector<float> process(std::uint32_t frames, const std::vector<InEvent>& in = {});
    int closed_calls() const { return closed_.load(); }
    bool closed_as_destroyed() const { return closed_destroyed_.load(); }

private:
    static ClapGuiHost& of(const platform::plugin::clap::Host* host);
    static const void* extension(const platform::plugin::clap::Host* host, const char* id);
    void take_output(const platform::plugin::clap::EventHeader* event);

    // Holds the library open while plugin_ and its extension pointers, which lead into it, are in
    // use.
    std::shared_ptr<host::ClapLibrary> library_;
    platform::plugin::clap::Host host_{};
    platform::plugin::clap::HostGui gui_{};
    platform::plugin::clap::HostParams params_{};
    const platform::plugin::clap::Plugin* plugin_ = nullptr;
    const platform::plugin::clap::PluginGui* plugin_gui_ = nullptr;
    const platform::plugin::clap::PluginParams* plugin_params_ = nullptr;
    std::thread::id main_thread_ = std::this_thread::get_id();
    // Raised by the plug-in's requests and cleared by serve().
    std::atomic<bool> flush_requested_{false};
    std::atomic<bool> callback_requested_{false};
    std::atomic<int> closed_{0};
    std::atomic<bool> closed_destroyed_{false};
    // True from a successful create until close(). The closed callback leaves it alone, since the
    // host must still call destroy after a lost window.
    bool gui_created_ = false;
    bool active_ = false;
};

} // namespace vorlane::e2e

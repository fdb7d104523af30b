#pragma once

#include "platform/plugin/clap/ext/audio_ports.hpp"
#include "platform/plugin/clap/ext/audio_ports_config.hpp"
#include "platform/plugin/clap/ext/note_ports.hpp"
#include "platform/plugin/clap/ext/params.hpp"
#include "platform/plugin/clap/plugin.hpp"
#include "platform/plugin/clap/stream.hpp"
#include "platform/plugin/clap_events.hpp"
#include "platform/plugin/clap_host.hpp"
#include "platform/plugin/editor_window.hpp"
#include "platform/plugin/plugin.hpp"
#include "platform/plugin/plugin_instance.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform::plugin {

// One CLAP plug-in instance around the framework's PluginInstance. The clap::Plugin record it
// hands the host points back at it through plugin_data. Thread of each call as CLAP defines it;
// the record's and the extensions' functions never let an exception reach the host.
class ClapPlugin {
public:
    ClapPlugin(const clap::Host* host, const clap::PluginDescriptor* clap_descriptor,
               const PluginDescriptor& descriptor, std::unique_ptr<Plugin> plugin);
    ClapPlugin(const ClapPlugin&) = delete;
    ClapPlugin& operator=(const ClapPlugin&) = delete;

    // Any thread.
    static ClapPlugin& of(const clap::Plugin* plugin);
    const clap::Plugin* clap_plugin() const { return &record_; }

    // Lifecycle and processing. The main-thread calls check the host's thread check in debug
    // builds.
    bool init();                                               // main thread
    bool activate(double sample_rate);                         // main thread
    void deactivate();                                         // main thread
    bool start_processing();                                   // audio thread
    void reset();                                              // audio thread
    clap::ProcessStatus process(const clap::Process& process); // audio thread
    void on_main_thread();                                     // main thread
    // Audio thread: a call that failed at the boundary.
    void count_failed_call() noexcept { instance_.count_failed_call(); }

    // params: main thread, except flush (audio thread while processing, main thread otherwise)
    std::uint32_t param_count() const { return static_cast<std::uint32_t>(ids_.size()); }
    bool param_info(std::uint32_t index, clap::ParamInfo& info) const;
    bool param_value(clap::Id id, double& value) const;
    bool value_to_text(clap::Id id, double value, char* buffer, std::uint32_t capacity) const;
    bool text_to_value(clap::Id id, const char* text, double& value) const;
    // Main thread while inactive, else audio thread: host values in, the editor's edits out.
    void flush(const clap::InputEvents* in, const clap::OutputEvents* out);

    // state: main thread
    bool save_state(const clap::OutputStream& stream);
    bool load_state(const clap::InputStream& stream);

    // audio-ports, audio-ports-config, note-ports, latency: main thread
    std::uint32_t audio_port_count(bool is_input) const;
    bool audio_port_info(std::uint32_t index, bool is_input, clap::AudioPortInfo& info) const;
    std::uint32_t layout_count() const;
    bool layout_info(std::uint32_t index, clap::AudioPortsConfig& config) const;
    bool select_layout(clap::Id id);
    std::uint32_t note_port_count(bool is_input) const;
    bool note_port_info(std::uint32_t index, bool is_input, clap::NotePortInfo& info) const;

    std::uint32_t latency() const { return descriptor_.latency; }

    // gui, main thread: x11 embedded only; one window at a time.
    bool has_editor() const { return editor_ != nullptr; }
    bool gui_create(const char* api, bool is_floating);
    void gui_destroy();
    bool gui_set_scale(double scale);
    bool gui_get_size(std::uint32_t& width, std::uint32_t& height) const;
    bool gui_adjust_size(std::uint32_t& width, std::uint32_t& height) const;
    bool gui_set_size(std::uint32_t width, std::uint32_t height);
    bool gui_set_parent(const clap::Window& window);
    bool gui_show();
    bool gui_hide();

    // Any thread: the change a host value event stands for; none for an unknown id or a value
    // that is not finite.
    std::optional<HostParamChange> param_change(const ClapParamValue& value) const;

private:
    std::optional<std::uint32_t> index_of(clap::Id id) const;
    const AudioLayout& layout() const { return descriptor_.audio_layouts[layout_]; }
    // Writes what the editor queued as gesture and value events; what the host's list refuses
    // waits for the next call. Audio thread in process, main thread in an inactive flush.
    void send_edits(const clap::OutputEvents* out);
    bool push_edit(const clap::OutputEvents& out, const QueuedEdit& edit);

    clap::Plugin record_;
    ClapHost host_;
    const PluginDescriptor& descriptor_;
    PluginInstance instance_;
    std::unique_ptr<EditorWindow> editor_;
    bool gui_created_ = false;                              // main thread
    std::atomic<bool> gui_lost_{false};                     // set by the window thread
    std::optional<QueuedEdit> unsent_edit_;                 // the edits' reader only
    std::vector<clap::Id> ids_;                             // by parameter index
    std::vector<std::pair<clap::Id, std::uint32_t>> by_id_; // sorted by id
    std::uint32_t layout_ = 0;                              // main thread, while inactive
};

} // namespace platform::plugin

#pragma once

#include "platform/plugin/host_event.hpp"
#include "platform/plugin/param_record.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::gui {
class AnyRuntime;
}

namespace platform::plugin {

class ParamSettingContext;

// One audio port: its channel count and its name (empty: the format's default name).
struct AudioPort {
    std::uint32_t channels = 2;
    std::string name;
};

// One audio port configuration a host may choose; the first of a descriptor's list is the default.
struct AudioLayout {
    std::string name; // empty: unnamed
    std::optional<AudioPort> main_input;
    std::optional<AudioPort> main_output;
    std::vector<AudioPort> aux_inputs;
    std::vector<AudioPort> aux_outputs;
};

// What both formats announce of an instrument.
struct PluginDescriptor {
    std::string clap_id;
    std::string name;
    std::string vendor;
    std::string url;
    std::string manual_url;
    std::string support_url; // empty: none
    std::string version;
    std::string description;
    std::vector<std::string> clap_features;
    std::array<std::uint8_t, 16> vst3_class_id{};
    std::string vst3_subcategories; // joined with '|'
    std::string email;
    std::vector<AudioLayout> audio_layouts;
    // Note events and MIDI controllers are delivered to the instrument; no note output.
    bool takes_notes = true;
    std::uint32_t latency = 0;
};

struct InputBus {
    std::span<const float* const> channels;
};

// One call's audio: every channel pointer addresses `frames` samples.
struct ProcessBuffers {
    std::uint32_t frames = 0;
    std::span<float* const> main_output;
    std::span<const InputBus> aux_inputs;
};

// One call's host data: the tempo (absent when the host gives none) and the call's note events.
struct ProcessContext {
    std::optional<double> tempo;
    NoteEvents& events;
};

// The host keeps calling while the instance is active, even when nothing sounds.
enum class ProcessStatus : std::uint8_t { KeepAlive };

// Set by the audio thread after each block to ask an open editor to redraw.
using RedrawFlag = std::shared_ptr<std::atomic<bool>>;

// The logical size and the user zoom an editor window opens at.
struct EditorGeometry {
    double width = 1100.0;
    double height = 700.0;
    double zoom = 1.0;
};

// An instrument's editor as the formats embed it.
class Editor {
public:
    virtual ~Editor() = default;
    // Main thread: what the next window opens at.
    virtual EditorGeometry geometry() const = 0;
    // Main thread, as a window opens: the editor program of one window, which edits through
    // `context`; null when the instrument has no window to show.
    virtual std::unique_ptr<gui::AnyRuntime>
    open_window(std::shared_ptr<ParamSettingContext> context) = 0;
    // Raised by the audio thread when shared inputs of the window may have moved.
    virtual RedrawFlag redraw_flag() const = 0;
};

// What an instrument implements; it never sees a CLAP or VST3 type. The framework calls
// activate, reset and process under its own lock, so they never overlap.
class Plugin {
public:
    virtual ~Plugin() = default;

    // Main thread: the parameter list and persisted fields.
    virtual ParamRecord& param_record() = 0;
    // Main thread, after the smoothers were set up for the rate.
    virtual bool activate(double sample_rate) = 0;
    // Audio thread, or main thread while no processing runs.
    virtual void reset() = 0;
    // Audio thread: one block or one piece of a split host block. Never allocates or throws.
    virtual ProcessStatus process(const ProcessBuffers& buffers, const ProcessContext& context) = 0;
    // Main thread; null when the instrument offers no editor.
    virtual std::unique_ptr<Editor> create_editor() = 0;
};

// The one instrument a library exports: its descriptor and how to build an instance (main
// thread).
struct PluginDefinition {
    const PluginDescriptor& (*descriptor)();
    std::unique_ptr<Plugin> (*build)();
};

} // namespace platform::plugin

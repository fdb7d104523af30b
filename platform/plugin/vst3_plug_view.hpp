#pragma once

#include "platform/plugin/editor_window.hpp"
#include "platform/plugin/vst3/edit_controller.hpp"
#include "platform/plugin/vst3/plug_view.hpp"
#include "platform/plugin/vst3/run_loop.hpp"

#include <atomic>
#include <cstdint>

namespace platform::plugin {

// What a view needs of the instance that made it. UI thread.
class Vst3ViewOwner {
public:
    virtual vst3::IComponentHandler* component_handler() = 0;
    virtual void add_owner_ref() = 0;
    virtual void release_owner() = 0;
    virtual void view_gone() = 0;

protected:
    ~Vst3ViewOwner() = default;
};

// The editor as an IPlugView, embedded in the host's X11 window. Every call comes on the host's
// UI thread. The window thread only writes an eventfd that the host's run loop watches; the
// handler then passes the editor's edits to the component handler and asks the frame for a new
// size, both on the UI thread as VST3 wants. Created with one reference; the last release
// deletes it.
class Vst3PlugView final : public vst3::IPlugView,
                           public vst3::IPlugViewContentScaleSupport,
                           public vst3::IEventHandler,
                           public vst3::ITimerHandler {
public:
    Vst3PlugView(EditorWindow& editor, Vst3ViewOwner& owner);
    Vst3PlugView(const Vst3PlugView&) = delete;
    Vst3PlugView& operator=(const Vst3PlugView&) = delete;

    // FUnknown
    vst3::TResult query_interface(const vst3::Tuid iid, void** obj) noexcept override;
    std::uint32_t add_ref() noexcept override;
    std::uint32_t release() noexcept override;

    // IPlugView
    vst3::TResult is_platform_type_supported(vst3::FIDString type) noexcept override;
    vst3::TResult attached(void* parent, vst3::FIDString type) noexcept override;
    vst3::TResult removed() noexcept override;
    vst3::TResult on_wheel(float distance) noexcept override;
    vst3::TResult on_key_down(char16_t key, std::int16_t key_code,
                              std::int16_t modifiers) noexcept override;
    vst3::TResult on_key_up(char16_t key, std::int16_t key_code,
                            std::int16_t modifiers) noexcept override;
    vst3::TResult get_size(vst3::ViewRect* size) noexcept override;
    vst3::TResult on_size(vst3::ViewRect* new_size) noexcept override;
    vst3::TResult on_focus(vst3::TBool state) noexcept override;
    vst3::TResult set_frame(vst3::IPlugFrame* frame) noexcept override;
    vst3::TResult can_resize() noexcept override;
    vst3::TResult check_size_constraint(vst3::ViewRect* rect) noexcept override;

    // IPlugViewContentScaleSupport
    vst3::TResult set_content_scale_factor(float factor) noexcept override;

    // IEventHandler, ITimerHandler: the run loop's calls.
    void on_fd_is_set(vst3::FileDescriptor fd) noexcept override;
    void on_timer() noexcept override;

private:
    ~Vst3PlugView();

    // A key the host hands over: whether the editor took it.
    vst3::TResult forward_key(const char* call, bool pressed, char16_t key, std::int16_t key_code,
                              std::int16_t modifiers) noexcept;
    void close();
    void forget_frame();
    void serve_window();
    void drain_edits();
    void wake(); // window thread

    std::atomic<std::uint32_t> references_{1};
    EditorWindow& editor_;
    Vst3ViewOwner& owner_;
    vst3::IPlugFrame* frame_ = nullptr;  // one reference held
    vst3::IRunLoop* run_loop_ = nullptr; // one reference held
    int wake_fd_ = -1;
    bool handlers_registered_ = false;
    // The size the window asked for, width << 32 | height; 0: none. Written by the window thread.
    std::atomic<std::uint64_t> wanted_size_{0};
};

} // namespace platform::plugin

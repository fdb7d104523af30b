/*
 * Defines the editor window's contract between host and plug-in. Calls run both ways: the host
 * drives the view through attached, on_size and removed, while the view asks for a new size
 * through the frame given to set_frame. Scaling is a separate interface, so a view can do without
 * it.
 */
#pragma once

#include "platform/plugin/vst3/base.hpp"

namespace platform::plugin::vst3 {

inline constexpr char platform_type_x11_embed_window_id[] = "X11EmbedWindowID";
// The one view type an edit controller is asked for.
inline constexpr char view_type_editor[] = "editor";

// Holds edges, not a size: left 10 and right 410 make a view 400 wide.
struct ViewRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

class IPlugFrame;

class IPlugView : public FUnknown {
public:
    static constexpr Uid iid = make_uid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

    // The order of these virtual methods fixes their slots in the table a host calls through, so
    // moving or inserting one breaks binary compatibility.
    virtual TResult is_platform_type_supported(FIDString type) = 0;
    virtual TResult attached(void* parent, FIDString type) = 0;
    virtual TResult removed() = 0;
    virtual TResult on_wheel(float distance) = 0;
    virtual TResult on_key_down(char16_t key, std::int16_t key_code, std::int16_t modifiers) = 0;
    virtual TResult on_key_up(char16_t key, std::int16_t key_code, std::int16_t modifiers) = 0;
    virtual TResult get_size(ViewRect* size) = 0;
    virtual TResult on_size(ViewRect* new_size) = 0;
    virtual TResult on_focus(TBool state) = 0;
    virtual TResult set_frame(IPlugFrame* frame) = 0;
    virtual TResult can_resize() = 0;
    virtual TResult check_size_constraint(ViewRect* rect) = 0;

protected:
    ~IPlugView() = default;
};

// Implemented by the host.
class IPlugFrame : public FUnknown {
public:
    static constexpr Uid iid = make_uid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

    virtual TResult resize_view(IPlugView* view, ViewRect* new_size) = 0;

protected:
    ~IPlugFrame() = default;
};

// The host's scale for the view; a plug-in that lacks it gets none.
class IPlugViewContentScaleSupport : public FUnknown {
public:
    static constexpr Uid iid = make_uid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);

    virtual TResult set_content_scale_factor(float factor) = 0;

protected:
    ~IPlugViewContentScaleSupport() = default;
};

} // namespace platform::plugin::vst3

#pragma once

#include "platform/gui/core/geometry.hpp"
#include "tamsel/src/presets/preset_browser.hpp"
#include "velmik/src/fx_rack/fx_rack.hpp"
#include "velmik/src/modulation/mod_panel_message.hpp"
#include "velmik/src/widgets/param_edit.hpp"

#include <cstdint>
#include <variant>

namespace vorlane {

using velmik::ParamEdit;

// The page under the header; every value of 2 or more shows the effects page.
using EditorPage = std::uint64_t;
inline constexpr EditorPage main_page = 0;
inline constexpr EditorPage mod_page = 1;
inline constexpr EditorPage fx_page = 2;

// The part of the string a control acts on.
enum class EditorSection : std::uint8_t {
    Stiffness = 0,
    Tension = 1,
    Damping = 2,
    Weight = 3,
    Strike = 4,
    Drive = 5,
    None = 255,
};

enum class ComputerKeyAction : std::uint32_t { Press = 0, Release = 1, ReleaseAll = 2 };

struct FrameTick {};
// The window's new logical size and the display scale it reports.
struct WindowResized {
    platform::gui::Size logical;
    float system_scale = 1.0f;
};
struct SetZoom {
    float zoom;
};
struct KeyNoteOn {
    std::uint8_t note;
};
struct KeyNoteOff {
    std::uint8_t note;
};
struct ComputerKey {
    ComputerKeyAction action;
    char32_t character = 0;
};

using EditorLinkMessage =
    std::variant<FrameTick, WindowResized, SetZoom, tamsel::PresetBrowserMessage, KeyNoteOn,
                 KeyNoteOff, ComputerKey>;

struct CopyPreset {};
struct PastePreset {};
struct SetPage {
    EditorPage page;
};
struct HoverEnter {
    EditorSection section;
};
struct HoverLeave {
    EditorSection section;
};

// Every message of the editor window, in kind order 0..8.
using EditorMessage =
    std::variant<EditorLinkMessage, ParamEdit, CopyPreset, PastePreset, SetPage, HoverEnter,
                 HoverLeave, velmik::ModPanelMessage, velmik::FxRackMessage>;

// The message builders views, pick lists and keyboards are handed.
inline EditorMessage wrap_param_edit_message(ParamEdit edit) {
    return EditorMessage(std::in_place_type<ParamEdit>, edit);
}
inline EditorMessage wrap_as_param_edit(ParamEdit edit) {
    return wrap_param_edit_message(edit);
}
inline EditorMessage wrap_modulation_message(velmik::ModPanelMessage m) {
    return EditorMessage(std::in_place_type<velmik::ModPanelMessage>, std::move(m));
}
inline EditorMessage wrap_as_modulation(velmik::ModPanelMessage m) {
    return wrap_modulation_message(std::move(m));
}
inline EditorMessage wrap_fx_rack_message(velmik::FxRackMessage m) {
    return EditorMessage(std::in_place_type<velmik::FxRackMessage>, std::move(m));
}
inline EditorMessage wrap_as_link(EditorLinkMessage m) {
    return EditorMessage(std::in_place_type<EditorLinkMessage>, std::move(m));
}
// A child's message that is one of the wider message's own kinds, as a value of the wider type
// (an edit inside a panel message, a browser message as a link message).
template <class Wide, class Child> Wide pass_message_through(Child m) {
    return Wide(std::in_place_type<Child>, std::move(m));
}
inline EditorLinkMessage wrap_zoom_choice(float zoom) {
    return SetZoom{zoom};
}
inline EditorLinkMessage wrap_key_note_on(std::uint8_t note) {
    return KeyNoteOn{note};
}
inline EditorLinkMessage wrap_key_note_off(std::uint8_t note) {
    return KeyNoteOff{note};
}
// A pick list's option of a choice parameter as the editor's edit message.
inline EditorMessage pick_option_as_editor_message(velmik::ChoiceParameter& param,
                                                   std::uint8_t index) {
    return wrap_param_edit_message(velmik::pick_option_as_param_edit(param, index));
}

} // namespace vorlane

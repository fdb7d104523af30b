#pragma once

#include "platform/gui/event/event.hpp"
#include "platform/gui/runtime/subscription.hpp"
#include "src/editor/vorlane_gui.hpp"

#include <optional>
#include <utility>

namespace vorlane {

using platform::gui::Event;
using platform::gui::Status;

// The character a typing-keyboard key sends: by its US position, whatever the layout prints.
std::optional<char> typing_key_character(platform::gui::keyboard::Physical key);

// Pure filters from one window event to at most one message.
std::optional<velmik::ModPanelMessage> map_drag_event(const Event& event, Status status);
std::optional<velmik::FxRackMessage> fx_rack_release_listener(const Event& event, Status status);
std::optional<std::pair<ComputerKeyAction, char32_t>> key_event_listener(const Event& event,
                                                                         Status status);
std::optional<tamsel::PresetBrowserMessage> map_browser_key(const Event& event, Status status);

// The typing keyboard while there is one, frames, resizes, the browser keys while it is open.
platform::gui::Subscription<EditorLinkMessage> build_link_subscription(const EditorLink& link);
// The link's subscriptions, then the drag listener, then the rack's release listener.
platform::gui::Subscription<EditorMessage> build_editor_subscription(const VorlaneGui& gui);

} // namespace vorlane

#pragma once

#include "platform/gui/text/font.hpp"

namespace vorlane {

inline constexpr platform::gui::Font geist{"Geist", platform::gui::Weight::Normal};
inline constexpr platform::gui::Font geist_medium{"Geist", platform::gui::Weight::Medium};
inline constexpr platform::gui::Font geist_semibold{"Geist", platform::gui::Weight::SemiBold};
inline constexpr platform::gui::Font geist_mono{"Geist Mono", platform::gui::Weight::Normal};
inline constexpr platform::gui::Font geist_mono_medium{"Geist Mono", platform::gui::Weight::Medium};

// The window's fonts: the five embedded faces (Geist Regular, Medium, SemiBold, Geist Mono
// Regular, Medium), Geist at normal weight by default, default text size 16.
platform::gui::Settings build_editor_settings(platform::gui::Settings settings);

} // namespace vorlane

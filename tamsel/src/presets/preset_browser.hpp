#pragma once

#include "tamsel/src/params/factory_preset_choice.hpp"
#include "tamsel/src/presets/preset_category.hpp"
#include "tamsel/src/presets/preset_tags.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel {

using PresetList = std::vector<std::uint8_t>;

// 0 to 22, 42 to 65, 23 to 41, 66 to 85.
extern const std::array<std::uint8_t, factory_preset_count> preset_browse_order;

struct PresetFilter {
    std::string query;         // as typed
    PresetTags characters = 0; // every set bit is required
    std::uint8_t type_filter = any_preset_category;
};

// Editor thread only.
struct PresetBrowserState {
    PresetList all; // browse order, grouped by type
    PresetFilter filter;
    bool open = false;
    std::uint8_t preset_at_open = 255;
};

PresetBrowserState new_preset_browser_state();

enum class PresetBrowserMessageKind : std::uint8_t {
    Toggle,
    Close,
    Cancel,
    Reload,
    Search,
    Confirm,
    Select,
    Step,
    SetType,
    ToggleCharacter,
    ClearFilters,
};

// The payload: a preset index for Toggle and Select, 0 previous / 1 next for Step, a type for
// SetType, a tag bit for ToggleCharacter, the query for Search.
struct PresetBrowserMessage {
    PresetBrowserMessageKind kind;
    std::uint8_t value = 0;
    std::string query = {};
};

inline constexpr std::string_view preset_browser_search_id = "preset-browser-search";

struct PresetBrowserUpdate {
    std::uint8_t load = 255; // a preset to load, 255 for none
    // The widget the toolkit should give keyboard focus to.
    std::optional<std::string_view> focus_widget;
};

PresetBrowserUpdate update_preset_browser(PresetBrowserState& state,
                                          const PresetBrowserMessage& message,
                                          std::uint8_t current);

PresetList collect_presets_grouped_by_type(std::span<const std::uint8_t> types,
                                           std::span<const std::uint8_t> presets);
PresetList collect_filtered_presets(std::span<const std::uint8_t> presets,
                                    const PresetFilter& filter);
PresetList collect_matching_presets(std::span<const std::uint8_t> presets,
                                    const PresetFilter& filter);
bool preset_matches_filter(const PresetFilter& filter, std::uint8_t index);
bool browser_filter_inactive(const PresetFilter& filter);
std::vector<std::string_view> list_trait_chips(std::span<const std::uint8_t> tag_bits,
                                               PresetTags mask);

} // namespace tamsel

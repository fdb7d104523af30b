/*
 * Keeps the state of the factory preset browser and answers its messages. Message handling loads
 * nothing itself: it updates the state and returns the index to load, or 255 for none. The full
 * list is built once, grouped by type, and is filtered afresh whenever a result is needed, so
 * there is no filtered copy to go stale. A preset passes when its type matches, its tags include
 * the required ones and its text holds each word of the query.
 */
#include "tamsel/src/presets/preset_browser.hpp"

#include "tamsel/src/presets/unicode_text.hpp"

#include <algorithm>
#include <numeric>

namespace tamsel {
namespace {

// The runs must cover each index once: 23 + 24 + 19 + 20 = 86 entries, as many as the array holds,
// since the write position is not checked against its size.
constexpr std::array<std::uint8_t, factory_preset_count> make_browse_order() {
    std::array<std::uint8_t, factory_preset_count> order{};
    std::size_t at = 0;
    const auto run = [&](int first, int last) {
        for (int i = first; i <= last; ++i) {
            order[at++] = static_cast<std::uint8_t>(i);
        }
    };
    run(0, 22);
    run(42, 65);
    run(23, 41);
    run(66, 85);
    return order;
}

// Builds the lower-case text a query is searched in. The spaces between name, type and tag names
// keep a query word from matching across two of them.
std::string haystack(std::uint8_t index, PresetTags tags) {
    std::string text;
    write_factory_preset_name(index, text);
    text += ' ';
    format_preset_category(preset_category(index), text);
    for (std::size_t bit = 0; bit < preset_tag_count; ++bit) {
        if ((tags >> bit & 1u) != 0) {
            text += ' ';
            text += preset_tag_names[bit];
        }
    }
    return lower_case_for_ascii_match(text);
}

bool type_passes(const PresetFilter& filter, std::uint8_t index) {
    return filter.type_filter == any_preset_category ||
           static_cast<std::uint8_t>(preset_category(index)) == filter.type_filter;
}

// Keeps the order of the input, so a filtered list still follows the browse order.
PresetList filtered(std::span<const std::uint8_t> presets, const PresetFilter& filter,
                    bool by_type) {
    PresetList out;
    out.reserve(presets.size()); // the bar filters the whole bank every pass
    for (const std::uint8_t p : presets) {
        if ((!by_type || type_passes(filter, p)) && preset_matches_filter(filter, p)) {
            out.push_back(p);
        }
    }
    return out;
}

bool contains(const PresetList& list, std::uint8_t p) {
    return std::find(list.begin(), list.end(), p) != list.end();
}

// Needs a non-empty state.all, because the fallback list is read with front(). When current is not
// in the list, either direction goes to the first entry.
std::uint8_t step(const PresetBrowserState& state, std::uint8_t direction, std::uint8_t current) {
    PresetList list = collect_filtered_presets(state.all, state.filter);
    // A filter that matches nothing does not block stepping; the whole bank is walked instead.
    if (list.empty()) {
        list = state.all;
    }
    const auto found = std::find(list.begin(), list.end(), current);
    if (found == list.end()) {
        return list.front();
    }
    const auto i = static_cast<std::size_t>(found - list.begin());
    const std::size_t n = list.size();
    // Wraps at both ends. With n = 5, going back from i = 0 gives (0 + 5 - 1) % 5 = 4; adding n
    // first keeps the unsigned sum from passing below zero.
    return direction == 0 ? list[(i + n - 1) % n] : list[(i + 1) % n];
}

} // namespace

const std::array<std::uint8_t, factory_preset_count> preset_browse_order = make_browse_order();

PresetBrowserState new_preset_browser_state() {
    std::array<std::uint8_t, preset_category_count> types{};
    std::iota(types.begin(), types.end(), std::uint8_t{0});
    PresetBrowserState state;
    state.all = collect_presets_grouped_by_type(types, preset_browse_order);
    return state;
}

PresetBrowserUpdate update_preset_browser(PresetBrowserState& state,
                                          const PresetBrowserMessage& message,
                                          std::uint8_t current) {
    using K = PresetBrowserMessageKind;
    PresetBrowserUpdate result;
    switch (message.kind) {
    // Only opening records message.value, so that Cancel can return to it; closing this way leaves
    // the record as it was.
    case K::Toggle:
        if (!state.open) {
            state.preset_at_open = message.value;
            result.focus_widget = preset_browser_search_id;
        }
        state.open = !state.open;
        break;
    case K::Close:
        state.open = false;
        break;
    case K::Cancel: {
        const std::uint8_t remembered = state.preset_at_open;
        state.open = false;
        // After this reset a second Cancel without a new opening remembers 255, which as a load
        // value means none.
        state.preset_at_open = 255;
        if (remembered != current) {
            result.load = remembered;
        }
        break;
    }
    case K::Reload:
        result.load = current;
        break;
    case K::Search:
        state.filter.query = message.query;
        break;
    // A current preset that still passes the filter is kept. Otherwise the first match is loaded,
    // and with no match nothing is.
    case K::Confirm:
        if (state.open) {
            state.open = false;
            const PresetList list = collect_filtered_presets(state.all, state.filter);
            if (!list.empty() && !contains(list, current)) {
                result.load = list.front();
            }
        }
        break;
    case K::Select:
        result.load = message.value;
        break;
    case K::Step:
        result.load = step(state, message.value, current);
        break;
    case K::SetType:
        state.filter.type_filter = message.value;
        break;
    case K::ToggleCharacter:
        // PresetTags has 16 bits, so a shift of 16 or more has no bit to flip there.
        if (message.value < 16) {
            state.filter.characters ^= static_cast<PresetTags>(1u << message.value);
        }
        break;
    case K::ClearFilters:
        state.filter = PresetFilter{};
        break;
    }
    return result;
}

// The outer loop makes the order of types decide first; presets keep their given order within a
// group. A preset whose type is not listed is dropped.
PresetList collect_presets_grouped_by_type(std::span<const std::uint8_t> types,
                                           std::span<const std::uint8_t> presets) {
    PresetList out;
    for (const std::uint8_t type : types) {
        for (const std::uint8_t p : presets) {
            if (static_cast<std::uint8_t>(preset_category(p)) == type) {
                out.push_back(p);
            }
        }
    }
    return out;
}

PresetList collect_filtered_presets(std::span<const std::uint8_t> presets,
                                    const PresetFilter& filter) {
    return filtered(presets, filter, true);
}

// Leaves out only the type test; required tags and query still apply.
PresetList collect_matching_presets(std::span<const std::uint8_t> presets,
                                    const PresetFilter& filter) {
    return filtered(presets, filter, false);
}

bool preset_matches_filter(const PresetFilter& filter, std::uint8_t index) {
    const PresetTags tags = preset_tags(index);
    // What remains are required bits the preset lacks: characters 0b101 against tags 0b001 leaves
    // 0b100, so it fails.
    if ((filter.characters & ~tags) != 0) {
        return false;
    }
    const std::string query = lower_case_for_ascii_match(filter.query);
    const auto pieces = split_at_white_space(query);
    if (pieces.empty()) {
        return true; // nothing to look for: spare building every preset's text each frame
    }
    const std::string hay = haystack(index, tags);
    // The words may stand in any order and anywhere in the text, so "wide pad" finds a Pad tagged
    // Wide.
    for (const std::string_view piece : pieces) {
        if (hay.find(piece) == std::string::npos) {
            return false;
        }
    }
    return true;
}

bool browser_filter_inactive(const PresetFilter& filter) {
    return trim_white_space(filter.query).empty() && filter.type_filter == any_preset_category &&
           filter.characters == 0;
}

// The chips follow the order of tag_bits, not the bit order. The views point at the constant name
// table, so they stay valid after the call.
std::vector<std::string_view> list_trait_chips(std::span<const std::uint8_t> tag_bits,
                                               PresetTags mask) {
    std::vector<std::string_view> chips;
    for (const std::uint8_t bit : tag_bits) {
        if (bit < preset_tag_count && (mask >> bit & 1u) != 0) {
            chips.push_back(preset_tag_names[bit]);
        }
    }
    return chips;
}

} // namespace tamsel

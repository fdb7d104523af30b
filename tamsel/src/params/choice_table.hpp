#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tamsel {

// One value of a choice: the id persisted states store, the name hosts show, and the
// name the preset text carries (empty for tables the preset text never writes).
struct ChoiceEntry {
    std::string_view id;
    std::string_view name;
    std::string_view preset_text = {};
};

// A constant list of choice values; a value is its index in the list.
class ChoiceTable {
public:
    constexpr explicit ChoiceTable(std::span<const ChoiceEntry> entries) : entries_(entries) {}

    constexpr std::size_t size() const { return entries_.size(); }
    constexpr std::span<const ChoiceEntry> entries() const { return entries_; }

    // Readers of a choice treat an index beyond the table as index 0.
    constexpr std::size_t clamp_index(std::int64_t index) const {
        return index >= 0 && static_cast<std::uint64_t>(index) < entries_.size()
                   ? static_cast<std::size_t>(index)
                   : 0;
    }
    constexpr const ChoiceEntry& entry(std::int64_t index) const {
        return entries_[clamp_index(index)];
    }
    constexpr std::string_view id(std::int64_t index) const { return entry(index).id; }
    constexpr std::string_view name(std::int64_t index) const { return entry(index).name; }
    constexpr std::string_view preset_text(std::int64_t index) const {
        return entry(index).preset_text;
    }

    constexpr std::optional<std::size_t> find_id(std::string_view text) const {
        return find(text, &ChoiceEntry::id);
    }
    constexpr std::optional<std::size_t> find_name(std::string_view text) const {
        return find(text, &ChoiceEntry::name);
    }
    constexpr std::optional<std::size_t> find_preset_text(std::string_view text) const {
        if (text.empty()) {
            return std::nullopt;
        }
        return find(text, &ChoiceEntry::preset_text);
    }

private:
    constexpr std::optional<std::size_t> find(std::string_view text,
                                              std::string_view ChoiceEntry::*field) const {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].*field == text) {
                return i;
            }
        }
        return std::nullopt;
    }

    std::span<const ChoiceEntry> entries_;
};

// Specialised once per choice enumeration with `static constexpr ChoiceTable table`.
template <class E> struct ChoiceTraits;

template <class E> constexpr ChoiceTable choice_table() {
    return ChoiceTraits<E>::table;
}

// The enumeration value of a stored index; out of range reads as the first value.
template <class E> constexpr E choice_from_index(std::int64_t index) {
    return static_cast<E>(choice_table<E>().clamp_index(index));
}

template <class E> constexpr std::size_t choice_index(E value) {
    return static_cast<std::size_t>(value);
}

} // namespace tamsel

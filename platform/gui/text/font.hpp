#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gui {

enum class Weight : uint8_t { Normal, Medium, SemiBold };

struct Font {
    std::string_view family = "Geist"; // the face's name-table family, e.g. "Geist Mono"
    Weight weight = Weight::Normal;
    bool operator==(const Font&) const = default;
};

// The face a font resolved to.
struct FaceInfo {
    std::string family;
    Weight weight = Weight::Normal;
    bool operator==(const FaceInfo&) const = default;
};

// TrueType bytes that outlive every engine built over them (the embedded faces are static).
struct FontBytes {
    std::span<const std::byte> data;
};

struct Settings {
    std::vector<FontBytes> fonts;
    Font default_font;
    float default_text_size = 16;
    float default_line_height = 1.3f; // relative to the size
};

} // namespace platform::gui

#pragma once

#include "platform/gui/text/font.hpp"
#include "platform/gui/text/shaped_run.hpp"
#include "platform/gui/text/text_spec.hpp"

#include <memory>
#include <optional>
#include <string>

namespace platform::gui {

// Owns its FreeType library, faces, HarfBuzz fonts and shaping cache: nothing is shared between
// engines, because a face must not be used from two window threads at once. Not thread-safe.
class TextEngine {
public:
    explicit TextEngine(const Settings& settings);
    virtual ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // Logical px, independent of the zoom.
    virtual Size measure(const TextSpec& spec) const;
    // Cached by (face, size, string); measuring and drawing share the entries.
    virtual std::shared_ptr<const ShapedRun> shape(const TextSpec& spec) const;

    // The face a font resolves to: an unknown family gives the default font's (or, without it, the
    // first loaded family's), a missing weight the nearest one (ties go to the lighter).
    FaceInfo resolve(const Font& font) const;
    Font default_font() const;
    float default_text_size() const;
    float default_line_height() const;
    size_t cached_runs() const;

protected:
    TextEngine(); // no faces: for test doubles that override measure and shape

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string default_family_ = "Geist";
    Weight default_weight_ = Weight::Normal;
    float default_size_ = 16, default_line_height_ = 1.3f;
};

} // namespace platform::gui

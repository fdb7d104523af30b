#pragma once

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include "platform/gui/text/font.hpp"

#include <hb.h>
#include <memory>
#include <mutex>

namespace platform::gui {

// One engine's FreeType library; every face keeps it alive, since cairo may release its faces
// after the engine has gone, and from whichever thread trims cairo's font cache: opening and
// closing faces therefore take the library's lock.
class FreeTypeLibrary {
public:
    FreeTypeLibrary();
    ~FreeTypeLibrary();
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
    FT_Face open(FontBytes bytes);
    void close(FT_Face face);

private:
    FT_Library library_ = nullptr;
    std::mutex faces_;
};

// A face loaded twice over the same bytes: one FT_Face for HarfBuzz, sized once to one pixel per
// font unit so metrics stay unhinted and linear, and one that cairo sizes as it draws, so the two
// never resize each other's face.
class FontFace {
public:
    static std::shared_ptr<FontFace> load(std::shared_ptr<FreeTypeLibrary> library,
                                          FontBytes bytes);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const FaceInfo& info() const { return info_; }
    int weight_class() const { return weight_class_; }
    hb_font_t* hb_font() const { return hb_font_; }
    cairo_font_face_t* cairo_face() const { return cairo_face_; }
    float units_per_em() const { return units_per_em_; }
    float ascent_em() const { return ascent_em_; }
    float descent_em() const { return descent_em_; }
    uint32_t glyph_for(char32_t code_point) const;

private:
    FontFace() = default;
    std::shared_ptr<FreeTypeLibrary> library_;
    FT_Face shaping_face_ = nullptr; // owned through library_
    hb_font_t* hb_font_ = nullptr;
    cairo_font_face_t* cairo_face_ = nullptr;
    FaceInfo info_;
    int weight_class_ = 400;
    float units_per_em_ = 1000, ascent_em_ = 0.8f, descent_em_ = 0.2f;
};

} // namespace platform::gui

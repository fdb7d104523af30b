/*
 * Opens font bytes with FreeType and wraps them once for shaping and once for drawing.
 * FontFace::load works in steps and returns null at a failed one; members stay null until set, so
 * the destructor releases just what was made. The drawing face belongs to cairo through an owner
 * attached as user data, which shares the FreeType library and closes the face when cairo lets go.
 */
#include "platform/gui/text/font_face.hpp"

#include <cairo-ft.h>
#include <dlfcn.h>
#include <hb-ft.h>
#include FT_TRUETYPE_TABLES_H

namespace platform::gui {

FreeTypeLibrary::FreeTypeLibrary() {
    // After a failed start the null library makes open() return null and the destructor skip its
    // cleanup.
    if (FT_Init_FreeType(&library_) != 0)
        library_ = nullptr;
}

FreeTypeLibrary::~FreeTypeLibrary() {
    if (library_)
        FT_Done_FreeType(library_);
}

FT_Face FreeTypeLibrary::open(FontBytes bytes) {
    std::lock_guard lock(faces_);
    FT_Face face = nullptr;
    // FreeType reads the bytes in place without copying them, so they must outlive the face.
    if (!library_ ||
        FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(bytes.data.data()),
                           static_cast<FT_Long>(bytes.data.size()), 0, &face) != 0)
        return nullptr;
    return face;
}

void FreeTypeLibrary::close(FT_Face face) {
    std::lock_guard lock(faces_);
    FT_Done_Face(face);
}

namespace {

// What cairo's face owns: freed when cairo drops its last reference.
struct CairoFaceOwner {
    std::shared_ptr<FreeTypeLibrary> library;
    FT_Face face;
    // The body runs before the library member is released, so the face closes while its library
    // still exists, even if this is the last reference.
    ~CairoFaceOwner() { library->close(face); }
};

const cairo_user_data_key_t owner_key{};

// cairo's font cache may release a face long after its engine, its window and the plug-in that
// made it are gone, and then runs the owner's destructor: code of this library. So once cairo
// holds a face, the library stays mapped when its host unloads it.
void keep_this_library_mapped() {
    static std::once_flag kept;
    std::call_once(kept, [] {
        Dl_info self{};
        // RTLD_NOLOAD finds the library already in memory and RTLD_NODELETE pins it there, so the
        // returned handle is not needed.
        if (dladdr(reinterpret_cast<const void*>(&keep_this_library_mapped), &self) != 0 &&
            self.dli_fname != nullptr)
            (void)dlopen(self.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    });
}

Weight weight_of(int weight_class) {
    // The limits lie halfway between the classes 400, 500 and 600: 449 is Normal, 450 Medium and
    // 550 SemiBold.
    if (weight_class >= 550)
        return Weight::SemiBold;
    if (weight_class >= 450)
        return Weight::Medium;
    return Weight::Normal;
}

} // namespace

std::shared_ptr<FontFace> FontFace::load(std::shared_ptr<FreeTypeLibrary> library,
                                         FontBytes bytes) {
    if (!library)
        return nullptr;
    std::shared_ptr<FontFace> face(new FontFace());
    face->library_ = library;
    face->shaping_face_ = library->open(bytes);
    if (!face->shaping_face_ || !FT_IS_SCALABLE(face->shaping_face_))
        return nullptr;
    FT_Face ft = face->shaping_face_;
    // The substitute 1000 keeps the divisions by this value, here and in shaping, away from zero.
    face->units_per_em_ = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
    face->ascent_em_ = static_cast<float>(ft->ascender) / face->units_per_em_;
    face->descent_em_ = -static_cast<float>(ft->descender) / face->units_per_em_;
    face->info_.family = ft->family_name ? ft->family_name : "";
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)))
        face->weight_class_ = os2->usWeightClass;
    face->info_.weight = weight_of(face->weight_class_);

    // At 72 dpi a point is a pixel, and FreeType counts in 1/64 px. A face of 1000 units is thus
    // set to 1000 px, and one font unit becomes 64 in HarfBuzz's positions. The size must be set
    // before the HarfBuzz font is created, which takes its scale from the face.
    const auto pixels = static_cast<FT_F26Dot6>(face->units_per_em_) * 64;
    if (FT_Set_Char_Size(ft, 0, pixels, 72, 72) != 0)
        return nullptr;
    face->hb_font_ = hb_ft_font_create_referenced(ft);
    hb_ft_font_set_load_flags(face->hb_font_, FT_LOAD_NO_HINTING);

    FT_Face drawn = library->open(bytes);
    if (!drawn)
        return nullptr;
    keep_this_library_mapped();
    auto* owner = new CairoFaceOwner{library, drawn};
    face->cairo_face_ = cairo_ft_font_face_create_for_ft_face(drawn, FT_LOAD_NO_HINTING);
    // If attaching fails, cairo does not run the callback, so the owner is deleted here, after the
    // cairo face that uses its FT_Face. The null stops the destructor from destroying that face
    // again.
    if (cairo_font_face_set_user_data(face->cairo_face_, &owner_key, owner, [](void* p) {
            delete static_cast<CairoFaceOwner*>(p);
        }) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face->cairo_face_);
        face->cairo_face_ = nullptr;
        delete owner;
        return nullptr;
    }
    return face;
}

FontFace::~FontFace() {
    if (cairo_face_)
        cairo_font_face_destroy(cairo_face_);
    if (hb_font_)
        hb_font_destroy(hb_font_);
    if (shaping_face_)
        library_->close(shaping_face_);
}

uint32_t FontFace::glyph_for(char32_t code_point) const {
    return FT_Get_Char_Index(shaping_face_, code_point);
}

} // namespace platform::gui

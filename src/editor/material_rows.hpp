#pragma once

#include "platform/gui/layout/flex_box.hpp"
#include "src/editor/display_widget.hpp"
#include "src/editor/editor_messages.hpp"
#include "src/params/synth_params.hpp"
#include "tamsel/src/string_snapshot/string_snapshot.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace vorlane {

// One bar per mass, meaningful in 0..1.
struct MassBarsRecord {
    std::vector<float> values;
    gui::Color colour;
    bool highlighted = false;
};

void draw_mass_bars(gui::Renderer& r, const gui::Rect& bounds, const MassBarsRecord& bars);
inline void hash_record(gui::DrawHash& h, const MassBarsRecord& bars) {
    h.color(bars.colour).flag(bars.highlighted).word(bars.values.size());
    for (float v : bars.values)
        h.number(v);
}

template <class Msg> using MassBars = DisplayWidget<Msg, MassBarsRecord, draw_mass_bars>;

// The property's profile along the chain relative to its mean, with the mean at 0.15..0.70 by
// the amount; flat at that height where the mean is not above zero.
std::vector<float> mass_bar_values(const tamsel::SnapshotArray& profile, float amount_normalized);

// The snapshot array holding a material section's property per mass.
const tamsel::SnapshotArray& material_profile(const tamsel::StringSnapshotData& chain,
                                              EditorSection section);

struct MaterialRow {
    const char* name;
    EditorSection section;
    std::uint8_t mod_target;
    FloatParameter* amount;
    FloatParameter* slope;
    FloatParameter* scatter;
    FloatParameter* highs; // damping only
};

std::array<MaterialRow, 4> material_rows(SynthParams& params);

// The amount cell of a row: the modulatable knob on its amount and target, built by the page.
using AmountKnobBuilder = std::function<gui::Element<EditorMessage>(const MaterialRow&)>;

gui::Element<EditorMessage> build_material_heads();
gui::Element<EditorMessage> build_material_row(const tamsel::StringSnapshotData& chain,
                                               EditorSection highlight, const MaterialRow& row,
                                               const AmountKnobBuilder& amount_knob);
// The Material card's content: the heads, then the four rows.
gui::Column<EditorMessage> build_material_content(const tamsel::StringSnapshotData& chain,
                                                  EditorSection highlight, SynthParams& params,
                                                  const AmountKnobBuilder& amount_knob);

} // namespace vorlane

#include "platform/gui/render/damage.hpp"
#include "tests/src/editor/window_fixture.hpp"
#include "velmik/src/modulation/mod_vocabulary.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace vorlane {
namespace {

namespace gui = platform::gui;
using testing::EditorWindow;

// Routes LFO 1 onto each target in turn and moves its live value. Returns the targets whose
// movement the window drew.
std::set<int> sweep_targets(EditorWindow& w, ModValues& values) {
    std::set<int> moved;
    SynthParams& p = w.f.params();
    tamsel::ModSlotParams& slot = p.mod_matrix.slots[0];
    slot.source.set_plain(2);
    slot.amount.set_normalized(0.8f);
    const float key_track = p.filter_key_track.value();
    for (std::uint8_t t = velmik::first_target; t <= velmik::last_target; ++t) {
        slot.target.set_plain(t);
        w.sim->frame();
        const gui::DisplayList still = w.sim->display();
        values.store(t, 0.3f);
        w.sim->frame();
        const gui::DisplayList kept = w.sim->display();
        // Every memo builds again, away from its key and back.
        p.filter_key_track.set_plain(key_track + 0.5f);
        w.sim->frame();
        p.filter_key_track.set_plain(key_track);
        w.sim->frame();
        EXPECT_TRUE(gui::damaged_regions(kept, w.sim->display()).empty())
            << "page " << w.f.gui.page << ", effect " << int(w.f.gui.rack.selected) << ", target "
            << int(t);
        if (!gui::damaged_regions(still, kept).empty())
            moved.insert(t);
        values.store(t, 0.0f);
    }
    return moved;
}

// A pass that takes the settled cards over from the last one draws what a pass that builds them
// again draws, whichever target's modulation the sound moved: a dot held from the pass that built
// its card would lag. Checked memos stop the process instead.
TEST(WindowMemo, KeptCardsShowTheModulationOfEveryTargetAsItIsNow) {
    std::set<int> moved;
    for (const EditorPage page : {main_page, mod_page, fx_page}) {
        EditorWindow w(page);
        const auto values = new_mod_values(velmik::last_target + 1);
        w.f.gui.inputs.target_values = w.f.gui.mod_panel.target_values = values;
        for (std::uint8_t effect = 0; effect < (page == fx_page ? 7 : 1); ++effect) {
            w.f.gui.rack.selected = effect;
            moved.merge(sweep_targets(w, *values));
        }
    }
    // Every target has a knob with a dot on some page but pitch, pan and amp (1 to 3), chips on
    // the amp card, and the effects' mixes, sliders.
    std::set<int> knobs;
    for (std::uint8_t t = 4; t <= velmik::last_target; ++t)
        if (!velmik::target_label(t).ends_with("Mix"))
            knobs.insert(t);
    EXPECT_EQ(moved, knobs);
}

} // namespace
} // namespace vorlane

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/render/cairo_raster.hpp"
#include "platform/gui/testing/png.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "src/editor/container_styles.hpp"
#include "src/editor/editor_subscriptions.hpp"
#include "src/editor/fx_page.hpp"
#include "src/editor/mod_knob_view.hpp"
#include "src/editor/palette.hpp"
#include "tamsel/src/effects/chain_config.hpp"
#include "tests/src/editor/editor_fixture.hpp"

namespace vorlane {
namespace {

namespace gui = platform::gui;
using Step = testing::RecordingParamContext::Step;
using velmik::EffectKind;

// The effects page as the window shows it, through the editor's own update and listeners, with
// the real modulatable knobs.
class FxPageProgram final : public gui::Program<VorlaneGui, EditorMessage> {
public:
    explicit FxPageProgram(const gui::Clock& clock) : clock_(clock) {}
    gui::Task<EditorMessage> update(VorlaneGui& s, EditorMessage m) override {
        return update_editor(s, m);
    }
    gui::Element<EditorMessage> view(const VorlaneGui& s) const override {
        SynthParams& params = *s.inputs.params;
        const gui::Instant now = clock_.now();
        FxKnobBuilder knob_builder = [&s, &params, now](std::uint8_t index, velmik::Knob knob) {
            return build_fx_mod_knob(s.mod_panel, std::move(knob), params.mod_matrix, params.fx,
                                     index, now)
                .map(wrap_as_modulation);
        };
        return gui::Container<EditorMessage>(build_fx_page(s.rack, params.fx, wrap_fx_rack_message,
                                                           knob_builder, wrap_param_edit_message))
            .width(gui::Length::fill())
            .height(gui::Length::fill())
            .style(tinted_background_style(palette::background));
    }
    gui::Subscription<EditorMessage> subscription(const VorlaneGui& s) const override {
        return build_editor_subscription(s);
    }
    gui::WindowWish window(const VorlaneGui&) const override { return {}; }
    std::uint64_t external_revision(const VorlaneGui&) const override { return 0; }
    bool needs_frames(const VorlaneGui&) const override { return false; }

private:
    const gui::Clock& clock_;
};

class FxPage : public ::testing::Test {
protected:
    testing::EditorFixture f;
    FxPageProgram program{f.clock};
    std::unique_ptr<gui::testing::Simulator<EditorMessage>> sim =
        gui::testing::Simulator<EditorMessage>::of(program, f.gui);
    tamsel::FxParams& fx = f.params().fx;

    gui::Rect box_of(std::string_view text) {
        sim->frame();
        const auto box = sim->find(text);
        EXPECT_TRUE(box) << text;
        return box.value_or(gui::Rect{});
    }
    std::vector<testing::RecordingParamContext::Call> calls_after(std::size_t before) const {
        const auto& all = f.context->calls();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }
};

void shoot(gui::testing::Simulator<EditorMessage>& sim, const std::string& name, float zoom) {
    const std::filesystem::path dir = VORLANE_EDITOR_GALLERY_DIR;
    std::filesystem::create_directories(dir);
    sim.frame();
    const std::string file = name + (zoom == 1 ? "@1" : "@1.25") + ".png";
    EXPECT_TRUE(gui::testing::write_png(sim.render(), (dir / file).string())) << file;
}

std::string to_lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(FxPagePictures, EveryEffectSelectedAndARowMidDrag) {
    const char* rows[] = {"Filter", "Distortion", "Chorus", "Flanger", "Delay", "Reverb", "EQ"};
    for (const float zoom : {1.0f, 1.25f}) {
        testing::EditorFixture f;
        FxPageProgram program{f.clock};
        auto sim = gui::testing::Simulator<EditorMessage>::of(program, f.gui, nullptr, zoom);
        f.params().fx.delay.on.set_value(false);
        f.params().fx.chorus.sync.set_plain(5);
        sim->frame();
        for (const char* row : rows) {
            ASSERT_TRUE(sim->click(row)) << row;
            sim->advance(std::chrono::milliseconds(400));
            shoot(*sim, "fx_page_" + to_lower(row), zoom);
        }
        const gui::Point reverb = sim->find("Reverb")->center();
        const gui::Point chorus = sim->find("Chorus")->center();
        sim->move_to(reverb);
        sim->press();
        sim->move_to({reverb.x, (reverb.y + chorus.y) / 2});
        sim->move_to(chorus);
        shoot(*sim, "fx_page_dragging", zoom);
        sim->release();
    }
}

} // namespace
} // namespace vorlane

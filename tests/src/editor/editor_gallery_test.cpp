// Pictures of the editor's pieces for a person to look at: build/tests/src/editor/png.
#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/testing/png.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "src/editor/excite_card.hpp"
#include "src/editor/layout_helpers.hpp"
#include "src/editor/material_rows.hpp"
#include "src/editor/palette.hpp"
#include "src/editor/preset_views.hpp"
#include "src/editor/scope_display.hpp"
#include "src/editor/string_view.hpp"
#include "tests/src/editor/page_frame.hpp"
#include "tests/support/recording_param_context.hpp"
#include "tests/support/synth_runner.hpp"
#include "velmik/src/widgets/knob/knob.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>

namespace vorlane {
namespace {

namespace gui = platform::gui;
using Sim = gui::testing::Simulator<EditorMessage>;
using View = std::function<gui::Element<EditorMessage>()>;

void shoot(const std::string& name, gui::Size window, const View& view) {
    const std::filesystem::path dir = VORLANE_EDITOR_GALLERY_DIR;
    std::filesystem::create_directories(dir);
    for (const float zoom : {1.0f, 1.25f}) {
        Sim sim(view, {}, window, zoom);
        const std::string file = name + (zoom == 1 ? "@1" : "@1.25") + ".png";
        EXPECT_TRUE(gui::testing::write_png(sim.render(), (dir / file).string())) << file;
    }
}

// The padding of 12 on each side comes out of the window given to shoot: a 640 by 184 picture
// leaves 616 by 160 for the content.
gui::Element<EditorMessage> on_panel(gui::Element<EditorMessage> content) {
    gui::ContainerStyle style;
    style.background = palette::panel;
    return gui::Container<EditorMessage>(std::move(content)).padding(12).style(style);
}

// A note sounding for a quarter of a second, as the audio thread leaves the shared records.
struct SoundingNote {
    testing::SynthRunner runner;
    // The first block carries the note-on and the eight after it let the string move on, so the
    // shared records hold a sounding state once the constructor returns. The event is passed by
    // address and only has to live through that one call.
    SoundingNote() {
        const auto on = testing::note_on(0, 57);
        runner.render(512, {&on, 1});
        for (int i = 0; i < 8; ++i)
            runner.render(512);
    }
};

TEST(EditorGallery, StringViewInEverySection) {
    SoundingNote note;
    const auto snapshot = note.runner.synth().editor_channels.audio_to_editor.string_snapshot;
    const std::pair<const char*, EditorSection> sections[] = {
        {"none", EditorSection::None},       {"stiffness", EditorSection::Stiffness},
        {"tension", EditorSection::Tension}, {"damping", EditorSection::Damping},
        {"weight", EditorSection::Weight},   {"strike", EditorSection::Strike},
        {"drive", EditorSection::Drive},
    };
    // Each section gives its own pair of files, named after the first member of the pair. The
    // views capture local variables by reference, which works because shoot finishes with them
    // before it returns.
    for (const auto& [name, section] : sections)
        shoot(std::string("string_view_") + name, {640, 184}, [&, section] {
            return on_panel(StringView<EditorMessage>(gui::Length::fill(), gui::Length::fill(),
                                                      {snapshot, section}));
        });
    // At rest, and in a widget too narrow for anything but its backdrop.
    const auto rest = tamsel::new_string_snapshot();
    // This snapshot is freshly made and no synth writes to it, so it shows the string at rest. Of
    // the 616 usable pixels the narrow view takes 26 and the gap 12, which leaves 578 for the wide
    // one.
    shoot("string_view_rest", {640, 184}, [&] {
        gui::Row<EditorMessage> row;
        row.spacing(12);
        row.push(StringView<EditorMessage>(gui::Length::fill(), gui::Length::fill(),
                                           {rest, EditorSection::None}));
        row.push(StringView<EditorMessage>(gui::Length::fixed(26), gui::Length::fill(),
                                           {rest, EditorSection::None}));
        return on_panel(std::move(row));
    });
}

TEST(EditorGallery, Scope) {
    SoundingNote note;
    const auto buffer = note.runner.synth().editor_channels.audio_to_editor.osc_buffer;
    const auto silent = tamsel::new_osc_buffer();
    const auto loud = tamsel::new_osc_buffer(); // a full-scale sine with a harmonic, 220 Hz
    // The weights 0.7 and 0.3 add up to 1, so no sample can leave the range from -1 to 1. At 48000
    // samples per second, 4096 samples hold almost 19 periods of 220 Hz.
    for (int i = 0; i < 4096; ++i) {
        const double t = 2 * std::numbers::pi * 220 * i / 48000.0;
        tamsel::push_scope_sample(*loud,
                                  static_cast<float>(0.7 * std::sin(t) + 0.3 * std::sin(3 * t)));
    }
    // Three scopes of 112 and two gaps of 12 need 360 pixels, which fits in the 376 left inside
    // the panel padding.
    shoot("scope", {400, 56}, [&] {
        gui::Row<EditorMessage> row;
        row.spacing(12);
        row.push(ScopeDisplay<EditorMessage>(gui::Length::fixed(112), gui::Length::fixed(32),
                                             {buffer, palette::accent}));
        for (const auto& b : {silent, loud})
            row.push(ScopeDisplay<EditorMessage>(gui::Length::fixed(112), gui::Length::fixed(32),
                                                 {b, palette::accent}));
        return on_panel(std::move(row));
    });
}

// The amount cell as a plain value knob of the same size, standing in for the modulatable one.
gui::Element<EditorMessage> plain_amount_knob(const MaterialRow& row) {
    velmik::Knob knob(*row.amount, std::nullopt, 30);
    knob.show_value = true;
    // A knob reports ParamEdit messages while the page deals in EditorMessage, so the element is
    // mapped to fit into the card.
    return gui::Element<velmik::ParamEdit>(std::move(knob)).map([](velmik::ParamEdit&& e) {
        return wrap_param_edit_message(e);
    });
}

TEST(EditorGallery, MaterialCard) {
    SoundingNote note;
    // The snapshot is read once, before the loop, so both pictures show the same string and differ
    // only in the highlighted row.
    const auto chain = tamsel::read_string_snapshot(
        *note.runner.synth().editor_channels.audio_to_editor.string_snapshot);
    for (const auto& [name, highlight] :
         {std::pair{"material", EditorSection::None}, {"material_damping", EditorSection::Damping}})
        shoot(name, {420, 330}, [&, highlight] {
            return on_panel(gui::Container<EditorMessage>(
                                build_section_card<EditorMessage>(
                                    "Material", "per mass",
                                    build_material_content(chain, highlight, note.runner.params(),
                                                           plain_amount_knob)))
                                .padding(14)
                                .style(bordered_panel_style_r12()));
        });
}

TEST(EditorGallery, PresetBarAndBrowser) {
    auto state = tamsel::new_preset_browser_state();
    state.open = true;
    state.filter.query = "bass";
    // Looking the preset up through the same filter makes the current preset one that the list
    // shows. If nothing matched the query, at(0) would throw and fail the test instead of reading
    // past the end.
    const std::uint8_t current = tamsel::collect_filtered_presets(state.all, state.filter).at(0);
    shoot("preset_browser", {900, 420}, [&] {
        return gui::Element<EditorMessage>(
            gui::Column<EditorMessage>()
                .spacing(8)
                .padding(8)
                .push(wrap_preset_bar_view(state, current, true, 300))
                .push(*wrap_preset_browser_view(state, current)));
    });
    auto empty = state;
    // A query meant to match no preset, to picture the browser with an empty list.
    empty.filter.query = "zzzz";
    shoot("preset_browser_empty", {900, 300}, [&] {
        return gui::Element<EditorMessage>(gui::Column<EditorMessage>()
                                               .spacing(8)
                                               .padding(8)
                                               .push(wrap_preset_bar_view(empty, 0, false, 300))
                                               .push(*wrap_preset_browser_view(empty, 0)));
    });
}

TEST(EditorGallery, ExciteCard) {
    auto params = new_synth_params();
    // Plain knobs and a text stand in for the modulatable knob and the sync toggle.
    const ExciteCardParts parts{
        [](FloatParameter& p, std::string_view caption, std::uint8_t) {
            velmik::Knob knob(p, std::string(caption), 30);
            knob.label_font = geist;
            return gui::Element<velmik::ParamEdit>(std::move(knob)).map([](velmik::ParamEdit&& e) {
                return wrap_param_edit_message(e);
            });
        },
        [](ChoiceParameter&) -> gui::Element<EditorMessage> {
            return gui::text("Sync").size(11).color(palette::muted);
        }};
    for (const std::int32_t sync : {0, 5}) {
        // The parameter must be set before shoot, since the view reads it while building the card.
        // The value 0 goes to the file excite and 5 to excite_synced.
        params->drive_sync.set_plain(sync);
        shoot(sync ? "excite_synced" : "excite", {358, 272}, [&] {
            return on_panel(gui::Container<EditorMessage>(build_section_card<EditorMessage>(
                                                              "Excite", "how energy gets in",
                                                              build_excite_content(*params, parts)))
                                .padding(14)
                                .style(bordered_panel_style_r12()));
        });
    }
}

TEST(EditorGallery, MainPage) {
    SoundingNote note;
    testing::SynthRunner rest;
    const auto context = std::make_shared<testing::RecordingParamContext>();
    // Inside this function the parameter gui does not hide the namespace of the same name, because
    // a name in front of :: is looked up only among namespaces and types.
    const auto page = [](const VorlaneGui& gui) {
        return gui::Element<EditorMessage>(
            gui::Container<EditorMessage>(testing::main_page_in_window(gui))
                .width(gui::Length::fill())
                .height(gui::Length::fill())
                .style(tinted_background_style(palette::background)));
    };
    // This runner has rendered nothing, so the page shows a synth without a note. Both runners are
    // declared ahead of the editor states built on them and therefore outlive them.
    const VorlaneGui resting = create_editor_state(editor_inputs_of(rest.synth()), context);
    shoot("main_page", {1100, 700}, [&] { return page(resting); });
    VorlaneGui sounding = create_editor_state(editor_inputs_of(note.runner.synth()), context);
    shoot("main_page_sounding", {1100, 700}, [&] { return page(sounding); });
    // The hover is set straight in the state, without any pointer event. The view captured the
    // state by reference, so a new shoot picks the change up without a second editor.
    sounding.hovered_section = EditorSection::Damping; // the pointer over the damping row
    shoot("main_page_damping", {1100, 700}, [&] { return page(sounding); });
}

} // namespace
} // namespace vorlane

/*
 * Calls the style functions directly with a status and compares the returned colours and borders
 * with the palette, without drawing anything. Some styles are plain functions of the status;
 * others are made first from a selected flag or a colour, and the result is then called with the
 * status. The button cases run from one table, while the pick list and search field loop over
 * statuses and let just the border vary. A change to a style's palette entry, alpha or border has
 * to be matched here.
 */
#include "src/editor/palette.hpp"
#include "src/editor/widget_styles.hpp"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

using platform::gui::Background;
using platform::gui::Border;
using platform::gui::Color;

// ThePlainBorderNeverChanges walks this list, so a new ButtonStatus has to be added by hand to be
// covered.
constexpr ButtonStatus all_buttons[] = {ButtonStatus::Active, ButtonStatus::Hovered,
                                        ButtonStatus::Pressed, ButtonStatus::Disabled};

// Returns an optional so that table rows can put a fill or std::nullopt, no fill at all, in the
// same field.
std::optional<Background> bg(Color c) {
    return Background{c};
}

TEST(ButtonStyles, ByStatus) {
    struct Case {
        const char* name;
        // One type holds both plain functions such as plain_button_style and what
        // selectable_button_style(false) returns.
        platform::gui::ButtonStyleFn style;
        ButtonStatus status;
        ButtonStyle expected;
    };
    const Border plain_edge{palette::track, 1, 8};
    const Border accent_edge{palette::accent.with_alpha(0.7f), 1, 8};
    // Zero alpha and zero width leave no line to see, yet this border ends in 6 where the other
    // two end in 8, and the expected value has to carry it.
    const Border no_edge{{0, 0, 0, 0}, 0, 6};
    // Disabled rows equal the rows at rest. Text buttons and unselected tabs have no fill at rest
    // and take the panel fill once pressed or hovered, while a selected tab keeps its track fill
    // under the pointer, so selection wins over hover there.
    const Case cases[] = {
        {"plain at rest",
         plain_button_style,
         ButtonStatus::Active,
         {bg(palette::field), palette::muted, plain_edge}},
        {"plain hovered",
         plain_button_style,
         ButtonStatus::Hovered,
         {bg(palette::panel), palette::text, plain_edge}},
        {"plain pressed",
         plain_button_style,
         ButtonStatus::Pressed,
         {bg(palette::panel), palette::text, plain_edge}},
        {"plain disabled",
         plain_button_style,
         ButtonStatus::Disabled,
         {bg(palette::field), palette::muted, plain_edge}},
        {"selectable at rest",
         selectable_button_style(false),
         ButtonStatus::Active,
         {bg(palette::background), palette::text, plain_edge}},
        {"selectable hovered",
         selectable_button_style(false),
         ButtonStatus::Hovered,
         {bg(palette::panel), palette::text, plain_edge}},
        {"selected",
         selectable_button_style(true),
         ButtonStatus::Active,
         {bg(palette::panel), palette::text, accent_edge}},
        {"text at rest",
         text_button_style,
         ButtonStatus::Active,
         {std::nullopt, palette::muted, no_edge}},
        {"text pressed",
         text_button_style,
         ButtonStatus::Pressed,
         {bg(palette::panel), palette::text, no_edge}},
        {"text disabled",
         text_button_style,
         ButtonStatus::Disabled,
         {std::nullopt, palette::muted, no_edge}},
        {"tab at rest",
         selectable_text_button_style(false),
         ButtonStatus::Active,
         {std::nullopt, palette::muted, no_edge}},
        {"tab hovered",
         selectable_text_button_style(false),
         ButtonStatus::Hovered,
         {bg(palette::panel), palette::text, no_edge}},
        {"selected tab at rest",
         selectable_text_button_style(true),
         ButtonStatus::Active,
         {bg(palette::track), palette::text, no_edge}},
        {"selected tab under the pointer keeps its track",
         selectable_text_button_style(true),
         ButtonStatus::Hovered,
         {bg(palette::track), palette::text, no_edge}},
    };
    // EXPECT_EQ lets the loop go on after a failure, so one run names all failing rows through
    // c.name.
    for (const auto& c : cases)
        EXPECT_EQ(c.style(c.status), c.expected) << c.name;
}

TEST(ButtonStyles, ThePlainBorderNeverChanges) {
    // Compares with the Active border, so this holds whatever that border is; its value is pinned
    // by the table in ByStatus.
    for (ButtonStatus s : all_buttons)
        EXPECT_EQ(plain_button_style(s).border, plain_button_style(ButtonStatus::Active).border);
}

TEST(PickListStyles, TheBorderTakesTheColourOnHoverAndWhileOpen) {
    const Color c = Color::rgb8(94, 206, 109);
    // The style function keeps the colour it is made with: the border is that colour at alpha 0.6
    // for Hovered and Opened, and the palette's track for Active, where c plays no part.
    const auto style = pick_list_style(c);
    const std::pair<PickListStatus, Color> cases[] = {
        {PickListStatus::Active, palette::track},
        {PickListStatus::Hovered, c.with_alpha(0.6f)},
        {PickListStatus::Opened, c.with_alpha(0.6f)},
    };
    for (const auto& [status, edge] : cases) {
        // Fill, text, placeholder and handle are held to the same values in all three statuses, so
        // the border is the one field here that may follow the status.
        const PickListStyle s = style(status);
        EXPECT_EQ(s.border, (Border{edge, 1, 8}));
        EXPECT_EQ(s.background, Background{palette::field});
        EXPECT_EQ(s.text_color, palette::text);
        EXPECT_EQ(s.placeholder_color, palette::subtle);
        EXPECT_EQ(s.handle_color, palette::subtle);
    }
    // The menu style takes neither a status nor the accent colour, so a single comparison covers
    // it.
    EXPECT_EQ(pick_list_menu_style(), (PickListMenuStyle{palette::field,
                                                         {palette::track, 1, 8},
                                                         palette::muted,
                                                         palette::text,
                                                         palette::track}));
}

TEST(SearchInputStyle, TheBorderLightsOnlyWhileFocused) {
    for (TextInputStatus s : {TextInputStatus::Active, TextInputStatus::Hovered,
                              TextInputStatus::Focused, TextInputStatus::Disabled}) {
        // Hovered is expected to look like Active, unlike the pick list, whose border lights on
        // hover; focus alone changes this field.
        const TextInputStyle style = search_input_style(s);
        EXPECT_EQ(style.border,
                  (Border{s == TextInputStatus::Focused ? palette::hover : palette::track, 1, 8}));
        EXPECT_EQ(style.background, Background{palette::field});
        EXPECT_EQ(style.icon, palette::subtle);
        EXPECT_EQ(style.placeholder, palette::subtle);
        EXPECT_EQ(style.value, palette::text);
        // The selection is translucent, so on the field it shows as 35% accent mixed with 65% of
        // the fill beneath.
        EXPECT_EQ(style.selection, palette::accent.with_alpha(0.35f));
    }
}

} // namespace
} // namespace vorlane

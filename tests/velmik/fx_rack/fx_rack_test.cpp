/*
 * Drives the effect rack's message handler directly, without any widgets, and checks the returned
 * outcome together with the rack's state. A drag is a press on an effect, an optional hover of a
 * position and a release; the release decides whether there is anything to apply. Hover survives a
 * release, so the order of messages within a test matters and later steps build on earlier ones.
 * Reorderings come back as parameter changes, which the tests apply themselves before reading the
 * chain order.
 */
#include "src/params/synth_params.hpp"
#include "tamsel/src/effects/chain_config.hpp"
#include "tests/support/recording_param_context.hpp"
#include "velmik/src/fx_rack/fx_rack.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <variant>

namespace velmik {
namespace {

using tamsel::EffectOrder;

class FxRack : public ::testing::Test {
protected:
    std::shared_ptr<vorlane::SynthParams> params = vorlane::new_synth_params();
    // Refers into params, so it has to be declared after it.
    tamsel::FxParams& fx = params->fx;
    FxRackState state;
    vorlane::testing::RecordingParamContext context;

    FxRackOutcome send(const FxRackMessage& message) { return update_fx_rack(state, message, fx); }

    // Press the row of `effect`, hover `position` (nothing when absent) and release.
    FxRackOutcome drag(std::uint8_t effect, std::optional<std::uint64_t> position) {
        send(fx_rack::RowPressed{effect});
        if (position) {
            send(fx_rack::RowEntered{*position});
        }
        return send(fx_rack::Released{});
    }

    // A slot holds the effect's number plus one, and 0 means empty. Seven effects in eight slots
    // leave the last one at 0.
    std::array<std::int32_t, 8> slot_values() const {
        std::array<std::int32_t, 8> values{};
        for (std::size_t k = 0; k < values.size(); ++k) {
            values[k] = fx.order[k].value();
        }
        return values;
    }
};

EffectOrder order_of(std::array<int, 7> ids) {
    EffectOrder order{};
    for (std::size_t k = 0; k < ids.size(); ++k) {
        order[k] = static_cast<tamsel::EffectKind>(ids[k]);
    }
    return order;
}

TEST_F(FxRack, ReverbDroppedOnPositionOneMovesThereAndTheRestFollow) {
    FxRackOutcome outcome = drag(5, 1);
    ASSERT_TRUE(std::holds_alternative<Apply>(outcome));
    // This refers into outcome, which is why the outcome is kept in a named variable.
    const auto& changes = std::get<Apply>(outcome).changes;
    ASSERT_EQ(changes.size(), 8u);
    for (const auto& change : changes) {
        EXPECT_EQ(change.param.kind(), platform::plugin::ParamKind::Int);
    }
    platform::plugin::apply_param_changes(context, changes);
    // Effect 5 goes to position 1 and effects 1 to 4 each move down one row: the order 0 5 1 2 3 4
    // 6 is stored as 1 6 2 3 4 5 7 and an empty slot.
    EXPECT_EQ(slot_values(), (std::array<std::int32_t, 8>{1, 6, 2, 3, 4, 5, 7, 0}));
    EXPECT_EQ(state.selected, 5);
    EXPECT_EQ(state.dragged, no_effect);
    EXPECT_EQ(state.hovered_row, 1u); // a release leaves the hover alone
}

TEST_F(FxRack, DraggingDownInsertsAfterTheRowsInBetween) {
    platform::plugin::apply_param_changes(context, std::get<Apply>(drag(2, 5)).changes);
    // The dropped effect ends at position 5 itself, and effects 3, 4 and 5 close the gap by moving
    // up one row.
    EXPECT_EQ(tamsel::chain_order_from_params(fx), order_of({0, 1, 3, 4, 5, 2, 6}));
}

TEST_F(FxRack, ReleasesThatCannotReorderChangeNothing) {
    EXPECT_TRUE(std::holds_alternative<Nothing>(send(fx_rack::Released{}))); // no drag
    send(fx_rack::RowEntered{4});
    send(fx_rack::RowExited{3}); // another row's leave
    EXPECT_EQ(state.hovered_row, 4u);
    // No new hover is sent, so the drop lands on row 4, still hovered from above, where effect 4
    // already sits.
    EXPECT_TRUE(std::holds_alternative<Nothing>(drag(4, std::nullopt))); // onto its own row
    send(fx_rack::RowExited{4});
    EXPECT_TRUE(std::holds_alternative<Nothing>(drag(4, std::nullopt))); // outside every row
    // Position 7 is ignored, and since row 4 was left there is no hovered row to fall back on.
    EXPECT_TRUE(std::holds_alternative<Nothing>(drag(4, 7)));            // no such row
    EXPECT_EQ(state.dragged, no_effect);
    // A press selects its effect even when the drop changes nothing.
    EXPECT_EQ(state.selected, 4);
}

TEST_F(FxRack, PositionsAndEffectsPastTheSevenRowsAreIgnored) {
    send(fx_rack::RowEntered{2});
    for (const std::uint64_t position : {7u, 8u, 200u}) {
        send(fx_rack::RowEntered{position});
        EXPECT_EQ(state.hovered_row, 2u) << position;
    }
    for (const std::uint8_t effect : {7, 8, 254}) {
        send(fx_rack::RowPressed{effect});
        // 1 is the selection a new state starts with; ignored presses must leave it as it is.
        EXPECT_EQ(state.selected, 1) << int(effect);
        EXPECT_EQ(state.dragged, no_effect) << int(effect);
    }
    // A drag begun on a real row still ends on the last real row hovered.
    send(fx_rack::RowPressed{6});
    send(fx_rack::RowEntered{9});
    // Row 2 is still hovered from the start of the test, so effect 6 is dropped there and the
    // order does change.
    ASSERT_TRUE(std::holds_alternative<Apply>(send(fx_rack::Released{})));
}

TEST_F(FxRack, RowEditsAreForwardedUnchanged) {
    const ParamEdit edit = set_edit(fx.reverb.mix, 0.3f);
    const FxRackOutcome outcome = send(edit);
    ASSERT_TRUE(std::holds_alternative<Forward>(outcome));
    EXPECT_EQ(std::get<Forward>(outcome).edit, edit);
}

} // namespace
} // namespace velmik

/*
 * Checks that a pass may copy the recorded commands of an unchanged subtree from the last list
 * instead of drawing it again, and that the result equals a recording from nothing. A Look
 * describes the view, view_of turns it into elements, and Passes reconciles them into a kept tree,
 * lays them out and records them. The swatches write their names to a shared log when drawn, so
 * the log tells a copy from a real draw. A checked pass is used to show that an incomplete hash is
 * caught.
 */
#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/render/renderer.hpp"
#include "platform/gui/widget/sized_leaf.hpp"
#include "platform/gui/widgets/text.hpp"
#include "tests/platform/gui/kept_tree.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::gui {
namespace {

using Msg = std::string;

// A 20 x 10 quad of one colour that logs each recording; a forgetful one folds nothing.
class Swatch final : public SizedLeaf<Msg> {
public:
    // The log is kept as a pointer, since draw is const and elements are rebuilt for each pass; it
    // must outlive the swatch.
    Swatch(std::string name, Color colour, std::vector<std::string>& log, bool folds = true)
        : name_(std::move(name)), colour_(colour), log_(&log), folds_(folds) {}
    Axes<Length> size() const override { return {Length::fixed(20), Length::fixed(10)}; }
    void draw(const Tree&, Renderer& r, const Style&, Layout l, Cursor,
              const Rect&) const override {
        log_->push_back(name_);
        r.fill_quad({l.bounds()}, colour_);
    }
    void hash_draw(const Tree&, DrawHash& h, const Style&, Layout, Cursor,
                   const Rect&) const override {
        // Only the colour is folded here. The padding and translation cases below still expect a
        // new draw, so a changed position has to be noticed outside this method.
        if (folds_)
            h.color(colour_);
    }

private:
    std::string name_;
    Color colour_;
    std::vector<std::string>* log_;
    bool folds_;
};

struct Look {
    Color a{1, 0, 0, 1}, b{0, 1, 0, 1};
    Color panel{0.2f, 0.2f, 0.2f, 1};
    Padding padding{4};
    std::string label = "Drive";
    float shift = 0; // the translation the whole view is recorded under
    bool forgetful = false;
};

// Only swatch a can be forgetful. The label comes after the panel in the column, so a new text
// leaves the swatches where they are.
Element<Msg> view_of(const Look& look, std::vector<std::string>& log) {
    auto swatches =
        Row<Msg>().push(Swatch("a", look.a, log, !look.forgetful)).push(Swatch("b", look.b, log));
    auto panel = Container<Msg>(std::move(swatches))
                     .padding(look.padding)
                     .style({std::nullopt, Background{look.panel}, {}});
    return Column<Msg>().push(std::move(panel)).push(Text(look.label));
}

// Views reconciled into one tree, laid out, and recorded against the last list as the runtime
// does.
class Passes {
public:
    explicit Passes(bool checked = false) : checked_(checked) {}

    void pass(const Look& look) {
        Element<Msg> next = view_of(look, log_);
        kept_.take(std::move(next));
        node_ = kept_.root().layout(kept_.tree(), kept_.text(), Limits::exact({200, 100}));
        // Cleared just before recording, so the log holds the swatches drawn in this pass alone.
        log_.clear();
        // The renderer reads last_ while the new list is being built; the assignment replaces it
        // only after record has returned.
        last_ = record(look, &last_);
    }
    // The same pass recorded from nothing.
    DisplayList fresh(const Look& look) { return record(look, nullptr); }
    const DisplayList& list() const { return last_; }
    const std::vector<std::string>& recorded() const { return log_; }

private:
    // Draws the tree as last laid out by pass, so fresh must follow a pass with the same look, or
    // its padding and text would be out of date.
    DisplayList record(const Look& look, const DisplayList* last) {
        Renderer r(kept_.text(), {}, last, checked_);
        r.with_translation({0, look.shift}, [&] {
            kept_.root().draw(kept_.tree(), r, Style{}, Layout(node_), Cursor::unavailable(),
                              {0, 0, 200, 100});
        });
        return r.take();
    }

    test::KeptTree<Msg> kept_;
    Node node_;
    DisplayList last_;
    std::vector<std::string> log_;
    bool checked_;
};

// Compares the structure: ids, hashes, bounds, clips and the command ranges of groups. Copied
// commands land at new indices, so a range left as it was in the old list would show here. Sizes
// are asserted first to keep the indexing in range.
void expect_same(const DisplayList& got, const DisplayList& want) {
    ASSERT_EQ(got.groups.size(), want.groups.size());
    for (size_t i = 0; i < got.groups.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got.groups[i].id, want.groups[i].id);
        EXPECT_EQ(got.groups[i].hash, want.groups[i].hash);
        EXPECT_EQ(got.groups[i].bounds, want.groups[i].bounds);
        EXPECT_EQ(got.groups[i].first_command, want.groups[i].first_command);
        EXPECT_EQ(got.groups[i].end_group, want.groups[i].end_group);
    }
    ASSERT_EQ(got.commands.size(), want.commands.size());
    for (size_t i = 0; i < got.commands.size(); ++i) {
        EXPECT_EQ(got.commands[i].group, want.commands[i].group);
        EXPECT_EQ(got.commands[i].bounds, want.commands[i].bounds);
        EXPECT_EQ(got.commands[i].clip, want.commands[i].clip);
    }
}

TEST(DrawReuse, UnchangedSubtreesAreCopiedAndEveryChangedInputRecordsAnew) {
    struct Case {
        const char* what;
        std::function<void(Look&)> change;
        std::vector<std::string> recorded; // the swatches the second pass draws
    };
    const std::vector<Case> cases = {
        {"nothing", [](Look&) {}, {}},
        {"one swatch's colour",
         [](Look& l) {
             l.b = {0, 0, 1, 1};
         },
         {"b"}},
        // The panel draws its own quad again; the swatches inside it are copied.
        {"the panel's background",
         [](Look& l) {
             l.panel = {0.3f, 0.2f, 0.2f, 1};
         },
         {}},
        {"a sibling's text", [](Look& l) { l.label = "Tone"; }, {}},
        {"the padding, which moves both", [](Look& l) { l.padding = Padding(5); }, {"a", "b"}},
        {"the translation", [](Look& l) { l.shift = 3; }, {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Passes passes;
        Look look;
        passes.pass(look);
        EXPECT_EQ(passes.recorded(), (std::vector<std::string>{"a", "b"}));
        c.change(look);
        passes.pass(look);
        EXPECT_EQ(passes.recorded(), c.recorded);
        expect_same(passes.list(), passes.fresh(look));
    }
}

TEST(DrawReuse, ACopyKeepsWorkingOverManyPasses) {
    Passes passes;
    Look look;
    passes.pass(look);
    for (int i = 1; i < 4; ++i) {
        // Only a changes, so b is drawn in the first pass alone. From the third pass on, its
        // commands are copied from a list that itself held a copy.
        look.a = {0.1f * static_cast<float>(i), 0, 0, 1};
        passes.pass(look);
        EXPECT_EQ(passes.recorded(), (std::vector<std::string>{"a"}));
        expect_same(passes.list(), passes.fresh(look));
    }
}

TEST(DrawReuseDeathTest, ACheckedPassStopsWhereACopyWouldHaveDiffered) {
    Look look;
    look.forgetful = true;
    Passes passes(true);
    passes.pass(look);
    passes.pass(look); // folds alike and draws alike: fine
    // Swatch a folds no colour, so its hash stays the same while its quad turns from red to blue.
    // A plain copy would keep the red one, and the checked pass stops instead.
    look.a = {0, 0, 1, 1};
    EXPECT_DEATH(passes.pass(look), "hash_draw misses an input");
}

} // namespace
} // namespace platform::gui

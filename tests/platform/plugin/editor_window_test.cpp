#include "platform/gui/core/report.hpp"
#include "platform/plugin/editor_window.hpp"
#include "platform/plugin/logger.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::plugin {
namespace {

class NoWindowEditor final : public Editor {
public:
    EditorGeometry geometry() const override { return {}; }
    std::unique_ptr<gui::AnyRuntime> open_window(std::shared_ptr<ParamSettingContext>) override {
        return nullptr;
    }
    RedrawFlag redraw_flag() const override { return nullptr; }
};

// The toolkit sits below the framework and has no logger: its lines reach ours through the path
// an editor names as it is made.
TEST(EditorWindow, TheToolkitsOwnLinesGoToTheFrameworksLog) {
    std::vector<std::string> events;
    ScopedLogSink capture([&](LogLevel level, std::string_view target, std::string_view msg) {
        events.push_back(std::to_string(static_cast<int>(level)) + " " + std::string(target) + " " +
                         std::string(msg));
    });
    const EditorWindow editor(std::make_unique<NoWindowEditor>(), {}, EditorApi::Clap);
    gui::report_line("a toolkit line");
    EXPECT_EQ(events, std::vector<std::string>{"2 platform::gui a toolkit line"});
}

} // namespace
} // namespace platform::plugin

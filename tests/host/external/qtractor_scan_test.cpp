// Qtractor's own CLAP scanner, a loader we did not write, reads the library as a DAW would.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

const std::string scanner = "/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan";

TEST(QtractorScan, SeesOneInstrumentWithItsPortsControlsAndState) {
    const std::string library = VORLANE_LIBRARY;
    const std::string command = "echo 'CLAP:" + library + "' | " + scanner;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 1024> chunk{};
    while (fgets(chunk.data(), chunk.size(), pipe) != nullptr) {
        out += chunk.data();
    }
    pclose(pipe);
    // The scanner prints nothing for a file it cannot load; its exit code is always 0.
    const std::string expected = "CLAP|Vorlane|0:2|1:0|155:8|GUI,EXT,RT|" + library + "|0|";
    EXPECT_EQ(out.rfind(expected, 0), 0u) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line only: " << out;
}

} // namespace

// vorlane-host applies presets as a host would: parameter changes sent through the CLAP entry.

#include "tamsel/src/presets/factory_bank.hpp"
#include "tamsel/src/presets/preset_text_writer.hpp"
#include "tools/host/host_cli.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace vorlane::e2e {
namespace {

namespace fs = std::filesystem;

// Drives the command-line host in this process and judges presets by the state it saves. run_host
// puts the library path before the caller's arguments and captures status, output and errors;
// saved_params adds a save request, reads the JSON file back and returns its parameters. Presets
// chosen by name, by number or from a text file can then be compared as whole sets of values.
struct HostRun {
    int status;
    std::string out;
    std::string err;
};

HostRun run_host(std::vector<std::string> args) {
    args.insert(args.begin(), VORLANE_LIBRARY);
    std::ostringstream out, err;
    const int status = host::run_host_cli(args, out, err);
    return {status, out.str(), err.str()};
}

class PresetThroughHost : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("vorlane-preset-" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    nlohmann::json saved_params(std::vector<std::string> args) {
        const std::string state = (dir / "state.json").string();
        args.insert(args.end(), {"--save-state", state});
        const auto run = run_host(args);
        // This check does not stop the helper; if no state file was written, the parse below
        // throws and fails the test.
        EXPECT_EQ(run.status, 0) << run.err;
        std::ifstream in(state);
        return nlohmann::json::parse(in)["params"];
    }
};

TEST_F(PresetThroughHost, FactoryPresetAndItsTextSetTheSameSound) {
    constexpr std::uint8_t sub_bass = 21;
    const auto by_name = saved_params({"--preset", "Sub Bass"});
    EXPECT_EQ(by_name["preset"], "sub_bass");
    // The number is the index into the factory bank, so 21 and "Sub Bass" must select the same
    // entry.
    EXPECT_EQ(saved_params({"--preset", "21"}), by_name);

    const fs::path text = dir / "sub_bass.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the host reads it.
    std::ofstream(text) << tamsel::preset_record_text(
        tamsel::factory_preset_with_default_routes(sub_bass));
    auto from_text = saved_params({"--preset-file", text.string()});
    // A preset text names no factory preset, so only the selector stays where it was.
    EXPECT_EQ(from_text["preset"], "init");
    from_text["preset"] = "sub_bass";
    EXPECT_EQ(from_text, by_name);
    // Without this, runs that all ignored their preset argument would agree with each other and
    // pass.
    EXPECT_NE(by_name, saved_params({}));
}

TEST_F(PresetThroughHost, UnknownPresetsAndUnreadableTextsAreRefusedWithTheirReason) {
    // The last factory index is 85, so 86 is the first number out of range.
    const auto unknown = run_host({"--preset", "86"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("no factory preset '86'"), std::string::npos);

    const fs::path text = dir / "garbage.txt";
    std::ofstream(text) << "not a preset\n";
    const auto garbage = run_host({"--preset-file", text.string()});
    EXPECT_EQ(garbage.status, 1);
    EXPECT_NE(garbage.err.find("bad header"), std::string::npos) << garbage.err;
}

} // namespace
} // namespace vorlane::e2e

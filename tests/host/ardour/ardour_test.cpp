// Ardour's VST3 scanner and a headless Ardour session load the built library from a bundle in
// a private home folder, as a user's installation would have it.

#include "tests/support/child_process.hpp"
#include "tools/host/audio_data.hpp"
#include "tools/host/wav_file.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace vorlane {
namespace {

namespace fs = std::filesystem;

const std::string ardour_lib = "/usr/lib/ardour7";

// A home folder of its own with the bundle at ~/.vst3/Vorlane.vst3; removed afterwards.
class ArdourHome {
public:
    ArdourHome() {
        std::string pattern = (fs::temp_directory_path() / "vorlane-ardour-XXXXXX").string();
        home_ = mkdtemp(pattern.data());
        const fs::path so = bundle() / "Contents" / "x86_64-linux";
        fs::create_directories(so);
        fs::copy_file(VORLANE_LIBRARY, so / "Vorlane.so");
        // The session ignores a scan cache written within the second the bundle was made.
        const auto made = fs::file_time_type::clock::now() - std::chrono::seconds(5);
        for (const fs::path& p : {so / "Vorlane.so", so, so.parent_path(), bundle()})
            fs::last_write_time(p, made);
        const fs::path scripts = home_ / ".config" / "ardour7" / "scripts";
        fs::create_directories(scripts);
        fs::copy_file(fs::path(VORLANE_ARDOUR_SCRIPTS) / "test_notes.lua",
                      scripts / "vorlane_test_notes.lua");
    }
    ~ArdourHome() { fs::remove_all(home_); }
    ArdourHome(const ArdourHome&) = delete;
    ArdourHome& operator=(const ArdourHome&) = delete;

    fs::path path() const { return home_; }
    fs::path bundle() const { return home_ / ".vst3" / "Vorlane.vst3"; }

    // The scanner writes Ardour's plug-in cache too; its exit code means nothing.
    std::string scan() const {
        return testing::run_process({"sh", "-c",
                                     "HOME='" + home_.string() + "' LD_LIBRARY_PATH=" + ardour_lib +
                                         " " + ardour_lib + "/ardour-vst3-scanner -v -f '" +
                                         bundle().string() + "' 2>&1"},
                                    "", std::chrono::seconds(20))
            .out;
    }

private:
    fs::path home_;
};

TEST(ArdourScanner, FindsTheInstrumentWithItsBuses) {
    ArdourHome home;
    const std::string out = home.scan();
    EXPECT_NE(out.find("Found Plugin: Vorlane"), std::string::npos) << out;
    // Ardour counts the "Excite" stereo bus as an auxiliary input.
    for (const char* attribute :
         {"name=\"Vorlane\"", "vendor=\"Brindmoor\"", "category=\"Instrument|Synth\"",
          "version=\"0.1.0\"", "n_inputs=\"0\"", "n_outputs=\"2\"", "n_aux_inputs=\"2\"",
          "n_midi_inputs=\"1\"", "n_midi_outputs=\"0\""})
        EXPECT_NE(out.find(attribute), std::string::npos) << attribute << "\n" << out;
    EXPECT_EQ(out.find("[ERROR]"), std::string::npos) << out;
}

testing::ProcessOutput run_step(const ArdourHome& home, const std::string& step) {
    return testing::run_process({"sh", "-c",
                                 "exec env HOME='" + home.path().string() +
                                     "' VORLANE_STEP=" + step + " VORLANE_SESSION_DIR='" +
                                     (home.path() / "session").string() + "' VORLANE_EXPORT_DIR='" +
                                     (home.path() / "export").string() + "' ardour7-lua '" +
                                     VORLANE_ARDOUR_SCRIPTS + "/session.lua' </dev/null 2>&1"},
                                "", std::chrono::seconds(60));
}

// Ardour itself dies now and then in its own code (heap corruption, a crash in its tempo map
// at exit on a loaded machine): a few more runs are allowed for a run killed by a signal, never
// for an error, a timeout or a wrong result.
testing::ProcessOutput run_step_again_if_ardour_died(const ArdourHome& home,
                                                     const std::string& step) {
    constexpr int kRuns = 4;
    const auto clean = [&] {
        if (step == "make") {
            fs::remove_all(home.path() / "session");
            fs::remove_all(home.path() / "export");
        }
    };
    testing::ProcessOutput run;
    for (int attempt = 1; attempt <= kRuns; ++attempt) {
        clean();
        run = run_step(home, step);
        if (run.timed_out || run.exit_code != -1)
            break;
        std::cerr << "Ardour died in step " << step << " (run " << attempt << " of " << kRuns
                  << "). Its output:\n"
                  << run.out;
    }
    return run;
}

TEST(ArdourSession, PlaysExportsAndKeepsAParameter) {
    ArdourHome home;
    ASSERT_NE(home.scan().find("Found Plugin: Vorlane"), std::string::npos);
    const testing::ProcessOutput made = run_step_again_if_ardour_died(home, "make");
    ASSERT_FALSE(made.timed_out) << made.out;
    EXPECT_EQ(made.exit_code, 0) << made.out;
    EXPECT_NE(made.out.find("plugin Vorlane"), std::string::npos) << made.out;
    ASSERT_NE(made.out.find("saved"), std::string::npos) << made.out;

    const auto wav = host::read_wav((home.path() / "export" / "render.wav").string());
    ASSERT_TRUE(wav.has_value()) << wav.error();
    const host::AudioData& audio = wav.value();
    EXPECT_EQ(audio.frames(), 96000u);
    const host::AudioStats stats = host::measure(audio);
    EXPECT_EQ(stats.non_finite, 0u);
    EXPECT_GT(stats.peak, 0.01);
    EXPECT_LT(stats.peak, 1.0);

    const testing::ProcessOutput reopened = run_step_again_if_ardour_died(home, "reopen");
    ASSERT_FALSE(reopened.timed_out) << reopened.out;
    EXPECT_EQ(reopened.exit_code, 0) << reopened.out;
    EXPECT_NE(reopened.out.find("kept Vorlane 0.6250"), std::string::npos) << reopened.out;
}

} // namespace
} // namespace vorlane

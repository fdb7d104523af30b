// `cmake --install` places the library where both formats look for it, under the user's $HOME.

#include "tests/host/clap_driver.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace vorlane::e2e {
namespace {

namespace fs = std::filesystem;

// Runs the build tree's install step with HOME pointed at a scratch directory named after the
// process id, then compares the installed copies byte for byte with the file library_path() names.
// contents() gives an empty string for a file it cannot open, so the source library is checked to
// be non-empty before anything is compared with it.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Install, PutsTheLibraryAndFontLicenceInTheClapAndVst3Folders) {
    const fs::path home =
        fs::temp_directory_path() / ("vorlane-install-" + std::to_string(getpid()));
    // Files left under the same process id by an earlier run could otherwise satisfy the
    // comparisons below.
    fs::remove_all(home);
    fs::create_directories(home);
    const std::string command =
        "HOME='" + home.string() + "' cmake --install '" + VORLANE_BUILD_DIR + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string library = contents(library_path());
    ASSERT_FALSE(library.empty());
    EXPECT_EQ(contents(home / ".clap/Vorlane.clap"), library);
    EXPECT_EQ(contents(home / ".vst3/Vorlane.vst3/Contents/x86_64-linux/Vorlane.so"), library);
    // The typeface's licence ships beside the library in both folders.
    EXPECT_NE(contents(home / ".clap/Vorlane-Geist-LICENSE.txt").find("SIL Open Font License"),
              std::string::npos);
    // Equality alone would also hold for two absent files; the licence text found just above rules
    // that out.
    EXPECT_EQ(contents(home / ".vst3/Vorlane.vst3/Contents/Resources/Geist-LICENSE.txt"),
              contents(home / ".clap/Vorlane-Geist-LICENSE.txt"));
    fs::remove_all(home);
}

} // namespace
} // namespace vorlane::e2e

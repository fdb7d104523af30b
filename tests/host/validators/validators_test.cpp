// Independent validators run on the built library, laid out as hosts find it. They live beside
// the clone (../shared/tools/validators); where they are missing the tests are skipped, never
// passed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vorlane::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kValidators = VORLANE_VALIDATORS_DIR;
const fs::path kBundles = VORLANE_BUNDLE_DIR;

struct ValidatorRun {
    int exit_status = -1;
    std::string out;
    std::string err;
};

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string quoted(const fs::path& path) {
    std::string text(1, '\'');
    text += path.string();
    text += '\'';
    return text;
}

// The validator's standard output; its log lines (standard error) are kept for a failure report.
ValidatorRun run(const fs::path& program, const std::string& arguments) {
    const fs::path err =
        fs::temp_directory_path() / ("vorlane-validator-" + std::to_string(::getpid()) + ".log");
    const std::string command = quoted(program) + " " + arguments + " 2>" + quoted(err);
    ValidatorRun result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "could not run " << command;
        return result;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.out.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = contents(err);
    fs::remove(err);
    return result;
}

fs::path validator(const char* name) {
    return kValidators / name;
}

#define SKIP_WITHOUT(program)                                                                      \
    if (!fs::exists(program)) {                                                                    \
        GTEST_SKIP() << "no validator at " << (program);                                           \
    }

// A complaint that is the validator's quirk, not a fault of the plug-in: the test it comes
// from, its status and its whole message.
struct Quirk {
    std::string test;
    std::string status;
    std::regex message;
};

struct Outcome {
    std::string test;
    std::string status;
    std::string details;
};

// Every test the validator ran must have passed (or been skipped as not applying).
void expect_all_passed(const std::vector<Outcome>& outcomes, const std::vector<Quirk>& quirks,
                       const ValidatorRun& run) {
    ASSERT_FALSE(outcomes.empty()) << run.out << run.err;
    std::size_t passed = 0;
    std::size_t skipped = 0;
    for (const Outcome& o : outcomes) {
        if (o.status == "success") {
            ++passed;
            continue;
        }
        if (o.status == "skipped") {
            ++skipped;
            continue;
        }
        const bool allowed = std::any_of(quirks.begin(), quirks.end(), [&o](const Quirk& q) {
            return q.test == o.test && q.status == o.status &&
                   std::regex_match(o.details, q.message);
        });
        EXPECT_TRUE(allowed) << o.test << ": " << o.status << ": " << o.details;
    }
    std::printf("%zu tests run: %zu passed, %zu skipped, %zu allowed as quirks\n", outcomes.size(),
                passed, skipped, outcomes.size() - passed - skipped);
}

Outcome outcome_of(const std::string& test, const json& status) {
    const json& details = status.at("details");
    return {test, status.at("code").get<std::string>(),
            details.is_string() ? details.get<std::string>() : std::string()};
}

TEST(Validators, ClapValidatorPassesEveryTestItRuns) {
    const fs::path program = validator("clap-validator");
    SKIP_WITHOUT(program);
    const ValidatorRun r = run(program, "validate --json " + quoted(kBundles / "Vorlane.clap"));
    std::vector<Outcome> outcomes;
    const json parsed = json::parse(r.out);
    for (const json& result : parsed.at("results")) {
        const std::string test = result.at("test").begin()->at("test").get<std::string>();
        outcomes.push_back(outcome_of(test, result.at("status")));
    }
    // Two of its tests time the plug-in against the wall clock and only warn: on a loaded
    // machine a block of denormals may take longer than one of normal numbers for reasons of
    // its own (processing flushes denormals), and a scan may take longer than 100 ms (it takes
    // about 30 ms on an idle one).
    const std::vector<Quirk> quirks{
        {"scan-time", "warning", std::regex(R"(The plugin took [0-9]+ milliseconds to scan)")},
        {"process-audio-denormals", "warning",
         std::regex(R"(The plugin took [0-9.]+x longer to process denormals, you should set )"
                    R"(flush-to-zero flags or avoid denormals in some other way\.)")},
    };
    expect_all_passed(outcomes, quirks, r);
    EXPECT_EQ(r.exit_status, 0) << r.err;
}

// The older validator compares the values a host reads after a state round trip exactly.
TEST(Validators, OlderClapValidatorsStrictStateTestsPass) {
    const fs::path program = validator("clap-validator-0.3.2");
    SKIP_WITHOUT(program);
    const ValidatorRun r =
        run(program, "validate --json -f state " + quoted(kBundles / "Vorlane.clap"));
    std::vector<Outcome> outcomes;
    const json parsed = json::parse(r.out);
    for (const char* group : {"plugin-library-tests", "plugin-tests"}) {
        for (const auto& [owner, tests] : parsed.at(group).items()) {
            for (const json& test : tests) {
                outcomes.push_back(outcome_of(test.at("name"), test.at("status")));
            }
        }
    }
    expect_all_passed(outcomes, {}, r);
    EXPECT_GE(outcomes.size(), 5u);
    EXPECT_EQ(r.exit_status, 0) << r.err;
}

TEST(Validators, Vst3ValidatorPassesItsExtensiveTests) {
    const fs::path program = validator("vst3-validator");
    SKIP_WITHOUT(program);
    const ValidatorRun r = run(program, "-e " + quoted(kBundles / "Vorlane.vst3"));
    const std::regex result_line(R"(Result: ([0-9]+) tests passed, ([0-9]+) tests failed)");
    std::smatch last;
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), result_line);
         it != std::sregex_iterator(); ++it) {
        last = *it;
    }
    ASSERT_FALSE(last.empty()) << r.out << r.err;
    std::printf("%s\n", last.str().c_str());
    EXPECT_GT(std::stoi(last[1]), 0);
    EXPECT_EQ(std::stoi(last[2]), 0) << r.out;
    EXPECT_EQ(r.exit_status, 0) << r.err;
}

} // namespace
} // namespace vorlane::e2e

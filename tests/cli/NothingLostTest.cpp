// What a run may write, whatever the spelling of the paths: a report or a
// summary never replaces a program or an output of the run, an output never
// replaces another file of the run through a link, two inputs never share an
// output, and every file gets its entry in the report, failed ones too.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "CliRunner.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace mirelto::testing;

constexpr const char* kProgram = "G90G54G00X1.\nG43H01Z5.\nM30\n";
constexpr const char* kOther = "G49\n";

class NothingLostTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = FreshTestFolder("nothing-lost");
        fs::create_directories(root_ / "lib");
        Put("a.nc", kProgram);
        Put("b.nc", kOther);
    }
    void TearDown() override { fs::remove_all(root_); }

    void Put(const std::string& relative, const std::string& bytes) { WriteFile(root_ / "lib" / relative, bytes); }
    std::string Get(const std::string& relative) { return ReadFile(root_ / "lib" / relative); }
    bool Has(const std::string& relative) { return fs::exists(fs::symlink_status(root_ / "lib" / relative)); }

    fs::path root_;
};

// A report or summary named through another spelling or a link, or both
// named alike: a usage error before anything is converted.
TEST_F(NothingLostTest, ReportNeverReplacesAFileOfTheRun) {
    fs::create_symlink("b.nc", root_ / "lib" / "link.txt");
    struct Case {
        const char* folder;  // where the run starts, under the test's folder
        std::vector<std::string> args;
    };
    const std::vector<Case> cases = {
        {"lib", {"-r", ".", "--report=b.nc"}},
        {"lib", {"-r", ".", "--report=./../lib/b.nc"}},
        {"lib", {"-r", ".", "--report=link.txt"}},
        {"lib", {"-r", ".", "--summary-json", "b.nc"}},
        {".", {"-r", "lib", "--summary-json", "lib/a.MIN"}},
        {"lib", {"a.nc", "--report=a.MIN"}},  // an output not made yet
        {"lib", {"a.nc", "--report=b.MIN", "b.nc"}},
        {"lib", {"-r", ".", "--report=../X", "--summary-json", "../lib/../X"}},
    };
    for (const Case& c : cases) {
        CliRun run = RunCli(root_ / c.folder, c.args);
        const std::string what = ::testing::PrintToString(c.args);
        EXPECT_EQ(run.exitCode, 2) << what << run.err;
        EXPECT_NE(run.err.find("would"), std::string::npos) << what << run.err;
        EXPECT_EQ(Get("b.nc"), kOther) << what;
        EXPECT_EQ(Get("a.nc"), kProgram) << what;
        EXPECT_FALSE(Has("a.MIN") || Has("b.MIN")) << what << ": converted before the usage error";
        EXPECT_FALSE(fs::exists(root_ / "X")) << what;
    }
}

// An output that is a link to a program of the run, or to another output
// of it, fails for that file alone: nothing is written through it.
TEST_F(NothingLostTest, OutputLinkToAnotherFileOfTheRunFails) {
    const std::string bAlone = [&] {
        RunCli(root_ / "lib", {"-q", "b.nc"});
        std::string bytes = Get("b.MIN");
        fs::remove(root_ / "lib" / "b.MIN");
        return bytes;
    }();
    struct Case {
        const char* link;  // what a.MIN points to
        std::vector<std::string> args;
        const char* named;  // in the message
    };
    const std::vector<Case> cases = {
        {"b.nc", {"-q", "-r", "."}, "is the program ./b.nc"},
        {"b.nc", {"-q", "a.nc", "b.nc"}, "is the program ./b.nc"},
        {"../lib/b.MIN", {"-q", "b.nc", "a.nc"}, "is also the output of ./b.nc"},
    };
    for (const Case& c : cases) {
        fs::create_symlink(c.link, root_ / "lib" / "a.MIN");
        CliRun run = RunCli(root_ / "lib", c.args);
        const std::string what = ::testing::PrintToString(c.args) + " a.MIN -> " + c.link;
        EXPECT_EQ(run.exitCode, 1) << what << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << what << run.err;
        EXPECT_EQ(Get("b.nc"), kOther) << what;
        EXPECT_EQ(Get("b.MIN"), bAlone) << what;
        EXPECT_TRUE(fs::is_symlink(root_ / "lib" / "a.MIN")) << what;
        fs::remove(root_ / "lib" / "a.MIN");
        fs::remove(root_ / "lib" / "b.MIN");
    }
}

// Two paths named on the command line with one output: the second fails,
// naming the first, and the output is the first one's.
TEST_F(NothingLostTest, TwoInputsOfOneOutput) {
    Put("P.NC", kProgram);
    Put("P.tap", kOther);
    CliRun run = RunCli(root_ / "lib", {"-q", "P.NC", "P.tap"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("./P.tap: its output ./P.MIN is also the output of ./P.NC; not converted"), std::string::npos)
        << run.err;
    RunCli(root_ / "lib", {"-q", "-o", "alone.MIN", "P.NC"});
    EXPECT_EQ(Get("P.MIN"), Get("alone.MIN"));
}

// Every file named or chosen has its entry in the report, in both formats,
// for single files and library runs alike.
TEST_F(NothingLostTest, FailedFilesAreInTheReport) {
    Put("bad.nc", std::string("G01X1.\nG01\0X2.\n", 15));
    for (bool library : {false, true}) {
        std::vector<std::string> args = {"-q", "--report=../report.json", "--report-format=json"};
        if (library) args.insert(args.end(), {"-r", "-j", "1", "."});
        else args.insert(args.end(), {"a.nc", "bad.nc", "b.nc"});
        CliRun run = RunCli(root_ / "lib", args);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        const nlohmann::json report = nlohmann::json::parse(ReadFile(root_ / "report.json"));
        EXPECT_EQ(report["stopped"], false);
        ASSERT_EQ(report["files"].size(), 3u) << report.dump();
        std::map<std::string, nlohmann::json> byName;
        for (const auto& file : report["files"]) byName[fs::path(file["input"].get<std::string>()).filename()] = file;
        EXPECT_EQ(byName["a.nc"]["status"], "converted");
        EXPECT_EQ(byName["b.nc"]["status"], "converted");
        const nlohmann::json& bad = byName["bad.nc"];
        EXPECT_EQ(bad["status"], "failed");
        EXPECT_EQ(bad["line"], 2);
        EXPECT_EQ(fs::path(bad["file"].get<std::string>()).filename(), "bad.nc");
        EXPECT_NE(bad["message"].get<std::string>().find("NUL character"), std::string::npos) << bad.dump();

        args[1] = "--report=../report.txt";
        args[2] = "--report-format=text";
        run = RunCli(root_ / "lib", args);
        const std::string text = ReadFile(root_ / "report.txt");
        EXPECT_NE(text.find("bad.MIN\nNot converted: "), std::string::npos) << text;
        EXPECT_NE(text.find("bad.nc:2: NUL character"), std::string::npos) << text;
        EXPECT_NE(text.find("Review of ./a.nc -> ./a.MIN\nEncoding"), std::string::npos) << text;
    }
}

// A file skipped for its existing output has its entry too.
TEST_F(NothingLostTest, SkippedFilesAreInTheReport) {
    Put("a.MIN", "kept");
    CliRun run = RunCli(root_ / "lib", {"-q", "-n", "a.nc", "b.nc", "--report=../r.json", "--report-format=json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = nlohmann::json::parse(ReadFile(root_ / "r.json"));
    ASSERT_EQ(report["files"].size(), 2u) << report.dump();
    EXPECT_EQ(report["files"][0]["status"], "skipped");
    EXPECT_EQ(report["files"][1]["status"], "converted");
    EXPECT_EQ(Get("a.MIN"), "kept");
}

// A report or summary that cannot be written whole is a failure of the run.
TEST_F(NothingLostTest, FullDiskWhileWritingTheReportFails) {
    const std::vector<std::vector<std::string>> cases = {
        {"-q", "a.nc", "--report=/dev/full"},
        {"-q", "a.nc", "--report=/dev/full", "--report-format=json"},
        {"-q", "-r", ".", "--report=/dev/full"},
        {"-q", "-r", ".", "--summary-json", "/dev/full"},
    };
    for (const auto& args : cases) {
        CliRun run = RunCli(root_ / "lib", args);
        EXPECT_EQ(run.exitCode, 1) << ::testing::PrintToString(args);
        EXPECT_NE(run.err.find("/dev/full: cannot write the"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    }
}

// A file name that is not UTF-8 keeps the documents valid JSON, and its
// bytes can be recovered.
TEST_F(NothingLostTest, JsonNamesThatAreNotUtf8) {
    const std::string name = "O\xff\xfe.nc";
    Put(name, kProgram);
    CliRun run = RunCli(root_ / "lib", {"-q", "-r", ".", "--report=../r.json", "--report-format=json",
                                        "--summary-json", "../s.json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const char* document : {"r.json", "s.json"}) {
        nlohmann::json json;
        ASSERT_NO_THROW(json = nlohmann::json::parse(ReadFile(root_ / document))) << document;
        bool found = false;
        for (const auto& file : json["files"]) {
            if (!file.contains("input_hex")) continue;
            found = true;
            EXPECT_EQ(file["input"], "./O\xef\xbf\xbd\xef\xbf\xbd.nc");
            EXPECT_EQ(file["input_hex"], "2e2f4ffffe2e6e63");  // "./O", FF, FE, ".nc"
        }
        EXPECT_TRUE(found) << document;
    }
}

// With the JSON summary on standard output, the text summary goes to
// standard error.
TEST_F(NothingLostTest, JsonSummaryOnStandardOutputStaysJson) {
    CliRun run = RunCli(root_ / "lib", {"-r", ".", "--summary-json", "-"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(nlohmann::json::accept(run.out)) << run.out;
    EXPECT_NE(run.err.find("Library conversion: 2 files"), std::string::npos) << run.err;
}

}  // namespace

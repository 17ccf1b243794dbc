// End-to-end tests: the real mirelto-cli on small programs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "CliRunner.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;

using mirelto::testing::CliRun;
using mirelto::testing::ReadFile;
using mirelto::testing::WriteFile;

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = mirelto::testing::FreshTestFolder("cli");
    }
    void TearDown() override { fs::remove_all(dir_); }

    CliRun Cli(const std::vector<std::string>& args) { return mirelto::testing::RunCli(dir_, args); }

    fs::path Program(const std::string& name, const std::string& bytes) {
        fs::path path = dir_ / name;
        WriteFile(path, bytes);
        return path;
    }

    // The names in the folder, hidden ones included.

    fs::path dir_;
};

TEST_F(CliTest, ReportGoesToStandardErrorByDefault) {
    fs::path input = Program("P.NC", "G90G54G00X0.Y0.\nG53Z-50.\n");
    CliRun run = Cli({"-q", "--report", input.string()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("work offsets moved to G15H lines"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("P.NC:2: G53Z-50.\n    [osp-meaning] G53 passes through unchanged"), std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFile(dir_ / "P.MIN"), "G15H1\r\nG90G00X0.Y0.\r\nG53Z-50.\r\n");
}

// The check is a gate for scripts: the output is written, the counts follow
// the completion message, and an unsafe block gives exit 3.
TEST_F(CliTest, CheckMotionGatesUnsafeOutputs) {
    fs::path unsafe = Program("P.NC", "G90G54G00X0.Y0.\nG43H1Z50.\nG53Z-50.\nM30\n");
    CliRun run = Cli({"--check-motion", unsafe.string()});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(ReadFile(dir_ / "P.MIN"), "G15H1\r\nG90G00X0.Y0.\r\nG56H1Z50.\r\nG53Z-50.\r\nM30\r\n");
    EXPECT_NE(run.err.find("motion check: same 3, intended 0, different 0, unsafe 1, not followed 0"),
              std::string::npos)
        << run.err;
    // Where, as a compiler names a place.
    EXPECT_NE(run.err.find("P.NC:3: unsafe: G53 passed through: on an OSP control G53 cancels the tool length "
                           "offset"),
              std::string::npos)
        << run.err;
    fs::path safe = Program("Q.NC", "G90G54G00X0.Y0.\nG43H1Z50.\nM30\n");
    EXPECT_EQ(Cli({"-q", "--check-motion", safe.string()}).exitCode, 0);
    EXPECT_EQ(Cli({"-q", safe.string()}).exitCode, 0);
    // In the report: the counts, and the unsafe block with its sentence.
    CliRun json = Cli({"-q", "--report", "--report-format", "json", unsafe.string()});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_NE(json.err.find("\"motion\":{\"counts\":{\"same\":3,\"intended\":0,\"different\":0,\"unsafe\":1,"
                            "\"not followed\":0},\"blocks\":[{\"line\":3,\"text\":\"G53Z-50.\",\"verdict\":\"unsafe\""),
              std::string::npos)
        << json.err;
}

// A file's unsafe blocks are named up to twenty, in line order, and the
// rest counted.
TEST_F(CliTest, CheckMotionNamesTheFirstUnsafeBlocks) {
    std::string program = "G90G54G00X0.Y0.Z50.\n";
    for (int i = 0; i < 25; ++i) program += "M98P" + std::to_string(100 + i) + "\n";
    const fs::path input = Program("C.NC", program);
    for (const bool withReport : {false, true}) {
        std::vector<std::string> args{"-q", "--check-motion", input.string()};
        if (withReport) args.insert(args.begin(), "--report=" + (dir_ / "C.txt").string());
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 3) << run.err;
        std::vector<std::string> named;
        for (size_t at = run.err.find("C.NC:"); at != std::string::npos; at = run.err.find("C.NC:", at + 1))
            named.push_back(run.err.substr(at, run.err.find('\n', at) - at));
        ASSERT_EQ(named.size(), 21u) << run.err;
        EXPECT_TRUE(named.front().ends_with("C.NC:2: unsafe: M98 passed through: on an OSP control M98 is not a "
                                            "subprogram call, so the subprogram never runs"))
            << named.front();
        EXPECT_TRUE(named[19].ends_with("C.NC:21: unsafe: M98 passed through: on an OSP control M98 is not a "
                                        "subprogram call, so the subprogram never runs"))
            << named[19];
        EXPECT_TRUE(named.back().ends_with("C.NC: and 5 more unsafe blocks")) << named.back();
    }
}

// A lathe's program is said to be one, on standard error and at the top of
// its review; the conversion still writes it.
TEST_F(CliTest, ATurningProgramIsSaidToBeOne) {
    const fs::path input = Program("L.NC", "G21G40\nG28U0.W0.\nG0X50.Z5.\nG1Z-20.F0.2\nM30\n");
    const CliRun run = Cli({"-q", "--check-motion", "--report=" + (dir_ / "L.txt").string(), input.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("L.NC:2: this looks like a turning program: the conversion and the motion check are made "
                           "for milling programs\n"),
              std::string::npos)
        << run.err;
    const std::string report = ReadFile(dir_ / "L.txt");
    EXPECT_NE(report.find("\nNote: this looks like a turning program: the conversion and the motion check are made "
                          "for milling programs (from line 2)\nWhat the rules did:"),
              std::string::npos)
        << report;
    EXPECT_TRUE(fs::exists(dir_ / "L.MIN"));
}

TEST_F(CliTest, ReportNamesTheEncoding) {
    fs::path input = Program("P.NC", "G01(\x89\xC1\x8D\x48)\n");
    CliRun text = Cli({"-q", "--report", "--fallback-encoding", "CP932", input.string()});
    EXPECT_NE(text.err.find(" -> " + (dir_ / "P.MIN").string() + "\nEncoding: CP932, fallback\n"), std::string::npos)
        << text.err;
    CliRun json = Cli({"-q", "--report", "--report-format", "json", "--encoding", "ISO-8859-1", input.string()});
    EXPECT_NE(json.err.find(",\"encoding\":{\"name\":\"ISO-8859-1\",\"how\":\"chosen\"},"), std::string::npos)
        << json.err;
}

// G91 on line 1 is forgotten by the re-seed at line 102 unless the whole
// modal state is kept; the report shows the kept result beside the other.
TEST_F(CliTest, KeepModalState) {
    std::string program = "G91\n";
    for (int n = 2; n < 102; ++n) program += "X1.\n";
    fs::path input = Program("P.NC", program + "G28Z0.\n");
    CliRun reseeded = Cli({"-q", "--report", input.string()});
    EXPECT_TRUE(ReadFile(dir_ / "P.MIN").ends_with("X1.\r\nZ0.\r\nG91Z1000.\r\nG90\r\n"));
    EXPECT_NE(reseeded.err.find("modal state, gives G91Z1000. / G91, and the conversion wrote Z0. / G91Z1000. / G90."),
              std::string::npos)
        << reseeded.err;
    CliRun kept = Cli({"-q", "--keep-modal-state", "--report", input.string()});
    EXPECT_EQ(kept.exitCode, 0);
    EXPECT_TRUE(ReadFile(dir_ / "P.MIN").ends_with("X1.\r\nG91Z1000.\r\nG91\r\n"));
    EXPECT_NE(kept.err.find("Lines to check: 0"), std::string::npos) << kept.err;
}

TEST_F(CliTest, FolderMeansItsNcFile) {
    Program("NcFile.NC", "G90G55X1.\n");
    CliRun run = Cli({dir_.string() + "/"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(dir_ / "NcFile.MIN"), "G15H2\r\nG90X1.\r\n");
}

TEST_F(CliTest, EmptyProgramGivesAnEmptyFile) {
    Program("E.NC", "");
    CliRun run = Cli({(dir_ / "E.NC").string()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(fs::exists(dir_ / "E.MIN"));
    EXPECT_EQ(ReadFile(dir_ / "E.MIN"), "");
}

TEST_F(CliTest, OutputOptionAndStandardOutput) {
    fs::path input = Program("P.NC", "G43H1\n");
    CliRun toFile = Cli({"-o", (dir_ / "other.txt").string(), input.string()});
    EXPECT_EQ(toFile.exitCode, 0);
    EXPECT_EQ(ReadFile(dir_ / "other.txt"), "G56H1\r\n");
    CliRun toStdout = Cli({"-q", "-o", "-", input.string()});
    EXPECT_EQ(toStdout.exitCode, 0);
    EXPECT_EQ(toStdout.out, "G56H1\r\n");
    EXPECT_EQ(toStdout.err, "");
    EXPECT_FALSE(fs::exists(dir_ / "P.MIN"));
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
    fs::path input = Program("P.NC", "X1.\n");
    for (auto args : std::vector<std::vector<std::string>>{
             {}, {"-o", "x", input.string(), input.string()}, {"--encoding", "NO-SUCH-CODE", input.string()},
             {"--bogus", input.string()}, {"--fallback-encoding", "NO-SUCH-CODE", input.string()},
             {"--output-encoding", "auto", input.string()}, {"--output-encoding", "UTF-16", input.string()},
             {"--output-encoding", "UTF-32LE", input.string()}}) {
        CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_FALSE(run.err.empty());
    }
    EXPECT_FALSE(fs::exists(dir_ / "P.MIN"));
    CliRun version = Cli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "mirelto-cli " MIRELTO_VERSION "\n");
    EXPECT_EQ(Cli({"--help"}).exitCode, 0);
}

// What each encoding option does to a program with a CP932 comment, and
// what -v says about it.
TEST_F(CliTest, EncodingOptions) {
    const std::string cp932 = "(\x89\xC1\x8D\x48)";  // (加工), too short for the detector
    const std::string utf8 = "(\xE5\x8A\xA0\xE5\xB7\xA5)";
    struct Case {
        std::vector<std::string> args;
        std::string input, output, said;
    } cases[] = {
        {{"-v", "--fallback-encoding", "CP932"}, "G43H1" + cp932 + "\n", "G56H1" + cp932 + "\r\n",
         "P.NC: encoding CP932, fallback"},
        {{"-v", "--fallback-encoding", "CP1252"}, "G43H1" + cp932 + "\n", "G56H1" + cp932 + "\r\n",
         "P.NC: encoding ISO-8859-1, last resort"},
        {{"--fallback-encoding", "CP932", "--output-encoding", "UTF-8"}, "G43H1" + cp932 + "\n",
         "G56H1" + utf8 + "\r\n", ""},
        {{"-v", "--encoding", "CP932"}, "G43H1" + cp932 + "\n", "G56H1" + cp932 + "\r\n",
         "P.NC: encoding CP932, chosen"},
        {{"-v", "--encoding", "CP932", "--output-encoding", "EUC-JP"}, "G43H1" + cp932 + "\n",
         "G56H1(\xB2\xC3\xB9\xA9)\r\n", ""},
        {{"-v"}, "\xEF\xBB\xBFG43H1" + utf8 + "\n", "G56H1" + utf8 + "\r\n", "P.NC: encoding UTF-8, byte-order mark"},
        {{"-v"}, "G43H1\n", "G56H1\r\n", "P.NC: encoding UTF-8, detected"},
        // A forced UTF-16 cannot write a program: the output is UTF-8.
        {{"--encoding", "UTF-16LE"}, std::string("G\0" "4\0" "3\0" "H\0" "1\0" "\n\0", 12), "G56H1\r\n", ""},
        {{"-v"}, std::string("\0G\0" "4\0" "3\0" "H\0" "1\0\n", 12), "G56H1\r\n", "P.NC: encoding UTF-16BE, detected"},
    };
    for (const Case& c : cases) {
        fs::path input = Program("P.NC", c.input);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-q", input.string()});
        CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadFile(dir_ / "P.MIN"), c.output) << c.args[0] << " " << c.said;
        if (!c.said.empty()) {
            EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        }
    }
    // Without -v nothing is said of an encoding, but once of the last resort:
    // the comments may not read as they were written.
    EXPECT_EQ(Cli({"-q", Program("P.NC", "G01(\xE5\x8A\xA0)\n").string()}).err, "");
    const fs::path unfit = Program("P.NC", "G01(\x81\x7F\x81)\n");
    EXPECT_EQ(Cli({"-q", "--fallback-encoding", "CP932", unfit.string()}).err,
              "mirelto-cli: " + unfit.string() +
                  ": no encoding fits all its bytes, so it was read as ISO-8859-1 (--encoding names one)\n");
}

// An output named through a link replaces the file the link names, and the
// link stays; a FIFO (or a device) is written to, not replaced.
TEST_F(CliTest, OutputThroughALinkOrIntoAFifo) {
    fs::path input = Program("P.NC", "G43H1\n");
    fs::create_directories(dir_ / "real");
    WriteFile(dir_ / "real" / "target.MIN", "old");
    fs::create_symlink(dir_ / "real" / "target.MIN", dir_ / "link.MIN");
    EXPECT_EQ(Cli({"-q", "-o", (dir_ / "link.MIN").string(), input.string()}).exitCode, 0);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.MIN"));
    EXPECT_EQ(ReadFile(dir_ / "real" / "target.MIN"), "G56H1\r\n");

    const fs::path fifo = dir_ / "out.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadFile(fifo); });
    CliRun run = Cli({"-o", fifo.string(), input.string()});
    reader.join();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(received, "G56H1\r\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(run.out, "");  // the completion message goes to standard error beside a stream
    EXPECT_NE(run.err.find("File conversion is completed."), std::string::npos);
}

// A report or summary written over a program or an output of the run would
// destroy it: a usage error, found before anything is converted.
TEST_F(CliTest, ReportsNeverReplaceProgramsOrOutputs) {
    const std::string program = "G43H1\n";
    fs::path input = Program("P.NC", program);
    fs::path library = dir_ / "lib";
    fs::create_directories(library);
    WriteFile(library / "A.nc", program);
    WriteFile(library / "O0100", "%\nO0100\n");
    for (auto args : std::vector<std::vector<std::string>>{
             {"--report=" + input.string(), input.string()},
             {"--report=" + (dir_ / "P.MIN").string(), input.string()},
             {"--report=" + (dir_ / "P.MIN").string(), "-o", (dir_ / "P.MIN").string(), input.string()},
             {"-r", library.string(), "--summary-json", (library / "A.nc").string()},
             {"-r", library.string(), "--report=" + (library / "O0100").string()},
             {"-r", library.string(), "--report=" + (library / "A.MIN").string()}}) {
        CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 2) << args[0] << ": " << run.err;
        EXPECT_NE(run.err.find("would replace a program or an output of this run"), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(input), program);
        EXPECT_EQ(ReadFile(library / "A.nc"), program);
        EXPECT_FALSE(fs::exists(dir_ / "P.MIN")) << args[0];
        EXPECT_FALSE(fs::exists(library / "A.MIN")) << args[0];
    }
    // "-" is standard output, as for -o.
    CliRun json = Cli({"-q", "-r", library.string(), "--summary-json", "-"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.rfind("{", 0), 0u) << json.out;
    EXPECT_FALSE(fs::exists(dir_ / "-"));
}

TEST_F(CliTest, RefusesToOverwriteTheInput) {
    fs::path input = Program("P.MIN", "G43H1\n");
    CliRun run = Cli({input.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("the output would replace the input"), std::string::npos);
    EXPECT_EQ(ReadFile(input), "G43H1\n");
    fs::path other = Program("Q.NC", "X1.\n");
    EXPECT_EQ(Cli({"-o", other.string(), other.string()}).exitCode, 1);
    EXPECT_EQ(ReadFile(other), "X1.\n");
}

TEST_F(CliTest, OutputFolderThatCannotBeWritten) {
    fs::path input = Program("P.NC", "X1.\n");
    CliRun run = Cli({"-o", (dir_ / "no-such-folder" / "P.MIN").string(), input.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot create the output file"), std::string::npos) << run.err;
}

TEST_F(CliTest, OtherFilesStillConvertAfterAFailure) {
    fs::path bad = Program("BAD.NC", "G.\n");
    fs::path good = Program("GOOD.NC", "G49\n");
    CliRun run = Cli({bad.string(), (dir_ / "MISSING.NC").string(), good.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(ReadFile(dir_ / "GOOD.MIN"), "G53\r\n");
    EXPECT_FALSE(fs::exists(dir_ / "BAD.MIN"));
    EXPECT_NE(run.out.find("GOOD.MIN\nFile conversion is completed."), std::string::npos);
}

// Every program of the shared corpus converts with no encoding named; those
// the corpus notes as 8-bit come out as they do with their code page named.
TEST_F(CliTest, CorpusConverts) {
    fs::path corpus = MIRELTO_CORPUS;
    ASSERT_TRUE(fs::exists(corpus / "MANIFEST.tsv")) << "no corpus at " << corpus << ": the shared programs are needed";
    std::ifstream manifest(corpus / "MANIFEST.tsv");
    std::string row;
    std::getline(manifest, row);
    int converted = 0;
    while (std::getline(manifest, row)) {
        std::string name = row.substr(0, row.find('\t'));
        fs::path input = dir_ / name;
        fs::copy_file(corpus / name, input, fs::copy_options::overwrite_existing);
        std::vector<std::string> args{"-q", input.string()};
        CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
        fs::path output = dir_ / (input.stem().string() + ".MIN");
        EXPECT_TRUE(fs::exists(output)) << name;
        std::string bytes = ReadFile(output);
        if (row.find("non-UTF-8") != std::string::npos) {
            EXPECT_EQ(Cli({"-q", "--encoding", "CP1252", "-o", (dir_ / "named.MIN").string(), input.string()}).exitCode,
                      0);
            EXPECT_EQ(ReadFile(dir_ / "named.MIN"), bytes) << name;
            fs::remove(dir_ / "named.MIN");
        }
        EXPECT_TRUE(bytes.empty() || (bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n")) << name;
        // Streamed to standard output, the program is the same as in the file.
        std::vector<std::string> toStdout = args;
        toStdout.insert(toStdout.end() - 1, {"-o", "-"});
        CliRun streamed = Cli(toStdout);
        EXPECT_EQ(streamed.exitCode, 0) << name << ": " << streamed.err;
        EXPECT_EQ(streamed.out, bytes) << name;
        // The review only watches: the program comes out the same with it.
        fs::path report = dir_ / "report.json";
        args.insert(args.begin(), {"--report=" + report.string(), "--report-format=json"});
        EXPECT_EQ(Cli(args).exitCode, 0) << name;
        EXPECT_EQ(ReadFile(output), bytes) << name;
        EXPECT_EQ(ReadFile(report).rfind("{\"files\":[{\"input\":", 0), 0u) << name;
        fs::remove(input);
        fs::remove(output);
        ++converted;
    }
    EXPECT_GT(converted, 60);
}

}  // namespace

// mirelto-cli: converts FANUC programs to OSP programs from the command line.
#include <algorithm>
#include <clocale>
#include <cstdio>

#include <CLI/CLI.hpp>

#include "cli/CliRun.h"
#include "cli/LibraryRun.h"
#include "cli/MovesWriter.h"
#include "cli/PlotWriter.h"
#include "cli/ReplaceArguments.h"
#include "cli/Signals.h"
#include "cli/StandardStreams.h"
#include "io/Encoding.h"
#include "io/ProgramInput.h"
#include "io/EncodingDetection.h"
#include "util/Errors.h"
#include "util/FileIo.h"

namespace {

// A pipe, a FIFO or a device: read as a stream, with no file name of its own.
bool IsStream(const std::string& path) {
    // Standard input is left out because CheckPaths has its own messages for it.
    return path != "-" && mirelto::IsStreamPath(path);
}

// What the command line gives, before it becomes the run's options.
struct Arguments {
    mirelto::cli::CliOptions options;
    // The encoding names and the report format stay here as typed; main copies them into options
    // once the parse and the checks have passed.
    std::string encoding{mirelto::kAutoEncoding};
    std::string outputEncoding;
    std::string fallback = mirelto::DefaultFallbackEncoding();
    std::string reportFormat = "text";
    mirelto::cli::ReplaceArguments replace;
    // Both belong to the CLI::App and are valid only while it lives; main asks their count()
    // whether the flag was given.
    CLI::Option* moves = nullptr;
    CLI::Option* plot = nullptr;
};

// The options of every run: paths, encodings, messages, the report.
void DescribeFileOptions(CLI::App& app, Arguments& a) {
    // The options are bound by reference to the fields of `a`, which must stay in place until the
    // parse is done.
    mirelto::cli::CliOptions& options = a.options;
    app.add_option("PATH", options.paths, "program file, or folder holding NcFile.NC; - reads standard input")
        ->required();
    app.add_option("-o,--output", options.output, "output file for a single PATH (- for standard output)");
    app.add_option("--encoding", a.encoding,
                   "encoding of input without a byte-order mark, and of the output; auto: a byte-order mark, "
                   "else UTF-8 if valid, else the detector's guess, else the fallback, else ISO-8859-1")
        ->capture_default_str();
    app.add_option("--fallback-encoding", a.fallback, "what auto takes when the detector's guess does not fit")
        ->capture_default_str();
    app.add_option("--output-encoding", a.outputEncoding,
                   "encoding of the output (default: the input's; UTF-16 input gives UTF-8)");
    app.add_flag("-v,--verbose", options.verbose, "say which encoding each input is read in, and why");
    app.add_flag("-q,--quiet", options.quiet, "no progress and no completion messages");
    app.add_flag("--keep-modal-state", options.pass.keepModalState,
                 "never re-seed the interpreter: keep the whole program's modal state");
    // A bare --report stores "-", --report=FILE stores FILE, and no --report leaves the string
    // empty, which ReportWriter takes as no report wanted.
    app.add_flag("--report{-}", options.report,
                 "after each file, a review of what the rules did and of the lines to check "
                 "(--report=FILE writes it to FILE; standard error by default)");
    app.add_flag("--check-motion", options.checkMotion,
                 "compare where the two programs move the machine; exit 3 when the OSP program is unsafe");
    app.add_option("--report-format", a.reportFormat, "text or json")
        ->check(CLI::IsMember({"text", "json"}))
        ->capture_default_str();
    // The empty braces make a bare --moves store an empty name, the same as no --moves at all.
    // That is why the option's pointer is kept; --plot below works the same way.
    a.moves = app.add_flag("--moves{}", options.moves.file,
                           "after each file, the moves of the program and of its output as JSON lines "
                           "(--moves=FILE writes them to FILE, - to standard output; beside the output by "
                           "default, with .moves.jsonl added to its name)");
    a.plot = app.add_flag("--plot{}", options.plot.file,
                          "after each file, an SVG of the tool paths of the program and of its output, unsafe and "
                          "different blocks marked (--plot=FILE writes it to FILE, - to standard output; beside the "
                          "output by default, named as the output with .svg)");
}

// The options of a library run (-r).
void DescribeLibraryOptions(CLI::App& app, mirelto::cli::CliOptions& options) {
    // The options below need this one, so giving any of them without -r is a usage error.
    CLI::Option* recursive = app.add_flag("-r,--recursive", options.recursive,
                                          "convert every program file under each PATH (a program library)");
    app.add_option("--output-dir", options.outputDir, "with -r: outputs under this folder, in the same places")
        ->needs(recursive);
    app.add_option("--include", options.includes,
                   "with -r: convert the files whose name matches GLOB instead (repeatable)")
        ->type_name("GLOB")
        ->allow_extra_args(false)  // one GLOB each time: the PATHs follow
        ->needs(recursive);
    app.add_option("-j,--jobs", options.jobs, "with -r: files converted at the same time (default: one per core)")
        ->check(CLI::Range(1, 4096))
        ->needs(recursive);
    app.add_option("--summary-json", options.summaryJson, "with -r: write the summary to FILE as JSON")
        ->type_name("FILE")
        ->needs(recursive);
    // The name is looked up in the app at once, so DescribeFileOptions must have added -o before
    // this runs.
    recursive->excludes("-o");
}

// Paths that give no output name, or that -r cannot take.  Raises
// CLI::ValidationError.
void CheckPaths(const mirelto::cli::CliOptions& options) {
    using mirelto::MessageText, mirelto::Msg;
    // Past this check, a given -o means exactly one PATH; the tests below rely on it when they
    // look only at whether output is empty.
    if (!options.output.empty() && options.paths.size() != 1)
        throw CLI::ValidationError("-o", MessageText(Msg::OneOutputOnePath));
    const bool standardInput = std::count(options.paths.begin(), options.paths.end(), "-") > 0;
    if (standardInput && options.recursive) throw CLI::ValidationError("-", MessageText(Msg::StandardInputRecursive));
    if (standardInput && options.output.empty())
        throw CLI::ValidationError("-", MessageText(Msg::StandardInputUnnamed));
    // A stream has no file name from which an output name could be made, so it needs -o. With -r
    // this test is passed over, and a stream among the PATHs is left to the gathering of files.
    for (const std::string& path : options.paths)
        if (options.output.empty() && !options.recursive && IsStream(path))
            throw CLI::ValidationError(path, MessageText(Msg::StreamUnnamed));
}

// Encodings the system does not know, or that cannot write a program.
// Raises CLI::ValidationError or UnknownEncodingError.
void CheckEncodings(const Arguments& a) {
    using namespace mirelto;
    // An empty name means the option was not given and "auto" is no real encoding, so neither is
    // looked up. An unknown name raises UnknownEncodingError, which main catches apart from the
    // parse errors.
    for (const std::string* name : {&a.encoding, &a.fallback, &a.outputEncoding})
        if (!name->empty() && !IsAutoEncoding(*name)) CheckEncoding(*name);
    // Detection needs bytes to look at: an output has none yet, and the fallback is what detection
    // itself falls back to.
    if (IsAutoEncoding(a.fallback) || IsAutoEncoding(a.outputEncoding))
        throw CLI::ValidationError("auto", MessageText(Msg::AutoOnlyForInput));
    // Only a named output encoding is tested here; one taken over from the input is not.
    if (!a.outputEncoding.empty() && !KeepsAscii(a.outputEncoding))
        throw CLI::ValidationError("--output-encoding",
                                   MessageText(Msg::OutputEncodingLosesAscii, {a.outputEncoding}));
}

}  // namespace

// Runs in a fixed order: standard streams, parse and checks, the list of files, the report files,
// the signal handlers, then the conversions. Each step before the last can end the program with
// its own exit code, except the handlers.
int main(int argc, char** argv) {
    using namespace mirelto;
    using namespace mirelto::cli;
    const StandardStreams streams = GuardStandardStreams();  // before anything is opened
    // Only the character type follows the user's locale. The numeric category stays "C", so the C
    // library keeps reading and printing a point in decimal numbers.
    std::setlocale(LC_CTYPE, "");

    // Declared before the app, which holds references into it, and so destroyed after it.
    Arguments arguments;
    CliOptions& options = arguments.options;
    CLI::App app{"Converts FANUC NC programs to OSP programs (.MIN beside each input).", "mirelto-cli"};
    DescribeFileOptions(app, arguments);
    DescribeLibraryOptions(app, options);
    AddReplaceOptions(app, arguments.replace);
    app.set_version_flag("--version", kVersionText);
    try {
        app.parse(argc, argv);
        CheckPaths(options);
        // Set before the usage check, because SideFileUsageProblem finds no problem with a side
        // file that was not asked for.
        options.moves.asked = arguments.moves->count() > 0;
        if (const std::string problem = MovesUsageProblem(options); !problem.empty())
            throw CLI::ValidationError("--moves", problem);
        options.plot.asked = arguments.plot->count() > 0;
        if (const std::string problem = PlotUsageProblem(options); !problem.empty())
            throw CLI::ValidationError("--plot", problem);
        // With -r the PATHs are places to search and the programs are not known yet, so the list
        // of inputs is empty.
        options.replace =
            ResolveReplace(arguments.replace, options.recursive ? std::vector<std::string>() : options.paths);
        CheckEncodings(arguments);
    } catch (const CLI::ParseError& error) {
        // --help and --version arrive here as parse errors too, and exit gives 0 for them. Any
        // other code of the library, including that of the ValidationErrors raised above, becomes
        // kExitUsage.
        int code = app.exit(error);
        return code == 0 ? 0 : kExitUsage;
    } catch (const UnknownEncodingError& error) {
        // The app does not know this error and prints nothing for it, so the message is written
        // here.
        std::fprintf(stderr, "mirelto-cli: %s\n", error.Message().c_str());
        return error.ExitCode();
    }
    // Descriptor 0 now reads from /dev/null, so without this test a closed standard input would
    // look like an empty program. With -r, CheckPaths has already refused "-".
    if (streams.inputClosed && !options.recursive &&
        std::find(options.paths.begin(), options.paths.end(), kStandardStream) != options.paths.end()) {
        Report(MessageText(Msg::StandardInputClosed, {kStandardInputName}));
        return kExitFileFailed;
    }
    options.reportJson = arguments.reportFormat == "json";
    options.encodings = {arguments.encoding, arguments.outputEncoding, arguments.fallback};
    std::vector<LibraryFile> files;
    try {
        // The files are gathered before any report file is opened, so a PATH that fails here ends
        // the run with those untouched.
        files = FilesOfTheRun(options);
    } catch (const ConversionError& error) {
        Report(error.Describe());
        return error.ExitCode();
    }
    if (!OpenReportFiles(options, files)) return kExitUsage;
    // Until here a stop signal has its inherited effect, normally ending the program at once, even
    // during a long search of folders. From here it only raises the flag that the conversions
    // watch.
    InstallStopSignals();
    return options.recursive ? RunLibrary(options, std::move(files)) : RunConversions(options, files);
}

// mirelto-cli: converts FANUC programs to OSP programs from the command line.
#include <clocale>
#include <cstdio>

#include <CLI/CLI.hpp>

#include "cli/CliRun.h"
#include "convert/Encoding.h"
#include "convert/EncodingDetection.h"
#include "util/Errors.h"

int main(int argc, char** argv) {
    using namespace mirelto;
    using namespace mirelto::cli;
    std::setlocale(LC_CTYPE, "");

    CliOptions options;
    std::string encoding(kAutoEncoding);
    std::string outputEncoding;
    std::string fallback = DefaultFallbackEncoding();
    CLI::App app{"Converts FANUC NC programs to OSP programs (.MIN beside each input).", "mirelto-cli"};
    app.add_option("PATH", options.paths, "program file, or folder holding NcFile.NC")->required();
    app.add_option("-o,--output", options.output, "output file for a single PATH (- for standard output)");
    app.add_option("--encoding", encoding,
                   "encoding of input without a byte-order mark, and of the output; auto: a byte-order mark, "
                   "else UTF-8 if valid, else the detector's guess, else the fallback, else ISO-8859-1")
        ->capture_default_str();
    app.add_option("--fallback-encoding", fallback, "what auto takes when the detector's guess does not fit")
        ->capture_default_str();
    app.add_option("--output-encoding", outputEncoding,
                   "encoding of the output (default: the input's; UTF-16 input gives UTF-8)");
    app.add_flag("-v,--verbose", options.verbose, "say which encoding each input is read in, and why");
    app.add_flag("-q,--quiet", options.quiet, "no progress and no completion messages");
    app.add_flag("--keep-modal-state", options.pass.keepModalState,
                 "never re-seed the interpreter: keep the whole program's modal state");
    app.add_flag("--report{-}", options.report,
                 "after each file, a review of what the rules did and of the lines to check "
                 "(--report=FILE writes it to FILE; standard error by default)");
    std::string reportFormat = "text";
    app.add_option("--report-format", reportFormat, "text or json")
        ->check(CLI::IsMember({"text", "json"}))
        ->capture_default_str();
    app.set_version_flag("--version", kVersionText);
    try {
        app.parse(argc, argv);
        if (!options.output.empty() && options.paths.size() != 1)
            throw CLI::ValidationError("-o", "needs exactly one PATH");
        for (const std::string* name : {&encoding, &fallback, &outputEncoding})
            if (!name->empty() && !IsAutoEncoding(*name)) CheckEncoding(*name);
        if (IsAutoEncoding(fallback) || IsAutoEncoding(outputEncoding))
            throw CLI::ValidationError("auto", "is only an input encoding");
    } catch (const CLI::ParseError& error) {
        int code = app.exit(error);
        return code == 0 ? 0 : kExitUsage;
    } catch (const UnknownEncodingError& error) {
        std::fprintf(stderr, "mirelto-cli: %s\n", error.Message().c_str());
        return kExitUsage;
    }
    options.reportJson = reportFormat == "json";
    options.encodings.input = encoding;
    options.encodings.output = outputEncoding;
    options.encodings.fallback = fallback;
    return RunConversions(options);
}

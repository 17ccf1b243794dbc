#include "cli/CliRun.h"

#include <cstdio>
#include <iostream>

#include "cli/TerminalProgress.h"
#include "convert/FileNaming.h"
#include "interp/Ncgeometry.h"
#include "util/Errors.h"

namespace mirelto::cli {

namespace {

class CliHooks : public ConvertHooks {
public:
    CliHooks(bool quiet, bool messageToStderr)
        : quiet_(quiet), messageToStderr_(messageToStderr), progress_(stderr, !quiet) {}

    bool PumpAndPoll() override { return false; }
    void ShowProgress(long index, long count) override { progress_.Show(index, count); }
    void ShowMessageBox(const std::string& text) override {
        progress_.Done();
        if (quiet_) return;
        std::FILE* stream = messageToStderr_ ? stderr : stdout;
        std::fprintf(stream, "%s\n", text.c_str());
        std::fflush(stream);
    }
    void Finish() { progress_.Done(); }

private:
    bool quiet_;
    bool messageToStderr_;
    TerminalProgress progress_;
};

void Report(const std::string& text) {
    std::fprintf(stderr, "mirelto-cli: %s\n", text.c_str());
    std::fflush(stderr);
}

}  // namespace

int RunConversions(const CliOptions& options) {
    int exitCode = kExitConverted;
    for (const std::string& path : options.paths) {
        FileNames names = NamesForDrop(path);
        std::string outputPath = options.output.empty() ? names.OutputPath : options.output;
        CliHooks hooks(options.quiet, outputPath == "-");
        kNcGeometry interpreter;
        try {
            ConvertFile(names.InputPath, outputPath, interpreter, hooks, options.encodings);
        } catch (const CommentSyntaxError& error) {
            hooks.Finish();
            Report(error.Describe());
            return kExitCommentSyntax;
        } catch (const ConversionError& error) {
            hooks.Finish();
            Report(error.File().empty() ? names.InputPath + ": " + error.Describe() : error.Describe());
            exitCode = kExitFileFailed;
        } catch (const std::exception& error) {
            hooks.Finish();
            Report(names.InputPath + ": " + error.what());
            exitCode = kExitFileFailed;
        }
    }
    return exitCode;
}

}  // namespace mirelto::cli

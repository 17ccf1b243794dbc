/*
 * Declares the command-line options for outputs that already exist and turns what was parsed into
 * ReplaceOptions. AddReplaceOptions keeps the --backup option's pointer in ReplaceArguments;
 * ResolveReplace, called after the parse, asks it whether the option was given.
 */
#include "cli/ReplaceArguments.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <memory>

#include "library/RunFiles.h"
#include "naming/FileNaming.h"
#include "util/Messages.h"

namespace mirelto::cli {

void AddReplaceOptions(CLI::App& app, ReplaceArguments& arguments) {
    // The empty braces let --backup stand alone and leave control empty, so only count() can tell
    // that from no --backup.
    arguments.backup = app.add_flag(
        "--backup{}", arguments.control,
        "make a backup of each existing output before replacing it; CONTROL: none/off, numbered/t, existing/nil, "
        "simple/never (default: $VERSION_CONTROL, else existing)");
    CLI::Option* noClobber =
        app.add_flag("-n,--no-clobber", arguments.noClobber, "never replace an existing output (it is skipped)");
    app.add_flag("-f,--force", arguments.force, "replace an existing output that is read-only too (it stays read-only)");
    arguments.backup->excludes(noClobber);
}

ReplaceOptions ResolveReplace(const ReplaceArguments& arguments, const std::vector<std::string>& inputs) {
    ReplaceOptions replace;
    replace.noClobber = arguments.noClobber;
    replace.force = arguments.force;
    // Without --backup the environment is not consulted, so a bad $VERSION_CONTROL cannot stop
    // such a run.
    if (arguments.backup == nullptr || arguments.backup->count() == 0) return replace;
    const std::optional<BackupControl> control =
        arguments.control.empty() ? DefaultBackupControl() : ParseBackupControl(arguments.control);
    if (!control) {
        const char* inEnvironment = std::getenv("VERSION_CONTROL");  // what DefaultBackupControl read
        const std::string word = !arguments.control.empty() ? arguments.control : inEnvironment ? inEnvironment : "";
        throw CLI::ValidationError("--backup", MessageText(Msg::InvalidBackupControl, {word}));
    }
    replace.backup = *control;
    replace.suffix = DefaultBackupSuffix();
    auto programs = std::make_shared<RunFiles>();
    // The inputs are registered only when backups are on; a run with -r hands over an empty list
    // and so registers none.
    for (const std::string& path : inputs) programs->AddProgram(NamesForDrop(path).InputPath);
    replace.programs = std::move(programs);
    return replace;
}

std::string NotReplacedMessage(const std::string& output) { return MessageText(Msg::NotReplaced, {output}); }

}  // namespace mirelto::cli

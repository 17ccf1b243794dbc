// --backup[=CONTROL] and -n/--no-clobber: what the command line does with an
// output that exists, as cp and mv do.
#pragma once

#include <string>
#include <vector>

#include "io/OutputReplace.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace mirelto::cli {

struct ReplaceArguments {
    CLI::Option* backup = nullptr;
    std::string control;  // empty: --backup alone ($VERSION_CONTROL, else existing)
    bool noClobber = false;
    bool force = false;
};

// Adds the options; --backup and --no-clobber exclude each other.
void AddReplaceOptions(CLI::App& app, ReplaceArguments& arguments);

// What the options ask for.  `inputs` are the programs of a run of single
// files, which no backup may replace.  Raises CLI::ValidationError for a
// CONTROL (given, or in $VERSION_CONTROL) that names none.
ReplaceOptions ResolveReplace(const ReplaceArguments& arguments, const std::vector<std::string>& inputs);

// The message for an output that -n kept.
std::string NotReplacedMessage(const std::string& output);

}  // namespace mirelto::cli

// Which files of a program library are converted, and where each output
// goes.
//
// A program file has one of the extensions .nc, .ncd, .tap or .cnc (in any
// case), or the extension .txt or none and a first non-blank line that looks
// like a program's: "%" alone, or, behind an optional "%", a letter and a
// digit (as O0061, N10G90, G49 or "% O5000" begin) or a comment "(...)".  Glob patterns
// given by the user replace that choice.  A .MIN file is never an input: it
// is what the conversion writes.  Hidden files and folders (a name starting
// with ".") are passed over; the conversion's own temporary files are such.
#pragma once

#include <string>
#include <vector>

namespace mirelto {

struct ProgramChoice {
    std::vector<std::string> includeGlobs;  // empty: extensions and first lines decide
    std::string encoding = "UTF-8";         // for the first line of a file without a byte-order mark
};

// One file of a library: where it is read and where its output goes.
struct LibraryFile {
    std::string input;
    std::string output;
    std::string sameOutputAs;  // the earlier input whose output is this one's too; empty when none
};

// Whether the file at `path`, found as `relative` under its folder, is
// chosen for conversion.
bool IsProgramFile(const std::string& path, const std::string& relative, const ProgramChoice& choice);

// Every program file under each of `roots` (a root that is a file is taken
// as it is), in name order.  Outputs go beside their inputs, or, with an
// `outputDir`, to the same relative place under it.  Raises InputFileError
// for a root that does not exist or cannot be listed.
std::vector<LibraryFile> FindLibraryFiles(const std::vector<std::string>& roots, const ProgramChoice& choice,
                                          const std::string& outputDir);

}  // namespace mirelto

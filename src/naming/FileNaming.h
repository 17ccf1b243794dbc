// From a dropped file or folder to the paths the pass reads and writes.
//
// A folder means the program "NcFile.NC" in it; the output is the input's
// base name with ".MIN", in the input's folder.
#pragma once

#include <string>

namespace mirelto {

inline constexpr const char* kDefaultInputFileName = "NcFile.NC";
inline constexpr const char* kOutputExtension = ".MIN";

struct FileNames {
    std::string WorkingFolder;   // no trailing "/" (the root keeps its own)
    std::string InputFileName;   // without folder
    std::string OutputFileName;  // base name of InputFileName + ".MIN"
    std::string InputPath;
    std::string OutputPath;
};

// The names for a dropped path.  Nothing is checked here: a missing file
// shows up when the pass reads it.
FileNames NamesForDrop(const std::string& droppedPath);

// Folder and name joined with one "/" between them.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace mirelto

#include "naming/FileNaming.h"

#include "util/Paths.h"

namespace mirelto {

namespace {

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Everything before the last "/"; the root for a file at the root, "." for a
// bare file name.
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

FileNames NamesForDrop(const std::string& droppedPath) {
    FileNames names;
    if (IsDirectory(droppedPath)) {
        names.WorkingFolder = WithoutTrailingSlashes(droppedPath);
        names.InputFileName = kDefaultInputFileName;
    } else {
        names.WorkingFolder = FolderOf(droppedPath);
        names.InputFileName = GetFileName(droppedPath);
    }
    names.OutputFileName = GetBaseName(names.InputFileName) + kOutputExtension;
    names.InputPath = JoinPath(names.WorkingFolder, names.InputFileName);
    names.OutputPath = JoinPath(names.WorkingFolder, names.OutputFileName);
    return names;
}

}  // namespace mirelto

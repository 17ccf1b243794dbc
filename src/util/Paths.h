// Paths, by Linux rules: "/" separates folders.
#pragma once

#include <string>

namespace mirelto {

struct PathParts {
    std::string folder;     // with its trailing "/"
    std::string name;       // file name without extension
    std::string extension;  // from the last "." of the file name, point included
};

// Fills `parts` and gives the path unchanged.
std::string SplitPath(const std::string& path, PathParts& parts);
std::string GetFileName(const std::string& path);
std::string GetBaseName(const std::string& path);
bool IsDirectory(const std::string& path);

}  // namespace mirelto

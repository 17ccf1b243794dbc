/*
 * Splits paths by their text alone, at the last "/" and then the last "." after it; only
 * IsDirectory asks the file system.
 */
#include "util/Paths.h"

#include <sys/stat.h>

namespace mirelto {

std::string SplitPath(const std::string& path, PathParts& parts) {
    size_t slash = path.rfind('/');
    size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    parts.folder = path.substr(0, fileStart);
    std::string file = path.substr(fileStart);
    // Searching only the file part keeps folder dots out: "a.b/c" has no extension, while
    // "x.tar.gz" gives "x.tar" and ".gz".
    size_t dot = file.rfind('.');
    if (dot == std::string::npos) {
        parts.name = file;
        parts.extension.clear();
    } else {
        parts.name = file.substr(0, dot);
        parts.extension = file.substr(dot);
    }
    return path;
}

std::string GetFileName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GetBaseName(const std::string& path) {
    PathParts parts;
    SplitPath(path, parts);
    return parts.name;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts too.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace mirelto

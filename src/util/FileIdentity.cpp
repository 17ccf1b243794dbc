#include "util/FileIdentity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace mirelto {

namespace fs = std::filesystem;

namespace {

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int kMostLinks = 40;

// Follows the links of the last name too, also when they lead nowhere yet,
// which weakly_canonical leaves as they are.
std::string Resolve(const std::string& path) {
    std::error_code error;
    fs::path current = fs::absolute(path, error);
    if (error) current = path;
    for (int i = 0; i < kMostLinks; ++i) {
        fs::path folder = fs::weakly_canonical(current.parent_path(), error);
        if (error) folder = current.parent_path();
        current = folder / current.filename();
        if (!fs::is_symlink(fs::symlink_status(current, error))) break;
        const fs::path target = fs::read_symlink(current, error);
        if (error) break;
        current = target.is_absolute() ? target : folder / target;
    }
    return current.lexically_normal().string();
}

}  // namespace

FileIdentity IdentityOf(const std::string& path) {
    FileIdentity identity;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        identity.exists = true;
        identity.device = info.st_dev;
        identity.inode = info.st_ino;
    }
    identity.resolved = Resolve(path);
    return identity;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
    return a.resolved == b.resolved;
}

bool SameFile(const std::string& a, const std::string& b) { return SameFile(IdentityOf(a), IdentityOf(b)); }

}  // namespace mirelto

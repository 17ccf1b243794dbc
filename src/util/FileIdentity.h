// What a path names, told apart by what the file is rather than by how the
// path is spelt: "b.nc" from inside a folder, "lib/b.nc" from its parent and
// a symbolic link to it all name one file.
#pragma once

#include <sys/types.h>

#include <string>

namespace mirelto {

struct FileIdentity {
    // An existing file: its device and inode.
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    // The absolute path with every symbolic link followed as far as the links
    // lead (a link to a file not yet made names that file): what a file that
    // does not exist yet will be once it is created.
    std::string resolved;
};

// The identity of `path` now.
FileIdentity IdentityOf(const std::string& path);

// Whether two identities name one file: the same inode once both exist,
// else the same resolved path.
bool SameFile(const FileIdentity& a, const FileIdentity& b);
bool SameFile(const std::string& a, const std::string& b);

}  // namespace mirelto

// A file written whole or not at all, for the files a run writes besides its
// outputs (the moves, the plot).  A regular file, or a new one, is written
// to a temporary beside it that takes its place only when complete (a link
// to a regular file is followed, so that the link stays); a failure removes
// only the temporary.  Standard output, a device or a FIFO is written in
// place and never removed.
#pragma once

#include <string>
#include <string_view>

#include "io/TextFile.h"

namespace mirelto {

// Each step gives false, with errno set, when it fails; the caller names
// the file in its own message.
class WholeFile {
public:
    explicit WholeFile(const std::string& path);
    // Removes the temporary unless the file was put in place.
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Creates the temporary, or opens the stream.
    bool Open();
    bool Write(std::string_view bytes);
    // Puts the file in place.
    bool Commit();

private:
    std::string path_;       // as named
    OutputTarget target_;    // what takes the bytes: the file a link names, or a stream
    std::string temporary_;  // empty when written in place
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace mirelto

// The three standard descriptors, made safe before anything is opened.  A
// program started with one of them closed would give that number to the
// first file it opens (the nameless copy of standard input, an output's
// temporary), and then read or write it as a standard stream.  As careful
// Unix tools do, a closed one gets /dev/null.
#pragma once

namespace mirelto::cli {

struct StandardStreams {
    bool inputClosed = false;  // standard input was closed: "-" names no program
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed.
StandardStreams GuardStandardStreams();

}  // namespace mirelto::cli

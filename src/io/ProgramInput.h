// The program to convert, as the pass reads it: several times, to choose its
// encoding, to count its lines and to convert them.
//
// A regular file is opened once, and every reading reads that descriptor
// from its start: a program saved over by a rename while it is converted is
// read as it was when opened, whole.  Anything else (standard input, a pipe,
// a FIFO, a device) gives its bytes only once, so it is first copied into a
// temporary file that is unlinked from the start: the copy can be read as
// often as needed and vanishes with the process, however it ends.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "io/TextFile.h"

namespace mirelto {

class ProgramInput {
public:
    // Copies a stream in full before returning; `stopRequested` is asked
    // between pieces of it and when a read is interrupted, and a yes ends
    // the copy (see Stopped).  Raises InputFileError.
    ProgramInput(const std::string& path, const std::function<bool()>& stopRequested);
    ~ProgramInput();
    ProgramInput(const ProgramInput&) = delete;
    ProgramInput& operator=(const ProgramInput&) = delete;

    // The copy of a stream was given up on request.
    bool Stopped() const { return stopped_; }
    // The name for messages.
    const std::string& Name() const { return name_; }
    // A reader from the first byte of the program.
    std::unique_ptr<LineReader> Open(const std::string& encoding) const;
    // A descriptor of the program's bytes from the first one, for the
    // caller to read and close (the encoding detection).
    int OpenBytes() const;
    // Whether the program file was written to in place (its size or time
    // changed) since it was opened: what was read of it may be of two
    // versions.
    bool ChangedSinceOpened() const;

private:
    void Spool(int from, const std::function<bool()>& stopRequested);

    std::string path_;
    std::string name_;
    int bytes_ = -1;  // the regular file opened, or the unlinked copy of a stream
    bool isCopy_ = false;
    long long openedSize_ = 0;
    long long openedTime_ = 0;  // nanoseconds
    bool stopped_ = false;
};

}  // namespace mirelto

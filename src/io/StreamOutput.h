// The converted program written to a stream (standard output) as it is made.
//
// The pass takes back output only once: at the start-of-tape line, which
// drops everything before it.  The first reading of the program already knows
// whether that line comes, so the lines before it are dropped here as they
// arrive and everything after it goes straight out; nothing is held or
// spooled, whatever the size of the program.
#pragma once

#include <string>
#include <string_view>

#include "io/Encoding.h"
#include "io/LineSink.h"
#include "util/Messages.h"

namespace mirelto {

class StreamOutput : public LineSink {
public:
    // `name` stands for the stream in messages; `dropUntilClear`: the pass
    // will clear the output once, and nothing before that is written.
    StreamOutput(int fd, const std::string& name, const std::string& encoding, bool dropUntilClear);

    // Raises EncodeError for a character the encoding cannot hold (dropped
    // lines included, as a file would) and OutputFileError when the stream
    // cannot be written.
    void AddLine(std::string_view line) override;
    // Raises OutputFileError when lines already written would be taken back.
    void Clear() override;
    // Writes what is still buffered.
    void Finish();

private:
    void Flush();
    [[noreturn]] void Fail(Msg what, std::string_view detail = {});

    int fd_;
    std::string name_;
    Encoder encoder_;
    std::string buffer_;
    bool dropping_;
    bool written_ = false;
};

}  // namespace mirelto

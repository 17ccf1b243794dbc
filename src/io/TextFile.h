// Reading an NC program as lines and writing the converted program safely.
//
// Input: a UTF-8 or UTF-16 (LE/BE) byte-order mark is honoured; otherwise the
// file is decoded from the given encoding.  Lines end at CR LF, LF or CR; a
// break at the very end adds no empty line.
//
// Output: every line is followed by CR LF, in the given encoding, without a
// byte-order mark.  The lines go to a temporary file beside the target, which
// replaces the target only once the whole program has been written: an abort
// or a failure leaves an existing output untouched.  The temporary is named
// ".NAME.EXT.mirelto-PID-XXXXXX" after the process that writes it; the
// first output a process writes into a folder removes the temporaries there
// whose process has gone (a conversion killed part-way), and never those of
// a process still running.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "io/Encoding.h"
#include "io/LineSink.h"
#include "io/OutputRecord.h"
#include "io/OutputReplace.h"
#include "util/Messages.h"

namespace mirelto {

// The path that means standard input (or output), and its name in messages.
inline constexpr const char* kStandardStream = "-";
inline constexpr const char* kStandardInputName = "standard input";

// Opens a program file for reading; raises InputFileError (with the path)
// when there is none, it is a folder, or it cannot be opened.
int OpenInputFile(const std::string& path);

class LineReader {
public:
    // Opens the file; raises InputFileError when it cannot be read.
    LineReader(const std::string& path, const std::string& encoding);
    // Reads from an open descriptor, which it takes over; `name` stands for
    // the file in messages.
    LineReader(int fd, const std::string& name, const std::string& encoding);
    // Reads a program held in memory; `name` stands for the file in messages.
    LineReader(std::string_view bytes, const std::string& name, const std::string& encoding);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line, without its break; false at the end.  Raises
    // DecodeError (with the line) on bytes that are not valid text.
    bool Next(std::string& line);
    // Next without a copy: the view stays valid until the next read.
    bool NextView(std::string_view& line);
    long LineNumber() const { return lineNumber_; }

private:
    bool Fill();
    [[noreturn]] void Invalid(Msg what, std::string_view detail = {});

    std::string path_;
    int fd_ = -1;
    bool inMemory_ = false;
    std::string_view memory_;  // what is left of a program held in memory
    std::string raw_;      // bytes as read
    std::string pending_;  // decoded text not yet returned
    size_t consumed_ = 0;  // how much of pending_ has been returned
    bool eof_ = false;
    bool started_ = false;
    std::string encoding_;  // the configured one, or the one a byte-order mark names
    Decoder* decoder_ = nullptr;
    long lineNumber_ = 0;
};

struct ProgramShape {
    long lines = 0;             // number of lines
    long lastContentLine = 0;   // the last line (from 1) that is not blank; 0 none
    long firstMarkedLine = 0;   // the first line the mark test accepted; 0 none
};

// Tells whether the conversion will read a line as a mark of its own.
using LineMarkTest = bool (*)(std::string_view line);

// Counts the lines, checking on the way that they decode, and finds the
// first line that `isMark` accepts (when given).
ProgramShape ScanProgramShape(const std::string& path, const std::string& encoding);
ProgramShape ScanProgramShape(LineReader& reader, LineMarkTest isMark = nullptr);

// Where a file the run writes goes.  A regular file, or a new one, is
// replaced whole through a temporary file beside it; a link to one is
// followed, so that the link stays.  Standard output ("-"), a device or a
// FIFO is written to in place, as the bytes come.
struct OutputTarget {
    std::string path;  // the file a link names, for a regular file
    bool stream;
};
OutputTarget TargetOf(const std::string& path);

// Creates the temporary file a file at `path` is written into before it
// takes its place: beside it, named after this process (after removing the
// abandoned ones there, the first time for its folder).  Gives its
// descriptor and sets `temporary`, or -1 with errno set.
int CreateTemporaryBeside(const std::string& path, std::string& temporary);
// The mode a file replacing `path` takes: the existing file's, or a new
// file's under the umask.
mode_t ModeForReplacing(const std::string& path);

class OutputFile : public LineSink {
public:
    // Creates the temporary file beside `path` (after removing abandoned
    // ones, the first time for its folder).  Raises OutputFileError.
    OutputFile(const std::string& path, const std::string& encoding);
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Raises EncodeError for a character the encoding cannot hold.
    void AddLine(std::string_view line) override;
    void Clear() override;
    // Moves the finished program into place, as `replace` says, with the
    // record of what it holds (convert/OutputRecord.h).  False when an
    // existing output was kept (no-clobber).  `input` is never made a backup.
    bool Commit(const ReplaceOptions& replace = {}, const std::string& input = {});

    // The prefix that marks temporary files of ours.
    static constexpr std::string_view kTemporaryMark = ".mirelto-";

private:
    void Flush();
    // Raises the failure with the system's reason for it.
    [[noreturn]] void Fail(Msg what);

    std::string path_;
    std::string tempPath_;
    int fd_ = -1;
    Encoder encoder_;
    std::string buffer_;
    WrittenDigest written_;  // for the output's record
    bool committed_ = false;
};

// The converted program in memory, encoded as a file would hold it.
class MemoryOutput : public LineSink {
public:
    explicit MemoryOutput(const std::string& encoding) : encoder_(encoding) {}
    void AddLine(std::string_view line) override;
    void Clear() override { bytes_.clear(); }
    const std::string& Bytes() const { return bytes_; }

private:
    Encoder encoder_;
    std::string bytes_;
};

}  // namespace mirelto

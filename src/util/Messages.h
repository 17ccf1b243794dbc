// Every text a user reads for a failure, with the exit code mirelto-cli
// ends with when it stops there.  The texts are the system's own: the
// front ends, the reports and the tests read them as written here.
//
// A "{}" in a text marks where a detail goes (a path, a code, the system's
// reason), filled in order by MessageText.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace mirelto {

// The exit codes of mirelto-cli.
inline constexpr int kExitConverted = 0;
// Rows for a single program carry this code, and so do rows for trouble found late, such as
// CannotWriteOwnFile and CannotWriteCompletion.
inline constexpr int kExitFileFailed = 1;  // a file failed; the others went on
// The NoSuchFile and CannotListFolder rows use this code rather than 1, so a script can tell a run
// that never began from one in which a program failed.
inline constexpr int kExitUsage = 2;       // the command line or its files; nothing was converted
// No row of kMessageTable carries this code: it reports a finding about converted programs, not a
// failure with a text of its own.
inline constexpr int kExitUnsafeMotion = 3;  // converted, but --check-motion found an unsafe block
// A process's exit status keeps only the low 8 bits, so -1 arrives at the shell as 255.
// CommentSyntax is the only row with this code.
inline constexpr int kExitCommentSyntax = 255;  // -1, as the window ends
// The rows Stopped and StoppedBeforeSideFiles hold the bare 128, because the signal is not known
// in a constant table; the number has to be added on top. SIGINT (2) gives 130 and SIGTERM (15)
// gives 143.
inline constexpr int kExitStoppedBase = 128;    // stopped by a signal: 128 + its number

// Values count up from 0 in the order written, and kMessageTable lists its rows in the same order,
// so NoInputFile is 0 and has row 0. Add, move or remove an enumerator together with its row to
// keep the two in step.
enum class Msg {
    // the program file
    NoInputFile, InputIsFolder, CannotOpen, CannotRead, EndsInsideCharacter, NulCharacter, InvalidText,
    // CannotCopyTo takes two details, the place and then the reason, while CannotCopy takes the
    // reason alone. ReadAsLastResort is a notice: its row has exit code 0, since the program was
    // still read.
    CannotCopyTo, CannotCopy, CannotReadCopy, ProgramChanged, NotText, FolderWithoutProgram, StandardInputClosed, ReadAsLastResort,
    // the program text
    CommentSyntax, UnreadableNumber, NumberOutOfRange, MemoryRanOut,
    // the output
    OutputIsInput, OutputNotAFile, OutputReadOnly, CannotOpenForWriting, CannotCreateOutput, CannotEmptyOutput, CannotWriteOutput,
    // Unencodable speaks of "this line" and has no "{}", so it makes sense only when the failure's
    // Location gives the line. CannotMakeBackup takes the backup's name first, then the reason.
    CannotWriteStream, Unencodable, CannotMoveIntoPlace, CannotReplaceOutput, CannotMakeBackup,
    // NotReplaced has exit code 0: leaving an existing output alone under --no-clobber does not
    // count as a failure.
    BackupReplacesProgram, CannotCreateFolder, NotReplaced,
    // the files of a run
    OutputIsProgram, OutputIsOutput, NoSuchFile, CannotListFolder, OwnFileHeld, OwnFilesShareOne,
    // CannotOpenOwnFile and CannotWriteOwnFile have the same text and the same three details, but
    // end with 2 and 1: the first belongs to the checks that stop a run before converting, the
    // second does not.
    CannotOpenOwnFile, CannotWriteOwnFile, CannotWriteCompletion, Stopped, StoppedBeforeSideFiles,
    // the command line
    UnknownEncoding, OneOutputOnePath, StandardInputRecursive, StandardInputUnnamed, StreamUnnamed,
    // SideFileOnStandardOutput takes two details and SideFileOnePath three; in both the last one
    // becomes the option's name after "--", so it must be spelt exactly as the option is.
    AutoOnlyForInput, OutputEncodingLosesAscii, InvalidBackupControl, SideFileOnStandardOutput, SideFileOnePath,
    // Neither text has a "{}", so these two are raised without details.
    MovesNeedFiles, SideFilesOnStandardOutput,
};

// One message as constant data. The text is a view of a string literal, which lives as long as the
// program, so a row owns nothing and can be copied freely.
struct MessageRow {
    // Repeated in the row so that each entry shows which message it belongs to.
    Msg id;
    // ConversionError::ExitCode() gives this value as it stands.
    int exitCode;
    // Some texts begin with a verb and need a name in front: with the file a.nc, Describe() turns
    // InputIsFolder into "a.nc: is a folder, not a program file". Others, such as OutputIsProgram,
    // begin with "{}:" and take that name as their first detail.
    std::string_view text;
};

// std::to_array takes the length from the list, so a forgotten row still compiles. When rewording
// a text, keep the number and order of its "{}" marks, because raisers pass details by position:
// "/tmp" and "No space left on device" make CannotCopyTo read "cannot make a temporary copy in
// /tmp: No space left on device".
inline constexpr std::array kMessageTable = std::to_array<MessageRow>({
    {Msg::NoInputFile, kExitFileFailed, "no input file was given"},
    {Msg::InputIsFolder, kExitFileFailed, "is a folder, not a program file"},
    {Msg::CannotOpen, kExitFileFailed, "cannot open: {}"},
    {Msg::CannotRead, kExitFileFailed, "cannot read: {}"},
    {Msg::EndsInsideCharacter, kExitFileFailed, "the file ends inside a character"},
    {Msg::NulCharacter, kExitFileFailed, "NUL character in the program"},
    {Msg::InvalidText, kExitFileFailed, "bytes that are not valid {} text"},
    {Msg::CannotCopyTo, kExitFileFailed, "cannot make a temporary copy in {}: {}"},
    {Msg::CannotCopy, kExitFileFailed, "cannot make a temporary copy: {}"},
    {Msg::CannotReadCopy, kExitFileFailed, "cannot read the temporary copy: {}"},
    {Msg::ProgramChanged, kExitFileFailed, "the program changed while it was being converted"},
    {Msg::NotText, kExitFileFailed, "is not a text file, so it cannot be a program"},
    {Msg::FolderWithoutProgram, kExitFileFailed,
     "is a folder without {}: use \"Convert a folder…\" to convert the programs in it"},
    {Msg::StandardInputClosed, kExitFileFailed, "{} is closed, so it holds no program"},
    {Msg::ReadAsLastResort, kExitConverted, "no encoding fits all its bytes, so it was read as {} (--encoding names one)"},
    {Msg::CommentSyntax, kExitCommentSyntax, "コメント構文エラー"},
    {Msg::UnreadableNumber, kExitFileFailed, "unreadable number \"{}\""},
    {Msg::NumberOutOfRange, kExitFileFailed, "number out of range: {}"},
    {Msg::MemoryRanOut, kExitFileFailed, "memory ran out while converting it; its output was not written"},
    {Msg::OutputIsInput, kExitFileFailed, "the output would replace the input file itself"},
    {Msg::OutputNotAFile, kExitFileFailed, "the output is not a regular file, and a library run writes only files"},
    {Msg::OutputReadOnly, kExitFileFailed, "the output is read-only, so it was not replaced (--force replaces it)"},
    {Msg::CannotOpenForWriting, kExitFileFailed, "cannot open for writing: {}"},
    {Msg::CannotCreateOutput, kExitFileFailed, "cannot create the output file: {}"},
    {Msg::CannotEmptyOutput, kExitFileFailed, "cannot empty the output file: {}"},
    {Msg::CannotWriteOutput, kExitFileFailed, "cannot write the output file: {}"},
    {Msg::CannotWriteStream, kExitFileFailed, "cannot write: {}"},
    {Msg::Unencodable, kExitFileFailed, "a character of this line cannot be written in the output encoding"},
    {Msg::CannotMoveIntoPlace, kExitFileFailed, "cannot move the output into place: {}"},
    {Msg::CannotReplaceOutput, kExitFileFailed, "cannot replace the output file: {}"},
    {Msg::CannotMakeBackup, kExitFileFailed, "cannot make the backup {}: {}"},
    {Msg::BackupReplacesProgram, kExitFileFailed, "the backup {} would replace a program of this run"},
    {Msg::CannotCreateFolder, kExitFileFailed, "cannot create the folder {}: {}"},
    {Msg::NotReplaced, kExitConverted, "{} exists: not replaced (--no-clobber)"},
    {Msg::OutputIsProgram, kExitFileFailed, "{}: its output {} is the program {}, which this run converts; not converted"},
    {Msg::OutputIsOutput, kExitFileFailed, "{}: its output {} is also the output of {}; not converted"},
    {Msg::NoSuchFile, kExitUsage, "no such file or folder"},
    {Msg::CannotListFolder, kExitUsage, "cannot list the folder: {}"},
    {Msg::OwnFileHeld, kExitUsage, "{}: the {} would replace a program or an output of this run ({} {})"},
    {Msg::OwnFilesShareOne, kExitUsage, "{}: the {} and the {} would be written to one file"},
    {Msg::CannotOpenOwnFile, kExitUsage, "{}: cannot write the {}: {}"},
    {Msg::CannotWriteOwnFile, kExitFileFailed, "{}: cannot write the {}: {}"},
    {Msg::CannotWriteCompletion, kExitFileFailed, "cannot write the completion message: {}"},
    {Msg::Stopped, kExitStoppedBase, "stopped by {}: {} was not converted"},
    {Msg::StoppedBeforeSideFiles, kExitStoppedBase,
     "stopped by {}: {} was converted, but its moves file or plot was not written"},
    {Msg::UnknownEncoding, kExitUsage, "unknown encoding \"{}\""},
    {Msg::OneOutputOnePath, kExitUsage, "needs exactly one PATH"},
    {Msg::StandardInputRecursive, kExitUsage, "standard input cannot be used with -r"},
    {Msg::StandardInputUnnamed, kExitUsage,
     "standard input has no name to make an output name from: give -o FILE or -o -"},
    {Msg::StreamUnnamed, kExitUsage,
     "is a pipe or a device, which has no name to make an output name from: give -o FILE or -o -"},
    {Msg::AutoOnlyForInput, kExitUsage, "is only an input encoding"},
    {Msg::OutputEncodingLosesAscii, kExitUsage,
     "{} does not write ASCII as ASCII: a program cannot be written in it"},
    {Msg::InvalidBackupControl, kExitUsage,
     "invalid CONTROL '{}': none, off, numbered, t, existing, nil, simple or never"},
    {Msg::SideFileOnStandardOutput, kExitUsage,
     "the converted program goes to standard output: give the {} a file (--{}=FILE)"},
    {Msg::SideFileOnePath, kExitUsage,
     "one {} file holds the {} of one program: give one PATH, or --{} alone for a file beside each output"},
    {Msg::MovesNeedFiles, kExitUsage,
     "the moves are read from the program and its output once converted: neither can be standard input, "
     "standard output, a pipe or a device"},
    {Msg::SideFilesOnStandardOutput, kExitUsage,
     "the moves and the plot cannot both go to standard output: give one of them a file"},
});

// The row of a message.
const MessageRow& MessageOf(Msg id);
// The message's text with its details filled in.
std::string MessageText(Msg id, std::initializer_list<std::string_view> details = {});
// The text of the system's last error (errno), as a detail.
std::string SystemReason();

}  // namespace mirelto

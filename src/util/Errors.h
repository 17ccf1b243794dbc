// Typed failures of the conversion core.
//
// Every failure of the core is one of these classes, raised with its message
// from the table of messages (util/Messages.h) and, where the raiser knows
// them, the file and line.  A failure raised deep inside the model knows only
// what went wrong; the conversion pass adds the file and the line it was
// working on before the failure reaches a front end.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "util/Messages.h"

namespace mirelto {

// Where a failure happened: a file, and a line of it (0 when no line applies).
struct Location {
    std::string file;
    long line = 0;
};

// Base of every failure of the core: a message plus where it happened.
class ConversionError : public std::runtime_error {
public:
    ConversionError(Msg id, std::initializer_list<std::string_view> details = {}, Location where = {});

    Msg Id() const { return id_; }
    // The exit code mirelto-cli gives when this failure ends it.
    int ExitCode() const { return MessageOf(id_).exitCode; }
    // The message alone, without file and line.
    const std::string& Message() const { return message_; }
    const std::string& File() const { return where_.file; }
    long Line() const { return where_.line; }

    // Points the failure at a file and line: for a failure raised where
    // neither was known.
    void SetLocation(const std::string& file, long line);
    // "file:line: message", "file: message" or the message alone.
    std::string Describe() const;

private:
    Msg id_;
    std::string message_;
    Location where_;
};

// A comment closed without being opened, or nested too deep.  Its message is
// fixed: the front ends show it and end the program with exit code -1.
class CommentSyntaxError : public ConversionError {
public:
    explicit CommentSyntaxError(Location where = {});
};

// A number in NC text that cannot be read (".", "1.2.3").
class NumberFormatError : public ConversionError {
public:
    explicit NumberFormatError(std::string_view text);
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// A value that must become a 32-bit integer (tool number, code value, dwell
// time) or a formatted real, but is not finite or lies outside that range.
class NumberRangeError : public ConversionError {
public:
    explicit NumberRangeError(double value);
};

// The input file is missing, unreadable, a folder, or not valid text.
class InputFileError : public ConversionError {
public:
    using ConversionError::ConversionError;
};

// The input holds bytes that are not valid in its encoding.
class DecodeError : public InputFileError {
public:
    using InputFileError::InputFileError;
};

// The output cannot be created, written or moved into place.
class OutputFileError : public ConversionError {
public:
    using ConversionError::ConversionError;
};

// A character of the program cannot be written in the output encoding.
class EncodeError : public OutputFileError {
public:
    using OutputFileError::OutputFileError;
};

// The output would replace the input file itself.
class SameFileError : public OutputFileError {
public:
    using OutputFileError::OutputFileError;
};

// The backup of an output about to be replaced cannot be made, or would
// replace a program of the run.
class BackupError : public OutputFileError {
public:
    using OutputFileError::OutputFileError;
};

// An encoding name that the system does not know.
class UnknownEncodingError : public ConversionError {
public:
    using ConversionError::ConversionError;
};

}  // namespace mirelto

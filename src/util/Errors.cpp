#include "util/Errors.h"

#include <charconv>

namespace mirelto {

ConversionError::ConversionError(const std::string& message)
    : std::runtime_error(message), message_(message) {}

void ConversionError::SetLocation(const std::string& file, long line) {
    file_ = file;
    line_ = line;
}

std::string ConversionError::Describe() const {
    if (file_.empty()) return message_;
    if (line_ <= 0) return file_ + ": " + message_;
    return file_ + ":" + std::to_string(line_) + ": " + message_;
}

CommentSyntaxError::CommentSyntaxError() : ConversionError("コメント構文エラー") {}

NumberFormatError::NumberFormatError(const std::string& text)
    : ConversionError("unreadable number \"" + text + "\""), text_(text) {}

static std::string RangeMessage(double value) {
    char buf[64];
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return "number out of range: " + std::string(buf, end);
}

NumberRangeError::NumberRangeError(double value) : ConversionError(RangeMessage(value)) {}

}  // namespace mirelto

/*
 * Builds a failure's message once, at construction, and joins the file and line to it only in
 * Describe, so SetLocation can still change them.
 */
#include "util/Errors.h"

#include <charconv>
#include <utility>

namespace mirelto {

ConversionError::ConversionError(Msg id, std::initializer_list<std::string_view> details, Location where)
    : std::runtime_error(MessageText(id, details)), id_(id), message_(what()), where_(std::move(where)) {}

void ConversionError::SetLocation(const std::string& file, long line) { where_ = {file, line}; }

std::string ConversionError::Describe() const {
    if (where_.file.empty()) return message_;
    if (where_.line <= 0) return where_.file + ": " + message_;
    return where_.file + ":" + std::to_string(where_.line) + ": " + message_;
}

CommentSyntaxError::CommentSyntaxError(Location where) : ConversionError(Msg::CommentSyntax, {}, std::move(where)) {}

NumberFormatError::NumberFormatError(std::string_view text)
    : ConversionError(Msg::UnreadableNumber, {text}), text_(text) {}

static std::string RangeText(double value) {
    char buf[64];
    // to_chars writes no terminating zero, so the string must end at the returned pointer.
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string(buf, end);
}

NumberRangeError::NumberRangeError(double value) : ConversionError(Msg::NumberOutOfRange, {RangeText(value)}) {}

}  // namespace mirelto

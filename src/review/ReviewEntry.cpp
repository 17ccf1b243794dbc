#include "review/ReviewEntry.h"

#include <limits>
#include <stdexcept>

#include "review/ReviewChecks.h"

namespace mirelto {

namespace {

std::uint32_t SizeOf(std::string_view text) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("a line to check is too long to keep");
    return static_cast<std::uint32_t>(text.size());
}

}  // namespace

ReviewEntry::ReviewEntry(long lineNumber, std::string_view text, size_t check, std::string_view detail,
                         std::uint32_t keptLines, std::uint16_t convertedInKept)
    : line(lineNumber),
      text_(text.data()),
      detail_(detail.data()),
      textSize_(SizeOf(text)),
      detailSize_(SizeOf(detail)),
      keptLines_(keptLines),
      convertedInKept_(convertedInKept),
      check_(static_cast<std::uint8_t>(check)) {
    if (check >= ReviewChecks().size() || check > std::numeric_limits<std::uint8_t>::max())
        throw std::out_of_range("no such check");
}

std::string_view ReviewEntry::Check() const { return ReviewChecks()[check_].id; }

}  // namespace mirelto

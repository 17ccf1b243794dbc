/*
 * Looks up messages by enum value and fills their "{}" marks; the row order is checked at compile
 * time, so the lookup can index the table directly.
 */
#include "util/Messages.h"

#include <cerrno>
#include <cstring>

namespace mirelto {

namespace {

// The table is indexed by Msg: its rows must stand in the enum's order.
constexpr bool RowsInMessageOrder() {
    for (size_t i = 0; i < kMessageTable.size(); ++i)
        if (static_cast<size_t>(kMessageTable[i].id) != i) return false;
    return true;
}
static_assert(RowsInMessageOrder());

}  // namespace

const MessageRow& MessageOf(Msg id) { return kMessageTable[static_cast<size_t>(id)]; }

std::string MessageText(Msg id, std::initializer_list<std::string_view> details) {
    const std::string_view text = MessageOf(id).text;
    std::string out;
    size_t from = 0;
    const std::string_view* detail = details.begin();
    for (size_t at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", from)) {
        out.append(text.substr(from, at - from));
        // A mark without a detail left becomes nothing; surplus details are ignored.
        if (detail != details.end()) out.append(*detail++);
        // The search goes on in the template, not in out, so a "{}" inside a detail stays as text.
        from = at + 2;
    }
    out.append(text.substr(from));
    return out;
}

// Call it before another library call can change errno.
std::string SystemReason() { return std::strerror(errno); }

}  // namespace mirelto

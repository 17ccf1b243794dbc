// Texts written into JSON documents.
#pragma once

#include <string>
#include <string_view>

namespace mirelto {

// The text as a JSON string, quotes included; control characters escaped,
// other bytes as they are.
std::string JsonString(std::string_view text);

}  // namespace mirelto

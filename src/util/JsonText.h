// JSON documents the core writes (the review, the library summary), made
// with nlohmann-json.
//
// Texts are UTF-8 inside the core, but file names are bytes: a name that is
// not valid UTF-8 is written with each invalid byte as U+FFFD, so that the
// document stays valid JSON, and beside it, under the key with "_hex"
// appended, the name's bytes in hexadecimal, so that it can be recovered.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace mirelto {

// Sets object[key] to the file name, and object[key + "_hex"] to its bytes
// when it is not valid UTF-8.
void SetFileName(nlohmann::ordered_json& object, const std::string& key, const std::string& name);

// The document as text, on one line; invalid UTF-8 in any string is written
// as U+FFFD.
std::string JsonText(const nlohmann::ordered_json& document);

// Whether the bytes are valid UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace mirelto

/*
 * Turns documents into JSON text that stays valid whatever bytes a file name holds, and keeps a
 * hexadecimal copy of each name that replacement would damage.
 */
#include "util/JsonText.h"

namespace mirelto {

namespace {

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // Taking each byte as unsigned keeps byte >> 4 within 0 to 15; a negative char would index
    // before the table. Byte 0xE3 gives "e3".
    for (unsigned char byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0f];
    }
    return hex;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    // The library's strict writer is the judge of what it would refuse.
    try {
        (void)nlohmann::json(std::string(text)).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

void SetFileName(nlohmann::ordered_json& object, const std::string& key, const std::string& name) {
    object[key] = name;
    if (!IsValidUtf8(name)) object[key + "_hex"] = Hex(name);
}

std::string JsonText(const nlohmann::ordered_json& document) {
    return document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace mirelto

// libFuzzer harness: arbitrary bytes through the whole conversion in memory
// (decoding, the pass, the rules, encoding).
//
// Beyond "no crash", it checks that the result is either a failure of one of
// the typed kinds or an output whose every line ends with CR LF and in which
// no line is "%" alone; and that a successful output, converted again,
// converts or fails cleanly as well.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "run/ConvertFile.h"
#include "util/Errors.h"

namespace {

void CheckOutput(const std::string& out) {
    if (out.empty()) return;
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) std::abort();
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find("\r\n", start);
        if (end == std::string::npos) std::abort();  // a line without its CR LF
        std::string_view line(out.data() + start, end - start);
        if (line == "%") std::abort();
        start = end + 2;
    }
}

// Converts; gives whether it succeeded.  Only typed failures may escape.
bool Convert(std::string_view bytes, const mirelto::EncodingOptions& encodings, const mirelto::PassOptions& options,
             std::string& out) {
    try {
        out = mirelto::ConvertBytes(bytes, "fuzz.nc", encodings, options);
        return true;
    } catch (const mirelto::ConversionError&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The first byte picks the encodings, so that the code pages are fuzzed
    // too, and whether the whole modal state is kept (no re-seed).
    static const mirelto::EncodingOptions kChoices[] = {
        {"UTF-8", "UTF-8"}, {"CP932", "CP932"}, {"ISO-8859-1", "UTF-8"}, {"UTF-8", "ISO-8859-1"},
        {"auto", "UTF-8", "CP932"}};
    const mirelto::EncodingOptions& encodings = kChoices[size > 0 ? data[0] % 5 : 0];
    const mirelto::PassOptions options{size > 0 && (data[0] / 5) % 2 == 1};
    std::string out;
    if (!Convert(bytes, encodings, options, out)) return 0;
    CheckOutput(out);
    std::string again;
    if (Convert(out, {encodings.output, encodings.output}, options, again)) CheckOutput(again);
    return 0;
}

#include "io/EncodingDetection.h"

#include <uchardet.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "io/Encoding.h"
#include "io/TextFile.h"
#include "util/Errors.h"
#include "util/FileIo.h"

namespace mirelto {

namespace {

constexpr size_t kChunk = 1 << 18;
constexpr size_t kMarkLength = 3;  // the longest byte-order mark

// Gives the pieces of an input in order to `take`, which answers whether it
// wants more.
using PieceTaker = std::function<bool(std::string_view)>;
using InputScan = std::function<void(const PieceTaker&)>;

InputScan ScanDescriptor(const std::function<int()>& open, const std::string& name) {
    return [open, name](const PieceTaker& take) {
        const int fd = open();
        std::unique_ptr<const int, void (*)(const int*)> closer(&fd, [](const int* f) { ::close(*f); });
        std::string buffer(kChunk, '\0');
        for (;;) {
            const ssize_t got = ReadSome(fd, buffer.data(), buffer.size());
            if (got < 0) throw InputFileError(Msg::CannotRead, {SystemReason()}, {name});
            if (got == 0 || !take(std::string_view(buffer.data(), static_cast<size_t>(got)))) break;
        }
    };
}

InputScan ScanFile(const std::string& path) {
    return ScanDescriptor([path] { return OpenInputFile(path); }, path);
}

InputScan ScanMemory(std::string_view bytes) {
    return [bytes](const PieceTaker& take) {
        for (size_t at = 0; at < bytes.size(); at += kChunk)
            if (!take(bytes.substr(at, kChunk))) break;
    };
}

// The first bytes of the input, as many as a byte-order mark can take.
std::string Head(const InputScan& scan) {
    std::string head;
    scan([&head](std::string_view piece) {
        head.append(piece.substr(0, kMarkLength - head.size()));
        return head.size() < kMarkLength;
    });
    return head;
}

// Position of the first byte above ASCII at or after `from`, or npos.  Most
// programs hold none, so the bytes are tested eight at a time.
size_t HighByteAt(std::string_view text, size_t from) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s + i, 8);
        if (word & 0x8080808080808080ULL) break;
    }
    for (; i < text.size(); ++i)
        if (s[i] >= 0x80) return i;
    return std::string_view::npos;
}

// The detector sees only the lines that hold bytes above ASCII: the G-code
// around a comment says nothing about the language it is written in.
void FeedHighLines(uchardet_t detector, std::string_view piece) {
    for (size_t high = HighByteAt(piece, 0); high != std::string_view::npos;) {
        const size_t before = high == 0 ? std::string_view::npos : piece.rfind('\n', high - 1);
        const size_t start = before == std::string_view::npos ? 0 : before + 1;
        size_t end = piece.find('\n', high);
        end = end == std::string_view::npos ? piece.size() : end + 1;
        uchardet_handle_data(detector, piece.data() + start, end - start);
        high = HighByteAt(piece, end);
    }
}

struct FirstLook {
    std::string markEncoding;  // named by a byte-order mark; empty when none
    std::string utf16;         // UTF-16 without a mark, by its zero bytes; empty when not
    bool validUtf8 = true;
    std::string guess;  // the detector's, empty when it has none
};

// One streaming read: the byte-order mark, whether all is UTF-8, and what
// the detector makes of the rest.
FirstLook LookAt(const InputScan& scan) {
    FirstLook look;
    std::unique_ptr<uchardet, void (*)(uchardet_t)> detector(uchardet_new(), uchardet_delete);
    Decoder utf8("UTF-8");
    std::string scratch, sample;
    bool first = true;
    scan([&](std::string_view piece) {
        if (first) {
            first = false;
            if (ByteOrderMark(piece, look.markEncoding) > 0) return false;
        }
        sample.append(piece.substr(0, kUtf16Sample - sample.size()));
        scratch.clear();
        if (look.validUtf8 && !utf8.Feed(piece.data(), piece.size(), scratch)) look.validUtf8 = false;
        FeedHighLines(detector.get(), piece);
        return true;
    });
    if (!look.markEncoding.empty()) return look;
    look.utf16 = Utf16WithoutMark(sample);
    if (!utf8.Finish()) look.validUtf8 = false;
    uchardet_data_end(detector.get());
    const char* charset = uchardet_get_charset(detector.get());
    if (charset != nullptr) look.guess = charset;
    return look;
}

bool KnownToIconv(const std::string& name) {
    if (name.empty()) return false;
    try {
        CheckEncoding(name);
        return true;
    } catch (const UnknownEncodingError&) {
        return false;
    }
}

// Whether every byte of the input decodes in the encoding.
bool DecodesThroughout(const InputScan& scan, const std::string& encoding) {
    if (!KnownToIconv(encoding)) return false;
    Decoder decoder(encoding);
    std::string scratch;
    bool ok = true;
    scan([&](std::string_view piece) {
        scratch.clear();
        ok = decoder.Feed(piece.data(), piece.size(), scratch);
        return ok;
    });
    return ok && decoder.Finish();
}

// Whether every character of the encoding is one byte: no byte above ASCII
// starts a longer sequence.
bool SingleByte(const std::string& encoding) {
    if (!KnownToIconv(encoding)) return false;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        Decoder decoder(encoding);
        const char c = static_cast<char>(byte);
        std::string scratch;
        if (decoder.Feed(&c, 1, scratch) && !decoder.Finish()) return false;
    }
    return true;
}

InputEncoding RunChain(const InputScan& scan, const std::string& fallback) {
    const FirstLook look = LookAt(scan);
    if (!look.markEncoding.empty()) return {look.markEncoding, EncodingSource::ByteOrderMark};
    // Its zero bytes are valid UTF-8, which would fail on the first of them.
    if (!look.utf16.empty() && DecodesThroughout(scan, look.utf16)) return {look.utf16, EncodingSource::Detected};
    if (look.validUtf8) return {"UTF-8", EncodingSource::ValidUtf8};
    const std::string guess = PreferredEncodingName(look.guess);
    const bool guessFits = DecodesThroughout(scan, guess);
    // An 8-bit guess rests on the detector's statistics over a few comments,
    // which is weaker evidence than the shop's own code page when that reads
    // the whole program too.
    const bool fallbackFirst = guessFits && guess != fallback && SingleByte(guess);
    if (guessFits && !fallbackFirst) return {guess, EncodingSource::Detected};
    if (fallback != guess && DecodesThroughout(scan, fallback)) return {fallback, EncodingSource::Fallback};
    if (guessFits) return {guess, EncodingSource::Detected};
    return {std::string(kLastResortEncoding), EncodingSource::LastResort};
}

InputEncoding Forced(const InputScan& scan, const std::string& forced) {
    std::string mark;
    if (ByteOrderMark(Head(scan), mark) > 0) return {mark, EncodingSource::ByteOrderMark};
    return {forced, EncodingSource::Chosen};
}

std::string Upper(std::string_view text) {
    std::string upper;
    for (char c : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

}  // namespace

std::string Utf16WithoutMark(std::string_view sample) {
    sample = sample.substr(0, kUtf16Sample);
    const size_t units = sample.size() / 2;
    size_t zeros[2] = {0, 0};  // at even and at odd positions
    for (size_t i = 0; i < units * 2; ++i)
        if (sample[i] == '\0') ++zeros[i % 2];
    // Half the characters ASCII at least; a zero in the other byte (U+3000,
    // U+0100 ...) one time in ten at most.
    auto pattern = [units](size_t high, size_t low) { return 2 * high >= units && 10 * low <= units; };
    if (units == 0) return {};
    if (pattern(zeros[1], zeros[0])) return "UTF-16LE";
    if (pattern(zeros[0], zeros[1])) return "UTF-16BE";
    return {};
}

bool IsAutoEncoding(std::string_view name) { return Upper(name) == Upper(kAutoEncoding); }

std::string SourceLabel(EncodingSource source) {
    switch (source) {
        case EncodingSource::ByteOrderMark: return "byte-order mark";
        case EncodingSource::ValidUtf8:
        case EncodingSource::Detected: return "detected";
        case EncodingSource::Fallback: return "fallback";
        case EncodingSource::LastResort: return "last resort";
        case EncodingSource::Chosen: break;
    }
    return "chosen";
}

std::string DescribeEncoding(const InputEncoding& encoding) {
    return encoding.name + ", " + SourceLabel(encoding.source);
}

std::string FallbackForLocale(std::string_view localeName) {
    const bool japanese =
        localeName.substr(0, 2) == "ja" && (localeName.size() == 2 || std::strchr("_.@", localeName[2]) != nullptr);
    return japanese ? "CP932" : "CP1252";
}

std::string DefaultFallbackEncoding() {
    const char* name = std::setlocale(LC_CTYPE, nullptr);
    return FallbackForLocale(name != nullptr ? name : "");
}

std::string PreferredEncodingName(std::string_view detectorName) {
    struct Alias {
        std::string_view detector, ours;
    };
    // Latin-1 as a detector names it is, as web browsers read it, Windows'
    // CP1252 (which gives printable characters where Latin-1 has controls).
    static constexpr Alias kAliases[] = {
        {"SHIFT_JIS", "CP932"},
        {"WINDOWS-1252", "CP1252"},
        {"ISO-8859-1", "CP1252"},
        {"WINDOWS-1250", "CP1250"},
        {"WINDOWS-1251", "CP1251"},
    };
    const std::string upper = Upper(detectorName);
    for (const Alias& alias : kAliases)
        if (upper == alias.detector) return std::string(alias.ours);
    return upper;
}

InputEncoding DetectFileEncoding(const std::string& path, const std::string& fallback) {
    return RunChain(ScanFile(path), fallback);
}

InputEncoding DetectOpenedEncoding(const std::function<int()>& open, const std::string& name,
                                   const std::string& fallback) {
    return RunChain(ScanDescriptor(open, name), fallback);
}

InputEncoding ForcedOpenedEncoding(const std::function<int()>& open, const std::string& name,
                                   const std::string& forced) {
    return Forced(ScanDescriptor(open, name), forced);
}

InputEncoding DetectEncoding(std::string_view bytes, const std::string& fallback) {
    return RunChain(ScanMemory(bytes), fallback);
}

InputEncoding ForcedFileEncoding(const std::string& path, const std::string& forced) {
    return Forced(ScanFile(path), forced);
}

InputEncoding ForcedEncoding(std::string_view bytes, const std::string& forced) {
    return Forced(ScanMemory(bytes), forced);
}

std::string KeptOutputEncoding(const InputEncoding& input) {
    return Upper(input.name).rfind("UTF-16", 0) == 0 ? "UTF-8" : input.name;
}

std::string OutputEncodingFor(const InputEncoding& input, const EncodingOptions& encodings) {
    if (!encodings.output.empty()) return encodings.output;
    // A forced input encoding is the output's too, unless it cannot write a
    // program (UTF-16 and UTF-32 are written as UTF-8, as with their mark).
    if (!IsAutoEncoding(encodings.input)) return KeepsAscii(encodings.input) ? encodings.input : "UTF-8";
    return KeptOutputEncoding(input);
}

}  // namespace mirelto

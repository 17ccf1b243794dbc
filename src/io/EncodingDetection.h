// Which encoding an input program is read in, when nobody says.
//
// The chain, first answer wins:
//   1. a byte-order mark (UTF-8, UTF-16 LE/BE);
//   2. UTF-16 LE/BE without a mark, when the first bytes show its zero
//      bytes (see Utf16WithoutMark) and the whole file decodes in it;
//   3. UTF-8, when every byte of the file is valid UTF-8 (plain ASCII too);
//   4. the charset detector's guess (uchardet), when iconv knows it and the
//      whole file decodes in it;
//   5. the fallback code page, when the whole file decodes in it;
//   6. ISO-8859-1, which decodes every byte and writes it back unchanged.
// A guess of one 8-bit code page yields to an 8-bit fallback that decodes the
// whole file too: the detector tells such code pages apart poorly on short
// upper-case comments, and the shop's own code page is the better bet.
// Every step streams the file: nothing holds the whole program.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace mirelto {

// The input encoding name that asks for the chain.
inline constexpr std::string_view kAutoEncoding = "auto";
inline constexpr std::string_view kLastResortEncoding = "ISO-8859-1";

// Whether the name asks for the chain ("auto", any case).
bool IsAutoEncoding(std::string_view name);

// How the encoding of an input was chosen.
enum class EncodingSource { ByteOrderMark, ValidUtf8, Detected, Fallback, LastResort, Chosen };

struct InputEncoding {
    std::string name;  // as iconv takes it: "CP932", "UTF-16LE" ...
    EncodingSource source = EncodingSource::Chosen;
};

// "byte-order mark", "detected", "fallback", "last resort", "chosen".
std::string SourceLabel(EncodingSource source);
// "CP932, detected".
std::string DescribeEncoding(const InputEncoding& encoding);

// The fallback code page for a locale name ("ja_JP.UTF-8" gives CP932;
// anything else CP1252), and for the locale of LC_CTYPE as set up.
std::string FallbackForLocale(std::string_view localeName);
std::string DefaultFallbackEncoding();

// The name the system uses for a charset name of the detector ("SHIFT_JIS"
// is read as CP932 and "ISO-8859-1" as CP1252, the Windows code pages they
// stand for in practice).
std::string PreferredEncodingName(std::string_view detectorName);

// How many first bytes of an input the UTF-16 step looks at.
inline constexpr size_t kUtf16Sample = 4096;

// "UTF-16LE" or "UTF-16BE" when the bytes (the start of a file without a
// byte-order mark) are UTF-16 text of mostly ASCII characters, as NC text
// is: the high byte of each such character is zero, so zero bytes fill the
// odd positions (LE) or the even ones (BE) and hardly occur in the others.
// Empty otherwise.
std::string Utf16WithoutMark(std::string_view sample);

// Runs the chain over a file (raises InputFileError when it cannot be read)
// or over bytes in memory.
InputEncoding DetectFileEncoding(const std::string& path, const std::string& fallback);
InputEncoding DetectEncoding(std::string_view bytes, const std::string& fallback);
// The same over an input that `open` gives as a descriptor from its first
// byte, as often as asked; `name` stands for it in messages.
InputEncoding DetectOpenedEncoding(const std::function<int()>& open, const std::string& name,
                                   const std::string& fallback);
InputEncoding ForcedOpenedEncoding(const std::function<int()>& open, const std::string& name,
                                   const std::string& forced);

// With a forced encoding only a byte-order mark can overrule it.
InputEncoding ForcedFileEncoding(const std::string& path, const std::string& forced);
InputEncoding ForcedEncoding(std::string_view bytes, const std::string& forced);

// The output's encoding when none is asked for: the input's, except that
// UTF-16 becomes UTF-8.
std::string KeptOutputEncoding(const InputEncoding& input);

struct EncodingOptions {
    // For input without a byte-order mark: kAutoEncoding runs the detection
    // chain, any other name is taken as it is.
    std::string input = "UTF-8";
    // Empty: the input's own (a named input encoding, or what the chain
    // chose, UTF-16 becoming UTF-8).
    std::string output = "UTF-8";
    std::string fallback = "CP1252";  // step 4 of the chain
};

// The encoding the output is written in.
std::string OutputEncodingFor(const InputEncoding& input, const EncodingOptions& encodings);

}  // namespace mirelto

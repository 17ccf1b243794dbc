// Text encodings of the files: the core works in UTF-8; files are decoded on
// reading and encoded on writing.
#pragma once

#include <iconv.h>

#include <memory>
#include <string>
#include <string_view>

namespace mirelto {

// Whether the name means UTF-8 ("UTF-8", "utf8" ...).
bool IsUtf8Name(std::string_view name);

// The encoding that a byte-order mark at the start of `head` names
// ("UTF-8", "UTF-16LE", "UTF-16BE"), and the mark's length; 0 when none.
size_t ByteOrderMark(std::string_view head, std::string& encoding);

// Raises UnknownEncodingError when iconv does not know the encoding.
void CheckEncoding(const std::string& name);

// Whether the encoding writes ASCII as ASCII, byte for byte, with no mark:
// only such an encoding can hold an NC program, whose codes and line breaks
// are ASCII.  UTF-16 and UTF-32 cannot.
bool KeepsAscii(const std::string& encoding);

// One iconv conversion, open for the life of the object.
class IconvHandle {
public:
    // Raises UnknownEncodingError, naming `from` (or `to`, when it is `from`
    // that iconv knows), when iconv cannot convert between the two.
    IconvHandle(const std::string& to, const std::string& from);
    ~IconvHandle() { iconv_close(cd_); }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    iconv_t Get() const { return cd_; }

private:
    iconv_t cd_;
};

// CP932 gives some characters two codes (NEC's row 13 and the IBM
// extensions, beside JIS X 0208 and beside each other): iconv reads both as
// one character and writes one of them back.  So that a program's text
// comes out with the bytes it came in with, a decoder that keeps codes reads
// each code iconv would not write back as a character of its own, in
// Unicode's plane-15 private use area, and the encoder writes that
// character back as its code.
bool HasDuplicateCodes(const std::string& encoding);

// Turns bytes of one encoding into UTF-8, piece by piece: a character cut at
// the end of one piece is completed by the next.
class Decoder {
public:
    // `keepCodes`: read a duplicate code as its own character (see
    // HasDuplicateCodes), for text that is written back; a reader that only
    // shows the text reads the character itself.
    explicit Decoder(const std::string& encoding, bool keepCodes = true);
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Appends the decoded text to `out`.  Gives false at the first byte
    // sequence that is not valid, with everything before it decoded.
    bool Feed(const char* data, size_t size, std::string& out);
    // Gives false when the input ended inside a character.
    bool Finish() const { return carry_.empty(); }

private:
    bool FeedUtf8(const char* data, size_t size, std::string& out);
    bool FeedIconv(const char* data, size_t size, std::string& out);
    bool FeedKeepingCodes(const char* data, size_t size, std::string& out);

    std::unique_ptr<IconvHandle> iconv_;  // none for UTF-8, which is only checked
    bool keepCodes_ = false;
    std::string carry_;  // the start of a character cut at the end of a piece
};

// Turns UTF-8 into the output encoding.
class Encoder {
public:
    explicit Encoder(const std::string& encoding);
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Appends the encoded text to `out`; false when a character cannot be
    // written in the encoding (nothing is appended then).
    bool Encode(std::string_view text, std::string& out);

private:
    bool EncodeIconv(std::string_view text, std::string& out);

    std::unique_ptr<IconvHandle> iconv_;  // none for UTF-8, which passes as it is
    bool keepCodes_ = false;
};

}  // namespace mirelto

#include "io/Encoding.h"

#include <sys/mman.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>

#include "io/DuplicateCodes.h"
#include "util/Errors.h"

namespace mirelto {

namespace {

constexpr const char* kUtf8 = "UTF-8";

// Length of the UTF-8 sequence that starts with this byte; 0 if it cannot
// start one.
size_t SequenceLength(unsigned char c) {
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 0;
}

// Whether s[0..len) is one valid UTF-8 character (no overlongs, no
// surrogates, nothing above U+10FFFF).
bool ValidSequence(const unsigned char* s, size_t len) {
    for (size_t i = 1; i < len; ++i)
        if ((s[i] & 0xC0) != 0x80) return false;
    if (len == 3) {
        if (s[0] == 0xE0 && s[1] < 0xA0) return false;
        if (s[0] == 0xED && s[1] > 0x9F) return false;
    }
    if (len == 4) {
        if (s[0] == 0xF0 && s[1] < 0x90) return false;
        if (s[0] == 0xF4 && s[1] > 0x8F) return false;
    }
    return true;
}

// Checks `size` bytes; gives how many form complete valid characters, and
// sets `cut` when the rest is the valid start of a cut character.
size_t ValidUtf8Prefix(const char* data, size_t size, bool& cut) {
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    size_t i = 0;
    cut = false;
    while (i < size) {
        // Plain ASCII, eight bytes at a time.
        while (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i == size) break;
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        size_t len = SequenceLength(s[i]);
        if (len == 0) return i;
        if (i + len > size) {
            // Cut at the end: valid so far?
            size_t have = size - i;
            bool ok = true;
            for (size_t k = 1; k < have; ++k) ok = ok && (s[i + k] & 0xC0) == 0x80;
            if (ok && have >= 2 && len >= 3) {
                if (s[i] == 0xE0 && s[i + 1] < 0xA0) ok = false;
                if (s[i] == 0xED && s[i + 1] > 0x9F) ok = false;
                if (s[i] == 0xF0 && s[i + 1] < 0x90) ok = false;
                if (s[i] == 0xF4 && s[i + 1] > 0x8F) ok = false;
            }
            cut = ok;
            return i;
        }
        if (!ValidSequence(s + i, len)) return i;
        i += len;
    }
    return i;
}

// Runs iconv over all of the input, growing `out` as needed; gives 0, or
// the error that stopped it (EILSEQ, EINVAL) with `in` at the place.
int ConvertAll(iconv_t cd, char*& in, size_t& inLeft, std::string& out) {
    while (inLeft > 0) {
        size_t done = out.size();
        out.resize(done + inLeft * 4 + 16);
        char* to = out.data() + done;
        size_t toLeft = out.size() - done;
        size_t result = iconv(cd, &in, &inLeft, &to, &toLeft);
        int error = errno;
        out.resize(static_cast<size_t>(to - out.data()));
        if (result == static_cast<size_t>(-1) && error != E2BIG) return error;
    }
    return 0;
}

// Whether a megabyte of new address space, about what loading iconv's
// largest tables maps, cannot be had.  Mapped, not allocated: memory freed
// earlier could serve an allocation and hide the shortage.
bool MemoryIsShort() {
    constexpr std::size_t kProbe = std::size_t{1} << 20;
    void* probe = ::mmap(nullptr, kProbe, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED) return true;
    ::munmap(probe, kProbe);
    return false;
}

}  // namespace

bool IsUtf8Name(std::string_view name) {
    std::string lower;
    for (char c : name)
        if (c != '-' && c != '_') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "utf8";
}

size_t ByteOrderMark(std::string_view head, std::string& encoding) {
    if (head.substr(0, 3) == "\xEF\xBB\xBF") {
        encoding = "UTF-8";
        return 3;
    }
    if (head.substr(0, 2) == "\xFF\xFE") {
        encoding = "UTF-16LE";
        return 2;
    }
    if (head.substr(0, 2) == "\xFE\xFF") {
        encoding = "UTF-16BE";
        return 2;
    }
    return 0;
}

void CheckEncoding(const std::string& name) {
    if (IsUtf8Name(name)) return;
    IconvHandle decoding(kUtf8, name);
    IconvHandle encoding(name, kUtf8);
}

bool KeepsAscii(const std::string& encoding) {
    static constexpr std::string_view kProbe = "%N10G01X-1.5(A)\r\n";
    Encoder encoder(encoding);
    std::string out;
    return encoder.Encode(kProbe, out) && out == kProbe;
}

IconvHandle::IconvHandle(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) return;
    // iconv loads its tables when a conversion is opened: short of memory,
    // a known encoding fails to open too, most often as one it does not
    // know.  An allocation of the tables' size that fails too tells it.
    if (errno == ENOMEM || MemoryIsShort()) throw std::bad_alloc();
    const std::string& unknown = IsUtf8Name(from) ? to : from;
    throw UnknownEncodingError(Msg::UnknownEncoding, {unknown});
}

// ---- Decoder ----

bool HasDuplicateCodes(const std::string& encoding) { return IsCp932Name(encoding); }

Decoder::Decoder(const std::string& encoding, bool keepCodes) {
    if (!IsUtf8Name(encoding)) iconv_ = std::make_unique<IconvHandle>(kUtf8, encoding);
    keepCodes_ = keepCodes && HasDuplicateCodes(encoding);
}

bool Decoder::Feed(const char* data, size_t size, std::string& out) {
    if (!carry_.empty()) {
        std::string joined = carry_;
        joined.append(data, size);
        carry_.clear();
        return Feed(joined.data(), joined.size(), out);
    }
    if (keepCodes_) return FeedKeepingCodes(data, size, out);
    return iconv_ ? FeedIconv(data, size, out) : FeedUtf8(data, size, out);
}

// The bytes between two duplicate codes go through iconv; each duplicate
// code becomes its own character.  A lead byte at the very end waits for
// its trail in the next piece (iconv carries it).
bool Decoder::FeedKeepingCodes(const char* data, size_t size, std::string& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    size_t start = 0;
    for (size_t i = 0; i < size;) {
        if (!IsCp932Lead(s[i]) || i + 1 == size) {
            ++i;
            continue;
        }
        const std::string_view kept = KeptCodeCharacter(s[i], s[i + 1]);
        if (!kept.empty()) {
            if (!FeedIconv(data + start, i - start, out)) return false;
            out.append(kept);
            start = i + 2;
        }
        i += 2;
    }
    return FeedIconv(data + start, size - start, out);
}

bool Decoder::FeedUtf8(const char* data, size_t size, std::string& out) {
    bool cut = false;
    size_t valid = ValidUtf8Prefix(data, size, cut);
    out.append(data, valid);
    if (valid == size) return true;
    if (!cut) return false;
    carry_.assign(data + valid, size - valid);
    return true;
}

bool Decoder::FeedIconv(const char* data, size_t size, std::string& out) {
    char* in = const_cast<char*>(data);
    size_t inLeft = size;
    int error = ConvertAll(iconv_->Get(), in, inLeft, out);
    if (error == 0) return true;
    if (error == EINVAL) {  // a character cut at the end of the piece
        carry_.assign(in, inLeft);
        return true;
    }
    return false;
}

// ---- Encoder ----

Encoder::Encoder(const std::string& encoding) {
    if (!IsUtf8Name(encoding)) iconv_ = std::make_unique<IconvHandle>(encoding, kUtf8);
    keepCodes_ = HasDuplicateCodes(encoding);
}

bool Encoder::Encode(std::string_view text, std::string& out) {
    if (!iconv_) {
        out.append(text);
        return true;
    }
    if (!keepCodes_ || text.find('\xF3') == std::string_view::npos) return EncodeIconv(text, out);
    // The characters that stand for duplicate codes are written as those codes.
    const size_t before = out.size();
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const std::optional<std::uint16_t> code = KeptCodeOf(text.substr(i));
        if (!code) continue;
        if (!EncodeIconv(text.substr(start, i - start), out)) {
            out.resize(before);
            return false;
        }
        out += static_cast<char>(*code >> 8);
        out += static_cast<char>(*code & 0xFF);
        i += kKeptCodeLength - 1;
        start = i + 1;
    }
    if (EncodeIconv(text.substr(start), out)) return true;
    out.resize(before);
    return false;
}

bool Encoder::EncodeIconv(std::string_view text, std::string& out) {
    const iconv_t cd = iconv_->Get();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    size_t start = out.size();
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    if (ConvertAll(cd, in, inLeft, out) != 0) {
        out.resize(start);
        return false;
    }
    // Shift sequences back to the initial state at the end of the text.
    size_t done = out.size();
    out.resize(done + 16);
    char* to = out.data() + done;
    size_t toLeft = 16;
    iconv(cd, nullptr, nullptr, &to, &toLeft);
    out.resize(static_cast<size_t>(to - out.data()));
    return true;
}

}  // namespace mirelto

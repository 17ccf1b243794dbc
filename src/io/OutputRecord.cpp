#include "io/OutputRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <system_error>

#include "util/FileIo.h"

namespace mirelto {

namespace {

namespace fs = std::filesystem;

std::atomic<bool> attributesUsable{true};

constexpr size_t kReadChunk = 1 << 16;
constexpr const char* kRecordVersion = "mirelto-written 1";

std::string Hex(const unsigned char* bytes, unsigned int length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xf];
    }
    return text;
}

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// The SHA-256 of bytes fed by `read` until it gives 0; empty when reading fails.
template <typename Read>
std::string Sha256Of(Read read) {
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return {};
    std::string chunk(kReadChunk, '\0');
    for (;;) {
        const ssize_t got = read(chunk.data(), chunk.size());
        if (got < 0) return {};
        if (got == 0) break;
        if (EVP_DigestUpdate(context.get(), chunk.data(), static_cast<size_t>(got)) != 1) return {};
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return {};
    return Hex(digest, length);
}

std::int64_t MtimeNs(const struct stat& info) {
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

// Size and time of the open file, and its SHA-256 read from the start; false
// when it cannot be read.
bool Describe(int fd, WrittenRecord& record) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    off_t at = 0;
    record.sha256 = Sha256Of([fd, &at](char* data, size_t size) {
        const ssize_t got = ReadSomeAt(fd, data, size, at);
        if (got > 0) at += got;
        return got;
    });
    record.size = static_cast<std::uintmax_t>(info.st_size);
    record.mtimeNs = MtimeNs(info);
    return !record.sha256.empty();
}

std::string RecordText(const WrittenRecord& record) {
    return std::string(kRecordVersion) + " " + std::to_string(record.size) + " " + std::to_string(record.mtimeNs) +
           " " + record.sha256 + "\n";
}

bool ParseRecord(const std::string& text, WrittenRecord& record) {
    std::istringstream in(text);
    std::string name, version;
    in >> name >> version >> record.size >> record.mtimeNs >> record.sha256;
    return !in.fail() && name + " " + version == kRecordVersion && record.sha256.size() == 64;
}

// The extended attribute of `path`: its text, "" when the file has none
// (or the file system has no attributes).
std::string AttachedText(const std::string& path) {
    if (!attributesUsable.load()) return {};
    char buffer[256];
    const ssize_t length = ::getxattr(path.c_str(), kRecordAttribute, buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

std::string AsideText(const std::string& path) {
    std::FILE* file = std::fopen(AsideRecordPath(path).c_str(), "re");
    if (file == nullptr) return {};
    char buffer[256];
    const size_t length = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    return std::string(buffer, length);
}

fs::path DataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && *data == '/') return fs::path(data) / "mirelto";
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : "/") / ".local/share/mirelto";
}

// The output's canonical absolute path: one name for the file however it is reached.
std::string CanonicalPath(const std::string& path) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? fs::absolute(path).lexically_normal().string() : canonical.string();
}

// Each writer its own temporary file, renamed over the record: concurrent
// runs leave one whole record, never a mix.
bool StoreAside(const std::string& path, const WrittenRecord& record) {
    const fs::path target = AsideRecordPath(path);
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    std::string temporary = target.string() + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const std::string text = RecordText(record);
    const bool written = WriteAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace

std::string AsideRecordPath(const std::string& path) {
    const std::string canonical = CanonicalPath(path);
    const char* data = canonical.data();
    size_t left = canonical.size();
    const std::string name = Sha256Of([&data, &left](char* into, size_t size) {
        const size_t taken = std::min(size, left);
        std::copy(data, data + taken, into);
        data += taken;
        left -= taken;
        return static_cast<ssize_t>(taken);
    });
    return (DataFolder() / (name + ".written")).string();
}

struct WrittenDigest::Context {
    DigestContext digest{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
};

WrittenDigest::WrittenDigest() : context_(std::make_unique<Context>()) { Restart(); }

WrittenDigest::~WrittenDigest() = default;

void WrittenDigest::Restart() {
    size_ = 0;
    failed_ = !context_->digest || EVP_DigestInit_ex(context_->digest.get(), EVP_sha256(), nullptr) != 1;
}

void WrittenDigest::Add(const char* data, size_t size) {
    size_ += size;
    if (!failed_ && EVP_DigestUpdate(context_->digest.get(), data, size) != 1) failed_ = true;
}

std::string WrittenDigest::Finish() {
    if (failed_) return {};
    failed_ = true;  // a digest is finished once
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_->digest.get(), digest, &length) != 1) return {};
    return Hex(digest, length);
}

PendingRecord::PendingRecord(int fd, std::string path, WrittenDigest* written) : path_(std::move(path)) {
    struct stat info {};
    if (written != nullptr && ::fstat(fd, &info) == 0 && static_cast<std::uintmax_t>(info.st_size) == written->Size()) {
        record_.size = written->Size();
        record_.mtimeNs = MtimeNs(info);
        record_.sha256 = written->Finish();
    }
    if (record_.sha256.empty() && !Describe(fd, record_)) return;
    const std::string text = RecordText(record_);
    needed_ = !attributesUsable.load() ||
              ::fsetxattr(fd, kRecordAttribute, text.data(), text.size(), 0) != 0;
}

void PendingRecord::Placed() const {
    if (needed_) StoreAside(path_, record_);
}

OutputState CheckOutput(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno == ENOENT ? OutputState::Missing : OutputState::Changed;
    // Without a record, or with another size, there is nothing to read.
    WrittenRecord then;
    std::string text = AttachedText(path);
    if (text.empty()) text = AsideText(path);
    if (!ParseRecord(text, then) || static_cast<std::uintmax_t>(info.st_size) != then.size)
        return OutputState::Changed;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return OutputState::Changed;
    WrittenRecord now;
    const bool read = Describe(fd, now);
    ::close(fd);
    return read && now.size == then.size && now.sha256 == then.sha256 ? OutputState::AsWritten : OutputState::Changed;
}

void SetAttributesUsable(bool usable) { attributesUsable.store(usable); }

}  // namespace mirelto

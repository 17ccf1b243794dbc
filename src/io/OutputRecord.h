// What Mirelto wrote into each output, remembered so that an output edited
// since (by hand at the control, or by another tool) is never replaced
// without asking.
//
// The record is the output's size, modification time and SHA-256 when it was
// written.  It is kept in an extended attribute of the output where the file
// system has them; elsewhere (a FAT USB stick) in a small file of the user's
// data folder ($XDG_DATA_HOME/mirelto/, default ~/.local/share/mirelto/),
// one per output, named by a hash of the output's canonical absolute path.
// Size and SHA-256 decide; the time is kept for the reader only, since a copy
// (cp -p) carries it.  An output without any record counts as edited.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace mirelto {

struct WrittenRecord {
    std::uintmax_t size = 0;
    std::int64_t mtimeNs = 0;  // modification time, in nanoseconds since the epoch
    std::string sha256;        // lower-case hex
};

enum class OutputState {
    Missing,    // no file there: nothing to lose
    AsWritten,  // what Mirelto wrote there
    Changed,    // edited since, or with no record at all (written before records, or by another tool)
};

// The name of the extended attribute that holds the record.
inline constexpr const char* kRecordAttribute = "user.mirelto.written";

// The record of a finished temporary file `fd`, about to be moved to `path`:
// made and attached as an extended attribute when constructed (before the
// move, so that the output never stands without it), kept aside in the data
// folder by Placed() where the file system has no attributes.  Never raises:
// an output left without a record is only asked about the next time.
// The SHA-256 of the bytes written to a file, taken as they are written,
// so that a finished file need not be read again for its record.
class WrittenDigest {
public:
    WrittenDigest();
    ~WrittenDigest();
    WrittenDigest(const WrittenDigest&) = delete;
    WrittenDigest& operator=(const WrittenDigest&) = delete;

    // The next bytes of the file.
    void Add(const char* data, size_t size);
    // The file was emptied: its bytes start again.
    void Restart();
    // The bytes added since the start, and their SHA-256 in lower-case hex
    // (empty when it could not be taken).  Ends the digest.
    std::uintmax_t Size() const { return size_; }
    std::string Finish();

private:
    struct Context;
    std::unique_ptr<Context> context_;
    std::uintmax_t size_ = 0;
    bool failed_ = false;
};

class PendingRecord {
public:
    // `written`: the digest of every byte written to `fd` since it was
    // created or emptied, when it was taken; a file of another size than
    // the digest saw is read again from the start.
    PendingRecord(int fd, std::string path, WrittenDigest* written = nullptr);
    // The file is in place.
    void Placed() const;

private:
    std::string path_;
    WrittenRecord record_;
    bool needed_ = false;  // kept aside once placed
};

// Whether the file at `path` still holds what Mirelto wrote there.
OutputState CheckOutput(const std::string& path);

// The file of the data folder that keeps the record of `path`.
std::string AsideRecordPath(const std::string& path);

// For tests, and file systems that misreport: behave as if no file system had
// extended attributes.
void SetAttributesUsable(bool usable);

}  // namespace mirelto

/*
 * Writes the entries of a run into one report, as plain text or as a JSON document that grows
 * entry by entry. When a report is wanted, an entry takes mutex_, then goes through Start, Write
 * and Flush, so entries from several threads come out whole. The first failure stays in error_ and
 * silences later writes. Finish closes the document, syncs a report file and turns that failure
 * into a message; it has to follow the last entry, which would otherwise land behind the closing
 * bracket.
 */
#include "cli/ReportWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/JsonText.h"
#include "util/Messages.h"

namespace mirelto::cli {

namespace {

std::string TextHeader(const std::string& input, const std::string& output) {
    return std::string(kReviewHeading) + input + " -> " + output + "\n";
}

nlohmann::ordered_json JsonEntry(const std::string& input, const std::string& output, const char* status,
                                 const std::string& message) {
    nlohmann::ordered_json entry;
    SetFileName(entry, "input", input);
    SetFileName(entry, "output", output);
    entry["status"] = status;
    entry["message"] = message;
    return entry;
}

}  // namespace

// Compares device and inode of the name and of the open stream, so `file` must still be open.
// lstat does not follow a link, which therefore fails the regular-file test.
void RemoveIncomplete(const std::string& path, std::FILE* file) {
    struct stat named {}, written {};
    if (path.empty() || ::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
    if (::fstat(::fileno(file), &written) != 0 || written.st_dev != named.st_dev || written.st_ino != named.st_ino)
        return;
    ::unlink(path.c_str());
}

ReportWriter::ReportWriter(const CliOptions& options)
    : enabled_(!options.report.empty()),
      json_(options.reportJson),
      file_(options.reportFile != nullptr ? options.reportFile : stderr),
      path_(options.reportFile != nullptr ? options.report : std::string()) {}

ReportWriter::~ReportWriter() {
    if (file_ != stderr && file_ != nullptr) std::fclose(file_);
}

// Expects mutex_ to be held, as do Write and Flush.
void ReportWriter::Start() {
    if (started_) return;
    started_ = true;
    // The file keeps what it held until the run has a first entry for it.
    struct stat info {};
    if (file_ != stderr && ::fstat(::fileno(file_), &info) == 0 && S_ISREG(info.st_mode)) {
        // Truncating does not move the file position, hence the rewind; a failed truncation is
        // recorded so that no entry is written over the old text.
        std::rewind(file_);
        if (::ftruncate(::fileno(file_), 0) != 0 && error_ == 0) error_ = errno;
    }
    if (json_) Write("{\"files\":[");
}

void ReportWriter::Write(std::string_view text) {
    if (error_ != 0) return;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) error_ = errno;
}

// Each file's entry reaches the file as the file is done.
void ReportWriter::Flush() {
    if (error_ == 0 && std::fflush(file_) != 0) error_ = errno;
}

void ReportWriter::AddConverted(const Review& review) {
    if (!enabled_) return;
    std::lock_guard lock(mutex_);
    Start();
    // The comma goes before an entry because nobody knows yet whether another will follow.
    if (json_ && !firstEntry_) Write(",");
    // The review hands its pieces straight to the stream, so the lock is held until its last
    // piece.
    const Review::Piece write = [this](std::string_view piece) { Write(piece); };
    if (json_) review.WriteJson(write);
    else review.WriteText(write);
    firstEntry_ = false;
    Flush();
}

void ReportWriter::AddFailed(const std::string& input, const std::string& output, const std::string& message,
                             const std::string& file, long line) {
    if (!enabled_) return;
    std::string text;
    if (json_) {
        nlohmann::ordered_json entry = JsonEntry(input, output, "failed", message);
        SetFileName(entry, "file", file);
        entry["line"] = line;
        text = JsonText(entry);
    } else {
        text = TextHeader(input, output) + "Not converted: " + message + "\n";
    }
    // The text is built before the lock is taken, so other threads wait only for the writing.
    std::lock_guard lock(mutex_);
    Start();
    Write(json_ && !firstEntry_ ? "," + text : text);
    firstEntry_ = false;
    Flush();
}

void ReportWriter::AddNotConverted(const std::string& input, const std::string& output, const std::string& why) {
    AddUnconverted(input, output, "not converted", why);
}

void ReportWriter::AddSkipped(const std::string& input, const std::string& output, const std::string& why) {
    AddUnconverted(input, output, "skipped", why);
}

// In text both statuses read "Not converted:" and the reason tells them apart; JSON has the status
// field.
void ReportWriter::AddUnconverted(const std::string& input, const std::string& output, const char* status,
                                  const std::string& why) {
    if (!enabled_) return;
    const std::string text = json_ ? JsonText(JsonEntry(input, output, status, why))
                                   : TextHeader(input, output) + "Not converted: " + why + "\n";
    std::lock_guard lock(mutex_);
    Start();
    Write(json_ && !firstEntry_ ? "," + text : text);
    firstEntry_ = false;
    Flush();
}

bool ReportWriter::Finish(const std::string& stoppedBy) {
    if (!enabled_ || finished_) return error_ == 0;
    std::lock_guard lock(mutex_);
    finished_ = true;
    // A run without entries still gets its opening here, giving {"files":[],"stopped":false} in
    // JSON.
    Start();
    if (json_) {
        nlohmann::ordered_json end{{"stopped", !stoppedBy.empty()}};
        if (!stoppedBy.empty()) end["stopped_by"] = stoppedBy;
        const std::string tail = JsonText(end);  // {"stopped":...}: its members close the document
        Write("]," + tail.substr(1) + "\n");
    } else if (!stoppedBy.empty()) {
        Write("The run was stopped by " + stoppedBy + ": the files above that were converted are reviewed.\n");
    }
    Flush();
    // A sync can reveal write errors that fflush did not see. EINVAL and EROFS come from
    // descriptors that cannot be synced, such as a pipe, and do not count as failures.
    if (file_ != stderr && error_ == 0 && ::fsync(::fileno(file_)) != 0 && errno != EINVAL && errno != EROFS)
        error_ = errno;
    if (error_ != 0) {
        // Later calls may have changed errno, so the first failure is put back before SystemReason
        // words it.
        errno = error_;
        Report(MessageText(Msg::CannotWriteOwnFile,
                           {path_.empty() ? std::string("standard error") : path_, "report", SystemReason()}));
        if (file_ != stderr) RemoveIncomplete(path_, file_);
        return false;
    }
    return true;
}

}  // namespace mirelto::cli

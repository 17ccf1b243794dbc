#include "io/OutputReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "util/Errors.h"
#include "util/FileIdentity.h"
#include "util/Paths.h"

namespace mirelto {

namespace {

namespace fs = std::filesystem;

struct ControlWord {
    std::string_view word;
    BackupControl control;
};

// The words cp takes, in its order.
constexpr std::array<ControlWord, 8> kControlWords{{
    {"none", BackupControl::None},
    {"off", BackupControl::None},
    {"simple", BackupControl::Simple},
    {"never", BackupControl::Simple},
    {"existing", BackupControl::Existing},
    {"nil", BackupControl::Existing},
    {"numbered", BackupControl::Numbered},
    {"t", BackupControl::Numbered},
}};

// Raises the failure with the system's reason for it.
[[noreturn]] void Fail(Msg what, const std::string& path) {
    throw OutputFileError(what, {SystemReason()}, {path});
}

[[noreturn]] void FailBackup(const std::string& path, const std::string& backup) {
    throw BackupError(Msg::CannotMakeBackup, {backup, SystemReason()}, {path});
}

// The highest N of the "NAME.~N~" beside `path`; 0 when there is none.
long HighestBackupNumber(const std::string& path) {
    PathParts parts;
    SplitPath(path, parts);
    const std::string prefix = parts.name + parts.extension + ".~";
    long highest = 0;
    DIR* dir = ::opendir(parts.folder.empty() ? "." : parts.folder.c_str());
    if (dir == nullptr) return 0;
    while (dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= prefix.size() + 1 || name.substr(0, prefix.size()) != prefix || name.back() != '~')
            continue;
        const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - 1);
        if (digits.empty() || digits.front() == '0' || digits.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        highest = std::max(highest, std::strtol(std::string(digits).c_str(), nullptr, 10));
    }
    ::closedir(dir);
    return highest;
}

std::string UniqueBeside(const std::string& path) {
    static thread_local std::mt19937 random{std::random_device{}()};
    return path + ".mirelto-link-" + std::to_string(random() % 1000000);
}

// A copy of `from` under a new name beside `to`, then renamed to `to`: for
// file systems without hard links.
bool CopyInto(const std::string& from, const std::string& to) {
    const std::string copy = UniqueBeside(to);
    std::error_code error;
    if (!fs::copy_file(from, copy, error)) return false;
    if (::rename(copy.c_str(), to.c_str()) == 0) return true;
    ::unlink(copy.c_str());
    return false;
}

bool NoHardLinks(int error) { return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK; }

// Gives the old `path` the name `backup` too, replacing an earlier backup
// of that name.
void MakeBackup(const std::string& path, const std::string& backup) {
    const std::string link = UniqueBeside(backup);
    if (::link(path.c_str(), link.c_str()) == 0) {
        if (::rename(link.c_str(), backup.c_str()) == 0) return;
        const int error = errno;
        ::unlink(link.c_str());
        errno = error;
        FailBackup(path, backup);
    }
    if (errno == ENOENT) return;  // nothing to keep any more
    if (!NoHardLinks(errno) || !CopyInto(path, backup)) FailBackup(path, backup);
}

// Moves `temporary` to `path` unless something is there; false if it is.
bool PlaceWithoutReplacing(const std::string& temporary, const std::string& path) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) Fail(Msg::CannotMoveIntoPlace, path);
    // A file system that cannot say: a link fails on an existing name too.
    if (::link(temporary.c_str(), path.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    if (PathTaken(path)) return false;
    if (::rename(temporary.c_str(), path.c_str()) != 0) Fail(Msg::CannotMoveIntoPlace, path);
    return true;
}

}  // namespace

std::optional<BackupControl> ParseBackupControl(std::string_view word) {
    std::optional<BackupControl> found;
    for (const ControlWord& entry : kControlWords) {
        if (entry.word == word) return entry.control;
        if (!word.empty() && entry.word.substr(0, word.size()) == word) {
            if (found && *found != entry.control) return std::nullopt;  // ambiguous
            found = entry.control;
        }
    }
    return found;
}

std::optional<BackupControl> DefaultBackupControl() {
    const char* word = std::getenv("VERSION_CONTROL");
    if (word == nullptr || *word == '\0') return BackupControl::Existing;
    return ParseBackupControl(word);
}

std::string DefaultBackupSuffix() {
    const char* suffix = std::getenv("SIMPLE_BACKUP_SUFFIX");
    // As cp: a suffix that would name another folder is not taken.
    if (suffix == nullptr || *suffix == '\0' || std::strchr(suffix, '/') != nullptr) return "~";
    return suffix;
}

std::string BackupName(const std::string& path, BackupControl control, const std::string& suffix) {
    switch (control) {
        case BackupControl::None: return {};
        case BackupControl::Simple: return path + suffix;
        case BackupControl::Numbered: return path + ".~" + std::to_string(HighestBackupNumber(path) + 1) + "~";
        case BackupControl::Existing: {
            const long highest = HighestBackupNumber(path);
            return highest > 0 ? path + ".~" + std::to_string(highest + 1) + "~" : path + suffix;
        }
    }
    return {};
}

bool PlaceOutput(const std::string& temporary, const std::string& path, const ReplaceOptions& options,
                 const std::string& input) {
    if (options.noClobber) return PlaceWithoutReplacing(temporary, path);
    if (options.backup != BackupControl::None && PathTaken(path)) {
        const std::string backup = BackupName(path, options.backup, options.suffix);
        const bool isInput = (!input.empty() && SameFile(input, backup)) ||
                             (options.programs && options.programs->IsProgram(backup));
        if (isInput) throw BackupError(Msg::BackupReplacesProgram, {backup}, {path});
        MakeBackup(path, backup);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) Fail(Msg::CannotReplaceOutput, path);
    return true;
}

bool PathTaken(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0;
}

std::string NextFreeName(const std::string& path) {
    if (!PathTaken(path)) return path;
    PathParts parts;
    SplitPath(path, parts);
    for (long n = 2;; ++n) {
        const std::string candidate = parts.folder + parts.name + " (" + std::to_string(n) + ")" + parts.extension;
        if (!PathTaken(candidate)) return candidate;
    }
}

}  // namespace mirelto

// How a finished output takes the place of an existing file: replaced (the
// default), kept (no-clobber), or replaced after a backup of it is made, with
// the backup names of GNU cp and mv ("B.MIN~", "B.MIN.~1~").
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace mirelto {

enum class BackupControl {
    None,      // no backup: the output is replaced
    Numbered,  // B.MIN.~1~, B.MIN.~2~ ...
    Existing,  // numbered when numbered backups exist, else simple
    Simple,    // B.MIN and the suffix (B.MIN~)
};

// The programs a run reads, however their paths are spelt: a backup never
// replaces one.
class RunPrograms {
public:
    virtual ~RunPrograms() = default;
    virtual bool IsProgram(const std::string& path) const = 0;
};

struct ReplaceOptions {
    bool noClobber = false;  // an existing output is never replaced
    bool force = false;      // an existing output that is read-only is replaced too
    BackupControl backup = BackupControl::None;
    std::string suffix = "~";  // of simple backups
    // The programs the run reads, when it reads more than the one converted.
    std::shared_ptr<const RunPrograms> programs;
};

// A CONTROL word as cp takes it: none/off, numbered/t, existing/nil,
// simple/never, or an unambiguous beginning of one.  Empty when it names none.
std::optional<BackupControl> ParseBackupControl(std::string_view word);
// $VERSION_CONTROL, else existing.  Empty when $VERSION_CONTROL names none.
std::optional<BackupControl> DefaultBackupControl();
// $SIMPLE_BACKUP_SUFFIX, else "~".
std::string DefaultBackupSuffix();

// The name an existing `path` is kept under before it is replaced ("" for
// BackupControl::None).
std::string BackupName(const std::string& path, BackupControl control, const std::string& suffix);

// Moves the finished `temporary` to `path` as `options` say.  A backup is a
// hard link to the old file made just before the rename (a copy where the
// file system has no hard links), so the old program is never without a name.
// Gives false when an existing `path` was kept (no-clobber).  Raises
// OutputFileError, located at `path`, when the move fails, and BackupError
// when the backup cannot be made or would replace `input` or another program
// of the run.
bool PlaceOutput(const std::string& temporary, const std::string& path, const ReplaceOptions& options,
                 const std::string& input);

// Whether a file (or a link, even a broken one) is at `path`.
bool PathTaken(const std::string& path);
// Whether `path` is an existing regular file that nobody may write (0444):
// as cp does, a run replaces it only when forced.
bool IsReadOnlyFile(const std::string& path);

// "B.MIN" when free, else "B (2).MIN", "B (3).MIN" ...: the first free name,
// for keeping an edited output beside the new one.
std::string NextFreeName(const std::string& path);

}  // namespace mirelto

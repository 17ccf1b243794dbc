// The files one run reads and writes, known by what they are: an output or a
// report of the run must never be written over a program the run reads, or
// over another output of it, however its path is spelt (another folder to
// start from, a symbolic link, "..").  Programs are known by their inodes
// too (a hard link is the same program); outputs, replaced as runs go, by
// where their links lead.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "io/OutputReplace.h"
#include "util/FileIdentity.h"

namespace mirelto {

// A file of the run: a program it reads, an output it writes, or the backup
// an output's old file will take.
struct RunFile {
    std::string name;  // as the run names it; for a backup, the output's
    bool isInput;
    std::string input;  // the input an output is made from; for an input, itself
    bool isBackup = false;
};

class RunFiles : public RunPrograms {
public:
    // The files in the order the run takes them: an input and its output.
    void Add(const std::string& input, const std::string& output);
    // A program the run reads, whose output is not known here.
    void AddProgram(const std::string& input);
    // The name `backup` the existing `output` of `input` will be kept under.
    void AddBackup(const std::string& backup, const std::string& output, const std::string& input);

    // The file of the run that writing `path` would replace (an input, or the
    // output of an input before `input` in the run's order), named as the run
    // names it; none when writing there replaces nothing of the run.  The
    // output of `input` itself is its own, and no clash.
    std::optional<RunFile> OutputClash(const std::string& path, const std::string& input) const;
    // The input, output or backup of the run that `path` names, if any; an
    // existing output is known by its inode too (asked before the run writes
    // anything: a hard link to it is it).
    std::optional<RunFile> Holder(const std::string& path) const;
    // Whether `path` is one of the programs.
    bool IsProgram(const std::string& path) const override;

private:
    struct Entry {
        RunFile file;
        size_t order;
    };
    // Looks `identity` up, entries the filter refuses aside.
    template <typename Keep>
    const Entry* Find(const FileIdentity& identity, Keep keep) const;
    void AddFile(const std::string& name, bool isInput, const std::string& input, size_t order,
                 const std::string& path = {});

    std::vector<Entry> entries_;
    std::map<std::pair<dev_t, ino_t>, std::vector<size_t>> byInode_;
    std::map<std::pair<dev_t, ino_t>, size_t> outputsByInode_;  // as they were when added
    std::unordered_map<std::string, std::vector<size_t>> byPath_;
    std::unordered_map<std::string, size_t> orderOfInput_;
};

// The message for a file not converted because its output is `clash`:
// "IN: its output OUT is ...; not converted".
std::string DescribeClash(const std::string& input, const std::string& output, const RunFile& clash);

}  // namespace mirelto

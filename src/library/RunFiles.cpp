#include "library/RunFiles.h"

#include "io/ProgramInput.h"
#include "util/Messages.h"

namespace mirelto {

void RunFiles::Add(const std::string& input, const std::string& output) {
    const size_t order = orderOfInput_.size();
    orderOfInput_.emplace(input, order);
    AddFile(input, true, input, order);
    AddFile(output, false, input, order);
}

void RunFiles::AddProgram(const std::string& input) {
    const size_t order = orderOfInput_.size();
    orderOfInput_.emplace(input, order);
    AddFile(input, true, input, order);
}

void RunFiles::AddBackup(const std::string& backup, const std::string& output, const std::string& input) {
    auto own = orderOfInput_.find(input);
    AddFile(output, false, input, own == orderOfInput_.end() ? orderOfInput_.size() : own->second, backup);
    entries_.back().file.isBackup = true;
}

void RunFiles::AddFile(const std::string& name, bool isInput, const std::string& input, size_t order,
                       const std::string& path) {
    const std::string& where = path.empty() ? name : path;
    if (where == kStandardStream) return;  // standard input or output: no file
    const FileIdentity identity = IdentityOf(where);
    entries_.push_back({RunFile{name, isInput, input}, order});
    const size_t at = entries_.size() - 1;
    // Outputs are replaced as the run goes, by this run or by another at the
    // same time, and a freed inode is soon another file's: only the programs,
    // which nobody writes, are known by their inodes as the run goes.
    if (identity.exists && isInput) byInode_[{identity.device, identity.inode}].push_back(at);
    if (identity.exists && !isInput) outputsByInode_.emplace(std::make_pair(identity.device, identity.inode), at);
    byPath_[identity.resolved].push_back(at);
}

template <typename Keep>
const RunFiles::Entry* RunFiles::Find(const FileIdentity& identity, Keep keep) const {
    auto first = [&](const std::vector<size_t>& found) -> const Entry* {
        for (size_t i : found)
            if (keep(entries_[i])) return &entries_[i];
        return nullptr;
    };
    if (identity.exists) {
        auto at = byInode_.find({identity.device, identity.inode});
        if (at != byInode_.end())
            if (const Entry* entry = first(at->second)) return entry;
    }
    // An entry that did not exist when it was added, or a path not made yet.
    auto at = byPath_.find(identity.resolved);
    return at == byPath_.end() ? nullptr : first(at->second);
}

std::optional<RunFile> RunFiles::OutputClash(const std::string& path, const std::string& input) const {
    auto own = orderOfInput_.find(input);
    const size_t order = own == orderOfInput_.end() ? entries_.size() : own->second;
    // Its own input is the same-file check of the conversion itself.
    const Entry* entry = Find(IdentityOf(path), [&](const Entry& e) {
        if (e.file.isBackup) return false;
        return e.file.isInput ? e.order != order : e.order < order;
    });
    if (entry == nullptr) return std::nullopt;
    return entry->file;
}

bool RunFiles::IsProgram(const std::string& path) const {
    return Find(IdentityOf(path), [](const Entry& e) { return e.file.isInput; }) != nullptr;
}

std::optional<RunFile> RunFiles::Holder(const std::string& path) const {
    const FileIdentity identity = IdentityOf(path);
    const Entry* entry = Find(identity, [](const Entry&) { return true; });
    if (entry == nullptr && identity.exists) {
        auto at = outputsByInode_.find({identity.device, identity.inode});
        if (at != outputsByInode_.end()) entry = &entries_[at->second];
    }
    if (entry == nullptr) return std::nullopt;
    return entry->file;
}

std::string DescribeClash(const std::string& input, const std::string& output, const RunFile& clash) {
    if (clash.isInput) return MessageText(Msg::OutputIsProgram, {input, output, clash.name});
    return MessageText(Msg::OutputIsOutput, {input, output, clash.input});
}

}  // namespace mirelto

// The review report: what the rules did to a program, and the lines a
// machinist must check before running the converted program.  The report
// only watches the conversion; it never changes a byte of its output.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "convert/EncodingDetection.h"
#include "convert/Rules.h"
#include "interp/BlockInterpreter.h"

namespace mirelto {

struct ReviewEntry {
    long line;
    std::string text;   // the input line
    std::string check;  // the id of the check that fired
    std::string why;
};

class Review : public RuleObserver {
public:
    Review(std::string inputPath, std::string outputPath);
    ~Review() override;

    // Called by the pass for every line it interprets, after the rules: the
    // line as written and as the interpreter took it (without its first
    // G28), the rule state before the rules, and what the rules gave (added
    // lines, then the block's own line).
    void TakeBlock(long lineNumber, const std::string& asWritten, const std::string& line, const BlockInterpreter& nc,
                   const RuleState& before, const std::vector<std::string>& result);
    void Applied(RuleAction action) override { ++counts_[action]; }
    // The encoding the program was read in, and how it was chosen.
    void SetEncoding(const InputEncoding& encoding) { encoding_ = encoding; }

    const std::vector<ReviewEntry>& Entries() const { return entries_; }
    long Count(RuleAction action) const;

    std::string Text() const;
    std::string Json() const;

private:
    bool FullHistoryDiffers(const std::string& line, const RuleState& before, const std::vector<std::string>& result);

    std::string inputPath_, outputPath_;
    InputEncoding encoding_;
    std::map<RuleAction, long> counts_;
    std::vector<ReviewEntry> entries_;
    // An interpreter that takes every line and is never re-seeded; it
    // forgets old blocks, but not their modal state.
    std::unique_ptr<BlockInterpreter> full_;
    bool fullBroken_ = false;
};

}  // namespace mirelto

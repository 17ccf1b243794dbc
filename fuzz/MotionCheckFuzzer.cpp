// libFuzzer harness: arbitrary lines through the conversion pass with the
// motion check watching, as a review does.
//
// Beyond "no crash", it checks that every block the pass handled got one
// verdict, that the findings are exactly the blocks that are not the same,
// and that each finding says why; and that a check keeping its findings as
// lines only, as the review window keeps them, finds each of them again,
// to the byte, from the lines the pass wrote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/ConversionPass.h"
#include "io/LineSink.h"
#include "review/MotionCheck.h"
#include "util/Errors.h"

namespace {

// The lines written, each input line's end among them (as a review's
// alignment keeps it); tells the checks when the first "%" drops the output.
class WrittenLines : public mirelto::LineSink {
public:
    explicit WrittenLines(std::vector<mirelto::MotionCheck*> checks) : checks_(std::move(checks)) {}
    void AddLine(std::string_view line) override { written.emplace_back(line); }
    void Clear() override {
        written.clear();
        ends.assign(ends.size(), 0);
        for (mirelto::MotionCheck* check : checks_) check->OutputCleared();
    }
    void LineEnd() { ends.push_back(static_cast<long>(written.size())); }

    std::vector<std::string> written;
    std::vector<long> ends;

private:
    std::vector<mirelto::MotionCheck*> checks_;
};

// Both checks watch the pass.
class BothChecks : public mirelto::PassWatcher {
public:
    BothChecks(mirelto::MotionCheck& a, mirelto::MotionCheck& b) : a_(a), b_(b) {}
    void Block(const mirelto::WatchedBlock& block) override {
        a_.Block(block);
        b_.Block(block);
    }
    void Applied(mirelto::RuleAction /*action*/) override {}

private:
    mirelto::MotionCheck &a_, &b_;
};

// The blocks given back from the input and the lines written.
class WrittenBlocks : public mirelto::ProgramBlocks {
public:
    WrittenBlocks(const std::vector<std::string>& input, const WrittenLines& written)
        : input_(input), written_(written) {}
    bool Block(long line, std::string& input, std::vector<std::string>& output) override {
        if (line < 1 || line > static_cast<long>(written_.ends.size())) return false;
        const long begin = line == 1 ? 0 : written_.ends[static_cast<size_t>(line) - 2];
        const long end = written_.ends[static_cast<size_t>(line) - 1];
        input = input_[static_cast<size_t>(line) - 1];
        output.assign(written_.written.begin() + begin, written_.written.begin() + end);
        return true;
    }

private:
    const std::vector<std::string>& input_;
    const WrittenLines& written_;
};

struct Told {
    long line;
    mirelto::MotionVerdict verdict;
    std::string text, why;
    bool operator==(const Told&) const = default;
};

std::vector<std::string> Lines(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> lines = Lines(std::string_view(reinterpret_cast<const char*>(data), size));
    mirelto::BlockInterpreter nc;
    mirelto::MotionCheck check(true), linesOnly(true);
    linesOnly.KeepLinesOnly();
    WrittenLines sink({&check, &linesOnly});
    BothChecks both(check, linesOnly);
    mirelto::ConversionPass pass(nc, sink, static_cast<long>(lines.size()));
    pass.SetWatcher(&both);
    long number = 0;
    try {
        for (std::string line : lines) {
            pass.Take(line, ++number);
            sink.LineEnd();
        }
    } catch (const mirelto::ConversionError&) {
        // A failing block ends the program, as in a conversion.
    }
    long notSame = 0;
    for (int v = 0; v < mirelto::kMotionVerdicts; ++v)
        if (static_cast<mirelto::MotionVerdict>(v) != mirelto::MotionVerdict::Same)
            notSame += check.Count(static_cast<mirelto::MotionVerdict>(v));
    const std::vector<mirelto::MotionFinding> findings = check.Findings();
    if (static_cast<long>(findings.size()) != notSame) std::abort();
    for (const mirelto::MotionFinding& f : findings)
        if (f.Why().empty() || f.verdict == mirelto::MotionVerdict::Same) std::abort();

    // Found again, in the report's order, and one by one at a few places.
    std::vector<Told> kept, again;
    check.ForEachFinding([&](const mirelto::MotionFinding& f) { kept.push_back({f.line, f.verdict, std::string(f.Text()), f.Why()}); });
    const auto tell = [](std::vector<Told>& into) {
        return [&into](const mirelto::MotionFinding& f) { into.push_back({f.line, f.verdict, std::string(f.Text()), f.Why()}); };
    };
    const long failed = linesOnly.ForEachFindingAgain([&] { return std::make_unique<WrittenBlocks>(lines, sink); }, tell(again));
    if (failed != 0 || again != kept || linesOnly.FoundLines().size() != findings.size()) std::abort();
    const std::span<const mirelto::MotionFinding> inOrder = check.FindingsInLineOrder();
    WrittenBlocks blocks(lines, sink);
    for (size_t i : {size_t{0}, inOrder.size() / 2, inOrder.size() - 1}) {
        if (i >= inOrder.size()) continue;
        std::vector<Told> one;
        const long line = inOrder[i].line;
        if (linesOnly.FindAgain(line, line, blocks, tell(one)) != 0 || one.size() != 1 ||
            one[0] != Told{line, inOrder[i].verdict, std::string(inOrder[i].Text()), inOrder[i].Why()})
            std::abort();
    }
    return 0;
}

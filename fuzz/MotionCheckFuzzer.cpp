// libFuzzer harness: arbitrary lines through the conversion pass with the
// motion check watching, as a review does.
//
// Beyond "no crash", it checks that the findings are exactly the blocks that
// are not the same (those beyond a review's share, and those after a
// lathe's program shows itself, counted), that each
// finding keeps its input line as written, and that each says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "convert/ConversionPass.h"
#include "io/LineSink.h"
#include "compare/MotionCheck.h"
#include "util/Errors.h"

namespace {

// Forgets the lines; tells the check when the first "%" drops the output.
class DroppedLines : public mirelto::LineSink {
public:
    explicit DroppedLines(mirelto::MotionCheck& check) : check_(check) {}
    void AddLine(std::string_view) override {}
    void Clear() override { check_.OutputCleared(); }

private:
    mirelto::MotionCheck& check_;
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
    mirelto::MotionCheck check(true);
    DroppedLines sink(check);
    mirelto::ConversionPass pass(nc, sink, static_cast<long>(lines.size()));
    pass.SetWatcher(&check);
    long number = 0;
    try {
        for (std::string line : lines) pass.Take(line, ++number);
    } catch (const mirelto::ConversionError&) {
        // A failing block ends the program, as in a conversion.
    }
    long notSame = 0, notKept = 0;
    for (int v = 0; v < mirelto::kMotionVerdicts; ++v) {
        const auto verdict = static_cast<mirelto::MotionVerdict>(v);
        if (verdict == mirelto::MotionVerdict::Same) continue;
        notSame += check.Count(verdict);
        notKept += check.NotKept(verdict);
    }
    const std::vector<mirelto::MotionFinding> findings = check.Findings();
    // The blocks after a lathe's program shows itself are only counted.
    if (static_cast<long>(findings.size()) + notKept + check.AfterTurning() != notSame) std::abort();
    if (check.AfterTurning() > 0 && check.TurningFrom() == 0) std::abort();
    for (const mirelto::MotionFinding& f : findings) {
        if (f.Why().empty() || f.verdict == mirelto::MotionVerdict::Same) std::abort();
        if (f.line < 1 || f.line > number || f.text != lines[static_cast<size_t>(f.line) - 1]) std::abort();
    }
    return 0;
}

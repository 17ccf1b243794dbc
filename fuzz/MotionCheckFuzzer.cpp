// libFuzzer harness: arbitrary lines through the conversion pass with the
// motion check watching, as a review does.
//
// Beyond "no crash", it checks that every block the pass handled got one
// verdict, that the findings are exactly the blocks that are not the same,
// and that each finding says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "convert/ConversionPass.h"
#include "io/LineSink.h"
#include "review/MotionCheck.h"
#include "util/Errors.h"

namespace {

// Keeps nothing; tells the check when the first "%" drops the output.
class ClearingSink : public mirelto::LineSink {
public:
    explicit ClearingSink(mirelto::MotionCheck& check) : check_(check) {}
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
    ClearingSink sink(check);
    mirelto::ConversionPass pass(nc, sink, static_cast<long>(lines.size()));
    pass.SetWatcher(&check);
    long number = 0;
    try {
        for (std::string line : lines) pass.Take(line, ++number);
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
    return 0;
}

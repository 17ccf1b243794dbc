#include "run/ProgramBlocks.h"

#include <algorithm>

namespace mirelto {

long OutputEnd(const LineAlignment& ends, long line) {
    if (ends.empty() || line < 1) return 0;
    return ends[static_cast<size_t>(std::min<long>(line, static_cast<long>(ends.size())) - 1)];
}

long OutputBegin(const LineAlignment& ends, long line) { return line <= 1 ? 0 : OutputEnd(ends, line - 1); }

bool IndexedBlocks::Block(long line, std::string& input, std::vector<std::string>& output) {
    const long end = OutputEnd(ends_, line);
    if (line < 1 || line > input_.Count() || end > output_.Count()) return false;
    input = input_.Line(line - 1);
    output.clear();
    for (long at = OutputBegin(ends_, line); at < end; ++at) output.push_back(output_.Line(at));
    return true;
}

ReadBackBlocks::ReadBackBlocks(const Review& review, const std::string& inputEncoding,
                               const std::string& outputEncoding)
    : input_(review.InputPath(), inputEncoding), output_(review.OutputPath(), outputEncoding),
      ends_(review.OutputEnds()) {}

bool ReadBackBlocks::Block(long line, std::string& input, std::vector<std::string>& output) {
    if (line <= input_.LineNumber()) return false;
    do {
        if (!input_.Next(input)) return false;
    } while (input_.LineNumber() < line);
    // The output lines before the block's were given to blocks before it,
    // or belong to lines not asked for.
    const long begin = OutputBegin(ends_, line), end = OutputEnd(ends_, line);
    if (output_.LineNumber() > begin) return false;
    while (output_.LineNumber() < begin)
        if (!output_.Next(skipped_)) return false;
    output.clear();
    while (output_.LineNumber() < end) {
        if (!output_.Next(skipped_)) return false;
        output.push_back(skipped_);
    }
    return true;
}

}  // namespace mirelto

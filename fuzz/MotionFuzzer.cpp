// libFuzzer harness: arbitrary bytes, split in lines, through the motion
// model of both dialects.
//
// Beyond "no crash" (Feed is noexcept: anything thrown ends the run), it
// checks that the moves of a line join up: the first starts where the tool
// was, each next one where the one before ended; and that a line's words
// read the same with a comment behind it, which takes the general reading
// where the plain line may take the one walk.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "motion/BlockText.h"
#include "motion/MotionModel.h"

namespace {

using mirelto::motion::Coord;
using mirelto::motion::Point;

bool Same(const Coord& a, const Coord& b) {
    return a.base == b.base && (a.mm == b.mm || (std::isnan(a.mm) && std::isnan(b.mm)));
}

bool Same(const Point& a, const Point& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i])) return false;
    return true;
}

// The words of a line, read alone and with a comment behind it.
void ReadBothWays(std::string_view line) {
    if (line.find_first_of("()") != std::string_view::npos) return;  // the comment would join another
    mirelto::motion::BlockText alone, commented;
    const std::string withComment = std::string(line) + "(C)";
    mirelto::motion::ReadBlockText(line, false, alone);
    mirelto::motion::ReadBlockText(withComment, false, commented);
    if (alone.words.size() != commented.words.size() || alone.last != commented.last) std::abort();
    for (size_t i = 0; i < alone.words.size(); ++i) {
        const auto& a = alone.words[i];
        const auto& b = commented.words[i];
        if (a.letter != b.letter || a.text != b.text || !(a.value == b.value || (std::isnan(a.value) && std::isnan(b.value))))
            std::abort();
    }
    if (!alone.words.empty() && alone.kind != commented.kind) std::abort();
}

void FeedLines(mirelto::Dialect dialect, std::string_view bytes) {
    mirelto::motion::MotionModel model(dialect);
    long number = 0;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (dialect == mirelto::Dialect::Fanuc) ReadBothWays(line);
        Point at = model.Position();
        for (const mirelto::motion::Move& move : model.Feed(line, ++number)) {
            if (!Same(move.from, at)) std::abort();
            at = move.to;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FeedLines(mirelto::Dialect::Fanuc, bytes);
    FeedLines(mirelto::Dialect::Osp, bytes);
    return 0;
}

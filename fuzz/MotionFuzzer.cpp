// libFuzzer harness: arbitrary bytes, split in lines, through the motion
// model of both dialects.
//
// Beyond "no crash" (Feed is noexcept: anything thrown ends the run), it
// checks that the moves of a line join up: the first starts where the tool
// was, each next one where the one before ended.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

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

void FeedLines(mirelto::Dialect dialect, std::string_view bytes) {
    mirelto::motion::MotionModel model(dialect);
    long number = 0;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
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

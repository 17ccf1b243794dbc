// Lines through a motion model, its moves and findings as text.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "motion/MotionModel.h"

namespace mirelto::motion {

struct MotionRun {
    std::vector<std::string> moves;     // Describe(move), in order
    std::vector<Finding> findings;

    // The moves joined by " | ".
    std::string Path() const {
        std::string out;
        for (const std::string& m : moves) out += (out.empty() ? "" : " | ") + m;
        return out;
    }
    bool Found(std::string_view words) const {
        for (const Finding& f : findings)
            if (f.text.find(words) != std::string::npos) return true;
        return false;
    }
};

// Feeds the lines numbered from 1; `from` picks the first line whose moves count.
inline MotionRun RunLines(Dialect dialect, const std::vector<std::string>& lines, size_t from = 0) {
    MotionModel model(dialect);
    MotionRun run;
    for (size_t i = 0; i < lines.size(); ++i) {
        for (const Move& move : model.Feed(lines[i], static_cast<long>(i + 1)))
            if (i >= from) run.moves.push_back(Describe(move));
        for (const Finding& f : model.LineFindings()) run.findings.push_back(f);
    }
    return run;
}

// A row of a table of paths: the program's lines; the moves counted are
// those of the lines from `from` on, written "kind X Y Z" with "@ centre"
// for arcs.
struct PathCase {
    const char* name;
    std::vector<std::string> lines;
    size_t from;
    const char* path;
};

inline void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

}  // namespace mirelto::motion

// Runs the conversion pass on lines held in memory.
#pragma once

#include <string>
#include <vector>

#include "convert/ConversionPass.h"
#include "io/LineSink.h"

namespace mirelto::testing {

class VectorSink : public LineSink {
public:
    void AddLine(std::string_view line) override { lines.emplace_back(line); }
    void Clear() override { lines.clear(); }
    std::vector<std::string> lines;
};

inline long LastContentLine(const std::vector<std::string>& input) {
    for (size_t i = input.size(); i-- > 0;)
        if (input[i].find_first_not_of(" \t") != std::string::npos) return static_cast<long>(i) + 1;
    return 0;
}

// Hands the pass a line of its own to change.
inline void Feed(ConversionPass& pass, std::string line, long lineNumber) { pass.Take(line, lineNumber); }

inline std::vector<std::string> ConvertLines(const std::vector<std::string>& input) {
    BlockInterpreter nc;
    VectorSink sink;
    ConversionPass pass(nc, sink, LastContentLine(input));
    long number = 0;
    for (const std::string& line : input) Feed(pass, line, ++number);
    return sink.lines;
}

}  // namespace mirelto::testing

// A deterministic generator of realistic FANUC milling programs, for the
// benchmarks: the same seed and length always give the same bytes.
#pragma once

#include <cstdint>
#include <string>

namespace mirelto::bench {

class ProgramGenerator {
public:
    explicit ProgramGenerator(std::uint64_t seed) : state_(seed * 2 + 1) {}

    // The next line of the program, without its line break.  The first
    // lines are the header ("%", the O number, the first tool), then
    // operations: contour moves, arcs, comments, tool changes, canned
    // cycles, dwells and reference returns.
    std::string NextLine();

    // Writes `lines` lines, each ended by "\n", and the closing "M30" and
    // "%" within that count.
    std::string Program(long lines);

private:
    std::uint64_t Next();
    long Below(long n) { return static_cast<long>(Next() % static_cast<std::uint64_t>(n)); }
    std::string Coordinate(char axis, long thousandths);
    void StartOperation();

    std::uint64_t state_;
    long emitted_ = 0;
    long sequence_ = 10;
    int tool_ = 1;
    int pending_ = 0;       // lines left in the current operation
    int operation_ = 0;     // 0 contour, 1 drilling cycle, 2 arcs
    bool cycleOpen_ = false;
    long x_ = 0, y_ = 0, z_ = 50000;
};

}  // namespace mirelto::bench

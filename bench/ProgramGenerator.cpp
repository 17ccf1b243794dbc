/*
 * Builds a milling program line by line from a seeded random stream. After four fixed header
 * lines, NextLine either continues the current operation or, once its line budget is spent, closes
 * an open drilling cycle and then starts another operation. Tool, sequence number and cycle state
 * carry over between calls.
 */
#include "ProgramGenerator.h"

namespace mirelto::bench {

std::uint64_t ProgramGenerator::Next() {
    // splitmix64: fixed arithmetic, the same on every platform.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::string ProgramGenerator::Coordinate(char axis, long thousandths) {
    std::string text(1, axis);
    // The sign is written apart because integer division loses it for small values: -50 / 1000 is
    // 0, yet the text must read -0.05.
    if (thousandths < 0) {
        text += '-';
        thousandths = -thousandths;
    }
    text += std::to_string(thousandths / 1000);
    text += '.';
    long fraction = thousandths % 1000;
    if (fraction != 0) {
        // Adding 1000 keeps the leading zeros: 50 becomes 1050, then 050, then 05 once trimmed, so
        // 12050 reads 12.05.
        std::string digits = std::to_string(fraction + 1000).substr(1);
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        text += digits;
    }
    return text;
}

void ProgramGenerator::StartOperation() {
    operation_ = static_cast<int>(Below(3));
    pending_ = 20 + static_cast<int>(Below(400));
}

std::string ProgramGenerator::NextLine() {
    ++emitted_;
    switch (emitted_) {
        case 1: return "%";
        case 2: return "O1001(GENERATED MILLING PROGRAM)";
        case 3: return "(MATERIAL AL6061  STOCK 200X150X40)";
        case 4: return "G90G17G40G49G80G21";
        default: break;
    }
    std::string n = "N" + std::to_string(sequence_);
    // The number advances even for lines returned without it, so the N words can skip values.
    sequence_ += 10;
    if (pending_ <= 0) {
        // G80 takes a line of its own and leaves pending_ at zero, so the next call comes back
        // here and starts the new operation.
        if (cycleOpen_) {
            cycleOpen_ = false;
            return n + "G80";
        }
        StartOperation();
        switch (Below(4)) {
            case 0: return "G91G28Z0.";
            case 1: tool_ = 1 + static_cast<int>(Below(24)); return n + "T" + std::to_string(tool_) + "M06(TOOL CHANGE)";
            case 2: return n + "G04X" + std::to_string(1 + Below(3)) + ".5";
            default: return n + "G90G5" + std::to_string(4 + Below(6)) + "G00X0.Y0.";
        }
    }
    --pending_;
    if (Below(50) == 0) return "(STEP " + std::to_string(emitted_) + " ROUGHING PASS)";
    if (Below(200) == 0) return n + "G43H" + std::to_string(tool_) + "Z" + std::to_string(20 + Below(50)) + ".";
    x_ = Below(200000) - 100000;
    y_ = Below(150000) - 75000;
    switch (operation_) {
        case 1:
            // Only the first hole carries G81; later ones give just X and Y, relying on the cycle
            // staying modal until G80.
            if (!cycleOpen_) {
                cycleOpen_ = true;
                return n + (Below(2) ? "G98" : "G99") + "G81" + Coordinate('X', x_) + Coordinate('Y', y_) +
                       "Z-12.R2.F150.";
            }
            return n + Coordinate('X', x_) + Coordinate('Y', y_);
        case 2:
            return n + (Below(2) ? "G02" : "G03") + Coordinate('X', x_) + Coordinate('Y', y_) +
                   Coordinate('I', Below(20000) - 10000) + Coordinate('J', Below(20000) - 10000) + "F800.";
        default:
            z_ = -Below(20000);
            if (Below(8) == 0) return n + "G00" + Coordinate('X', x_) + Coordinate('Y', y_) + Coordinate('Z', 5000);
            return n + "G01" + Coordinate('X', x_) + Coordinate('Y', y_) + Coordinate('Z', z_) + "F1200.";
    }
}

std::string ProgramGenerator::Program(long lines) {
    std::string text;
    for (long i = 0; i < lines - 2; ++i) {
        text += NextLine();
        text += '\n';
    }
    // The loop leaves room for two closing lines, so G80 shares the M30 line to keep the count.
    text += cycleOpen_ ? "G80M30\n%\n" : "M30\n%\n";
    return text;
}

}  // namespace mirelto::bench

#include "convert/ReadAheadPass.h"

#include <gtest/gtest.h>

#include <random>

#include "PassHarness.h"
#include "util/Errors.h"

namespace mirelto {
namespace {

using Lines = std::vector<std::string>;
using testing::LastContentLine;

constexpr const char* kName = "P.NC";

// What a pass did to its output, in order, and how it ended.
struct Outcome {
    Lines events;         // "+text" for a line written, "clear" for the output dropped
    std::string failure;  // the failure as a front end shows it; "" when it ran through
    bool operator==(const Outcome&) const = default;
};

class EventSink : public LineSink {
public:
    void AddLine(std::string_view line) override { events.push_back("+" + std::string(line)); }
    void Clear() override { events.push_back("clear"); }
    Lines events;
};

// The pass line by line, its failures located as the conversion locates them.
Outcome LineByLine(const Lines& input) {
    BlockInterpreter nc;
    EventSink sink;
    Outcome outcome;
    ConversionPass pass(nc, sink, LastContentLine(input));
    try {
        for (size_t i = 0; i < input.size(); ++i) {
            std::string line = input[i];
            const long number = static_cast<long>(i) + 1;
            try {
                pass.Take(line, number);
            } catch (CommentSyntaxError& error) {
                error.SetLocation(kName, pass.PreviousInterpretedLine());
                throw;
            } catch (ConversionError& error) {
                if (error.File().empty()) error.SetLocation(kName, number);
                throw;
            }
        }
        pass.Finish(kName);
    } catch (const ConversionError& error) {
        outcome.failure = error.Describe();
    }
    outcome.events = sink.events;
    return outcome;
}

Outcome ReadAhead(const Lines& input, const std::optional<RuleState>& guess = std::nullopt, long* redone = nullptr) {
    EventSink sink;
    Outcome outcome;
    {
        ReadAheadPass pass(sink, LastContentLine(input), kName);
        if (guess) pass.GuessAlways(*guess);
        try {
            long number = 0;
            for (const std::string& text : input) {
                std::string line = text;
                pass.Take(line, ++number);
            }
            pass.Finish();
        } catch (const ConversionError& error) {
            outcome.failure = error.Describe();
        }
        if (redone != nullptr) *redone = pass.SegmentsRedone();
    }
    outcome.events = sink.events;
    return outcome;
}

// Runs of lines that touch every rule and every part of the rule state:
// tool calls and changes, dwells with and without their time, cycles opened
// and cancelled, reference returns, work offsets, comments over several
// lines, block deletes, and a "%".
const std::vector<Lines> kPieces = {
    {"G90G00X10.Y20."}, {"G91X1."}, {"G01X5.Y-2.F300."}, {"G02X1.Y1.I0.5J0.5"}, {"T01M06"}, {"T02"}, {"M06"},
    {"T03M06(DRILL)"}, {"T02M06"}, {"G04X1.5"}, {"G04P500"}, {"G04"}, {"G4X2"}, {"G81Z-5.R2.F100.", "X1.", "G80"},
    {"G98G83X1.Z-10.Q2.R2."}, {"G99G81X2.Z-1.R1.L0"}, {"X3.Y3."}, {"G80"}, {"G28Z0."}, {"G91G28Z0."},
    {"G90G28X0.Y0."}, {"G54"}, {"G55X1."}, {"G54.1P3"}, {"G43H01Z50."}, {"G49"}, {"G05.1Q1"}, {"G08P1"},
    {"(COMMENT)"}, {"X1.(OPEN", "STILL OPEN", "CLOSED)X2."}, {"/G00X1."}, {"/2T05M06"}, {"N100G00X1."}, {"M99"},
    {"G92X0Y0"}, {"S1200M03"}, {""}, {"%"},
};

// A program of `length` lines drawn from the pieces.
Lines RandomProgram(unsigned seed, size_t length) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, kPieces.size() - 1);
    Lines lines;
    while (lines.size() < length) {
        const Lines& piece = kPieces[pick(random)];
        lines.insert(lines.end(), piece.begin(), piece.end());
    }
    lines.resize(length);
    return lines;
}

// The same, with no "%" but where the caller puts one.
Lines ProgramWithoutTapeMark(unsigned seed, size_t length) {
    Lines lines = RandomProgram(seed, length);
    for (std::string& line : lines)
        if (line == "%") line = "M01";
    return lines;
}

TEST(ReadAheadPass, WritesWhatTheLineByLinePassWrites) {
    for (size_t length : {0, 1, 50, 101, 102, 103, 203, 204, 700, 3000}) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            const Lines program = RandomProgram(seed, length);
            const Outcome expected = LineByLine(program);
            EXPECT_EQ(ReadAhead(program), expected) << length << " lines, seed " << seed;
        }
    }
}

TEST(ReadAheadPass, AWrongGuessIsFoundAndTheRulesRunAgain) {
    // Guesses that are right at the start, wrong in each part, and a dwell
    // time that is -0 where the right one is 0 (written "-0.000" by a dwell
    // without a time).
    RuleState tool, dwell, cycle, negativeZero;
    tool.LastTool = 2;
    dwell.DwellTime = 7.0;
    cycle.CycleOpen = true;
    negativeZero.DwellTime = -0.0;
    long redoneInAll = 0;
    for (const RuleState& guess : {RuleState{}, tool, dwell, cycle, negativeZero}) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            const Lines program = RandomProgram(seed, 1500);
            long redone = 0;
            EXPECT_EQ(ReadAhead(program, guess, &redone), LineByLine(program)) << "seed " << seed;
            redoneInAll += redone;
        }
    }
    EXPECT_GT(redoneInAll, 0);
}

TEST(ReadAheadPass, AGuessNothingReadsIsKept) {
    // Plain moves read no part of the rule state: however wrong the guess,
    // no segment goes through the rules again.
    RuleState wrong;
    wrong.LastTool = 9;
    wrong.DwellTime = 3.0;
    wrong.CycleOpen = true;
    Lines program;
    for (int i = 0; i < 1000; ++i) program.push_back(i % 2 ? "G01X1.Y2.F100." : "X3.(FACE)");
    long redone = -1;
    EXPECT_EQ(ReadAhead(program, wrong, &redone), LineByLine(program));
    EXPECT_EQ(redone, 0);
}

TEST(ReadAheadPass, FailuresComeOutAtTheirLineAfterTheLinesBefore) {
    // An unreadable number and an unbalanced comment, at a segment's first
    // and last lines, at a re-seed, and at the program's last line.
    struct Case {
        const char* what;
        size_t at;
        const char* line;
    } cases[] = {
        {"unreadable number early", 5, "G1.2.3X1."},
        {"unreadable number at a re-seed", 101, "G1.2.3X1."},
        {"unreadable number in the rules", 250, "G54.1.1P2"},
        {"comment closed twice before a re-seed", 100, "X1.)"},
        {"comment closed twice at a re-seed", 101, "X1.)"},
        {"comment closed twice on the last line", 399, "X1.)"},
        {"start of tape before a failure", 150, "%"},
    };
    for (const Case& c : cases) {
        Lines program = ProgramWithoutTapeMark(7, 400);
        program[c.at] = c.line;
        if (std::string(c.line) == "%") program[c.at + 40] = "G1.2.3";
        const Outcome expected = LineByLine(program);
        EXPECT_FALSE(expected.failure.empty()) << c.what;
        EXPECT_EQ(ReadAhead(program), expected) << c.what;
        EXPECT_EQ(ReadAhead(program, RuleState{}), expected) << c.what << ", guessed";
    }
}

TEST(ReadAheadPass, StartOfTapeAsTheLineByLinePass) {
    const Lines cases[] = {
        {"%"},
        {"X1.", "%", ""},
        {"G54X1.", "%", "X2."},
        {"X1.", "%G28", "X2."},
        {"X1.", "G28%", "X2.", "%"},
    };
    for (const Lines& program : cases) EXPECT_EQ(ReadAhead(program), LineByLine(program)) << program.size();
    // A first "%" deep in a long program drops everything written before it.
    Lines longer = ProgramWithoutTapeMark(3, 1200);
    longer[900] = "%";
    EXPECT_EQ(ReadAhead(longer), LineByLine(longer));
}

TEST(ReadAheadPass, FlushWritesEveryLineTakenSoFar) {
    const Lines program = ProgramWithoutTapeMark(11, 950);
    EventSink sink;
    ReadAheadPass pass(sink, LastContentLine(program), kName);
    Lines halfway(program.begin(), program.begin() + 600);
    long number = 0;
    for (const std::string& text : halfway) {
        std::string line = text;
        pass.Take(line, ++number);
    }
    try {
        pass.Flush();
    } catch (const ConversionError&) {
    }
    // The line-by-line pass given the same lines (with the same last
    // content line) writes the same, up to where it stops.
    BlockInterpreter nc;
    EventSink expected;
    ConversionPass reference(nc, expected, LastContentLine(program));
    number = 0;
    try {
        for (const std::string& text : halfway) {
            std::string line = text;
            reference.Take(line, ++number);
        }
    } catch (const ConversionError&) {
    }
    EXPECT_EQ(sink.events, expected.events);
}

}  // namespace
}  // namespace mirelto

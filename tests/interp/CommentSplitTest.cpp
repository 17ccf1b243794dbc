/*
 * Checks how the interpreter divides each line into code text and comment text, and which comment
 * state it records for the block. Most tests feed lines through ReadBlock and compare what the
 * getters give for the latest block, while others call the scanning and stripping functions
 * directly. The state is carried from block to block: an open comment makes the next line start
 * inside it, and a syntax error surfaces only when another block is read. The order of the lines
 * fed to one interpreter is therefore part of each test. The TextHasCode tests look up code
 * numbers by letter and value in plain text, without an interpreter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "interp/BlockInterpreter.h"
#include "util/Errors.h"

namespace mirelto {
namespace {

using enum CommentState;

struct Split {
    std::string code, comment;
    CommentState state;
};

// Index 0 asks for the latest block, so the result belongs to the line just read. It holds its own
// copies of the strings and stays valid when the interpreter reads on.
Split Take(BlockInterpreter& nc, const std::string& line) {
    nc.ReadBlock(line);
    return {nc.GetCodeText(0), nc.GetCommentText(0), nc.GetCommentState(0)};
}

// Depth decides where a comment ends: in (A(B)C)D the first end only returns to depth 1, so the
// comment is (A(B)C) and the code D. An end with no begin takes the text before it, so X1)Y2 gives
// the comment X1) and the code Y2. Two begins left open are a syntax error, unlike a single one,
// which continues on the next line. Blanks around a removed comment stay, which leaves two of them
// in N1  X1.
TEST(CommentSplit, OneLineAfterAClosedBlock) {
    struct Case {
        const char* line;
        const char* code;
        const char* comment;
        CommentState state;
    } cases[] = {
        {"G01X10.(CUT)Y5.", "G01X10.Y5.", "(CUT)", ClosedInLine},
        {"G01X1", "G01X1", "", NoComment},
        {"", "", "", NoComment},
        {"(ONLY)", "", "(ONLY)", ClosedInLine},
        {"((NEST))X1", "X1", "((NEST))", ClosedInLine},
        {"(A(B)C)D", "D", "(A(B)C)", ClosedInLine},
        {"(A (B))X1.(C)", "X1.", "(A (B))(C)", ClosedInLine},
        {"X1)Y2", "Y2", "X1)", SyntaxError},
        {"(A)B)C", "C", "(A)B)", SyntaxError},
        {"((OPEN", "", "((OPEN", SyntaxError},
        {"(((X", "", "(((X", SyntaxError},
        {"(A)G01(B)X1", "G01X1", "(A)(B)", ClosedInLine},
        {"N1 (A) X1", "N1  X1", "(A)", ClosedInLine},
    };
    for (const Case& c : cases) {
        // Each row needs a new interpreter: after a row ending in SyntaxError the next ReadBlock
        // would throw.
        BlockInterpreter nc;
        Split s = Take(nc, c.line);
        EXPECT_EQ(s.code, c.code) << c.line;
        EXPECT_EQ(s.comment, c.comment) << c.line;
        EXPECT_EQ(s.state, c.state) << c.line;
    }
}

// The rows share one interpreter and depend on their order. The line that opens the comment counts
// as comment from its first character, so G01X1 is missing from its code text. An empty line keeps
// the comment open, and the same empty line after the close gives NoComment.
TEST(CommentSplit, CommentRunningOverSeveralLines) {
    BlockInterpreter nc;
    struct Row {
        const char* line;
        const char* code;
        const char* comment;
        CommentState state;
    } rows[] = {
        {"G01X1(OPEN", "", "G01X1(OPEN", OpenAtLineEnd},
        {"MIDDLE", "", "MIDDLE", OpenAtLineEnd},
        {"", "", "", OpenAtLineEnd},
        {"END)G02X2", "G02X2", "END)", ClosedInLine},
        {"G00", "G00", "", NoComment},
        {"", "", "", NoComment},
    };
    for (const Row& r : rows) {
        Split s = Take(nc, r.line);
        EXPECT_EQ(s.code, r.code) << r.line;
        EXPECT_EQ(s.comment, r.comment) << r.line;
        EXPECT_EQ(s.state, r.state) << r.line;
    }
    // While the first line was read its own state was not known yet: it was
    // scanned as G01X1, and MIDDLE as empty.
    EXPECT_EQ(nc.Groups()[Group::Motion].GetText(1), "G01");
    // The seed is block 0, so the opening line is block 1 and END)G02X2 is block 4.
    EXPECT_EQ(nc.GetX(1), 1.0);
    EXPECT_EQ(nc.Groups()[Group::Motion].GetText(4), "G02");
    EXPECT_EQ(nc.GetX(4), 2.0);
}

TEST(CommentSplit, SyntaxErrorEndsTheNextBlock) {
    BlockInterpreter last;
    last.ReadBlock("X1)");
    EXPECT_EQ(last.GetCommentState(0), SyntaxError);  // the last block: nothing reported

    BlockInterpreter nc;
    nc.ReadBlock("X1)");
    try {
        // The error belongs to X1) but is thrown here, because reading a block checks the state of
        // the one before it.
        nc.ReadBlock("G01");
        FAIL() << "no error";
    } catch (const CommentSyntaxError& error) {
        EXPECT_EQ(error.Message(), "コメント構文エラー");
    }
}

TEST(CommentSplit, ScanCommentStateDepthRules) {
    BlockInterpreter nc;
    // The last argument is the index of the block the text stands for, and the block before that
    // index tells whether the text starts inside a comment.
    EXPECT_EQ(nc.ScanCommentState("((A))X1", "(", ")", 1), ClosedInLine);
    EXPECT_EQ(nc.ScanCommentState("((A", "(", ")", 1), SyntaxError);
    EXPECT_EQ(nc.ScanCommentState("X1)", "(", ")", 1), SyntaxError);
    EXPECT_EQ(nc.ScanCommentState("G01", "(", ")", 0), NoComment);
    EXPECT_EQ(nc.ScanCommentState(";REST", ";", "", 1), ClosedInLine);  // a comment to the line end
    nc.ReadBlock("(OPEN");
    // Block 1 is open now, so as block 2 the stray end in B) closes a comment instead of being an
    // error, and B without any delimiter stays open.
    EXPECT_EQ(nc.ScanCommentState("B)", "(", ")", 2), ClosedInLine);
    EXPECT_EQ(nc.ScanCommentState("B", "(", ")", 2), OpenAtLineEnd);
}

TEST(CommentSplit, SecondPairRunsToTheLineEnd) {
    // The four strings after the number are begin and end of the first pair, then of the second.
    // An empty end lets a comment run to the end of the line.
    BlockInterpreter nc(6, "(", ")", ";", "", "", "");
    Split s = Take(nc, "G01X1(A);REST");
    EXPECT_EQ(s.code, "G01X1");
    EXPECT_EQ(s.comment, "(A);REST");
    EXPECT_EQ(s.state, ClosedInLine);
    Split plain = Take(nc, "G00;NOTE");
    EXPECT_EQ(plain.code, "G00");
    EXPECT_EQ(plain.comment, ";NOTE");
}

// A line without the delimiters of the pairs in force is all code, unless the
// pairs make even such a line a comment (an empty begin, a line-feed end).
TEST(CommentSplit, LinesWithoutADelimiterUnderOtherPairs) {
    struct Case {
        const char *begin1, *end1, *begin2, *end2, *line, *code, *comment;
    } cases[] = {
        {"(", ")", "", "", "G01X1.", "G01X1.", ""},
        {"[", "]", "", "", "G01X1.(A)", "G01X1.(A)", ""},
        {"<<", ">>", "", "", "G01X1.<A>", "G01X1.<A>", ""},
        {"(", "", "", "", "G01X1.", "G01X1.", ""},
        {"(", ")", ";", "", "G01X1.", "G01X1.", ""},
        {"(", "\n", "", "", "G01X1.", "", ""},
        {"", ")", "", "", "G01X1.", "", "G01X1."},
        {"(", ")", ";", "\n", "G01X1.", "", ""},
    };
    for (const Case& c : cases) {
        BlockInterpreter nc(6, c.begin1, c.end1, c.begin2, c.end2, "", "");
        Split s = Take(nc, c.line);
        const std::string pairs = std::string(c.begin1) + " " + c.end1 + " " + c.begin2 + " " + c.end2;
        EXPECT_EQ(s.code, c.code) << pairs;
        EXPECT_EQ(s.comment, c.comment) << pairs;
        // The state is NoComment in all these rows, even where the code text comes out empty or
        // the whole line is returned as comment. It cannot be derived from the two texts.
        EXPECT_EQ(s.state, NoComment) << pairs;
    }
}

TEST(CommentSplit, PiecesAndStrippingByHand) {
    BlockInterpreter nc;
    // A piece still open at the end of the text is collected up to that end, and stripping removes
    // exactly that piece too.
    EXPECT_EQ(nc.CollectComments("A(B)C(D", "(", ")", 0), "(B)(D");
    EXPECT_EQ(nc.StripComments("A(B)C(D", "(", ")", 0), "AC");
    EXPECT_EQ(nc.StripComments("AB(C)D)E", "(", ")", 0), "E");  // a stray end takes the text before it
    EXPECT_EQ(nc.CollectComments("", "(", ")", 0), "");
    EXPECT_EQ(nc.StripComments("X1", "(", ")", 0), "X1");
}

TEST(CommentSplit, ManyPiecesInOneLineStayCheap) {
    std::string line;
    for (int i = 0; i < 100000; ++i) line += "X1(C)";
    BlockInterpreter nc;
    nc.ReadBlock(line);
    // Each repetition adds two characters of code and three of comment. Only sizes and state are
    // compared, so a cost growing with the square of the length would show up as a slow run, not
    // as a failure.
    EXPECT_EQ(nc.GetCodeText(0).size(), 200000u);
    EXPECT_EQ(nc.GetCommentText(0).size(), 300000u);
    EXPECT_EQ(nc.GetCommentState(0), ClosedInLine);
}

// Numbers are compared, not their spelling: G04 and G4 both hold 4, while G54.1 does not hold 54
// and G43.4 does not hold 43.
TEST(TextHasCode, ComparesByValue) {
    struct Case {
        const char* text;
        char letter;
        double value;
        bool has;
    } cases[] = {
        {"G90G00X1.", 'G', 0, true}, {"G01X1", 'G', 0, false},   {"G54.1P2", 'G', 54, false},
        {"G54.1P2", 'G', 54.1, true}, {"X1.", 'G', 0, false},      {"N10G04X1.", 'G', 4, true},
        {"G4", 'G', 4, true},         {"G43.4", 'G', 43, false},   {"M03M06", 'M', 6, true},
        {"G90", 'X', 90, false},      {"...", 'G', 4, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlockInterpreter::TextHasCodeValue(c.text, c.letter, c.value), c.has) << c.text << " " << c.value;
    // The run 1.2.3 is taken as one number and rejected, rather than read as 1.2. A lone point is
    // rejected as well.
    EXPECT_THROW(BlockInterpreter::TextHasCodeValue("G1.2.3G4", 'G', 1.2), NumberFormatError);
    EXPECT_THROW(BlockInterpreter::TextHasCodeValue("G.X1", 'G', 4), NumberFormatError);
    EXPECT_TRUE(BlockInterpreter::TextHasCodeValue("G4G.", 'G', 4));  // found before the bad entry
}

// The review asks many questions of one block from its code values read
// once: a value is among them exactly when TextHasCodeValue finds it, and
// TextHasCodeValue raises for a missing value exactly when the walk stopped
// at an unreadable number.
TEST(TextHasCode, CodeValuesAnswerAsTheWalkDoes) {
    struct Case {
        const char* text;
        char letter;
        std::vector<double> values;
        bool stops;  // at an unreadable number
    } cases[] = {
        {"G90G00X1.", 'G', {90, 0}, false},
        {"X1.", 'G', {}, false},
        {"N10G04X1.GG90.5Z", 'G', {4, 90.5}, false},
        {"G4G1.2.3G54", 'G', {4}, true},
        {"G.X1G4", 'G', {}, true},
        {"M03M06", 'M', {3, 6}, false},
        {"G54.1P2G43.4", 'G', {54.1, 43.4}, false},
    };
    for (const Case& c : cases) {
        CodeNumbers values;
        // A value put in beforehand must be gone after the call, so 99 is among the values asked
        // for and has to be missing.
        values.Add(99);
        BlockInterpreter::CodeValuesOf(c.text, c.letter, values);
        EXPECT_EQ(values.values, c.values) << c.text;
        // In G4G1.2.3G54 asking for 4 succeeds, as it comes before the unreadable number. Asking
        // for 54 throws, because the walk stops before reaching it.
        for (double asked : {0.0, 3.0, 4.0, 6.0, 43.4, 54.0, 54.1, 90.0, 90.5, 99.0}) {
            const bool among = std::find(c.values.begin(), c.values.end(), asked) != c.values.end();
            EXPECT_EQ(values.Holds(asked), among) << c.text << " " << asked;
            if (among || !c.stops)
                EXPECT_EQ(BlockInterpreter::TextHasCodeValue(c.text, c.letter, asked), among) << c.text << " " << asked;
            else
                EXPECT_THROW(BlockInterpreter::TextHasCodeValue(c.text, c.letter, asked), NumberFormatError)
                    << c.text << " " << asked;
        }
    }
}

// Without the letter the list keeps its old content and the count is 0; otherwise the old content
// is replaced. Entries are text, so 04 keeps its zero. The first entry here is empty, so entry 0
// need not be the first code number.
TEST(TextHasCode, ExtractCodeNumbersListsTheLeadingRuns) {
    std::vector<std::string> list{"old"};
    EXPECT_EQ(BlockInterpreter::ExtractCodeNumbers(list, "X1", 'G'), 0);
    EXPECT_EQ(list, std::vector<std::string>{"old"});
    EXPECT_EQ(BlockInterpreter::ExtractCodeNumbers(list, "N10G04X1.GG90.5Z", 'G'), 3);
    EXPECT_EQ(list, (std::vector<std::string>{"", "04", "90.5"}));
}

}  // namespace
}  // namespace mirelto

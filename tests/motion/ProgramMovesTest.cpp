// The moves of a converted program and of its output, as JSON lines.
#include <gtest/gtest.h>

#include <string>

#include "motion/MoveJson.h"
#include "run/ConvertFile.h"
#include "motion/ProgramMoves.h"
#include "TempFolderTest.h"
#include "util/Errors.h"

namespace mirelto {
namespace {

class ProgramMovesTest : public mirelto::testing::TempFolderTest {
protected:
    // The JSON lines of the program and of its output, converted first.
    std::string MovesOf(const std::string& program, const EncodingOptions& encodings = {}) {
        const std::string input = Write("P.NC", program);
        InputEncoding read;
        const std::string output = Write("P.MIN", ConvertBytes(program, "P.NC", encodings, {}, &read));
        std::string lines;
        WriteConversionMoves(input, output, read, encodings, [&](std::string_view line) { lines += line; });
        return lines;
    }
};

// A rapid, an arc, the reference return in both readings (FANUC G28 through
// its middle point, OSP's raise to Z home), a move in another frame.
TEST_F(ProgramMovesTest, BothProgramsLineByLine) {
    const std::string moves = MovesOf("G90G00X10.Y10.Z10.\nG02X20.Y10.I5.J0.F100.\nG91G28Z0.\nG90G55G00X5.5\n");
    EXPECT_EQ(moves,
              R"({"program":"FANUC","line":1,"kind":"rapid","from":["home","home","home"],"to":[10,10,10],)"
              R"("plane":"XY","frame":1,"units":"mm"})"
              "\n"
              R"({"program":"FANUC","line":2,"kind":"arc_cw","from":[10,10,10],"to":[20,10,10],)"
              R"("centre":[15,10,10],"plane":"XY","frame":1,"units":"mm"})"
              "\n"
              R"({"program":"FANUC","line":3,"kind":"rapid","from":[20,10,10],"to":[20,10,10],)"
              R"("plane":"XY","frame":1,"units":"mm"})"
              "\n"
              R"({"program":"FANUC","line":3,"kind":"rapid","from":[20,10,10],"to":[20,10,"home"],)"
              R"("plane":"XY","frame":1,"units":"mm"})"
              "\n"
              R"({"program":"FANUC","line":4,"kind":"rapid","from":["w1+20","w1+10","home"],)"
              R"("to":[5.5,"w1+10","home"],"plane":"XY","frame":2,"units":"mm"})"
              "\n"
              R"({"program":"OSP","line":1,"kind":"rapid","from":["home","home","home"],"to":[10,10,10],)"
              R"("plane":"XY","frame":1,"units":"mm"})"
              "\n"
              R"({"program":"OSP","line":2,"kind":"arc_cw","from":[10,10,10],"to":[20,10,10],)"
              R"("centre":[15,10,10],"plane":"XY","frame":1,"units":"mm"})"
              "\n"
              R"({"program":"OSP","line":3,"kind":"rapid","from":[20,10,10],"to":[20,10,"home"],)"
              R"("plane":"XY","frame":1,"units":"mm"})"
              "\n"
              R"({"program":"OSP","line":7,"kind":"rapid","from":["w1+20","w1+10","home"],)"
              R"("to":[5.5,"w1+10","home"],"plane":"XY","frame":2,"units":"mm"})"
              "\n");
}

// Coordinates in inches are written in mm, rounded to 4 decimals; the units
// say what the program was written in.
TEST_F(ProgramMovesTest, InchesAreWrittenInMillimetres) {
    const std::string moves = MovesOf("G20G90G00X1.Y0.000001Z-0.12345\n");
    EXPECT_NE(moves.find(R"("to":[25.4,0,-3.1356],"plane":"XY","frame":1,"units":"inch")"), std::string::npos)
        << moves;
}

// The input is read again in the encoding the conversion chose: a CP932
// comment before the moves would be bytes that are not UTF-8.
TEST_F(ProgramMovesTest, TheInputIsDecodedAsTheConversionReadIt) {
    const std::string moves = MovesOf("(\x83\x65\x83\x58\x83\x67)\nG90G00X1.\n", {"CP932", "", "CP932"});
    EXPECT_NE(moves.find(R"({"program":"FANUC","line":2,"kind":"rapid")"), std::string::npos) << moves;
    EXPECT_NE(moves.find(R"({"program":"OSP","line":2,"kind":"rapid")"), std::string::npos) << moves;
}

// Bases that are not the move's frame origin name themselves.
TEST_F(ProgramMovesTest, OtherBasesAreNamed) {
    const struct {
        const char* program;
        const char* to;
    } cases[] = {
        {"G30Z5.\n", R"("to":["home","home","ref2"])"},
        {"G90G00X10.\nG91G28X0.Y0.\n", R"("to":["home","home","home"])"},
        {"G90G00X10.\nG55\nG91G00X-2.25\n", R"("to":["w1+7.75","home","home"])"},
        {"G90G00X10.Z-10.\nG00G30X0.\n", R"("to":["ref2",)"},
    };
    for (const auto& c : cases) {
        const std::string path = Write("F.NC", c.program);
        std::string lines;
        ReadProgramMoves(path, "UTF-8", Dialect::Fanuc,
                         [&](const motion::Move& move) { lines += motion::MoveJson(move, Dialect::Fanuc) + "\n"; });
        EXPECT_NE(lines.find(c.to), std::string::npos) << c.program << "\n" << lines;
    }
}

TEST_F(ProgramMovesTest, AProgramThatCannotBeReadFailsWithItsName) {
    EXPECT_THROW(ReadProgramMoves((dir_ / "none.NC").string(), "UTF-8", Dialect::Fanuc, [](const motion::Move&) {}),
                 InputFileError);
}

TEST(ProgramMoves, TheDefaultFileIsBesideTheOutput) {
    EXPECT_EQ(DefaultMovesPath("lib/O0100.MIN"), "lib/O0100.MIN.moves.jsonl");
}

}  // namespace
}  // namespace mirelto

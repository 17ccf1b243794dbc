#include "nc/Codes.h"

#include <gtest/gtest.h>

#include <map>

#include "nc/ModalGroups.h"

namespace mirelto {
namespace {

// A role with two rows would leave the second unreachable by Code(role).
TEST(Codes, EveryRoleHasOneRow) {
    std::map<CodeRole, int> rows;
    for (const CodeRow& row : kCodeCatalogue)
        if (row.role) ++rows[*row.role];
    const int roles = static_cast<int>(CodeRole::OspCycleWithoutHole) + 1;
    EXPECT_EQ(static_cast<int>(rows.size()), roles);
    for (const auto& [role, count] : rows) EXPECT_EQ(count, 1) << static_cast<int>(role);
}

// The same code text means one thing to the FANUC control and another to
// the OSP control.
TEST(Codes, FindReadsTheCodeAsTheDialectDoes) {
    struct Case {
        char letter;
        double number;
        Dialect dialect;
        CodeRole role;
    } cases[] = {
        {'G', 53, Dialect::Fanuc, CodeRole::MachineCoordinates},
        {'G', 53, Dialect::Osp, CodeRole::OspLengthCancel},
        {'G', 56, Dialect::Fanuc, CodeRole::WorkOffset3},
        {'G', 56, Dialect::Osp, CodeRole::OspLengthOffset},
        {'G', 0, Dialect::Osp, CodeRole::Rapid},
        {'G', 54.1, Dialect::Fanuc, CodeRole::ExtendedWorkOffset},
    };
    for (const Case& c : cases) {
        const CodeRow* row = FindCode(c.letter, c.number, c.dialect);
        ASSERT_NE(row, nullptr) << c.letter << c.number;
        EXPECT_EQ(row->role, c.role) << c.letter << c.number;
    }
    EXPECT_EQ(FindCode('G', 54.1, Dialect::Osp), nullptr);
    EXPECT_EQ(FindCode('G', 54.15, Dialect::Fanuc), nullptr);
    EXPECT_EQ(FindCode('G', 10, Dialect::Fanuc), nullptr);
}

// What a code means for motion, in the program that holds it: G15 is the
// OSP frame and moves nothing in FANUC; M98 calls in FANUC only; G28 and
// G92 the OSP models name; G33 neither follows.
TEST(Codes, EachProgramReadsItsOwnMotion) {
    const struct {
        char letter;
        double number;
        Dialect dialect;
        MotionAction action;
    } cases[] = {
        {'G', 15, Dialect::Fanuc, MotionAction::NoMotion},   {'G', 15, Dialect::Osp, MotionAction::SelectFrame},
        {'G', 53, Dialect::Fanuc, MotionAction::MachineCoordinates},
        {'G', 53, Dialect::Osp, MotionAction::LengthCancel}, {'G', 4, Dialect::Osp, MotionAction::Dwell},
        {'G', 0.0, Dialect::Osp, MotionAction::Rapid},       {'G', 54.1, Dialect::Fanuc, MotionAction::ExtendedWorkOffset},
        {'G', 92, Dialect::Fanuc, MotionAction::SetCoordinates}, {'G', 92, Dialect::Osp, MotionAction::Unknown},
        {'G', 33, Dialect::Fanuc, MotionAction::Unknown},    {'M', 98, Dialect::Fanuc, MotionAction::NotFollowed},
        {'M', 98, Dialect::Osp, MotionAction::NoMotion},
        {'M', 53, Dialect::Osp, MotionAction::ReturnToSetLevel},
    };
    for (const auto& c : cases) {
        const CodeRow* row = FindCode(c.letter, c.number, c.dialect);
        ASSERT_NE(row, nullptr) << c.letter << c.number;
        EXPECT_EQ(row->action, c.action) << c.letter << c.number;
    }
    EXPECT_EQ(FindCode('G', 28, Dialect::Osp), nullptr);
    EXPECT_EQ(FindCode('M', 53, Dialect::Fanuc), nullptr);
    // A code the models follow compares in tenths; one they do not, as its very number.
    ASSERT_NE(FindCode('G', 1.00000001, Dialect::Osp), nullptr);
    EXPECT_EQ(FindCode('G', 1.00000001, Dialect::Osp)->action, MotionAction::Feed);
    EXPECT_EQ(FindCode('G', 33.00000001, Dialect::Osp), nullptr);
    EXPECT_EQ(FindCode('G', 92.00000001, Dialect::Osp), nullptr);
}

// A code reads as one row in each program: rows that share a code in one
// program (the OSP raise is a G91) agree on what it means for motion.
TEST(Codes, ACodeMeansOneThingInEachProgram) {
    for (const CodeRow& row : kCodeCatalogue)
        for (Dialect dialect : {Dialect::Fanuc, Dialect::Osp}) {
            if (!ReadsIn(row, dialect)) continue;
            const CodeRow* found = FindCode(row.letter, row.number, dialect);
            ASSERT_NE(found, nullptr) << row.letter << row.number;
            EXPECT_EQ(found->action, row.action) << row.letter << row.number;
        }
}

// Codes of no group stop the G-code scan; the catalogue decides which.
TEST(Codes, GroupsComeFromTheCatalogue) {
    for (const char* code : {"0", "4", "28", "49", "54", "67", "73", "80", "89", "98"})
        EXPECT_TRUE(ModalGroups::BelongsToAGroup(code)) << code;
    for (const char* code : {"5", "8", "10", "15", "20", "21", "71", "94"})
        EXPECT_FALSE(ModalGroups::BelongsToAGroup(code)) << code;
}

}  // namespace
}  // namespace mirelto

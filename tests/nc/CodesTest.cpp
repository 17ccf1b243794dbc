#include "nc/Codes.h"

#include <gtest/gtest.h>

#include <map>

#include "nc/ModalGroups.h"

namespace mirelto {
namespace {

// A role with two rows would leave the second unreachable by Code(role).
TEST(Codes, EveryRoleHasOneRow) {
    std::map<CodeRole, int> rows;
    for (const CodeRow& row : kCodeCatalogue) ++rows[row.role];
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
    EXPECT_EQ(FindCode('G', 15, Dialect::Fanuc), nullptr);
    EXPECT_EQ(FindCode('G', 54.1, Dialect::Osp), nullptr);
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

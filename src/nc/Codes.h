// The catalogue of codes: every G and M code the conversion reads, writes or
// names, one row each, and one lookup.
//
// A row says where the code stands (its letter and number, and the modal
// group whose word records it), what it is for (its role, and the dialect in
// which it means that), and how the conversion spells it (its text, and the
// text that a number word follows when the conversion writes one behind it).
// Codes compare by value (G0 = G00), so the numbers are what count; the
// texts are the forms searched for or written.
//
// The modal groups take their code lists from here (nc/ModalGroups); the
// interpreter's rewrites, its block queries, the rules and the review take
// their codes by role.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace mirelto {

// The G-code groups; each has one word that records the code in force.
enum class Group {
    NonModal,
    Motion,
    Plane,
    Distance,
    CutterComp,
    LengthComp,
    Cycle,
    ReturnLevel,
    MacroCall,
    WorkOffset,          // G54 ... G59; its test also finds G54.1 P n
    ExtendedWorkOffset,  // G54.1 P n; the word's value is n
};

// Which control reads a code so: both, or only the one named.
enum class Dialect { Both, Fanuc, Osp };

enum class CodeRole {
    // motion
    Rapid, Feed, ArcCw, ArcCcw, Thread,
    // non-modal
    Dwell, ReferenceReturn, ReturnFromReference, SecondReferenceReturn, LocalShift, MachineCoordinates,
    MacroCall, CoordinateSetting,
    // planes, distance, compensation
    PlaneXY, PlaneZX, PlaneYZ, Absolute, Incremental,
    CutterCompCancel, CutterCompLeft, CutterCompRight,
    ToolLengthOffset, ToolLengthOffsetMinus, ToolLengthCancel,
    // canned cycles and their return level
    HighSpeedPeck, LeftTapping, FineBoring, CycleCancel, Drilling, SpotFacing, PeckDrilling, Tapping,
    Boring, BoringSpindleStop, BackBoring, BoringManualRetract, BoringDwell,
    InitialLevelReturn, RLevelReturn,
    // modal macro calls and work offsets
    ModalMacroCall, ModalMacroCancel,
    WorkOffset1, WorkOffset2, WorkOffset3, WorkOffset4, WorkOffset5, WorkOffset6, ExtendedWorkOffset,
    // blocks without an OSP counterpart
    HighSpeedMachining, LookAhead,
    // M codes
    ToolChange, SubprogramCall, SubprogramEnd,
    // what the conversion writes for the OSP control
    OspWorkOffset, OspLengthOffset, OspLengthCancel, OspDwell, OspRaise,
    OspCycleLevel, OspReturnToLevel, OspReturnToR, OspCycleWithoutHole,  // stays last: kCodeRoleCount
};

inline constexpr std::size_t kCodeRoleCount = static_cast<std::size_t>(CodeRole::OspCycleWithoutHole) + 1;

struct CodeRow {
    char letter;
    double number;
    std::optional<Group> group;  // none: the code stops the G-code scan
    CodeRole role;
    Dialect dialect;
    std::string_view text;     // as searched for and written
    std::string_view address;  // the text a number word follows, when one is written behind it
};

// One row per code and role.  The OSP texts are the conversion's own: G53
// there cancels the tool length, and the raise to the top of travel is
// written as an incremental Z move too long for any machine.
inline constexpr std::array kCodeCatalogue = std::to_array<CodeRow>({
    {'G', 0, Group::Motion, CodeRole::Rapid, Dialect::Both, "G00", ""},
    {'G', 1, Group::Motion, CodeRole::Feed, Dialect::Both, "G01", ""},
    {'G', 2, Group::Motion, CodeRole::ArcCw, Dialect::Both, "G02", ""},
    {'G', 3, Group::Motion, CodeRole::ArcCcw, Dialect::Both, "G03", ""},
    {'G', 33, Group::Motion, CodeRole::Thread, Dialect::Both, "G33", ""},
    {'G', 4, Group::NonModal, CodeRole::Dwell, Dialect::Fanuc, "G04", "G04P"},
    {'G', 28, Group::NonModal, CodeRole::ReferenceReturn, Dialect::Fanuc, "G28", ""},
    {'G', 29, Group::NonModal, CodeRole::ReturnFromReference, Dialect::Fanuc, "G29", ""},
    {'G', 30, Group::NonModal, CodeRole::SecondReferenceReturn, Dialect::Fanuc, "G30", ""},
    {'G', 52, Group::NonModal, CodeRole::LocalShift, Dialect::Fanuc, "G52", ""},
    {'G', 53, Group::NonModal, CodeRole::MachineCoordinates, Dialect::Fanuc, "G53", ""},
    {'G', 65, Group::NonModal, CodeRole::MacroCall, Dialect::Fanuc, "G65", ""},
    {'G', 92, Group::NonModal, CodeRole::CoordinateSetting, Dialect::Both, "G92", ""},
    {'G', 17, Group::Plane, CodeRole::PlaneXY, Dialect::Both, "G17", ""},
    {'G', 18, Group::Plane, CodeRole::PlaneZX, Dialect::Both, "G18", ""},
    {'G', 19, Group::Plane, CodeRole::PlaneYZ, Dialect::Both, "G19", ""},
    {'G', 90, Group::Distance, CodeRole::Absolute, Dialect::Both, "G90", ""},
    {'G', 91, Group::Distance, CodeRole::Incremental, Dialect::Both, "G91", ""},
    {'G', 40, Group::CutterComp, CodeRole::CutterCompCancel, Dialect::Both, "G40", ""},
    {'G', 41, Group::CutterComp, CodeRole::CutterCompLeft, Dialect::Both, "G41", ""},
    {'G', 42, Group::CutterComp, CodeRole::CutterCompRight, Dialect::Both, "G42", ""},
    {'G', 43, Group::LengthComp, CodeRole::ToolLengthOffset, Dialect::Fanuc, "G43", ""},
    {'G', 44, Group::LengthComp, CodeRole::ToolLengthOffsetMinus, Dialect::Fanuc, "G44", ""},
    {'G', 49, Group::LengthComp, CodeRole::ToolLengthCancel, Dialect::Fanuc, "G49", ""},
    {'G', 73, Group::Cycle, CodeRole::HighSpeedPeck, Dialect::Both, "G73", ""},
    {'G', 74, Group::Cycle, CodeRole::LeftTapping, Dialect::Both, "G74", ""},
    {'G', 76, Group::Cycle, CodeRole::FineBoring, Dialect::Both, "G76", ""},
    {'G', 80, Group::Cycle, CodeRole::CycleCancel, Dialect::Both, "G80", ""},
    {'G', 81, Group::Cycle, CodeRole::Drilling, Dialect::Both, "G81", ""},
    {'G', 82, Group::Cycle, CodeRole::SpotFacing, Dialect::Both, "G82", ""},
    {'G', 83, Group::Cycle, CodeRole::PeckDrilling, Dialect::Both, "G83", ""},
    {'G', 84, Group::Cycle, CodeRole::Tapping, Dialect::Both, "G84", ""},
    {'G', 85, Group::Cycle, CodeRole::Boring, Dialect::Both, "G85", ""},
    {'G', 86, Group::Cycle, CodeRole::BoringSpindleStop, Dialect::Both, "G86", ""},
    {'G', 87, Group::Cycle, CodeRole::BackBoring, Dialect::Both, "G87", ""},
    {'G', 88, Group::Cycle, CodeRole::BoringManualRetract, Dialect::Both, "G88", ""},
    {'G', 89, Group::Cycle, CodeRole::BoringDwell, Dialect::Both, "G89", ""},
    {'G', 98, Group::ReturnLevel, CodeRole::InitialLevelReturn, Dialect::Fanuc, "G98", ""},
    {'G', 99, Group::ReturnLevel, CodeRole::RLevelReturn, Dialect::Fanuc, "G99", ""},
    {'G', 66, Group::MacroCall, CodeRole::ModalMacroCall, Dialect::Fanuc, "G66", ""},
    {'G', 67, Group::MacroCall, CodeRole::ModalMacroCancel, Dialect::Fanuc, "G67", ""},
    {'G', 54, Group::WorkOffset, CodeRole::WorkOffset1, Dialect::Fanuc, "G54", ""},
    {'G', 55, Group::WorkOffset, CodeRole::WorkOffset2, Dialect::Fanuc, "G55", ""},
    {'G', 56, Group::WorkOffset, CodeRole::WorkOffset3, Dialect::Fanuc, "G56", ""},
    {'G', 57, Group::WorkOffset, CodeRole::WorkOffset4, Dialect::Fanuc, "G57", ""},
    {'G', 58, Group::WorkOffset, CodeRole::WorkOffset5, Dialect::Fanuc, "G58", ""},
    {'G', 59, Group::WorkOffset, CodeRole::WorkOffset6, Dialect::Fanuc, "G59", ""},
    // Its number is no whole code value: the work-offset test hands it to its
    // own group.
    {'G', 54.1, Group::ExtendedWorkOffset, CodeRole::ExtendedWorkOffset, Dialect::Fanuc, "G54.1", "G54.1P"},
    {'G', 5, std::nullopt, CodeRole::HighSpeedMachining, Dialect::Fanuc, "G05", ""},
    {'G', 8, std::nullopt, CodeRole::LookAhead, Dialect::Fanuc, "G08", ""},
    {'M', 6, std::nullopt, CodeRole::ToolChange, Dialect::Both, "M06", ""},
    {'M', 98, std::nullopt, CodeRole::SubprogramCall, Dialect::Both, "M98", ""},
    {'M', 99, std::nullopt, CodeRole::SubprogramEnd, Dialect::Both, "M99", ""},
    {'G', 15, std::nullopt, CodeRole::OspWorkOffset, Dialect::Osp, "G15", "G15H"},
    {'G', 56, std::nullopt, CodeRole::OspLengthOffset, Dialect::Osp, "G56", ""},
    {'G', 53, std::nullopt, CodeRole::OspLengthCancel, Dialect::Osp, "G53", ""},
    {'G', 4, std::nullopt, CodeRole::OspDwell, Dialect::Osp, "G04", "G04P"},
    {'G', 91, std::nullopt, CodeRole::OspRaise, Dialect::Osp, "G91Z1000.", ""},
    {'G', 71, std::nullopt, CodeRole::OspCycleLevel, Dialect::Osp, "G71", "G71Z"},
    {'M', 53, std::nullopt, CodeRole::OspReturnToLevel, Dialect::Osp, "M53", ""},
    {'M', 54, std::nullopt, CodeRole::OspReturnToR, Dialect::Osp, "M54", ""},
    // A word of its own in front of a cycle block, not a code.
    {'N', 0, std::nullopt, CodeRole::OspCycleWithoutHole, Dialect::Osp, "NCYL", ""},
});

// The row of a role; every role has exactly one.
// The catalogue's row of each role, found once: a role asked at run time
// (the rules ask of every block) is then an index, not a search.
inline constexpr auto kRowOfRole = [] {
    std::array<std::size_t, kCodeRoleCount> rows{};
    for (std::size_t r = 0; r < kCodeRoleCount; ++r) {
        rows[r] = kCodeCatalogue.size();
        for (std::size_t i = 0; i < kCodeCatalogue.size() && rows[r] == kCodeCatalogue.size(); ++i)
            if (kCodeCatalogue[i].role == static_cast<CodeRole>(r)) rows[r] = i;
    }
    return rows;
}();

constexpr const CodeRow& Code(CodeRole role) {
    const std::size_t at = kRowOfRole[static_cast<std::size_t>(role)];
    // Not a constant expression: a compile error where evaluated so.
    if (at == kCodeCatalogue.size()) throw "a role without a row";
    return kCodeCatalogue[at];
}

// The first row of a code as a dialect reads it, or null.
constexpr const CodeRow* FindCode(char letter, double number, Dialect dialect) {
    for (const CodeRow& row : kCodeCatalogue)
        if (row.letter == letter && row.number == number &&
            (row.dialect == Dialect::Both || row.dialect == dialect))
            return &row;
    return nullptr;
}

// The whole-number value of a code, as the modal groups compare them.
constexpr int CodeValue(CodeRole role) { return static_cast<int>(Code(role).number); }

}  // namespace mirelto

// The catalogue of codes: every G and M code the conversion reads, writes or
// names, and every code the motion models know, one row each, and one lookup.
//
// A row says where the code stands (its letter and number, and the modal
// group whose word records it), what it is for (its role, when the
// conversion reads or writes it), in which program it means that (both, or
// only the FANUC program the conversion reads, or only the OSP program it
// writes), what it means for motion (its action), and how the conversion
// spells it (its text, and the text that a number word follows when the
// conversion writes one behind it).  Codes compare by value (G0 = G00), so
// the numbers are what count; the texts are the forms searched for or
// written.
//
// The modal groups take their code lists from here (nc/ModalGroups); the
// interpreter's rewrites, its block queries, the rules and the review take
// their codes by role; the motion models (motion/MotionModel) read each
// code's action in the program they follow.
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

// The program a code is read in: the FANUC program, or the OSP program.
enum class Dialect { Fanuc, Osp };
// Which programs a row holds in: both, or only the one named.
enum class Reads { Both, Fanuc, Osp };

// What a code means for motion.  A code of no action in the program read
// moves nothing and is named once by the motion model, and takes its block:
// a G code it does not know may give the block's axis words any meaning.
enum class MotionAction {
    Unknown,              // the motion models do not know it
    NoMotion,             // known, moves nothing (spindle, coolant, feed mode, look-ahead ...)
    Rapid,                // modal motion
    Feed,
    ArcCw,
    ArcCcw,
    Cycle,                // a canned cycle; the row's code says which
    CycleCancel,
    Dwell,                // its X and P are times, not axes
    PlaneXY,
    PlaneZX,
    PlaneYZ,
    Inch,
    Metric,
    Absolute,
    Incremental,
    SetCoordinates,       // G92: the tool's point is given new coordinates
    LocalShift,           // G52: the frame's zero shifted
    MachineCoordinates,   // G53 (FANUC): this block's point in machine coordinates
    ReferenceReturn,      // G28: through the intermediate point to the reference point
    Reference2Return,     // G30 P n: the same, to reference point n (2 when P is not given)
    WorkOffset,           // G54 ... G59: frames 1 to 6
    ExtendedWorkOffset,   // G54.1 P n: frame 6 + n
    SelectFrame,          // G15 H n (OSP): frame n
    LengthComp,           // G43, G44 (OSP: G56): noted
    LengthCancel,         // G49 (OSP: G53): noted
    CutterComp,           // G40, G41, G42: noted
    InitialLevelReturn,   // G98
    RLevelReturn,         // G99
    SetReturnLevel,       // G71 Z (OSP): the level a cycle returns to under M53; its Z is no axis
    ReturnToSetLevel,     // M53 (OSP)
    ReturnToRLevel,       // M54 (OSP)
    NotFollowed,          // M98, M99, G65: a call the model does not follow
    ModalCallOn,          // G66: every move after it calls a macro, not followed
    ModalCallOff,         // G67
};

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
    std::optional<Group> group;    // none: the code stops the G-code scan
    std::optional<CodeRole> role;  // none: a code only the motion models read
    Reads reads;
    MotionAction action;
    std::string_view text = "";     // as searched for and written
    std::string_view address = "";  // the text a number word follows, when one is written behind it
    // OSP rows of a code that means something else in a FANUC program: what
    // it does on the OSP control when a FANUC block passes it through.
    std::string_view ospMeaning = "";
};

// One row per code and role, and one per code the motion models know beside
// them; a code reads as at most one row in each program.  The OSP texts are
// the conversion's own: G53 there cancels the tool length, and the raise to
// the top of travel is written as an incremental Z move too long for any
// machine.  FANUC codes the conversion does not translate (G28, G52, G92,
// G98 ...) mean nothing known for motion in the OSP program: read there,
// they are unknown, and named; those known to mean something else there
// say what (`ospMeaning`).
inline constexpr std::array kCodeCatalogue = std::to_array<CodeRow>({
    {'G', 0, Group::Motion, CodeRole::Rapid, Reads::Both, MotionAction::Rapid, "G00", ""},
    {'G', 1, Group::Motion, CodeRole::Feed, Reads::Both, MotionAction::Feed, "G01", ""},
    {'G', 2, Group::Motion, CodeRole::ArcCw, Reads::Both, MotionAction::ArcCw, "G02", ""},
    {'G', 3, Group::Motion, CodeRole::ArcCcw, Reads::Both, MotionAction::ArcCcw, "G03", ""},
    {'G', 33, Group::Motion, CodeRole::Thread, Reads::Both, MotionAction::Unknown, "G33", ""},
    {'G', 4, Group::NonModal, CodeRole::Dwell, Reads::Fanuc, MotionAction::Dwell, "G04", "G04P"},
    {'G', 28, Group::NonModal, CodeRole::ReferenceReturn, Reads::Fanuc, MotionAction::ReferenceReturn, "G28", ""},
    {'G', 29, Group::NonModal, CodeRole::ReturnFromReference, Reads::Fanuc, MotionAction::Unknown, "G29", ""},
    {'G', 30, Group::NonModal, CodeRole::SecondReferenceReturn, Reads::Fanuc, MotionAction::Reference2Return, "G30", ""},
    {'G', 52, Group::NonModal, CodeRole::LocalShift, Reads::Fanuc, MotionAction::LocalShift, "G52", ""},
    {'G', 53, Group::NonModal, CodeRole::MachineCoordinates, Reads::Fanuc, MotionAction::MachineCoordinates, "G53", ""},
    {'G', 65, Group::NonModal, CodeRole::MacroCall, Reads::Fanuc, MotionAction::NotFollowed, "G65", ""},
    {'G', 92, Group::NonModal, CodeRole::CoordinateSetting, Reads::Fanuc, MotionAction::SetCoordinates, "G92", ""},
    {'G', 17, Group::Plane, CodeRole::PlaneXY, Reads::Both, MotionAction::PlaneXY, "G17", ""},
    {'G', 18, Group::Plane, CodeRole::PlaneZX, Reads::Both, MotionAction::PlaneZX, "G18", ""},
    {'G', 19, Group::Plane, CodeRole::PlaneYZ, Reads::Both, MotionAction::PlaneYZ, "G19", ""},
    {'G', 90, Group::Distance, CodeRole::Absolute, Reads::Both, MotionAction::Absolute, "G90", ""},
    {'G', 91, Group::Distance, CodeRole::Incremental, Reads::Both, MotionAction::Incremental, "G91", ""},
    {'G', 40, Group::CutterComp, CodeRole::CutterCompCancel, Reads::Both, MotionAction::CutterComp, "G40", ""},
    {'G', 41, Group::CutterComp, CodeRole::CutterCompLeft, Reads::Both, MotionAction::CutterComp, "G41", ""},
    {'G', 42, Group::CutterComp, CodeRole::CutterCompRight, Reads::Both, MotionAction::CutterComp, "G42", ""},
    {'G', 43, Group::LengthComp, CodeRole::ToolLengthOffset, Reads::Fanuc, MotionAction::LengthComp, "G43", ""},
    {'G', 44, Group::LengthComp, CodeRole::ToolLengthOffsetMinus, Reads::Fanuc, MotionAction::LengthComp, "G44", ""},
    {'G', 49, Group::LengthComp, CodeRole::ToolLengthCancel, Reads::Fanuc, MotionAction::LengthCancel, "G49", ""},
    {'G', 73, Group::Cycle, CodeRole::HighSpeedPeck, Reads::Both, MotionAction::Cycle, "G73", ""},
    {'G', 74, Group::Cycle, CodeRole::LeftTapping, Reads::Both, MotionAction::Cycle, "G74", ""},
    {'G', 76, Group::Cycle, CodeRole::FineBoring, Reads::Both, MotionAction::Cycle, "G76", ""},
    {'G', 80, Group::Cycle, CodeRole::CycleCancel, Reads::Both, MotionAction::CycleCancel, "G80", ""},
    {'G', 81, Group::Cycle, CodeRole::Drilling, Reads::Both, MotionAction::Cycle, "G81", ""},
    {'G', 82, Group::Cycle, CodeRole::SpotFacing, Reads::Both, MotionAction::Cycle, "G82", ""},
    {'G', 83, Group::Cycle, CodeRole::PeckDrilling, Reads::Both, MotionAction::Cycle, "G83", ""},
    {'G', 84, Group::Cycle, CodeRole::Tapping, Reads::Both, MotionAction::Cycle, "G84", ""},
    {'G', 85, Group::Cycle, CodeRole::Boring, Reads::Both, MotionAction::Cycle, "G85", ""},
    {'G', 86, Group::Cycle, CodeRole::BoringSpindleStop, Reads::Both, MotionAction::Cycle, "G86", ""},
    {'G', 87, Group::Cycle, CodeRole::BackBoring, Reads::Both, MotionAction::Cycle, "G87", ""},
    {'G', 88, Group::Cycle, CodeRole::BoringManualRetract, Reads::Both, MotionAction::Cycle, "G88", ""},
    {'G', 89, Group::Cycle, CodeRole::BoringDwell, Reads::Both, MotionAction::Cycle, "G89", ""},
    {'G', 98, Group::ReturnLevel, CodeRole::InitialLevelReturn, Reads::Fanuc, MotionAction::InitialLevelReturn, "G98", ""},
    {'G', 99, Group::ReturnLevel, CodeRole::RLevelReturn, Reads::Fanuc, MotionAction::RLevelReturn, "G99", ""},
    {'G', 66, Group::MacroCall, CodeRole::ModalMacroCall, Reads::Fanuc, MotionAction::ModalCallOn, "G66", ""},
    {'G', 67, Group::MacroCall, CodeRole::ModalMacroCancel, Reads::Fanuc, MotionAction::ModalCallOff, "G67", ""},
    {'G', 54, Group::WorkOffset, CodeRole::WorkOffset1, Reads::Fanuc, MotionAction::WorkOffset, "G54", ""},
    {'G', 55, Group::WorkOffset, CodeRole::WorkOffset2, Reads::Fanuc, MotionAction::WorkOffset, "G55", ""},
    {'G', 56, Group::WorkOffset, CodeRole::WorkOffset3, Reads::Fanuc, MotionAction::WorkOffset, "G56", ""},
    {'G', 57, Group::WorkOffset, CodeRole::WorkOffset4, Reads::Fanuc, MotionAction::WorkOffset, "G57", ""},
    {'G', 58, Group::WorkOffset, CodeRole::WorkOffset5, Reads::Fanuc, MotionAction::WorkOffset, "G58", ""},
    {'G', 59, Group::WorkOffset, CodeRole::WorkOffset6, Reads::Fanuc, MotionAction::WorkOffset, "G59", ""},
    // Its number is no whole code value: the work-offset test hands it to its
    // own group.
    {'G', 54.1, Group::ExtendedWorkOffset, CodeRole::ExtendedWorkOffset, Reads::Fanuc, MotionAction::ExtendedWorkOffset, "G54.1", "G54.1P"},
    {'G', 5, std::nullopt, CodeRole::HighSpeedMachining, Reads::Fanuc, MotionAction::NoMotion, "G05", ""},
    {'G', 8, std::nullopt, CodeRole::LookAhead, Reads::Fanuc, MotionAction::NoMotion, "G08", ""},
    {'M', 6, std::nullopt, CodeRole::ToolChange, Reads::Both, MotionAction::NoMotion, "M06", ""},
    {'M', 98, std::nullopt, CodeRole::SubprogramCall, Reads::Fanuc, MotionAction::NotFollowed, "M98", ""},
    {'M', 99, std::nullopt, CodeRole::SubprogramEnd, Reads::Fanuc, MotionAction::NotFollowed, "M99", ""},
    {'G', 15, std::nullopt, CodeRole::OspWorkOffset, Reads::Osp, MotionAction::SelectFrame, "G15", "G15H",
     "selects a work coordinate system"},
    {'G', 56, std::nullopt, CodeRole::OspLengthOffset, Reads::Osp, MotionAction::LengthComp, "G56", "",
     "is the tool length offset, not a work coordinate system"},
    {'G', 53, std::nullopt, CodeRole::OspLengthCancel, Reads::Osp, MotionAction::LengthCancel, "G53", "",
     "cancels the tool length offset: every move after it is off by the tool's length"},
    {'G', 4, std::nullopt, CodeRole::OspDwell, Reads::Osp, MotionAction::Dwell, "G04", "G04P"},
    {'G', 91, std::nullopt, CodeRole::OspRaise, Reads::Osp, MotionAction::Incremental, "G91Z1000.", ""},
    {'G', 71, std::nullopt, CodeRole::OspCycleLevel, Reads::Osp, MotionAction::SetReturnLevel, "G71", "G71Z"},
    {'M', 53, std::nullopt, CodeRole::OspReturnToLevel, Reads::Osp, MotionAction::ReturnToSetLevel, "M53", ""},
    {'M', 54, std::nullopt, CodeRole::OspReturnToR, Reads::Osp, MotionAction::ReturnToRLevel, "M54", ""},
    // A word of its own in front of a cycle block, not a code.
    {'N', 0, std::nullopt, CodeRole::OspCycleWithoutHole, Reads::Osp, MotionAction::Unknown, "NCYL", ""},
    // The OSP control knows G92 too; the motion models follow it only in the
    // FANUC program.
    {'G', 92, std::nullopt, std::nullopt, Reads::Osp, MotionAction::Unknown},
    // FANUC codes that mean something else on the OSP control, where the
    // conversion passes them through.  What they do there is known only so
    // far: the OSP motion model follows none of them.  (G52 is in no OSP
    // code table, and has no OSP row: it is unknown.)
    {'M', 98, std::nullopt, std::nullopt, Reads::Osp, MotionAction::NoMotion, "M98", "",
     "is not a subprogram call, so the subprogram never runs"},
    {'M', 99, std::nullopt, std::nullopt, Reads::Osp, MotionAction::Unknown, "M99", "",
     "is not the end of a subprogram (an OSP subprogram ends with RTS)"},
    {'G', 65, std::nullopt, std::nullopt, Reads::Osp, MotionAction::Unknown, "G65", "",
     "is not a macro call (an OSP program calls with CALL), so the macro never runs"},
    {'G', 66, std::nullopt, std::nullopt, Reads::Osp, MotionAction::Unknown, "G66", "",
     "is not a modal macro call (an OSP program calls with MODIN), so the macro never runs"},
    {'G', 16, std::nullopt, std::nullopt, Reads::Osp, MotionAction::Unknown, "G16", "",
     "selects a work coordinate system for one block"},
    {'G', 10, std::nullopt, std::nullopt, Reads::Osp, MotionAction::Unknown, "G10", "",
     "cancels a coordinate rotation"},
    {'G', 68, std::nullopt, std::nullopt, Reads::Osp, MotionAction::Unknown, "G68", "",
     "cancels a 3-D coordinate conversion"},
    {'G', 69, std::nullopt, std::nullopt, Reads::Osp, MotionAction::Unknown, "G69", "",
     "sets up a 3-D coordinate conversion"},
    {'G', 44, std::nullopt, std::nullopt, Reads::Osp, MotionAction::Unknown, "G44", "",
     "is a 3-D tool compensation code, not a tool length offset"},
    {'G', 54, std::nullopt, std::nullopt, Reads::Osp, MotionAction::Unknown, "G54", "",
     "is a tool length offset on another axis, not a work coordinate system"},
    {'G', 55, std::nullopt, std::nullopt, Reads::Osp, MotionAction::Unknown, "G55", "",
     "is a tool length offset on another axis, not a work coordinate system"},
    {'G', 57, std::nullopt, std::nullopt, Reads::Osp, MotionAction::Unknown, "G57", "",
     "is a tool length offset on another axis, not a work coordinate system"},
    {'G', 58, std::nullopt, std::nullopt, Reads::Osp, MotionAction::Unknown, "G58", "",
     "is a tool length offset on another axis, not a work coordinate system"},
    {'G', 59, std::nullopt, std::nullopt, Reads::Osp, MotionAction::Unknown, "G59", "",
     "is a tool length offset on another axis, not a work coordinate system"},
    // Codes only the motion models read: units, feed modes, the FANUC
    // program's look-ahead and mirror modes, the programs' M codes.
    {'G', 20, std::nullopt, std::nullopt, Reads::Both, MotionAction::Inch},
    {'G', 21, std::nullopt, std::nullopt, Reads::Both, MotionAction::Metric},
    {'G', 94, std::nullopt, std::nullopt, Reads::Both, MotionAction::NoMotion},
    {'G', 95, std::nullopt, std::nullopt, Reads::Both, MotionAction::NoMotion},
    {'G', 5.1, std::nullopt, std::nullopt, Reads::Fanuc, MotionAction::NoMotion},
    {'G', 15, std::nullopt, std::nullopt, Reads::Fanuc, MotionAction::NoMotion},
    {'G', 61, std::nullopt, std::nullopt, Reads::Fanuc, MotionAction::NoMotion},
    {'G', 64, std::nullopt, std::nullopt, Reads::Fanuc, MotionAction::NoMotion},
    {'G', 69, std::nullopt, std::nullopt, Reads::Fanuc, MotionAction::NoMotion},
    {'M', 0, std::nullopt, std::nullopt, Reads::Both, MotionAction::NoMotion},
    {'M', 1, std::nullopt, std::nullopt, Reads::Both, MotionAction::NoMotion},
    {'M', 2, std::nullopt, std::nullopt, Reads::Both, MotionAction::NoMotion},
    {'M', 3, std::nullopt, std::nullopt, Reads::Both, MotionAction::NoMotion},
    {'M', 4, std::nullopt, std::nullopt, Reads::Both, MotionAction::NoMotion},
    {'M', 5, std::nullopt, std::nullopt, Reads::Both, MotionAction::NoMotion},
    {'M', 7, std::nullopt, std::nullopt, Reads::Both, MotionAction::NoMotion},
    {'M', 8, std::nullopt, std::nullopt, Reads::Both, MotionAction::NoMotion},
    {'M', 9, std::nullopt, std::nullopt, Reads::Both, MotionAction::NoMotion},
    {'M', 19, std::nullopt, std::nullopt, Reads::Both, MotionAction::NoMotion},
    {'M', 30, std::nullopt, std::nullopt, Reads::Both, MotionAction::NoMotion},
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

// Whether the row holds in the program read.
constexpr bool ReadsIn(const CodeRow& row, Dialect dialect) {
    return row.reads == Reads::Both || (row.reads == Reads::Osp) == (dialect == Dialect::Osp);
}

// The row of a code as the program read holds it, or null.  Codes compare
// by value, tenths kept: G0 = G00 = G0.0, G54.1 is not G54, and a value
// with hundredths (G54.15) is no row's; a code of no motion action only as
// its very number.
const CodeRow* FindCode(char letter, double value, Dialect dialect);

// The whole-number value of a code, as the modal groups compare them.
constexpr int CodeValue(CodeRole role) { return static_cast<int>(Code(role).number); }

}  // namespace mirelto

// What each G and M code means for motion, in the FANUC program the
// conversion reads and the OSP program it writes.
//
// A code with no row in a dialect moves nothing and is named once
// (MotionModel), and takes its block: a G code of no row may give the
// block's axis words any meaning, so they move nothing.  Codes compare by
// value, tenths kept: G0 = G00, G54.1 is not G54.
#pragma once

#include <array>
#include <string_view>

#include "nc/Codes.h"

namespace mirelto::motion {

enum class Dialect { Fanuc, Osp };

enum class Action {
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

// The dialects a row holds in: both, or only the FANUC program the
// conversion reads, or only the OSP program it writes.
using Reads = ::mirelto::Dialect;

struct CodeRow {
    char letter;        // 'G' or 'M'
    int tenths;         // the code's value times ten: G54.1 is 541, G0 is 0
    Action action;
    Reads reads = Reads::Both;
};

constexpr int Tenths(int code) { return code * 10; }

// One row per code and meaning.  The OSP rows are what the conversion
// writes: the FANUC motion codes it copies, G15 H for the frame, G56 and G53
// for the tool length (no motion of their own, G53 no machine coordinates),
// M53 G71 Z and M54 for the cycles' return.  FANUC codes the conversion does
// not translate (G28, G52, G92, G98 ...) are FANUC rows only: read as OSP
// they are unknown, and named.
inline constexpr std::array kMotionCodeTable{
    // Motion, planes, units, compensation and cycles: the same in both.
    CodeRow{'G', Tenths(0), Action::Rapid},       CodeRow{'G', Tenths(1), Action::Feed},
    CodeRow{'G', Tenths(2), Action::ArcCw},       CodeRow{'G', Tenths(3), Action::ArcCcw},
    CodeRow{'G', Tenths(4), Action::Dwell},       CodeRow{'G', Tenths(17), Action::PlaneXY},
    CodeRow{'G', Tenths(18), Action::PlaneZX},    CodeRow{'G', Tenths(19), Action::PlaneYZ},
    CodeRow{'G', Tenths(20), Action::Inch},       CodeRow{'G', Tenths(21), Action::Metric},
    CodeRow{'G', Tenths(40), Action::CutterComp}, CodeRow{'G', Tenths(41), Action::CutterComp},
    CodeRow{'G', Tenths(42), Action::CutterComp}, CodeRow{'G', Tenths(73), Action::Cycle},
    CodeRow{'G', Tenths(74), Action::Cycle},      CodeRow{'G', Tenths(76), Action::Cycle},
    CodeRow{'G', Tenths(80), Action::CycleCancel}, CodeRow{'G', Tenths(81), Action::Cycle},
    CodeRow{'G', Tenths(82), Action::Cycle},      CodeRow{'G', Tenths(83), Action::Cycle},
    CodeRow{'G', Tenths(84), Action::Cycle},      CodeRow{'G', Tenths(85), Action::Cycle},
    CodeRow{'G', Tenths(86), Action::Cycle},      CodeRow{'G', Tenths(87), Action::Cycle},
    CodeRow{'G', Tenths(88), Action::Cycle},      CodeRow{'G', Tenths(89), Action::Cycle},
    CodeRow{'G', Tenths(90), Action::Absolute},   CodeRow{'G', Tenths(91), Action::Incremental},
    CodeRow{'G', Tenths(94), Action::NoMotion},   CodeRow{'G', Tenths(95), Action::NoMotion},
    CodeRow{'M', Tenths(0), Action::NoMotion},    CodeRow{'M', Tenths(1), Action::NoMotion},
    CodeRow{'M', Tenths(2), Action::NoMotion},    CodeRow{'M', Tenths(3), Action::NoMotion},
    CodeRow{'M', Tenths(4), Action::NoMotion},    CodeRow{'M', Tenths(5), Action::NoMotion},
    CodeRow{'M', Tenths(6), Action::NoMotion},    CodeRow{'M', Tenths(7), Action::NoMotion},
    CodeRow{'M', Tenths(8), Action::NoMotion},    CodeRow{'M', Tenths(9), Action::NoMotion},
    CodeRow{'M', Tenths(19), Action::NoMotion},   CodeRow{'M', Tenths(30), Action::NoMotion},
    CodeRow{'M', Tenths(98), Action::NotFollowed}, CodeRow{'M', Tenths(99), Action::NotFollowed},
    // FANUC only.
    CodeRow{'G', Tenths(5), Action::NoMotion, Reads::Fanuc},
    CodeRow{'G', 51, Action::NoMotion, Reads::Fanuc},
    CodeRow{'G', Tenths(8), Action::NoMotion, Reads::Fanuc},
    CodeRow{'G', Tenths(15), Action::NoMotion, Reads::Fanuc},
    CodeRow{'G', Tenths(28), Action::ReferenceReturn, Reads::Fanuc},
    CodeRow{'G', Tenths(30), Action::Reference2Return, Reads::Fanuc},
    CodeRow{'G', Tenths(43), Action::LengthComp, Reads::Fanuc},
    CodeRow{'G', Tenths(44), Action::LengthComp, Reads::Fanuc},
    CodeRow{'G', Tenths(49), Action::LengthCancel, Reads::Fanuc},
    CodeRow{'G', Tenths(52), Action::LocalShift, Reads::Fanuc},
    CodeRow{'G', Tenths(53), Action::MachineCoordinates, Reads::Fanuc},
    CodeRow{'G', Tenths(54), Action::WorkOffset, Reads::Fanuc},
    CodeRow{'G', 541, Action::ExtendedWorkOffset, Reads::Fanuc},
    CodeRow{'G', Tenths(55), Action::WorkOffset, Reads::Fanuc},
    CodeRow{'G', Tenths(56), Action::WorkOffset, Reads::Fanuc},
    CodeRow{'G', Tenths(57), Action::WorkOffset, Reads::Fanuc},
    CodeRow{'G', Tenths(58), Action::WorkOffset, Reads::Fanuc},
    CodeRow{'G', Tenths(59), Action::WorkOffset, Reads::Fanuc},
    CodeRow{'G', Tenths(61), Action::NoMotion, Reads::Fanuc},
    CodeRow{'G', Tenths(64), Action::NoMotion, Reads::Fanuc},
    CodeRow{'G', Tenths(65), Action::NotFollowed, Reads::Fanuc},
    CodeRow{'G', Tenths(66), Action::ModalCallOn, Reads::Fanuc},
    CodeRow{'G', Tenths(67), Action::ModalCallOff, Reads::Fanuc},
    CodeRow{'G', Tenths(69), Action::NoMotion, Reads::Fanuc},
    CodeRow{'G', Tenths(92), Action::SetCoordinates, Reads::Fanuc},
    CodeRow{'G', Tenths(98), Action::InitialLevelReturn, Reads::Fanuc},
    CodeRow{'G', Tenths(99), Action::RLevelReturn, Reads::Fanuc},
    // OSP only.
    CodeRow{'G', Tenths(15), Action::SelectFrame, Reads::Osp},
    CodeRow{'G', Tenths(53), Action::LengthCancel, Reads::Osp},
    CodeRow{'G', Tenths(56), Action::LengthComp, Reads::Osp},
    CodeRow{'G', Tenths(71), Action::SetReturnLevel, Reads::Osp},
    CodeRow{'M', Tenths(53), Action::ReturnToSetLevel, Reads::Osp},
    CodeRow{'M', Tenths(54), Action::ReturnToRLevel, Reads::Osp},
};

// The row of a code, or nullptr when the dialect does not know it.
const CodeRow* FindCode(Dialect dialect, char letter, double value);

}  // namespace mirelto::motion

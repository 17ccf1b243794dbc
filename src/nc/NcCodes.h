// The G and M codes the conversion speaks of, each named once: the
// interpreter's working-text rewrites, its block queries, the rules and the
// review all take their codes from here.  Codes compare by value (G0 = G00),
// so the values are what count; the texts are the forms the conversion
// searches for or writes.
#pragma once

#include <string_view>

namespace mirelto::codes {

// ---- G codes ----
inline constexpr int kDwell = 4;                       // G04: dwell, X seconds or P milliseconds
inline constexpr std::string_view kDwellText = "G04";  // how a dwell is written back
inline constexpr std::string_view kShortDwellText = "G4";
inline constexpr int kHighSpeedMachining = 5;          // G05: no OSP counterpart
inline constexpr int kLookAhead = 8;                   // G08: no OSP counterpart
inline constexpr int kReferenceReturn = 28;            // G28: return through an intermediate point
inline constexpr std::string_view kReferenceReturnText = "G28";
inline constexpr int kToolLengthOffset = 43;           // G43, which the OSP control writes G56
inline constexpr std::string_view kToolLengthOffsetText = "G43";
inline constexpr int kToolLengthCancel = 49;           // G49, which the OSP control writes G53
inline constexpr std::string_view kToolLengthCancelText = "G49";
inline constexpr int kFirstStandardOffset = 54;        // G54 ... G59: the standard work offsets
inline constexpr int kLastStandardOffset = 59;
inline constexpr double kExtendedOffset = 54.1;        // G54.1 P n: the extended work offsets
inline constexpr std::string_view kExtendedOffsetNumber = "54.1";
inline constexpr std::string_view kExtendedOffsetText = "G54.1";
inline constexpr std::string_view kExtendedOffsetAddress = "G54.1P";
inline constexpr int kCycleCancel = 80;                // G80
inline constexpr std::string_view kAbsoluteText = "G90";
inline constexpr int kIncremental = 91;                // G91
inline constexpr std::string_view kCoordinateSettingText = "G92";
inline constexpr int kInitialLevelReturn = 98;         // G98: cycles return to the initial level
inline constexpr int kRLevelReturn = 99;               // G99: cycles return to the R level

// ---- M codes ----
inline constexpr int kToolChange = 6;                  // M06, the standard tool-change code
inline constexpr std::string_view kSubprogramEndText = "M99";

}  // namespace mirelto::codes

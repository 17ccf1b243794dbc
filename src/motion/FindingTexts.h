// The sentences of the motion model's findings, each written once.  A
// sentence in parts is joined as part, value, part.
#pragma once

#include <string_view>

namespace mirelto::motion::texts {

inline constexpr std::string_view kUnreadableLine[] = {"the line could not be read (", "); the axes are unknown"};
inline constexpr std::string_view kUnreadableText[] = {"unreadable text \"", "\" is left out"};
inline constexpr std::string_view kUnknownCode[] = {"unknown code \"", "\" moves nothing"};
inline constexpr std::string_view kUnknownGCode[] = {
    "unknown code \"", "\": its block is not followed, and the axes it gives are unknown until a block gives them again"};
inline constexpr std::string_view kNotFollowed = " is not followed: the axes are unknown until a block gives them again";

// What is not followed.
inline constexpr std::string_view kMacroStatement = "a macro statement";
inline constexpr std::string_view kModalCallMove = "a move under G66 (a macro call)";
inline constexpr std::string_view kMacroCall = "G65 (a macro call)";
inline constexpr std::string_view kSubprogram = "M98 or M99 (a subprogram)";

inline constexpr std::string_view kTurningProgram =
    "this looks like a turning program: the conversion and the motion check are made for milling programs";

inline constexpr std::string_view kMachineIncremental =
    "G53 in incremental mode (G91) is read as no move: a control moves by the increment or ignores it";

inline constexpr std::string_view kArcWithoutEnd = "an arc by R whose end is its start moves nothing";
inline constexpr std::string_view kArcWithoutCentre = "an arc without its centre (I, J, K or R) is read as a feed line";
// radius, half the chord
inline constexpr std::string_view kRadiusTooShort[] = {"the arc's radius ", " mm does not reach its end point (",
                                                       " mm needed)"};
// radius at the start, at the end
inline constexpr std::string_view kRadiusDoesNotFit[] = {"the arc's radius ", " mm does not fit its end point (",
                                                         " mm from the centre)"};

// the most repeats expanded, twice
inline constexpr std::string_view kTooManyRepeats[] = {"a cycle repeated more than ", " times is expanded ",
                                                       " times"};
// the most pecks expanded in one block
inline constexpr std::string_view kTooManyPecks[] = {"a block of more than ",
                                                     " pecks reads each hole from there on as one feed to its depth"};

}  // namespace mirelto::motion::texts

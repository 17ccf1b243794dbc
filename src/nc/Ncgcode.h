// The G codes of a block sorted into their modal groups, block by block.
//
// Eleven words, one per group, each recording the code in force at every
// block: written in the block, or carried from the block before.  Record 0 is
// the seed (G28 G00 G17 G90 G40 G49 G80 G98 G66 G54 G54.1P1); record k is the
// k-th scanned block.
//
// The scanner reads the front code (the first "G" of the text and its number),
// tests it against the groups in a fixed order, deletes what it records and
// goes on until a pass records nothing: a code of no group (G10, G20, G21,
// G68, G94 ...) stops the scan, and the codes behind it are not recorded.  A
// block that writes two codes of one group keeps the one written last.
#pragma once

#include <string>
#include <string_view>

#include "nc/Ncword.h"

namespace mirelto {

class kNcGCode {
public:
    kNcGCode();
    virtual ~kNcGCode() = default;
    kNcGCode(const kNcGCode&) = delete;
    kNcGCode& operator=(const kNcGCode&) = delete;

    // Appends the seed record.
    void SetInitialCodes();
    // Records one block's code text; gives ScanCount.
    int Scan(std::string_view text);
    // Records the code in the word, or the word's last code when the code
    // text is empty.
    void RecordGroup(kNcWord& word, std::string_view code);

    // The value of the non-modal code that a new group would record for the
    // text, cut to an integer: the code found, or the seed's 28.
    static int NonModalCodeOf(std::string_view text);

    // Whether a front code with this number text would be recorded in a
    // group (a code of no group, such as G21, stops the scan).
    static bool BelongsToAGroup(std::string_view num);

    kNcWord NonModalGroup{"G", 0};            // G04 G28 G29 G30 G52 G53 G65 G92
    kNcWord MotionGroup{"G", 0};              // G00 G01 G02 G03 G33
    kNcWord PlaneGroup{"G", 0};               // G17 G18 G19
    kNcWord DistanceGroup{"G", 0};            // G90 G91
    kNcWord CutterCompGroup{"G", 0};          // G40 G41 G42
    kNcWord LengthCompGroup{"G", 0};          // G43 G44 G49
    kNcWord CycleGroup{"G", 0};               // G73 G74 G76 G80 ... G89
    kNcWord ReturnLevelGroup{"G", 0};         // G98 G99
    kNcWord MacroCallGroup{"G", 0};           // G66 G67
    kNcWord WorkOffsetGroup{"G", 0};          // G54 ... G59, not G54.1
    kNcWord ExtendedWorkOffsetGroup{"G54.1P", 0};  // G54.1 P n; the value is n
    int ScanCount = 0;
    const std::string GAddress = "G";

protected:
    // Starts over with the seed record only, keeping the storage.
    void RestartRecords();
};

}  // namespace mirelto

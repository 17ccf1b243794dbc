#include "review/ReviewChecks.h"

#include <algorithm>

#include "convert/ConversionPass.h"
#include "convert/Rules.h"
#include "nc/BlockWords.h"
#include "nc/Codes.h"
#include "util/Errors.h"
#include "util/Numbers.h"
#include "util/Text.h"

namespace mirelto {

namespace {

// Whether the block's code writes the code.  A number that cannot be read
// ends what is known of the block: the conversion itself reports it.
bool Has(const ReviewedBlock& b, CodeRole wanted) {
    const CodeRow& row = Code(wanted);
    if (row.letter != 'G' && row.letter != 'M') {
        try {
            return BlockInterpreter::TextHasCodeValue(b.code, row.letter, row.number);
        } catch (const NumberFormatError&) {
            return false;
        }
    }
    return (row.letter == 'G' ? b.gCodes : b.mCodes).Holds(row.number);
}

// Codes that the FANUC program writes and the conversion passes through,
// which an OSP control reads differently.
std::string OspMeaning(const ReviewedBlock& b) {
    struct Meaning {
        CodeRole code;
        const char* sentence;
    };
    static const Meaning kMeanings[] = {
        {CodeRole::OspLengthCancel, "G53 passes through unchanged: on the OSP control it cancels the tool length offset, "
                "while on a FANUC control it moves in machine coordinates."},
        {CodeRole::OspWorkOffset, "G15 passes through unchanged: on the OSP control G15 with H selects a work offset, "
                "while on a FANUC control it turns polar coordinates off."},
        {CodeRole::OspCycleLevel, "G71 passes through unchanged: on the OSP control G71 with Z sets the return level of "
                "canned cycles."},
        {CodeRole::OspReturnToLevel, "M53 passes through unchanged: on the OSP control it selects the return-level mode of "
                "canned cycles."},
        {CodeRole::OspReturnToR, "M54 passes through unchanged: on the OSP control it selects the return-level mode of "
                "canned cycles."},
    };
    std::string why;
    for (const Meaning& m : kMeanings) {
        if (!Has(b, m.code)) continue;
        // A retract to Z home does not pass its G53 through: rule 9 raises it.
        if (m.code == CodeRole::OspLengthCancel && IsMachineRetract(b.nc, b.code)) continue;
        why += (why.empty() ? "" : " ") + std::string(m.sentence);
    }
    return why;
}

// The G-code scan stops at the first code of no group: the codes behind it
// are not recorded, and the rules read their groups' earlier codes.
std::string ScanStopped(const ReviewedBlock& b) {
    // The scanner deletes what it records, so it stops at the first "G", in
    // the order written, that is not a code of a group.
    std::string_view code = b.code;
    for (size_t at = code.find('G'); at != std::string_view::npos; at = code.find('G', at + 1)) {
        std::string_view number = ExtractNumberText(code.substr(at), "G");
        if (ModalGroups::BelongsToAGroup(number)) continue;
        bool codesBehind = false;
        for (size_t next = code.find('G', at + 1); next != std::string_view::npos; next = code.find('G', next + 1))
            codesBehind = codesBehind || ModalGroups::BelongsToAGroup(ExtractNumberText(code.substr(next), "G"));
        if (!codesBehind) return "";
        return "G" + std::string(number) +
               " belongs to no modal group, so the G codes written after it in this block were not recorded: "
               "the rules used the codes in force before it.";
    }
    return "";
}

// Subprogram and macro constructs, which are passed through as written.
std::string Subprogram(const ReviewedBlock& b) {
    std::vector<std::string> found;
    for (CodeRole call : {CodeRole::SubprogramCall, CodeRole::SubprogramEnd, CodeRole::MacroCall,
                          CodeRole::ModalMacroCall}) {
        if (!Has(b, call)) continue;
        if (call != CodeRole::SubprogramEnd)
            found.emplace_back(Code(call).text);
        else if (Contains(b.code, "P"))
            found.emplace_back(std::string(Code(call).text) + " P");
    }
    if (Contains(b.code, "#")) found.emplace_back("#-variables");
    for (const char* word : {"IF", "WHILE", "GOTO"})
        if (Contains(b.code, word)) found.emplace_back(word);
    if (found.empty()) return "";
    std::string list;
    for (const std::string& f : found) list += (list.empty() ? "" : ", ") + f;
    return list + " passed through as written: the conversion does not follow subprograms or macros, "
                  "and the code they run is not converted here.";
}

// The FANUC control reads the whole program with its modal state; the
// conversion reads it through a re-seeded interpreter.  The sentence gives
// both results, the control's first.
bool ReseedLost(const ReviewedBlock& b) { return b.fullHistoryDiffers; }

std::string ReseedLoss(const ReviewedBlock& b) {
    if (!ReseedLost(b)) return "";
    return ReseedLossSentence(b.keptState, b.result);
}

// Whether the OSP control is known to read the code: a code of the
// catalogue that holds in the OSP program.
bool KnownToOsp(char letter, double value) { return FindCode(letter, value, Dialect::Osp) != nullptr; }

// The codes another check names when they pass through: the macro calls
// (the subprogram check), G54.1 (the check of its form).
bool NamedByAnotherCheck(char letter, double value) {
    for (CodeRole role : {CodeRole::MacroCall, CodeRole::ModalMacroCall, CodeRole::ModalMacroCancel,
                          CodeRole::ExtendedWorkOffset})
        if (Code(role).letter == letter && Code(role).number == value) return true;
    return false;
}

// G and M codes that stand in the block's code and, unchanged, in its own
// output line, and that the conversion knows nothing of for the OSP control.
std::string UnknownToOsp(const ReviewedBlock& b) {
    // Most blocks hold neither letter (a run of coordinates): nothing to walk.
    if (b.result.empty() || (b.code.find('G') == std::string_view::npos && b.code.find('M') == std::string_view::npos))
        return "";
    std::vector<std::string_view> written;  // read when a code is unknown, which few blocks have
    bool writtenRead = false;
    std::vector<std::string_view> unknown;
    ForEachCodeWordOf(b.code, "GM", [&](std::string_view word) {
        const double value = BlockWords::DecodeNumber(word.substr(1)).value;
        if (KnownToOsp(word.front(), value) || NamedByAnotherCheck(word.front(), value)) return;
        if (!writtenRead) {
            written = CodeWords(b.result.back());
            writtenRead = true;
        }
        const bool passed = std::find(written.begin(), written.end(), word) != written.end();
        if (passed && std::find(unknown.begin(), unknown.end(), word) == unknown.end()) unknown.push_back(word);
    });
    if (unknown.empty()) return "";
    std::string list;
    for (std::string_view word : unknown) list += (list.empty() ? "" : ", ") + std::string(word);
    return list + " passed through unchanged: check that the OSP control accepts it";
}

std::string ExtendedOffsetNotVerbatim(const ReviewedBlock& b) {
    if (!Has(b, CodeRole::ExtendedWorkOffset)) return "";
    try {
        std::string rendered = std::string(Code(CodeRole::ExtendedWorkOffset).address) + FormatInt(b.nc.GetWorkOffset(0), 1);
        if (Contains(b.code, rendered)) return "";
        return "G54.1 is not written exactly as " + rendered +
               ", so the work-offset rule left it in the block beside its G15H line.";
    } catch (const ConversionError&) {
        return "";
    }
}

std::string DwellWithoutTime(const ReviewedBlock& b) {
    if (!Has(b, CodeRole::Dwell) || Contains(b.code, "X") || Contains(b.code, "P")) return "";
    return "The dwell has neither X nor P: it reuses the time of the previous dwell, divided again by 1000 "
           "when the block has no decimal point.";
}

// What the dwell rule's "G04P" and time stand for: the dwell code, the time
// word it reads (P before X), and the work-offset words the work-offset rule
// moved to their G15H line before it.  The sequence number only numbers the
// block.  Every other word is gone from the output.
std::vector<std::string_view> WordsDroppedByDwell(const ReviewedBlock& b) {
    const bool offsetMoved = b.nc.GetWorkOffset(0) != 0;
    std::vector<std::string_view> rest;
    bool dwellSeen = false, afterExtendedOffset = false;
    for (std::string_view word : CodeWords(b.code)) {
        const bool code = word.front() == 'G';
        const double value = BlockWords::DecodeNumber(word.substr(1)).value;
        const bool standardOffset = offsetMoved && code && value == static_cast<int>(value) &&
                                    value >= CodeValue(CodeRole::WorkOffset1) &&
                                    value <= CodeValue(CodeRole::WorkOffset6);
        const bool extendedOffset = offsetMoved && code && value == Code(CodeRole::ExtendedWorkOffset).number;
        const bool dwell = !dwellSeen && code && value == Code(CodeRole::Dwell).number;
        dwellSeen = dwellSeen || dwell;
        const bool kept = word.front() == 'N' || standardOffset || extendedOffset || dwell ||
                          (afterExtendedOffset && word.front() == 'P');
        afterExtendedOffset = extendedOffset;
        if (!kept) rest.push_back(word);
    }
    auto timeWord = std::find_if(rest.begin(), rest.end(), [](std::string_view w) { return w.front() == 'P'; });
    if (timeWord == rest.end())
        timeWord = std::find_if(rest.begin(), rest.end(), [](std::string_view w) { return w.front() == 'X'; });
    if (timeWord != rest.end()) rest.erase(timeWord);
    return rest;
}

std::string DwellDropsWords(const ReviewedBlock& b) {
    if (!Has(b, CodeRole::Dwell)) return "";
    std::vector<std::string> dropped;
    const std::string_view mark = BlockDeleteMark(b.nc, b.code);
    if (!mark.empty()) dropped.push_back("the block-delete mark " + std::string(mark));
    for (std::string_view word : WordsDroppedByDwell(b)) dropped.emplace_back(word);
    if (dropped.empty()) return "";
    std::string list;
    for (size_t i = 0; i < dropped.size(); ++i)
        list += (i == 0 ? "" : i + 1 == dropped.size() ? " and " : ", ") + dropped[i];
    return "The dwell is written as G04P and its time alone, so " + list + " of this block " +
           (dropped.size() == 1 ? "is" : "are") + " not in the output.";
}

}  // namespace

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) joined += (joined.empty() ? "" : " / ") + line;
    return joined;
}

std::string ReseedLossSentence(const std::vector<std::string>& keptState, const std::vector<std::string>& result) {
    return "A modal state set more than " + std::to_string(ConversionPass::kReseedDepth) +
           " lines before the interpreter's last re-seed was forgotten: a FANUC control, which keeps the "
           "whole program's modal state, gives " +
           JoinLines(keptState) + ", and the conversion wrote " + JoinLines(result) + ".";
}

const std::vector<ReviewCheck>& ReviewChecks() {
    static const std::vector<ReviewCheck> kChecks{
        {"osp-meaning", "G53, G15, G71, M53 or M54 written in the FANUC program", OspMeaning},
        {"scan-stopped", "a G code of no modal group before other G codes", ScanStopped},
        {"subprogram", "M98, M99 with P, G65, G66, #-variables, IF, WHILE, GOTO", Subprogram},
        {"reseed", "modal state lost at a re-seed that changed the result", ReseedLoss, true, ReseedLost},
        {"unknown-code", "a G or M code passed through that the OSP control is not known to accept", UnknownToOsp},
        {"g54.1-form", "G54.1 written so that the work-offset rule cannot remove it", ExtendedOffsetNotVerbatim},
        {"dwell-time", "a dwell without X and without P", DwellWithoutTime},
        {"dwell-words", "a dwell block with words besides its time and sequence number, or a block-delete mark",
         DwellDropsWords},
    };
    return kChecks;
}

}  // namespace mirelto

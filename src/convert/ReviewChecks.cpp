/*
 * Holds the checks that pick out blocks a machinist should look at. Each one takes a reviewed
 * block and returns a sentence saying why it needs attention, or an empty string when there is
 * nothing to report. The table at the end ties each check to its id, and the review runs them in
 * that order on every block. The checks keep no state between blocks; what depends on history
 * comes in with the block.
 */
#include "convert/ReviewChecks.h"

#include "convert/ConvertFile.h"
#include "nc/NcCodes.h"
#include "util/Errors.h"
#include "util/Numbers.h"
#include "util/Text.h"

namespace mirelto {

namespace {

bool Has(std::string_view code, std::string_view wanted) {
    try {
        return BlockInterpreter::TextHasCode(code, wanted);
    } catch (const NumberFormatError&) {
        return false;  // the conversion itself reports an unreadable number
    }
}

// Codes that the FANUC program writes and the conversion passes through,
// which an OSP control reads differently.
std::string OspMeaning(const ReviewedBlock& b) {
    struct Meaning {
        const char* code;
        const char* sentence;
    };
    static const Meaning kMeanings[] = {
        {"G53", "G53 passes through unchanged: on the OSP control it cancels the tool length offset, "
                "while on a FANUC control it moves in machine coordinates."},
        {"G15", "G15 passes through unchanged: on the OSP control G15 with H selects a work offset, "
                "while on a FANUC control it turns polar coordinates off."},
        {"G71", "G71 passes through unchanged: on the OSP control G71 with Z sets the return level of "
                "canned cycles."},
        {"M53", "M53 passes through unchanged: on the OSP control it selects the return-level mode of "
                "canned cycles."},
        {"M54", "M54 passes through unchanged: on the OSP control it selects the return-level mode of "
                "canned cycles."},
    };
    // A block with several of these codes gets one sentence for each, in table order rather than
    // the order written.
    std::string why;
    for (const Meaning& m : kMeanings)
        if (Has(b.code, m.code)) why += (why.empty() ? "" : " ") + std::string(m.sentence);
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
        // With three codes of which just the middle one has no group, the first is skipped, the
        // scan settles on the middle one, and the third sets this flag, so the middle one is
        // named.
        bool codesBehind = false;
        for (size_t next = code.find('G', at + 1); next != std::string_view::npos; next = code.find('G', next + 1))
            codesBehind = codesBehind || ModalGroups::BelongsToAGroup(ExtractNumberText(code.substr(next), "G"));
        // Ends the search even if more codes follow: the scan went no further than this one, and
        // no grouped code was lost behind it.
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
    if (Has(b.code, "M98")) found.emplace_back("M98");
    // M99 without a P is left out of the report.
    if (Has(b.code, codes::kSubprogramEndText) && Contains(b.code, "P")) found.emplace_back("M99 P");
    if (Has(b.code, "G65")) found.emplace_back("G65");
    if (Has(b.code, "G66")) found.emplace_back("G66");
    if (Contains(b.code, "#")) found.emplace_back("#-variables");
    // Found as plain text in the block, since these are words and not a letter with a number.
    for (const char* word : {"IF", "WHILE", "GOTO"})
        if (Contains(b.code, word)) found.emplace_back(word);
    if (found.empty()) return "";
    std::string list;
    // M98 together with a # gives "M98, #-variables" at the head of the sentence.
    for (const std::string& f : found) list += (list.empty() ? "" : ", ") + f;
    return list + " passed through as written: the conversion does not follow subprograms or macros, "
                  "and the code they run is not converted here.";
}

// The comparison was made before the checks ran; this one just puts it into words, showing both
// results side by side.
std::string ReseedLoss(const ReviewedBlock& b) {
    if (!b.fullHistoryDiffers) return "";
    return "A modal state set more than " + std::to_string(ConversionPass::kReseedDepth) +
           " lines before the interpreter's last re-seed was forgotten, and "
           "the rules converted this block differently than the whole program's history would have: "
           "with the whole program's modal state kept it gives " +
           JoinLines(b.keptState) + " instead of " + JoinLines(b.result) + ".";
}

std::string ExtendedOffsetNotVerbatim(const ReviewedBlock& b) {
    if (!Has(b.code, codes::kExtendedOffsetText)) return "";
    try {
        // Builds the one spelling the work-offset rule can take out, from the offset as the
        // interpreter read it. The code can be present by value and still differ in its
        // characters, and that is the case reported.
        std::string rendered = std::string(codes::kExtendedOffsetAddress) + FormatInt(b.nc.GetWorkOffset(0), 1);
        if (Contains(b.code, rendered)) return "";
        return "G54.1 is not written exactly as " + rendered +
               ", so the work-offset rule left it in the block beside its G15H line.";
    } catch (const ConversionError&) {
        // An offset that cannot be read gives no finding here, so the review does not stop the
        // conversion.
        return "";
    }
}

std::string DwellWithoutTime(const ReviewedBlock& b) {
    // An X or P anywhere in the block's code counts as the time and keeps the check quiet.
    if (!Has(b.code, codes::kShortDwellText) || Contains(b.code, "X") || Contains(b.code, "P")) return "";
    return "The dwell has neither X nor P: it reuses the time of the previous dwell, divided again by 1000 "
           "when the block has no decimal point.";
}

}  // namespace

// Puts a multi-line result on one line of the report: "A" and "B" give "A / B", and no lines give
// an empty string. The separator depends on the text so far, so empty lines at the start add none.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) joined += (joined.empty() ? "" : " / ") + line;
    return joined;
}

const std::vector<ReviewCheck>& ReviewChecks() {
    // Built on the first call and shared by all later ones, so the returned reference stays good
    // between blocks. The id goes into each entry and from there into both reports.
    static const std::vector<ReviewCheck> kChecks{
        {"osp-meaning", "G53, G15, G71, M53 or M54 written in the FANUC program", OspMeaning},
        {"scan-stopped", "a G code of no modal group before other G codes", ScanStopped},
        {"subprogram", "M98, M99 with P, G65, G66, #-variables, IF, WHILE, GOTO", Subprogram},
        {"reseed", "modal state lost at a re-seed that changed the result", ReseedLoss},
        {"g54.1-form", "G54.1 written so that the work-offset rule cannot remove it", ExtendedOffsetNotVerbatim},
        {"dwell-time", "a dwell without X and without P", DwellWithoutTime},
    };
    return kChecks;
}

}  // namespace mirelto

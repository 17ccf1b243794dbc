#include "nc/ModalGroups.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "util/Errors.h"

namespace mirelto {
namespace {

// The eleven words of a group by a short name, to state expectations.
std::map<std::string, const AddressWord*> Words(const ModalGroups& g) {
    return {{"NonModal", &g[Group::NonModal]},     {"Motion", &g[Group::Motion]},
            {"Plane", &g[Group::Plane]},           {"Distance", &g[Group::Distance]},
            {"CutterComp", &g[Group::CutterComp]}, {"LengthComp", &g[Group::LengthComp]},
            {"Cycle", &g[Group::Cycle]},           {"ReturnLevel", &g[Group::ReturnLevel]},
            {"MacroCall", &g[Group::MacroCall]},   {"WorkOffset", &g[Group::WorkOffset]},
            {"Extended", &g[Group::ExtendedWorkOffset]}};
}

const std::map<std::string, std::string> kSeedTexts{
    {"NonModal", "G28"},   {"Motion", "G00"}, {"Plane", "G17"},       {"Distance", "G90"},
    {"CutterComp", "G40"}, {"LengthComp", "G49"}, {"Cycle", "G80"},   {"ReturnLevel", "G98"},
    {"MacroCall", "G66"},  {"WorkOffset", "G54"}, {"Extended", "G54.1P1"}};

TEST(ModalGroups, SeedRecord) {
    ModalGroups g;
    EXPECT_EQ(g.ScanCount(), 1);
    for (auto& [name, word] : Words(g)) {
        EXPECT_EQ(word->GetText(0), kSeedTexts.at(name)) << name;
        EXPECT_EQ(word->TextCount(), 1);
    }
    EXPECT_EQ(g[Group::MacroCall].Get(0), 66.0);
    EXPECT_EQ(g[Group::ExtendedWorkOffset].Get(0), 1.0);
}

// One scan of a new group per row: the groups named are recorded, every
// other group carries its seed code.
TEST(ModalGroups, ScanSortsCodesIntoGroups) {
    struct Row {
        const char* text;
        std::map<std::string, std::string> recorded;
    } rows[] = {
        {"G90G54G00X10.Y20.", {{"Distance", "G90"}, {"WorkOffset", "G54"}, {"Motion", "G00"}}},
        {"G54G00G90", {{"Distance", "G90"}, {"WorkOffset", "G54"}, {"Motion", "G00"}}},
        {"G1X5.", {{"Motion", "G1"}}},
        {"X5.", {}},
        {"G81G99Z-5.R2.F100.", {{"Cycle", "G81"}, {"ReturnLevel", "G99"}}},
        {"G54.1P12", {{"Extended", "G54.1P12"}}},
        {"G55", {{"WorkOffset", "G55"}}},
        {"G21G90", {}},
        {"G90G21G17", {{"Distance", "G90"}}},
        {"G28.1", {{"NonModal", "G28.1"}}},
        {"", {}},
        {"G", {}},
        {"GX1", {}},
        {"G$ABC", {{"Motion", "G$ABC"}}},
        {"G17G18", {{"Plane", "G18"}}},                 // the code written last wins
        {"G00G01G02X1.", {{"Motion", "G02"}}},
        {"G54.1 P3", {{"Extended", "G54.1P3"}}},        // not verbatim: the G54.1 is consumed
        {"G54.1P03G90", {{"Extended", "G54.1P3"}, {"Distance", "G90"}}},
        {"G55G54.1P2", {{"WorkOffset", "G55"}, {"Extended", "G54.1P2"}}},
        {"G43H1G49", {{"LengthComp", "G49"}}},
        {"G80G73G74G76G83", {{"Cycle", "G83"}}},
        {"G66G67", {{"MacroCall", "G67"}}},
        {"G04X1.G41", {{"NonModal", "G04"}, {"CutterComp", "G41"}}},
        {"G55.5", {{"WorkOffset", "G55.5"}}},
        {"N1G91G28Z0.", {{"Distance", "G91"}, {"NonModal", "G28"}}},
        {"G90G01G54.1P2G17", {{"Distance", "G90"}, {"Motion", "G01"}, {"Extended", "G54.1P2"}, {"Plane", "G17"}}},
        {"G90G01G$X1.G17", {{"Distance", "G90"}, {"Motion", "G$X1.G17"}}},
        {"G17G18G19G17G18G19G17G18G19G17G18G19G17G18G19G17G18G91G21G90", {{"Plane", "G18"}, {"Distance", "G91"}}},
    };
    for (const Row& row : rows) {
        ModalGroups g;
        EXPECT_EQ(g.Scan(row.text), 2) << row.text;
        for (auto& [name, word] : Words(g)) {
            auto it = row.recorded.find(name);
            std::string expected = it == row.recorded.end() ? kSeedTexts.at(name) : it->second;
            EXPECT_EQ(word->GetText(1), expected) << row.text << ": " << name;
            EXPECT_EQ(word->TextCount(), 2) << row.text << ": " << name;
        }
    }
}

// Every code of every modal group, as the group list names them: written
// alone it is recorded in its group; written before a code of another group,
// the scan goes on past it and records that code too.  The list is written
// out here, not taken from the scanner, so that a code dropped from a group
// shows up as a failure.
TEST(ModalGroups, EveryCodeOfEveryGroupIsRecordedAndTheScanGoesOn) {
    const std::map<std::string, std::vector<std::string>> groups{
        {"NonModal", {"G04", "G28", "G29", "G30", "G52", "G53", "G65", "G92"}},
        {"Motion", {"G00", "G01", "G02", "G03", "G33"}},
        {"Plane", {"G17", "G18", "G19"}},
        {"Distance", {"G90", "G91"}},
        {"CutterComp", {"G40", "G41", "G42"}},
        {"LengthComp", {"G43", "G44", "G49"}},
        {"Cycle", {"G73", "G74", "G76", "G80", "G81", "G82", "G83", "G84", "G85", "G86", "G87", "G88", "G89"}},
        {"ReturnLevel", {"G98", "G99"}},
        {"MacroCall", {"G66", "G67"}},
        {"WorkOffset", {"G54", "G55", "G56", "G57", "G58", "G59"}},
        {"Extended", {"G54.1P5"}},
    };
    for (const auto& [group, codes] : groups) {
        // A follower from another group, written after the code under test.
        const std::string followerGroup = group == "Plane" ? "Distance" : "Plane";
        const std::string follower = group == "Plane" ? "G91" : "G19";
        for (const std::string& code : codes) {
            for (const std::string& text : {code + "X1.", code + follower + "X1."}) {
                ModalGroups g;
                g.Scan(text);
                auto words = Words(g);
                EXPECT_EQ(words.at(group)->GetText(1), code) << text;
                if (text.find(follower) != std::string::npos) {
                    EXPECT_EQ(words.at(followerGroup)->GetText(1), follower) << text;
                }
            }
        }
    }
}

TEST(ModalGroups, RecordsTheFullValueAndCarriesIt) {
    ModalGroups g;
    g.Scan("G28.1");
    EXPECT_EQ(g[Group::NonModal].Get(1), 28.1);
    g.Scan("G01");
    g.Scan("X1.");
    EXPECT_EQ(g[Group::Motion].GetText(0), "G00");
    EXPECT_EQ(g[Group::Motion].GetText(1), "G00");
    EXPECT_EQ(g[Group::Motion].GetText(2), "G01");
    EXPECT_EQ(g[Group::Motion].GetText(3), "G01");
    EXPECT_EQ(g[Group::Motion].Get(2), 1.0);
    EXPECT_EQ(g[Group::Motion].Get(3), 1.0);
    EXPECT_EQ(g[Group::Motion].GetText(4), "");
    EXPECT_EQ(g[Group::Motion].Get(4), 1.0);
    EXPECT_EQ(g[Group::NonModal].GetText(3), "G28.1");  // the non-modal code carries too
    EXPECT_EQ(g.ScanCount(), 4);
}

TEST(ModalGroups, ExtendedOffsetValueIsThePNumber) {
    ModalGroups g;
    g.Scan("G54.1P12");
    EXPECT_EQ(g[Group::ExtendedWorkOffset].Get(1), 12.0);
    EXPECT_EQ(g[Group::WorkOffset].GetText(1), "G54");
}

TEST(ModalGroups, NonModalCodeOfIsWhatANewGroupWouldRecord) {
    EXPECT_EQ(ModalGroups::NonModalCodeOf("G04X1.5"), 4);
    EXPECT_EQ(ModalGroups::NonModalCodeOf("G43H1Z50."), 28);
    EXPECT_EQ(ModalGroups::NonModalCodeOf("G21G04X1."), 28);
    EXPECT_EQ(ModalGroups::NonModalCodeOf("G4G28"), 28);
}

TEST(ModalGroups, HugeCodeNumberIsATypedError) {
    ModalGroups g;
    EXPECT_THROW(g.Scan("G99999999999"), NumberRangeError);
    ModalGroups longer;  // more digits than any integer holds (found by fuzzing)
    EXPECT_THROW(longer.Scan("G4000000000000000000000000000000"), NumberRangeError);
    EXPECT_FALSE(ModalGroups::BelongsToAGroup("4000000000000000000000000000000"));
}

TEST(ModalGroups, LongLineOfCodesScansInLinearTime) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "G01";
    ModalGroups g;
    g.Scan(text);
    EXPECT_EQ(g[Group::Motion].GetText(1), "G01");
    EXPECT_EQ(g[Group::Motion].TextCount(), 2);
}

}  // namespace
}  // namespace mirelto

#include "review/MotionWhy.h"

#include <gtest/gtest.h>

#include <functional>

namespace mirelto {
namespace {

using motion::BaseKind;
using motion::Coord;
using motion::MoveKind;

Coord Frame(int frame, double mm) { return {motion::FrameBase(frame), mm}; }

// A block's ends with only the axes a case names set; the rest unknown.
BlockEnds Ends(std::initializer_list<std::pair<int, std::pair<Coord, Coord>>> axes) {
    BlockEnds ends{};
    for (const auto& [axis, fromTo] : axes) {
        ends.start[axis] = fromTo.first;
        ends.end[axis] = fromTo.second;
    }
    return ends;
}

// Every reason's facts, put as the check puts them and read back into the
// sentence a machinist reads; two unknown places are never the same, so an
// unknown axis is never one that "does not move".
TEST(MotionWhy, TheFactsGiveBackEachSentence) {
    const Coord zHome = motion::kReferenceCoord;
    const struct Case {
        std::function<void(std::string&)> put;
        const char* why;
    } cases[] = {
        {[&](std::string& f) {
             PutEnds(f, MotionReason::EndsLower, Ends({{motion::kZ, {zHome, zHome}}}),
                     Ends({{motion::kZ, {Frame(1, 5.0), Frame(1, 0.0)}}}), std::array{int{motion::kZ}});
         },
         "The OSP tool ends this block lower than the FANUC tool. FANUC: Z does not move (Z home); OSP: Z0.000 in "
         "G15H1."},
        {[](std::string& f) { PutRapidBelow(f, Frame(7, -5.0), Frame(7, -10.25)); },
         "The OSP program makes a rapid move below every height the FANUC tool holds in this block. FANUC: Z-5.000 "
         "in G54.1P1; OSP: Z-10.250 in G15H7."},
        {[](std::string& f) { PutRapidBelow(f, Frame(54, 0.5), Frame(300, -0.125)); },  // frames beyond a byte's room
         "The OSP program makes a rapid move below every height the FANUC tool holds in this block. FANUC: Z0.500 "
         "in G54.1P48; OSP: Z-0.125 in G15H300."},
        {[](std::string& f) { PutReason(f, MotionReason::NotKnown); },
         "Where a tool stands after this block is not known (a call or value the models do not follow)."},
        {[](std::string& f) { PutReason(f, MotionReason::ReferenceReturn); },
         "A reference return: both end at Z home, the OSP program by a rapid raise."},
        {[](std::string& f) {
             PutEnds(f, MotionReason::LevelRounding, Ends({{motion::kZ, {Frame(2, 9.0), Frame(2, 2.0004)}}}),
                     Ends({{motion::kZ, {Frame(2, 9.0), Frame(2, 2.0)}}}), std::array{int{motion::kZ}});
         },
         "The cycle's return level is written with three decimals. FANUC: Z2.000 in G55; OSP: Z2.000 in G15H2."},
        {[](std::string& f) { PutMoves(f, {MoveKind::Rapid, MoveKind::Feed, MoveKind::ArcCcw}, {}); },
         "It ends where the FANUC block ends, but moves otherwise. FANUC: rapid, feed, arc CCW; OSP: no move."},
        {[](std::string& f) {
             const Coord r2{{BaseKind::Reference2, 2}, -3.5};
             PutEnds(f, MotionReason::EndsElsewhere,
                     Ends({{motion::kX, {Frame(1, 0.0), r2}}, {motion::kY, {motion::kUnknownCoord, motion::kUnknownCoord}}}),
                     Ends({{motion::kX, {Frame(1, 0.0), Frame(1, 1.0)}}, {motion::kY, {Frame(1, 2.0), Frame(1, 2.0)}}}),
                     std::array{int{motion::kX}, int{motion::kY}});
         },
         "It ends elsewhere. FANUC: X at reference point 2 -3.500, Y unknown; OSP: X1.000 in G15H1, "
         "Y does not move (Y2.000 in G15H1)."},
    };
    for (const Case& c : cases) {
        std::string facts;
        c.put(facts);
        EXPECT_EQ(MotionWhy(facts), c.why);
        EXPECT_LT(facts.size(), std::string_view(c.why).size()) << c.why;
    }
}

// Facts cut short are refused, never read past their end.
TEST(MotionWhy, FactsCutShortAreRefused) {
    std::string facts;
    PutRapidBelow(facts, Frame(1, 1.0), Frame(1, 0.5));
    EXPECT_THROW(MotionWhy(std::string_view(facts).substr(0, facts.size() - 1)), std::logic_error);
}

}  // namespace
}  // namespace mirelto

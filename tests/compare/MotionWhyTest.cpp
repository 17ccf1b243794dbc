#include "compare/MotionWhy.h"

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

// Every reason's facts, as the check keeps them, made into the sentence a
// machinist reads; two unknown places are never the same, so an
// unknown axis is never one that "does not move".
TEST(MotionWhy, TheFactsGiveBackEachSentence) {
    const Coord zHome = motion::kReferenceCoord;
    const struct Case {
        std::function<MotionFacts()> facts;
        const char* why;
    } cases[] = {
        {[&] {
             return EndsFacts(MotionReason::EndsLower, Ends({{motion::kZ, {zHome, zHome}}}),
                     Ends({{motion::kZ, {Frame(1, 5.0), Frame(1, 0.0)}}}), std::array{int{motion::kZ}});
         },
         "The OSP tool ends this block lower than the FANUC tool. FANUC: Z does not move (Z home); OSP: Z0.000 in "
         "G15H1."},
        {[] { return RapidBelowFacts(Frame(7, -5.0), Frame(7, -10.25)); },
         "The OSP program makes a rapid move below every height the FANUC tool holds in this block. FANUC: Z-5.000 "
         "in G54.1P1; OSP: Z-10.250 in G15H7."},
        {[] { return RapidBelowFacts(Frame(54, 0.5), Frame(300, -0.125)); },  // frames beyond the standard six
         "The OSP program makes a rapid move below every height the FANUC tool holds in this block. FANUC: Z0.500 "
         "in G54.1P48; OSP: Z-0.125 in G15H300."},
        {[] { return RapidBelowFacts(Frame(14, 1.0), Frame(15, 0.0)); },
         "The OSP program makes a rapid move below every height the FANUC tool holds in this block. FANUC: Z1.000 "
         "in G54.1P8; OSP: Z0.000 in G15H15."},
        // Millimetres rounded to three decimals: a sum's last bit, a tie, a
        // negative zero.
        {[] { return RapidBelowFacts(Frame(1, 1.0005), Frame(1, 0.1 + 0.2)); },
         "The OSP program makes a rapid move below every height the FANUC tool holds in this block. FANUC: Z1.001 "
         "in G54; OSP: Z0.300 in G15H1."},
        {[] { return RapidBelowFacts(Frame(1, -0.0), Frame(1, 2.5e6)); },
         "The OSP program makes a rapid move below every height the FANUC tool holds in this block. FANUC: Z0.000 "
         "in G54; OSP: Z2500000.000 in G15H1."},
        {[] { return ReasonFacts(MotionReason::NotKnown); },
         "Where a tool stands after this block is not known (a call or value the models do not follow)."},
        {[] { return ReasonFacts(MotionReason::ReferenceReturn); },
         "A reference return: both end at Z home, the OSP program by a rapid raise."},
        {[] {
             return EndsFacts(MotionReason::LevelRounding, Ends({{motion::kZ, {Frame(2, 9.0), Frame(2, 2.0004)}}}),
                     Ends({{motion::kZ, {Frame(2, 9.0), Frame(2, 2.0)}}}), std::array{int{motion::kZ}});
         },
         "The cycle's return level is written with three decimals. FANUC: Z2.000 in G55; OSP: Z2.000 in G15H2."},
        {[] { return MovesFacts({MoveKind::Rapid, MoveKind::Feed, MoveKind::ArcCcw}, {MoveKind::ArcCw}); },
         "It ends where the FANUC block ends, but moves otherwise. FANUC: rapid, feed, arc CCW; OSP: arc CW."},
        {[] { return MovesFacts({}, {MoveKind::Feed}); },
         "It ends where the FANUC block ends, but moves otherwise. FANUC: no move; OSP: feed."},
        {[&] {
             const Coord xOff{motion::kReferenceBase, 2.5}, zLow{motion::kReferenceBase, -1.0};
             return EndsFacts(MotionReason::EndsElsewhere, Ends({{motion::kX, {Frame(1, 0.0), xOff}}, {motion::kZ, {zHome, zLow}}}),
                     Ends({{motion::kX, {Frame(1, 0.0), Frame(1, 3.0)}}, {motion::kZ, {Frame(1, 5.0), Frame(1, 4.0)}}}),
                     std::array{int{motion::kX}, int{motion::kZ}});
         },
         "It ends elsewhere. FANUC: X at the reference point +2.500, Z home -1.000; OSP: X3.000 in G15H1, Z4.000 in "
         "G15H1."},
        {[] {
             const Coord r2{{BaseKind::Reference2, 2}, -3.5};
             return EndsFacts(MotionReason::EndsElsewhere,
                     Ends({{motion::kX, {Frame(1, 0.0), r2}}, {motion::kY, {motion::kUnknownCoord, motion::kUnknownCoord}}}),
                     Ends({{motion::kX, {Frame(1, 0.0), Frame(1, 1.0)}}, {motion::kY, {Frame(1, 2.0), Frame(1, 2.0)}}}),
                     std::array{int{motion::kX}, int{motion::kY}});
         },
         "It ends elsewhere. FANUC: X at reference point 2 -3.500, Y unknown; OSP: X1.000 in G15H1, "
         "Y does not move (Y2.000 in G15H1)."},
        {[&] {
             const Coord zLow{motion::kReferenceBase, -40.0};
             return EndsFacts(MotionReason::BelowIncomparable, Ends({{motion::kZ, {zHome, zLow}}}),
                     Ends({{motion::kZ, {zHome, Frame(1, 5.0)}}}), std::array{int{motion::kZ}});
         },
         "The two positions cannot be compared, and one tool ends below every height the other holds in this block "
         "(FANUC: Z home -40.000; OSP: Z5.000 in G15H1)."},
        {[] { return NotFollowedFacts(Dialect::Osp, "G92", true); },
         "G92 in the OSP program is a code the motion model does not know: the axes the block gives are unknown "
         "until a block gives them again."},
        {[] { return NotFollowedFacts(Dialect::Fanuc, "a macro statement", false); },
         "a macro statement in the FANUC program is not followed: the axes are unknown until a block gives them "
         "again."},
        {[] { return PassedThroughFacts(*FindCode('G', 44, Dialect::Osp)); },
         "G44 passed through: on an OSP control G44 is a 3-D tool compensation code, not a tool length offset"},
    };
    for (const Case& c : cases) EXPECT_EQ(MotionWhy(c.facts()), c.why);
}

}  // namespace
}  // namespace mirelto

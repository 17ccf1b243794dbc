#include "motion/Coordinate.h"

#include <gtest/gtest.h>

namespace mirelto::motion {
namespace {

const Coord kHome = kReferenceCoord;
const Coord kW1At5{FrameBase(1), 5.0};
const Coord kW1At2{FrameBase(1), 2.0};
const Coord kW2At5{FrameBase(2), 5.0};
const Coord kBelowHome{kReferenceBase, -50.0};
const Coord kSecondReference{{BaseKind::Reference2, 2}, 0.0};

struct HeightCase {
    Coord z, other;
    Height height;
};

// One base decides; Z home is above everything; other bases do not compare.
const HeightCase kHeights[] = {
    {kW1At2, kW1At5, Height::Lower},       {kW1At5, kW1At2, Height::Higher},
    {kW1At5, kW1At5, Height::Same},        {kW1At5, kHome, Height::Lower},
    {kHome, kW2At5, Height::Higher},       {kHome, kHome, Height::Same},
    {kBelowHome, kHome, Height::Lower},    {kW1At5, kW2At5, Height::Undecided},
    {kSecondReference, kW1At5, Height::Undecided},
    {kUnknownCoord, kHome, Height::Undecided}, {kUnknownCoord, kUnknownCoord, Height::Undecided},
};

TEST(Coordinate, Heights) {
    for (const HeightCase& c : kHeights)
        EXPECT_EQ(CompareHeight(c.z, c.other), c.height) << Describe(c.z) << " against " << Describe(c.other);
}

TEST(Coordinate, SamePlaceNeedsOneKnownBase) {
    EXPECT_TRUE(SamePlace(kW1At5, Coord{FrameBase(1), 5.0}));
    EXPECT_FALSE(SamePlace(kW1At5, kW2At5));
    EXPECT_FALSE(SamePlace(kUnknownCoord, kUnknownCoord));
    EXPECT_TRUE(AtZHome(kHome));
    EXPECT_FALSE(AtZHome(kBelowHome));
}

}  // namespace
}  // namespace mirelto::motion

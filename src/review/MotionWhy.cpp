#include "review/MotionWhy.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "motion/MotionCodes.h"
#include "nc/Codes.h"
#include "util/Numbers.h"

namespace mirelto {

namespace {

using motion::Coord;

constexpr const char* kAxisNames[] = {"X", "Y", "Z"};
constexpr const char* kKindNames[] = {"rapid", "feed", "arc CW", "arc CCW"};

// The facts are bytes: a reason, then what its sentence names.  A
// coordinate is one byte, then its millimetres: the byte holds its base's
// kind (2 bits), whether the tool moved there (1 bit), its base's index (4
// bits; the index written whole after it when it does not fit, a G54.1 P
// frame beyond the 8th) and whether the millimetres follow as a whole number
// of thousandths in 4 bytes (nearly every coordinate a program writes) or as
// they were in 8.  Thousandths are used only when they give back the very
// same double, so a sentence never reads otherwise for it.
constexpr int kIndexShift = 3;
constexpr int kIndexEscape = 15;
constexpr int kThousandthsBit = 0x80;
static_assert(static_cast<int>(motion::BaseKind::Unknown) < 4, "a base's kind fits in 2 bits");

template <class T>
void Put(std::string& facts, T value) {
    facts.append(reinterpret_cast<const char*>(&value), sizeof value);
}

double FromThousandths(std::int32_t thousandths) { return static_cast<double>(thousandths) / 1000.0; }

// `mm` as a whole number of thousandths, when that gives it back exactly
// (a negative zero does not).
bool AsThousandths(double mm, std::int32_t& thousandths) {
    if (!(std::fabs(mm) < 2.0e6)) return false;
    // Any near whole number will do: the test below refuses a wrong one.
    const double scaled = mm * 1000.0;
    thousandths = static_cast<std::int32_t>(scaled + (scaled < 0 ? -0.5 : 0.5));
    return std::bit_cast<std::uint64_t>(FromThousandths(thousandths)) == std::bit_cast<std::uint64_t>(mm);
}

void PutCoord(std::string& facts, const Coord& c, bool moved = false) {
    const bool small = c.base.index >= 0 && c.base.index < kIndexEscape;
    const int index = small ? c.base.index : kIndexEscape;
    std::int32_t thousandths = 0;
    const bool whole = AsThousandths(c.mm, thousandths);
    // Gathered first and appended once: a long program puts a few million.
    char bytes[1 + sizeof(std::int32_t) + sizeof(double)];
    bytes[0] = static_cast<char>(static_cast<int>(c.base.kind) | (moved ? 4 : 0) | index << kIndexShift |
                                 (whole ? kThousandthsBit : 0));
    size_t size = 1;
    if (!small) {
        const auto whole32 = static_cast<std::int32_t>(c.base.index);
        std::memcpy(bytes + size, &whole32, sizeof whole32);
        size += sizeof whole32;
    }
    if (whole) {
        std::memcpy(bytes + size, &thousandths, sizeof thousandths);
        size += sizeof thousandths;
    } else {
        std::memcpy(bytes + size, &c.mm, sizeof c.mm);
        size += sizeof c.mm;
    }
    facts.append(bytes, size);
}

// A coordinate where a program's tool ends, and whether it moved there.
struct Reached {
    Coord at;
    bool moved;
};

// Reads the facts back in the order they were put.
class FactsReader {
public:
    explicit FactsReader(std::string_view facts) : facts_(facts) {}

    template <class T>
    T Take() {
        if (facts_.size() < sizeof(T)) throw std::logic_error("motion facts cut short");
        T value;
        std::memcpy(&value, facts_.data(), sizeof value);
        facts_.remove_prefix(sizeof value);
        return value;
    }
    // A byte that names one of `count` things (an axis, a kind of move).
    int TakeIndex(int count) {
        const int index = Take<std::uint8_t>();
        if (index >= count) throw std::logic_error("motion facts name nothing known");
        return index;
    }
    // Facts are read whole: bytes left over mean they were not these facts.
    void CheckAllRead() const {
        if (!facts_.empty()) throw std::logic_error("motion facts too long");
    }
    Reached TakeCoord() {
        const int head = Take<std::uint8_t>();
        Reached r{};
        r.at.base.kind = static_cast<motion::BaseKind>(head & 3);
        r.moved = (head & 4) != 0;
        r.at.base.index = (head >> kIndexShift) & kIndexEscape;
        if (r.at.base.index == kIndexEscape) r.at.base.index = Take<std::int32_t>();
        r.at.mm = (head & kThousandthsBit) != 0 ? FromThousandths(Take<std::int32_t>()) : Take<double>();
        return r;
    }

private:
    std::string_view facts_;
};

// "G54", "G54.1P2" in the FANUC program; "G15H1" in the OSP program.
void AppendFrameName(std::string& out, int frame, motion::Dialect dialect) {
    if (dialect == motion::Dialect::Osp) {
        out += Code(CodeRole::OspWorkOffset).address;
        AppendFormatInt(out, frame, 1);
    } else if (frame <= 6) {
        out += 'G';
        AppendFormatInt(out, CodeValue(CodeRole::WorkOffset1) + frame - 1, 1);
    } else {
        out += Code(CodeRole::ExtendedWorkOffset).address;
        AppendFormatInt(out, frame - 6, 1);
    }
}

void AppendOffset(std::string& out, double mm) {
    if (mm == 0.0) return;
    out += mm > 0 ? " +" : " ";
    AppendFormatReal(out, mm, 3);
}

// One axis where a program's tool ends: "Z home", "X at the reference
// point", "Z0.000 in G15H1", "Y unknown".
void AppendPlace(std::string& out, int axis, const Coord& c, motion::Dialect dialect) {
    const char* name = kAxisNames[axis];
    switch (c.base.kind) {
        case motion::BaseKind::Reference:
            out += axis == motion::kZ ? "Z home" : name;
            if (axis != motion::kZ) out += " at the reference point";
            AppendOffset(out, c.mm);
            return;
        case motion::BaseKind::Reference2:
            out += name;
            out += " at reference point ";
            AppendFormatInt(out, c.base.index, 1);
            AppendOffset(out, c.mm);
            return;
        case motion::BaseKind::Frame:
            out += name;
            AppendFormatReal(out, c.mm, 3);
            out += " in ";
            AppendFrameName(out, c.base.index, dialect);
            return;
        case motion::BaseKind::Unknown:
            break;
    }
    out += name;
    out += " unknown";
}

// "X12.000 in G54", or "Y does not move (Y10.000 in G15H1)".
void AppendWhere(std::string& out, int axis, const Coord& c, bool moved, motion::Dialect dialect) {
    if (moved) {
        AppendPlace(out, axis, c, dialect);
        return;
    }
    out += kAxisNames[axis];
    out += " does not move (";
    AppendPlace(out, axis, c, dialect);
    out += ')';
}

// One program's ends on the axes, as put by PutEnds.
void AppendEnds(std::string& out, FactsReader& facts, const std::vector<int>& axes, motion::Dialect dialect) {
    for (size_t i = 0; i < axes.size(); ++i) {
        if (i != 0) out += ", ";
        const Reached end = facts.TakeCoord();
        AppendWhere(out, axes[i], end.at, end.moved, dialect);
    }
}

// "FANUC: Z home; OSP: Z0.000 in G15H1".
void AppendBothEnds(std::string& out, FactsReader& facts) {
    std::vector<int> axes(facts.Take<std::uint8_t>());
    for (int& axis : axes) axis = facts.TakeIndex(motion::kAxisCount);
    out += "FANUC: ";
    AppendEnds(out, facts, axes, motion::Dialect::Fanuc);
    out += "; OSP: ";
    AppendEnds(out, facts, axes, motion::Dialect::Osp);
}

// "rapid, feed", or "no move".
void AppendMoves(std::string& out, FactsReader& facts) {
    const auto count = facts.Take<std::uint32_t>();
    if (count == 0) out += "no move";
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i != 0) out += ", ";
        out += kKindNames[facts.TakeIndex(std::size(kKindNames))];
    }
}

void PutKinds(std::string& facts, const std::vector<motion::MoveKind>& kinds) {
    Put(facts, static_cast<std::uint32_t>(kinds.size()));
    for (motion::MoveKind kind : kinds) Put(facts, static_cast<std::uint8_t>(kind));
}

void PutProgramEnds(std::string& facts, const BlockEnds& ends, std::span<const int> axes) {
    for (int axis : axes) PutCoord(facts, ends.end[axis], !motion::SamePlace(ends.end[axis], ends.start[axis]));
}

}  // namespace

void PutReason(std::string& facts, MotionReason reason) { Put(facts, reason); }

void PutEnds(std::string& facts, MotionReason reason, const BlockEnds& fanuc, const BlockEnds& osp,
             std::span<const int> axes) {
    Put(facts, reason);
    Put(facts, static_cast<std::uint8_t>(axes.size()));
    for (int axis : axes) Put(facts, static_cast<std::uint8_t>(axis));
    PutProgramEnds(facts, fanuc, axes);
    PutProgramEnds(facts, osp, axes);
}

void PutRapidBelow(std::string& facts, const Coord& fanucLowest, const Coord& ospRapid) {
    Put(facts, MotionReason::RapidBelow);
    PutCoord(facts, fanucLowest);
    PutCoord(facts, ospRapid);
}

void PutMoves(std::string& facts, const std::vector<motion::MoveKind>& fanuc,
              const std::vector<motion::MoveKind>& osp) {
    Put(facts, MotionReason::MovesOtherwise);
    PutKinds(facts, fanuc);
    PutKinds(facts, osp);
}

namespace {

// The sentence the facts after their reason stand for.
std::string Sentence(MotionReason reason, FactsReader& facts) {
    std::string why;
    switch (reason) {
        case MotionReason::EndsLower:
            why = "The OSP tool ends this block lower than the FANUC tool. ";
            AppendBothEnds(why, facts);
            break;
        case MotionReason::RapidBelow:
            why = "The OSP program makes a rapid move below every height the FANUC tool holds in this block. FANUC: ";
            AppendPlace(why, motion::kZ, facts.TakeCoord().at, motion::Dialect::Fanuc);
            why += "; OSP: ";
            AppendPlace(why, motion::kZ, facts.TakeCoord().at, motion::Dialect::Osp);
            break;
        case MotionReason::NotKnown:
            why = "Where a tool stands after this block is not known (a call or value the models do not follow)";
            break;
        case MotionReason::ReferenceReturn:
            why = "A reference return: both end at Z home, the OSP program by a rapid raise";
            break;
        case MotionReason::LevelRounding:
            why = "The cycle's return level is written with three decimals. ";
            AppendBothEnds(why, facts);
            break;
        case MotionReason::MovesOtherwise:
            why = "It ends where the FANUC block ends, but moves otherwise. FANUC: ";
            AppendMoves(why, facts);
            why += "; OSP: ";
            AppendMoves(why, facts);
            break;
        case MotionReason::EndsElsewhere:
            why = "It ends elsewhere. ";
            AppendBothEnds(why, facts);
            break;
    }
    return why + '.';
}

}  // namespace

std::string MotionWhy(std::string_view packed) {
    FactsReader facts(packed);
    const auto reason = static_cast<MotionReason>(facts.TakeIndex(static_cast<int>(MotionReason::EndsElsewhere) + 1));
    std::string why = Sentence(reason, facts);
    facts.CheckAllRead();
    return why;
}

}  // namespace mirelto

#include "motion/MotionModel.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "motion/FindingTexts.h"

namespace mirelto::motion {

namespace {

// An incremental Z raise of this much or more (OSP "G91Z1000.", written for
// a reference return) reaches Z home, the top of travel.
constexpr double kRaiseToZHome = 1000.0;  // mm
// Unknown codes named per program at most; more are not named, so that a
// stream of junk cannot grow the model.
constexpr size_t kMaxNamed = 256;
constexpr size_t kMaxNamedText = 24;

int CodeOf(const CodeRow& row) { return static_cast<int>(row.number); }

}  // namespace

struct MotionModel::BlockCodes {
    std::optional<MoveKind> motion;
    int cycleCode = 0;
    bool cycleCancel = false;
    std::optional<Plane> plane;
    std::optional<Units> units;
    std::optional<bool> incremental;
    int frame = 0;  // 0: no frame selected
    std::optional<MotionAction> nonModal;
    std::optional<int> lengthComp;
    std::optional<int> cutterComp;
    std::optional<bool> toInitialLevel;
    std::optional<bool> toSetLevel;
    std::optional<bool> modalCall;
    std::string_view notFollowed;  // the call the block makes, if any
    bool unknownG = false;         // a G code of no row: what the axis words do is not known
};

MotionModel::MotionModel(Dialect dialect, Findings findings) : dialect_(dialect), findingsKind_(findings) {}

std::span<const Move> MotionModel::Feed(std::string_view line, long lineNumber) noexcept {
    return FeedLine(line, nullptr, lineNumber);
}

std::span<const Move> MotionModel::Feed(const BlockText& block, long lineNumber) noexcept {
    return FeedLine({}, &block, lineNumber);
}

std::span<const Move> MotionModel::FeedLine(std::string_view line, const BlockText* given, long lineNumber) noexcept {
    moves_.clear();
    findings_.clear();
    notFollowedHere_.clear();
    unknownCodeHere_ = false;
    otherMeaningsHere_.clear();
    line_ = lineNumber;
    try {
        if (given != nullptr) block_ = *given;
        else ReadBlockText(line, dialect_ == Dialect::Osp, block_);
        ReadBlock();
    } catch (const std::exception& e) {
        try {
            ForgetAxes();
            Find(std::string(texts::kUnreadableLine[0]) + e.what() + std::string(texts::kUnreadableLine[1]));
        } catch (...) {
        }
    } catch (...) {
    }
    return moves_;
}

void MotionModel::ReadBlock() {
    // 1. Comments, blank lines, "%": nothing.
    if (block_.kind == LineKind::Empty) return;
    // 2. A macro statement may move anything.
    if (block_.kind == LineKind::Macro) {
        NotFollowed(texts::kMacroStatement);
        return;
    }
    // 3. A turning program is not followed from where it shows.
    if (turningFrom_ != 0) {
        ForgetAxes();
        notFollowedHere_ = texts::kTurningProgram;
        return;
    }
    // 4. What cannot be read is named, once.
    for (std::string_view junk : block_.junk) Name(junk, texts::kUnreadableText[0], texts::kUnreadableText[1]);
    // 5. The codes, then the modes they set, then what moves.
    BlockCodes codes;
    ReadCodes(codes);
    ApplyModes(codes);
    sawY_ = sawY_ || block_.Last('Y') != nullptr;
    if (dialect_ == Dialect::Fanuc && TurningSigns()) {
        turningFrom_ = line_;
        ForgetAxes();
        notFollowedHere_ = texts::kTurningProgram;
        unknownCodeHere_ = false;
        Find(std::string(texts::kTurningProgram));
        return;
    }
    if (!ApplyNonModal(codes)) MoveAxes();
    // 6. Calls are not followed: what they move is not known.
    if (!codes.notFollowed.empty()) NotFollowed(codes.notFollowed);
    if (modalCall_ && !moves_.empty()) NotFollowed(texts::kModalCallMove);
}

void MotionModel::ReadCodes(BlockCodes& codes) {
    for (const Word& word : block_.words) {
        if (word.letter != 'G' && word.letter != 'M') continue;
        const CodeRow* row = FindCode(word.letter, word.value, dialect_);
        if (row != nullptr && !row->ospMeaning.empty() && dialect_ == Dialect::Osp) otherMeaningsHere_.push_back(row);
        if (row == nullptr || row->action == MotionAction::Unknown) {
            if (word.letter != 'G') {
                Name(word.text, texts::kUnknownCode[0], texts::kUnknownCode[1]);
                continue;
            }
            Name(word.text, texts::kUnknownGCode[0], texts::kUnknownGCode[1]);
            if (!codes.unknownG) {
                notFollowedHere_ = word.text.substr(0, kMaxNamedText);
                unknownCodeHere_ = true;
            }
            codes.unknownG = true;
            continue;
        }
        switch (row->action) {
            case MotionAction::Unknown:
            case MotionAction::NoMotion: break;
            case MotionAction::Rapid: codes.motion = MoveKind::Rapid; codes.cycleCode = 0; break;
            case MotionAction::Feed: codes.motion = MoveKind::Feed; codes.cycleCode = 0; break;
            case MotionAction::ArcCw: codes.motion = MoveKind::ArcCw; codes.cycleCode = 0; break;
            case MotionAction::ArcCcw: codes.motion = MoveKind::ArcCcw; codes.cycleCode = 0; break;
            case MotionAction::Cycle: codes.cycleCode = CodeOf(*row); codes.motion.reset(); break;
            case MotionAction::CycleCancel: codes.cycleCancel = true; codes.cycleCode = 0; break;
            case MotionAction::PlaneXY: codes.plane = Plane::XY; break;
            case MotionAction::PlaneZX: codes.plane = Plane::ZX; break;
            case MotionAction::PlaneYZ: codes.plane = Plane::YZ; break;
            case MotionAction::Inch: codes.units = Units::Inch; break;
            case MotionAction::Metric: codes.units = Units::Millimetre; break;
            case MotionAction::Absolute: codes.incremental = false; break;
            case MotionAction::Incremental: codes.incremental = true; break;
            case MotionAction::WorkOffset: codes.frame = CodeOf(*row) - 53; break;
            case MotionAction::ExtendedWorkOffset: {
                const Word* p = block_.Last('P');
                const double n = p ? p->value : 1.0;
                if (n >= 1.0 && n < 1e6) codes.frame = 6 + static_cast<int>(n);
                break;
            }
            case MotionAction::SelectFrame: {
                const Word* h = block_.Last('H');
                if (h && h->value >= 1.0 && h->value < 1e6) codes.frame = static_cast<int>(h->value);
                break;
            }
            case MotionAction::LengthComp: codes.lengthComp = CodeOf(*row) == 44 ? 44 : 43; break;
            case MotionAction::LengthCancel: codes.lengthComp = 49; break;
            case MotionAction::CutterComp: codes.cutterComp = CodeOf(*row); break;
            case MotionAction::InitialLevelReturn: codes.toInitialLevel = true; break;
            case MotionAction::RLevelReturn: codes.toInitialLevel = false; break;
            case MotionAction::ReturnToSetLevel: codes.toSetLevel = true; break;
            case MotionAction::ReturnToRLevel: codes.toSetLevel = false; break;
            case MotionAction::ModalCallOn: codes.modalCall = true; codes.nonModal = row->action; break;
            case MotionAction::ModalCallOff: codes.modalCall = false; break;
            case MotionAction::NotFollowed:
                codes.notFollowed = word.letter == 'G' ? texts::kMacroCall : texts::kSubprogram;
                if (word.letter == 'G') codes.nonModal = row->action;
                break;
            case MotionAction::Dwell:
            case MotionAction::SetCoordinates:
            case MotionAction::LocalShift:
            case MotionAction::MachineCoordinates:
            case MotionAction::ReferenceReturn:
            case MotionAction::Reference2Return:
            case MotionAction::SetReturnLevel: codes.nonModal = row->action; break;
        }
    }
}

void MotionModel::ApplyModes(const BlockCodes& codes) {
    if (codes.units) units_ = *codes.units;
    if (codes.plane) plane_ = *codes.plane;
    if (codes.incremental) incremental_ = *codes.incremental;
    if (codes.frame != 0) SetFrame(codes.frame);
    if (codes.lengthComp) lengthComp_ = *codes.lengthComp;
    if (codes.cutterComp) cutterComp_ = *codes.cutterComp;
    if (codes.modalCall) modalCall_ = *codes.modalCall;
    if (codes.toInitialLevel) cycle_.toInitialLevel = *codes.toInitialLevel;
    if (codes.toSetLevel) cycle_.toSetLevel = *codes.toSetLevel;
    if (codes.cycleCancel) cycleMode_ = false;
    if (codes.motion) {
        motion_ = *codes.motion;
        cycleMode_ = false;  // a motion code ends a cycle as G80 does
    }
    if (codes.cycleCode != 0) {
        if (!cycleMode_) {
            cycle_.axis = NormalAxis(plane_);
            cycle_.initialLevel = position_[cycle_.axis];
        }
        cycleMode_ = true;
        cycle_.code = codes.cycleCode;
    }
}

// A lathe's words, in a program that has given no Y: U and W (its
// incremental axes; not a macro call's arguments), a threading cycle G76
// whose P packs six digits, constant surface speed (G96, G97) in the ZX
// plane.
bool MotionModel::TurningSigns() const {
    // A program that moves Y is a mill's: its U or W is an axis of its own
    // (a horizontal boring mill's quill), its G96 a mill-turn's.  Most
    // programs give Y at once, and are not looked at again.
    if (sawY_) return false;
    bool macroCall = false, surfaceSpeed = false, threading = false;
    for (const Word& word : block_.words) {
        if (word.letter != 'G') continue;
        macroCall = macroCall || word.value == 65.0 || word.value == 66.0;
        surfaceSpeed = surfaceSpeed || word.value == 96.0 || word.value == 97.0;
        threading = threading || word.value == 76.0;
    }
    if (!macroCall && (block_.Last('U') != nullptr || block_.Last('W') != nullptr)) return true;
    if (surfaceSpeed && plane_ == Plane::ZX) return true;
    const Word* p = block_.Last('P');
    if (!threading || p == nullptr) return false;
    return std::count_if(p->text.begin(), p->text.end(), [](char c) { return c >= '0' && c <= '9'; }) == 6;
}

// Gives whether the block's axis words were the non-modal code's.
bool MotionModel::ApplyNonModal(const BlockCodes& codes) {
    if (codes.unknownG) {
        for (int a = 0; a < kAxisCount; ++a)
            if (GivesAxis(a)) position_[a] = kUnknownCoord;
        return true;
    }
    if (!codes.nonModal) return false;
    switch (*codes.nonModal) {
        case MotionAction::SetCoordinates:
            for (int a = 0; a < kAxisCount; ++a) {
                if (!GivesAxis(a)) continue;
                // G92 ends the local shift of G52 on the axes it sets.
                setZero_[a] = position_[a].Plus(-Mm(block_.Last(kAxisLetters[a])->value));
                localShift_[a] = 0.0;
                hasSetZero_[a] = true;
            }
            return true;
        case MotionAction::LocalShift:
            for (int a = 0; a < kAxisCount; ++a)
                if (GivesAxis(a)) localShift_[a] = Mm(block_.Last(kAxisLetters[a])->value);
            return true;
        case MotionAction::MachineCoordinates: {
            // G53 is an absolute command: in incremental mode a control moves
            // by the increment or ignores it, and never to machine zero for
            // "Z0.".  Which, the model cannot tell: no move, said.
            if (incremental_) {
                if (GivesAxis(kX) || GivesAxis(kY) || GivesAxis(kZ)) Find(std::string(texts::kMachineIncremental));
                return true;
            }
            Point to = position_;
            for (int a = 0; a < kAxisCount; ++a)
                if (GivesAxis(a)) to[a] = kReferenceCoord.Plus(Mm(block_.Last(kAxisLetters[a])->value));
            if (GivesAxis(kX) || GivesAxis(kY) || GivesAxis(kZ)) Straight(MoveKind::Rapid, to);
            return true;
        }
        case MotionAction::ReferenceReturn:
        case MotionAction::Reference2Return: {
            if (!(GivesAxis(kX) || GivesAxis(kY) || GivesAxis(kZ))) return true;
            Coord reference = kReferenceCoord;
            if (*codes.nonModal == MotionAction::Reference2Return) {
                const Word* p = block_.Last('P');
                const int n = p && p->value >= 2.0 && p->value < 1e6 ? static_cast<int>(p->value) : 2;
                reference = {{BaseKind::Reference2, n}, 0.0};
            }
            Point to = Target();
            Straight(MoveKind::Rapid, to);
            for (int a = 0; a < kAxisCount; ++a)
                if (GivesAxis(a)) to[a] = reference;
            Straight(MoveKind::Rapid, to);
            return true;
        }
        case MotionAction::SetReturnLevel:
            if (GivesAxis(kZ)) cycle_.setLevel = Zero(kZ).Plus(Mm(block_.Last('Z')->value));
            return true;
        case MotionAction::Dwell:          // X and P are times
        case MotionAction::NotFollowed:    // G65: the words are the macro's arguments
        case MotionAction::ModalCallOn:    // G66: likewise
            return true;
        default:
            return false;
    }
}

void MotionModel::MoveAxes() {
    if (cycleMode_) {
        CycleBlock();
        return;
    }
    const bool arc = motion_ == MoveKind::ArcCw || motion_ == MoveKind::ArcCcw;
    // An arc may give only its centre or radius words; its end point is then its start point, so
    // the block cannot be dropped for lack of axis words.
    const bool givesCentre = block_.Last('I') || block_.Last('J') || block_.Last('K') || block_.Last('R');
    if (!(GivesAxis(kX) || GivesAxis(kY) || GivesAxis(kZ) || (arc && givesCentre))) return;
    Point to = Target();
    // Compared after conversion to mm: under G20, Z40. is 1016 mm and goes home, while Z39. is
    // 990.6 mm and stays an ordinary raise. X and Y keep their targets.
    if (dialect_ == Dialect::Osp && incremental_ && GivesAxis(kZ) &&
        Mm(block_.Last('Z')->value) >= kRaiseToZHome)
        to[kZ] = kReferenceCoord;
    if (arc)
        Arc(motion_, to);
    else
        Straight(motion_, to);
}

void MotionModel::Straight(MoveKind kind, const Point& to) {
    if (movesDropped_) {
        position_ = to;
        return;
    }
    Move move;
    move.kind = kind;
    move.from = position_;
    move.to = to;
    move.plane = plane_;
    move.frame = frame_;
    move.units = units_;
    move.lengthComp = lengthComp_;
    move.cutterComp = cutterComp_;
    move.line = line_;
    moves_.push_back(move);
    position_ = to;
}

// Keeps cycles from adding empty moves, such as a rapid to R when the tool is already there.
void MotionModel::StraightIfMoves(MoveKind kind, const Point& to) {
    if (SamePlace(to[kX], position_[kX]) && SamePlace(to[kY], position_[kY]) && SamePlace(to[kZ], position_[kZ]))
        return;
    Straight(kind, to);
}

// Reads position_ anew at each call, which a repeated cycle relies on: from X0, "G91 X10. K3"
// gives holes at 10, 20 and 30.
Point MotionModel::Target() const {
    Point to = position_;
    for (int a = 0; a < kAxisCount; ++a) {
        if (!GivesAxis(a)) continue;
        const double mm = Mm(block_.Last(kAxisLetters[a])->value);
        to[a] = incremental_ ? position_[a].Plus(mm) : Zero(a).Plus(mm);
    }
    return to;
}

bool MotionModel::GivesAxis(int axis) const { return block_.Last(kAxisLetters[axis]) != nullptr; }

double MotionModel::Mm(double programValue) const {
    return units_ == Units::Inch ? programValue * kMmPerInch : programValue;
}

std::optional<double> MotionModel::ProgramZ() const {
    const Coord zero = Zero(kZ);
    const Coord& z = position_[kZ];
    if (!z.Known() || !zero.Known() || z.base != zero.base) return std::nullopt;
    const double value = z.mm - zero.mm;
    return units_ == Units::Inch ? value / kMmPerInch : value;
}

// A G92 setting replaces the frame's origin, and the G52 shift is added to either one.
Coord MotionModel::Zero(int axis) const {
    const Coord origin = hasSetZero_[axis] ? setZero_[axis] : Coord{FrameBase(frame_), 0.0};
    return origin.Plus(localShift_[axis]);
}

// G92 shifts every frame by the same amount: a zero set in the frame's own
// coordinates moves to the new frame with its shift; one set on another
// base (at home, before any frame was reached) lies nowhere known there.
void MotionModel::SetFrame(int frame) {
    if (frame == frame_) return;
    for (int a = 0; a < kAxisCount; ++a) {
        if (!hasSetZero_[a]) continue;
        const bool onFrame = setZero_[a].base == FrameBase(frame_);
        setZero_[a] = onFrame ? Coord{FrameBase(frame), setZero_[a].mm} : kUnknownCoord;
    }
    frame_ = frame;
}

void MotionModel::ForgetAxes() { position_ = {kUnknownCoord, kUnknownCoord, kUnknownCoord}; }

void MotionModel::NotFollowed(std::string_view what) {
    ForgetAxes();
    if (notFollowedHere_.empty()) notFollowedHere_ = what;
    if (notFollowedSaid_) return;
    notFollowedSaid_ = true;
    Find(std::string(what) + std::string(texts::kNotFollowed));
}

// Texts are cut to kMaxNamedText before the lookup, so two that share their first 24 characters
// count as one. With findings dropped, nothing is stored in named_.
void MotionModel::Name(std::string_view code, std::string_view before, std::string_view after) {
    if (!WritesFindings() || named_.size() >= kMaxNamed) return;
    const std::string_view name = code.substr(0, kMaxNamedText);
    if (named_.find(name) != named_.end()) return;  // the usual case: looked up without a copy
    named_.emplace(name);
    Find(std::string(before) + std::string(name) + std::string(after));
}

void MotionModel::Find(std::string text) {
    if (WritesFindings()) findings_.push_back({line_, std::move(text)});
}

}  // namespace mirelto::motion

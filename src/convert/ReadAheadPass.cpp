#include "convert/ReadAheadPass.h"

#include <algorithm>
#include <system_error>

#include "util/Errors.h"

namespace mirelto {

namespace {

constexpr std::string_view kStartOfTape = "%";

}  // namespace

// One run of lines between two re-seeds: its lines as read, and what the
// interpreter and the rules made of them.
struct ReadAheadPass::Segment {
    enum class Stage { Filling, Waiting, Working, Done };

    // Taken on this thread.
    std::vector<std::string> seeds;  // the lines before it that a re-seed reads again; `seeded` of them in use
    size_t seeded = 0;               // none for the first segment
    std::vector<std::string> texts;  // its lines; `lines` of them in use
    std::vector<LineFacts> facts;
    size_t lines = 0;

    // Read: rule 1 and the interpreter.
    bool ruleOneTaken = false;        // the seeds' and lines' texts are as the interpreter takes them
    std::vector<bool> returnPending;  // rule 1 took a G28 out of the line
    size_t read = 0;                  // lines read: all, or those before the one that failed
    std::exception_ptr readFailure;
    CommentState lastState = CommentState::NoComment;  // where its last line left the comments

    // Rules 2 to 10.
    RuleState start;  // what they started from
    RuleState end;    // what they left, with what they read of `start` noted
    std::vector<std::string> output;  // its output lines; `outputs` of them in use
    std::vector<size_t> outputLine;   // the line each output line comes from
    size_t outputs = 0;
    long clearAt = -1;    // the count of its output lines when the first "%" drops the output so far
    long clearMark = 0;   // the line of that "%"
    size_t failedAt = 0;  // the line that failed, or `lines`
    std::exception_ptr failure;
    std::string code, comment;  // a block's texts, reusing their storage

    Stage stage = Stage::Filling;

    // The block of its first line: after the seed block and the seeds.
    int FirstBlock() const { return 1 + static_cast<int>(seeded); }
    // Takes the line's text, leaving the caller a spare string.
    void Add(std::string& line, const LineFacts& lineFacts) {
        if (lines < texts.size())
            texts[lines].swap(line);
        else
            texts.push_back(std::move(line));
        facts.push_back(lineFacts);
        ++lines;
    }
    void Empty() {
        seeded = 0;
        facts.clear();
        lines = 0;
        ruleOneTaken = false;
        read = 0;
        readFailure = nullptr;
        lastState = CommentState::NoComment;
        failure = nullptr;
        stage = Stage::Filling;
    }
};

namespace {

// A segment's output lines, kept until it is written, each with its line.
class SegmentOutput : public LineSink {
public:
    SegmentOutput(std::vector<std::string>& lines, std::vector<size_t>& lineOf, size_t& count, long& clearAt)
        : lines_(lines), lineOf_(lineOf), count_(count), clearAt_(clearAt) {}
    void AddLine(std::string_view line) override {
        if (count_ < lines_.size()) {
            lines_[count_].assign(line);
            lineOf_[count_] = current_;
        } else {
            lines_.emplace_back(line);
            lineOf_.push_back(current_);
        }
        ++count_;
    }
    void Clear() override { clearAt_ = static_cast<long>(count_); }
    void From(size_t line) { current_ = line; }

private:
    std::vector<std::string>& lines_;
    std::vector<size_t>& lineOf_;
    size_t& count_;
    long& clearAt_;
    size_t current_ = 0;
};

}  // namespace

ReadAheadPass::ReadAheadPass(LineSink& out, long lastContentLine, std::string name)
    : out_(out), lastContentLine_(lastContentLine), name_(std::move(name)) {}

ReadAheadPass::~ReadAheadPass() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    waiting_.notify_all();
    worker_.join();
}

void ReadAheadPass::Take(std::string& line, long lineNumber) {
    if (!percentSeen_ && IsStartOfTape(line) && lineNumber < lastContentLine_) {
        percentSeen_ = true;
        tapeMark_ = lineNumber;
        return;
    }
    Append(line, {lineNumber, lastInterpreted_, tapeMark_});
    tapeMark_ = 0;
    lastInterpreted_ = lineNumber;
}

// Whether the line reads "%" once rule 1 has taken its first G28 out: only
// a line of one or four characters can.
bool ReadAheadPass::IsStartOfTape(const std::string& line) {
    if (line.size() != kStartOfTape.size() && line.size() != kStartOfTape.size() + 3) return false;
    return ConversionPass::IsTapeMark(line);
}

// The line joins the segment being filled, or starts the next one where the
// pass re-seeds, counting as ConversionPass::Interpret does.
void ReadAheadPass::Append(std::string& line, const LineFacts& facts) {
    if (filling_ != nullptr && readCounter_ > ConversionPass::kReseedThreshold) {
        StartSegment(true);
        filling_->Add(line, facts);
        readCounter_ = 0;
        return;
    }
    if (filling_ == nullptr) StartSegment(false);
    filling_->Add(line, facts);
    ++readCounter_;
}

void ReadAheadPass::StartSegment(bool reseed) {
    Segment* next = nullptr;
    if (!spare_.empty()) {
        next = spare_.back();
        spare_.pop_back();
    } else {
        segments_.push_back(std::make_unique<Segment>());
        next = segments_.back().get();
    }
    next->Empty();
    Segment* full = filling_;
    if (reseed) {
        // The latest blocks before the re-seed: the last lines of the segment before.
        const auto end = full->texts.begin() + static_cast<long>(full->lines);
        next->seeds.resize(ConversionPass::kReseedDepth);  // strings kept from earlier runs are reused
        std::copy(end - ConversionPass::kReseedDepth, end, next->seeds.begin());
        next->seeded = ConversionPass::kReseedDepth;
    }
    filling_ = next;
    if (full != nullptr) Submit(*full);
}

void ReadAheadPass::Submit(Segment& segment) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        segment.stage = Segment::Stage::Waiting;
        ahead_.push_back(&segment);
    }
    waiting_.notify_one();
    if (!worker_.joinable() && !alone_) {
        try {
            worker_ = std::thread([this] { WorkOnSecondThread(); });
        } catch (const std::system_error&) {
            alone_ = true;  // no thread to be had: this one works every segment
        }
    }
    // Written as far as they are worked out, and at the latest when the
    // reading runs too far ahead.
    while (!ahead_.empty()) {
        bool frontDone = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            frontDone = ahead_.front()->stage == Segment::Stage::Done;
        }
        if (!frontDone && ahead_.size() < kSegmentsAhead) return;
        WriteFront();
    }
}

void ReadAheadPass::Flush() {
    if (filling_ != nullptr) {
        Segment& last = *filling_;
        filling_ = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            last.stage = Segment::Stage::Waiting;
            ahead_.push_back(&last);
        }
        waiting_.notify_one();
    }
    while (!ahead_.empty()) WriteFront();
    if (tapeMark_ != 0) {  // nothing was taken after the first "%"
        const long mark = tapeMark_;
        tapeMark_ = 0;
        Located([this] { out_.Clear(); }, mark, mark);
    }
}

void ReadAheadPass::Finish() {
    Flush();
    if (lastInterpreted_ != 0 && lastWrittenState_ == CommentState::SyntaxError)
        throw CommentSyntaxError({name_, lastInterpreted_});
}

void ReadAheadPass::WriteFront() {
    std::unique_lock<std::mutex> lock(mutex_);
    Segment& front = *ahead_.front();
    while (front.stage != Segment::Stage::Done) {
        // Rather than wait for the second thread, work on what it has not
        // taken: the front, or else the first segment waiting.
        auto waiting = std::find_if(ahead_.begin(), ahead_.end(),
                                    [](const Segment* s) { return s->stage == Segment::Stage::Waiting; });
        if (waiting != ahead_.end())
            WorkOn(**waiting, reader_, lock);
        else
            done_.wait(lock);
    }
    ahead_.pop_front();
    const RuleState before = afterWritten_;
    lock.unlock();
    if (!front.end.TookOnlyWhatHolds(front.start, before)) {
        // Its rules went by a guess that proved wrong: read again here (the
        // interpreter that read it has gone on) and the rules from the right state.
        Read(front, reader_);
        ApplyRules(front, reader_, before);
        ++redone_;
    }
    const RuleState after = front.end.EndFrom(before);
    lock.lock();
    afterWritten_ = after;
    lock.unlock();
    lastWrittenState_ = front.lastState;
    spare_.push_back(&front);
    Write(front);
}

void ReadAheadPass::WorkOn(Segment& segment, BlockInterpreter& nc, std::unique_lock<std::mutex>& lock) {
    const RuleState start = GuessFor(segment);
    segment.stage = Segment::Stage::Working;
    lock.unlock();
    Read(segment, nc);
    ApplyRules(segment, nc, start);
    lock.lock();
    segment.stage = Segment::Stage::Done;
}

// What the nearest segment before it that is worked out left, or else what
// the segments written left: right unless a segment between changes it.
RuleState ReadAheadPass::GuessFor(const Segment& segment) const {
    if (fixedGuess_) return *fixedGuess_;
    auto at = std::find(ahead_.begin(), ahead_.end(), &segment);
    while (at != ahead_.begin()) {
        --at;
        if ((*at)->stage != Segment::Stage::Done) continue;
        RuleState guess = (*at)->end;
        guess.ClearNotes();
        return guess;
    }
    return afterWritten_;
}

void ReadAheadPass::Write(const Segment& segment) {
    writing_ = 0;
    for (size_t i = 0; i < segment.outputs; ++i) {
        const LineFacts& facts = segment.facts[segment.outputLine[i]];
        writing_ = facts.number;
        if (static_cast<long>(i) == segment.clearAt) Located([this] { out_.Clear(); }, segment.clearMark, 0);
        Located([&] { out_.AddLine(segment.output[i]); }, facts.number, facts.previous);
    }
    if (segment.clearAt == static_cast<long>(segment.outputs)) Located([this] { out_.Clear(); }, segment.clearMark, 0);
    if (segment.failure) {
        const LineFacts& facts = segment.facts[segment.failedAt];
        writing_ = facts.number;
        Located([&] { std::rethrow_exception(segment.failure); }, facts.number, facts.previous);
    }
    writing_ = 0;
}

// Runs `step`, pointing a failure at the line as the pass's caller points
// one of the line being taken: a comment syntax error at the line before.
template <class Step>
void ReadAheadPass::Located(Step&& step, long line, long previous) const {
    try {
        step();
    } catch (CommentSyntaxError& error) {
        error.SetLocation(name_, previous);
        throw;
    } catch (ConversionError& error) {
        if (error.File().empty()) error.SetLocation(name_, line);
        throw;
    }
}

void ReadAheadPass::WorkOnSecondThread() {
    // Its own interpreter, so that its memory stays with the thread; without
    // one, this thread leaves every segment to the pass's own.
    std::optional<BlockInterpreter> own;
    try {
        own.emplace();
    } catch (...) {
        return;
    }
    BlockInterpreter& nc = *own;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        auto waiting = ahead_.end();
        waiting_.wait(lock, [&] {
            waiting = std::find_if(ahead_.begin(), ahead_.end(),
                                   [](const Segment* s) { return s->stage == Segment::Stage::Waiting; });
            return stop_ || waiting != ahead_.end();
        });
        if (stop_) return;
        WorkOn(**waiting, nc, lock);
        done_.notify_one();
    }
}

// Rule 1, once, on every line the interpreter takes: the seeds and the lines.
void ReadAheadPass::TakeRuleOne(Segment& segment) {
    RuleState lineRules;
    for (size_t k = 0; k < segment.seeded; ++k) DetectReferenceReturn(segment.seeds[k], lineRules);
    segment.returnPending.assign(segment.lines, false);
    for (size_t j = 0; j < segment.lines; ++j) {
        lineRules.ReturnPending = false;
        DetectReferenceReturn(segment.texts[j], lineRules);
        segment.returnPending[j] = lineRules.ReturnPending;
    }
    segment.ruleOneTaken = true;
}

// The interpreter starts over as at a re-seed, reads the seeds again, then
// the lines, up to the first that fails.
void ReadAheadPass::Read(Segment& segment, BlockInterpreter& nc) {
    segment.read = 0;
    segment.readFailure = nullptr;
    try {
        if (!segment.ruleOneTaken) TakeRuleOne(segment);
        nc.Reset();
        for (size_t k = 0; k < segment.seeded; ++k) nc.ReadBlock(segment.seeds[k]);
        for (; segment.read < segment.lines; ++segment.read) nc.ReadBlock(segment.texts[segment.read]);
        segment.lastState = nc.GetCommentState(0);
    } catch (...) {
        segment.readFailure = std::current_exception();
    }
}

// Rules 2 to 10 on every block read, in order, as ConversionPass::Take
// applies them, with the output kept.
void ReadAheadPass::ApplyRules(Segment& segment, BlockInterpreter& nc, const RuleState& start) {
    segment.start = start;
    segment.outputs = 0;
    segment.clearAt = -1;
    segment.failedAt = segment.lines;
    segment.failure = nullptr;
    SegmentOutput output(segment.output, segment.outputLine, segment.outputs, segment.clearAt);
    RuleLines ruleLines(output);
    RuleState rules = start;
    rules.ClearNotes();
    for (size_t j = 0; j < segment.lines; ++j) {
        output.From(j);
        if (segment.facts[j].tapeMarkBefore != 0) {
            output.Clear();
            segment.clearMark = segment.facts[j].tapeMarkBefore;
        }
        if (j == segment.read) {
            segment.failedAt = j;
            segment.failure = segment.readFailure;
            break;
        }
        rules.ReturnPending = segment.returnPending[j];
        try {
            nc.AnswerAsOf(segment.FirstBlock() + static_cast<int>(j));
            RewriteLatestBlock(nc, rules, ruleLines, nullptr, segment.code, segment.comment);
            if (segment.code != kStartOfTape) output.AddLine(segment.code);
        } catch (...) {  // on either thread: nothing escapes the second
            segment.failedAt = j;
            segment.failure = std::current_exception();
            break;
        }
    }
    segment.end = rules;
}

}  // namespace mirelto

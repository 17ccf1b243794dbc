#include "ui/ReviewModel.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QStyle>
#include <algorithm>


namespace mirelto::ui {

namespace {

// Rows kept decoded: a few screens' worth, since the view asks for every
// role of every visible cell on each paint.
constexpr int kCachedRows = 1024;

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

struct KindLook {
    ReviewModel::RowKind kind;
    const char* mark;  // beside the output line's number, in UTF-8
    QColor colour;
};

const KindLook kLooks[] = {
    {ReviewModel::RowKind::Unchanged, "", QColor()},
    {ReviewModel::RowKind::Changed, "~", QColor(0xff, 0xf0, 0xb8)},
    {ReviewModel::RowKind::Added, "+", QColor(0xd4, 0xf2, 0xcc)},
    {ReviewModel::RowKind::CommentedOut, "( )", QColor(0xdc, 0xe2, 0xf2)},
    {ReviewModel::RowKind::NoOutput, "-", QColor(0xf4, 0xd6, 0xd6)},
    {ReviewModel::RowKind::Blanks, "\u2423", QColor(0xe8, 0xe8, 0xe8)},
};

// The text without its blanks.
QString WithoutBlanks(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text)
        if (c != ' ' && c != '\t') kept += c;
    return kept;
}

const KindLook& LookOf(ReviewModel::RowKind kind) { return kLooks[static_cast<int>(kind)]; }

// The block's own output line is the last one its input line produced; the
// lines before it are the ones the rules added.
ReviewModel::RowKind KindOf(const QString& input, const QString& output, bool ownLine) {
    if (!ownLine) return ReviewModel::RowKind::Added;
    if (output == input) return ReviewModel::RowKind::Unchanged;
    // A blank moved (trailing to leading, say) changes nothing the control reads.
    if (WithoutBlanks(output) == WithoutBlanks(input)) return ReviewModel::RowKind::Blanks;
    if (output.startsWith('(') && !input.startsWith('(')) return ReviewModel::RowKind::CommentedOut;
    return ReviewModel::RowKind::Changed;
}

// The marks belong to the output side; the input side is marked only where
// its line produced nothing.
bool Marked(ReviewModel::RowKind kind, int column) {
    if (kind == ReviewModel::RowKind::Unchanged || column == ReviewModel::InputNumber) return false;
    return column != ReviewModel::InputText || kind == ReviewModel::RowKind::NoOutput;
}

// The entries of one input line: the review lists them in line order.
std::pair<std::vector<ReviewEntry>::const_iterator, std::vector<ReviewEntry>::const_iterator> EntriesOf(
    const Review& review, long line) {
    const auto& entries = review.Entries();
    auto byLine = [](const ReviewEntry& e, long l) { return e.line < l; };
    auto first = std::lower_bound(entries.begin(), entries.end(), line, byLine);
    auto last = first;
    while (last != entries.end() && last->line == line) ++last;
    return {first, last};
}

}  // namespace

ReviewModel::ReviewModel(std::shared_ptr<const Review> review, const std::string& inputEncoding,
                         const std::string& outputEncoding, QObject* parent)
    : QAbstractTableModel(parent),
      review_(std::move(review)),
      input_(review_->InputPath(), inputEncoding),
      output_(review_->OutputPath(), outputEncoding),
      rows_(kCachedRows) {
    rowEnds_.reserve(static_cast<size_t>(input_.Count()));
    long rows = 0, begin = 0;
    for (long line = 1; line <= input_.Count(); ++line) {
        const long end = OutputEnd(line);
        rows += std::max(1L, end - begin);
        rowEnds_.push_back(rows);
        begin = end;
    }
}

ReviewModel::~ReviewModel() = default;

long ReviewModel::OutputBegin(long inputLine) const { return mirelto::OutputBegin(review_->OutputEnds(), inputLine); }

long ReviewModel::OutputEnd(long inputLine) const { return mirelto::OutputEnd(review_->OutputEnds(), inputLine); }

int ReviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || rowEnds_.empty() ? 0 : static_cast<int>(rowEnds_.back());
}

int ReviewModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

int ReviewModel::RowOfInputLine(long line) const {
    if (line <= 1 || rowEnds_.empty()) return 0;
    const size_t before = std::min(static_cast<size_t>(line - 1), rowEnds_.size());
    return static_cast<int>(rowEnds_[before - 1]);
}

const ReviewModel::Row& ReviewModel::RowAt(int row) const {
    if (Row* cached = rows_.object(row)) return *cached;
    auto* r = new Row{};
    const auto at = std::upper_bound(rowEnds_.begin(), rowEnds_.end(), static_cast<long>(row));
    r->inputLine = static_cast<long>(at - rowEnds_.begin()) + 1;
    const long within = row - RowOfInputLine(r->inputLine);
    const long begin = OutputBegin(r->inputLine), count = OutputEnd(r->inputLine) - begin;
    r->first = within == 0;
    const std::string input = input_.Line(r->inputLine - 1);
    r->input = FromUtf8(input);
    if (count == 0) {
        r->kind = RowKind::NoOutput;
    } else {
        r->outputLine = begin + within + 1;
        r->output = FromUtf8(output_.Line(r->outputLine - 1));
        r->kind = KindOf(r->input, r->output, within == count - 1);
    }
    if (r->first) {
        auto [first, last] = EntriesOf(*review_, r->inputLine);
        for (auto e = first; e != last; ++e)
            r->why += (r->why.isEmpty() ? "" : "\n\n") + FromUtf8("[" + std::string(e->CheckId()) + "] " + Review::Why(*e));
        // The motion check's word on the block, as the list of lines to check gives it.
        const MotionFinding* finding = review_->Motion().FindingOf(r->inputLine);
        if (finding != nullptr && finding->verdict != MotionVerdict::Intended)
            r->why += (r->why.isEmpty() ? "" : "\n\n") +
                      FromUtf8("[" + std::string(VerdictName(finding->verdict)) + "] " + finding->Why());
    }
    rows_.insert(row, r);
    return *rows_.object(row);
}

namespace {

bool HoldsText(std::string line, const std::string& text) {
    for (char& c : line)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return line.find(text) != std::string::npos;
}

}  // namespace

long ReviewModel::FindLine(const std::string& text, long from, long lines) const {
    const long last = std::min(InputLineCount(), from + lines - 1);
    for (long line = std::max(1L, from); line <= last; ++line) {
        if (HoldsText(input_.Line(line - 1), text)) return line;
        for (long out = OutputBegin(line); out < OutputEnd(line); ++out)
            if (HoldsText(output_.Line(out), text)) return line;
    }
    return 0;
}

QVariant ReviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Row& r = RowAt(index.row());
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            if (column == InputNumber) return r.first ? QVariant(QString::number(r.inputLine)) : QVariant();
            if (column == InputText) return r.first ? QVariant(r.input) : QVariant();
            if (column == OutputNumber) {
                const QString mark = QString::fromUtf8(LookOf(r.kind).mark);
                const QString number = r.outputLine > 0 ? QString::number(r.outputLine) : QString();
                return (mark + ' ' + number).trimmed();
            }
            return r.output;
        case Qt::DecorationRole: {
            if (column != InputNumber || r.why.isEmpty()) return {};
            static const QIcon flag = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
            return flag;
        }
        case Qt::ToolTipRole:
            return column == InputNumber || column == InputText ? QVariant(r.why) : QVariant();
        case Qt::BackgroundRole:
            if (!Marked(r.kind, column)) return {};
            return QBrush(LookOf(r.kind).colour);
        case Qt::ForegroundRole:
            if (!Marked(r.kind, column)) return {};
            return QBrush(Qt::black);  // readable on the light marks under a dark theme too
        case Qt::TextAlignmentRole:
            if (column == InputNumber || column == OutputNumber) return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        case KindRole:
            return static_cast<int>(r.kind);
        case InputLineRole:
            return static_cast<qlonglong>(r.inputLine);
        default:
            return {};
    }
}

QVariant ReviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kHeaders[ColumnCount] = {"Line", "FANUC program", "Line", "OSP program"};
    return QString::fromLatin1(kHeaders[section]);
}

}  // namespace mirelto::ui

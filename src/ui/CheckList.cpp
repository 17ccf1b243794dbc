#include "ui/CheckList.h"

#include "review/ReviewChecks.h"
#include "util/Messages.h"

namespace mirelto::ui {

namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The motion groups, in the order listed.  The intended differences (the
// reference returns the conversion turns into raises) are what the
// conversion means, and are not lines to check.
struct MotionGroup {
    MotionVerdict verdict;
    const char* label;
};
const MotionGroup kMotionGroups[] = {
    {MotionVerdict::Unsafe, "unsafe motion: the OSP tool goes lower"},
    {MotionVerdict::Different, "different motion: the OSP tool ends elsewhere or moves otherwise"},
    {MotionVerdict::NotFollowed, "motion not followed: a call or a value the models cannot follow"},
};

// A group's index has no parent; an entry's internal id is its group + 1.
constexpr quintptr kGroupId = 0;

}  // namespace

CheckListModel::CheckListModel(std::shared_ptr<const Review> review, const ReviewModel* programs, QObject* parent)
    : QAbstractItemModel(parent), review_(std::move(review)), programs_(programs) {
    const MotionCheck& motion = review_->Motion();
    if (motion.KeepsLinesOnly())
        found_ = &motion.FoundLines();
    else
        findings_ = motion.FindingsInLineOrder();
    const size_t findings = found_ != nullptr ? found_->size() : findings_.size();
    for (const MotionGroup& m : kMotionGroups) {
        Group group{QString::fromUtf8(m.label), true, {}};
        for (size_t i = 0; i < findings; ++i)
            if (FindingVerdict(i) == m.verdict) group.entries.push_back(i);
        if (!group.entries.empty()) groups_.push_back(std::move(group));
    }
    const std::vector<ReviewEntry>& entries = review_->Entries();
    const std::vector<ReviewCheck>& checks = ReviewChecks();
    for (size_t c = 0; c < checks.size(); ++c) {
        const ReviewCheck& check = checks[c];
        Group group{QStringLiteral("[%1] %2").arg(QString::fromUtf8(check.id), QString::fromUtf8(check.detects)), false, {}};
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].CheckIndex() == c) group.entries.push_back(i);
        if (!group.entries.empty()) groups_.push_back(std::move(group));
    }
}

long CheckListModel::EntryCount() const {
    long count = 0;
    for (const Group& g : groups_) count += static_cast<long>(g.entries.size());
    return count;
}

long CheckListModel::GroupSize(int group) const { return static_cast<long>(groups_.at(static_cast<size_t>(group)).entries.size()); }

void CheckListModel::SetGroupHidden(int group, bool hidden) {
    Group& g = groups_.at(static_cast<size_t>(group));
    if (g.hidden == hidden) return;
    const QModelIndex heading = index(group, 0);
    const int last = static_cast<int>(g.entries.size()) - 1;
    if (hidden) {
        beginRemoveRows(heading, 0, last);
        g.hidden = true;
        endRemoveRows();
    } else {
        beginInsertRows(heading, 0, last);
        g.hidden = false;
        endInsertRows();
    }
    emit dataChanged(heading, heading, {Qt::CheckStateRole, Qt::DisplayRole});
}

QModelIndex CheckListModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) return {};
    if (!parent.isValid()) return createIndex(row, column, kGroupId);
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex CheckListModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kGroupId) return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kGroupId);
}

int CheckListModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(groups_.size());
    if (parent.internalId() != kGroupId || parent.column() != 0) return 0;
    const Group& g = groups_[static_cast<size_t>(parent.row())];
    return g.hidden ? 0 : static_cast<int>(g.entries.size());
}

int CheckListModel::columnCount(const QModelIndex&) const { return 1; }

Qt::ItemFlags CheckListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.internalId() == kGroupId) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

MotionVerdict CheckListModel::FindingVerdict(size_t finding) const {
    return found_ == nullptr ? findings_[finding].verdict : (*found_)[finding].verdict;
}

// The input line of a line to check, kept or read back.
std::string CheckListModel::InputText(const ReviewEntry& entry) const {
    if (!review_->ReadsLinesBack()) return std::string(entry.Text());
    return programs_ != nullptr ? programs_->InputLine(entry.line) : std::string();
}

QString CheckListModel::EntryText(const Group& group, size_t entry) const {
    if (!group.motion) return FromUtf8(InputText(review_->Entries()[entry]));
    if (found_ == nullptr) return FromUtf8(findings_[entry].Text());
    return programs_ != nullptr ? FromUtf8(programs_->InputLine((*found_)[entry].line)) : QString();
}

// A finding kept as a line only is found again in the two files, from the
// models' state kept a few thousand blocks before it at most.
QString CheckListModel::EntryWhy(const Group& group, size_t entry) const {
    if (!group.motion) {
        const ReviewEntry& e = review_->Entries()[entry];
        const std::string text = InputText(e);
        if (review_->ReadsLinesBack() && !e.MayBe(text)) return FromUtf8(MessageText(Msg::ReviewedFilesChanged));
        return FromUtf8(review_->Why(e, text));
    }
    if (found_ == nullptr) return FromUtf8(findings_[entry].Why());
    if (programs_ == nullptr) return {};
    const long line = (*found_)[entry].line;
    QString why;
    const long changed = review_->Motion().FindAgain(line, line, programs_->Blocks(), [&](const MotionFinding& f) {
        why = FromUtf8(f.Why());
    });
    return changed == 0 ? why : FromUtf8(MessageText(Msg::ReviewedFilesChanged));
}

long CheckListModel::EntryLine(const Group& group, size_t entry) const {
    if (!group.motion) return review_->Entries()[entry].line;
    return found_ == nullptr ? findings_[entry].line : (*found_)[entry].line;
}

QVariant CheckListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (index.internalId() == kGroupId) {
        const Group& g = groups_[static_cast<size_t>(index.row())];
        switch (role) {
            case Qt::DisplayRole:
                return QStringLiteral("%1 (%2%3)")
                    .arg(g.label)
                    .arg(g.entries.size())
                    .arg(g.hidden ? QStringLiteral(", hidden") : QString());
            case Qt::ToolTipRole: return g.label;
            case Qt::CheckStateRole: return g.hidden ? Qt::Unchecked : Qt::Checked;
            default: return {};
        }
    }
    const Group& g = groups_[static_cast<size_t>(index.internalId() - 1)];
    const size_t entry = g.entries[static_cast<size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole: return QStringLiteral("%1: %2").arg(EntryLine(g, entry)).arg(EntryText(g, entry));
        case Qt::ToolTipRole: return EntryWhy(g, entry);
        case InputLineRole: return static_cast<qlonglong>(EntryLine(g, entry));
        default: return {};
    }
}

bool CheckListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.internalId() != kGroupId || role != Qt::CheckStateRole) return false;
    SetGroupHidden(index.row(), value.toInt() == Qt::Unchecked);
    return true;
}

CheckList::CheckList(std::shared_ptr<const Review> review, const ReviewModel* programs, QWidget* parent)
    : QTreeView(parent) {
    setObjectName("Checks");
    Model = new CheckListModel(std::move(review), programs, this);
    setModel(Model);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int group = 0; group < Model->rowCount(); ++group)
        setExpanded(Model->index(group, 0), Model->GroupSize(group) <= kOpenGroupLimit);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        if (index.isValid() && index.parent().isValid()) emit InputLineChosen(index.data(CheckListModel::InputLineRole).toLongLong());
    });
}

}  // namespace mirelto::ui

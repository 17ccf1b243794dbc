#include "ui/CheckList.h"

#include "review/ReviewChecks.h"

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

CheckListModel::CheckListModel(std::shared_ptr<const Review> review, QObject* parent)
    : QAbstractItemModel(parent), review_(std::move(review)), findings_(review_->Motion().FindingsInLineOrder()) {
    const MotionCheck& motion = review_->Motion();
    for (const MotionGroup& m : kMotionGroups) {
        Group group{QString::fromUtf8(m.label), true, {}, motion.NotKept(m.verdict)};
        for (size_t i = 0; i < findings_.size(); ++i)
            if (findings_[i].verdict == m.verdict && findings_[i].facts.reason != MotionReason::PassedThrough)
                group.entries.push_back(i);
        group.unsafe = m.verdict == MotionVerdict::Unsafe;
        std::vector<Group> byCode = m.verdict == MotionVerdict::Unsafe ? PassedThroughGroups() : std::vector<Group>{};
        for (const Group& code : byCode) group.notKept -= code.notKept;
        if (!group.entries.empty()) groups_.push_back(std::move(group));
        for (Group& code : byCode) groups_.push_back(std::move(code));
    }
    const std::vector<ReviewEntry>& entries = review_->Entries();
    const std::vector<ReviewCheck>& checks = ReviewChecks();
    for (size_t c = 0; c < checks.size(); ++c) {
        const ReviewCheck& check = checks[c];
        Group group{QStringLiteral("[%1] %2").arg(QString::fromUtf8(check.id), QString::fromUtf8(check.detects)), false,
                    {}, review_->NotKept(c)};
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].check == c) group.entries.push_back(i);
        if (!group.entries.empty()) groups_.push_back(std::move(group));
    }
}

// The FANUC codes passed through that mean something else on OSP, one
// group each, listed after the unsafe moves.
std::vector<CheckListModel::Group> CheckListModel::PassedThroughGroups() const {
    std::vector<Group> groups;
    for (const auto& [code, count] : review_->Motion().PassedThroughCodes()) {
        Group group{QStringLiteral("unsafe: %1 passed through").arg(FromUtf8(code)), true, {}, 0};
        for (size_t i = 0; i < findings_.size(); ++i)
            if (findings_[i].facts.reason == MotionReason::PassedThrough && findings_[i].facts.what == code)
                group.entries.push_back(i);
        group.notKept = count - static_cast<long>(group.entries.size());
        group.unsafe = true;
        groups.push_back(std::move(group));
    }
    return groups;
}

long CheckListModel::EntryCount() const {
    long count = 0;
    for (const Group& g : groups_) count += static_cast<long>(g.entries.size()) + g.notKept;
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

QString CheckListModel::EntryText(const Group& group, size_t entry) const {
    return FromUtf8(group.motion ? findings_[entry].text : review_->Entries()[entry].text);
}

QString CheckListModel::EntryWhy(const Group& group, size_t entry) const {
    return FromUtf8(group.motion ? findings_[entry].Why() : Review::Why(review_->Entries()[entry]));
}

long CheckListModel::EntryLine(const Group& group, size_t entry) const {
    return group.motion ? findings_[entry].line : review_->Entries()[entry].line;
}

QVariant CheckListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (index.internalId() == kGroupId) {
        const Group& g = groups_[static_cast<size_t>(index.row())];
        switch (role) {
            case Qt::DisplayRole:
                return QStringLiteral("%1 (%2%3%4)")
                    .arg(g.label)
                    .arg(static_cast<long>(g.entries.size()) + g.notKept)
                    .arg(g.notKept > 0 ? QStringLiteral(", the first %1 listed").arg(g.entries.size()) : QString())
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

CheckList::CheckList(std::shared_ptr<const Review> review, QWidget* parent)
    : QTreeView(parent) {
    setObjectName("Checks");
    Model = new CheckListModel(std::move(review), this);
    setModel(Model);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int group = 0; group < Model->rowCount(); ++group)
        setExpanded(Model->index(group, 0), Model->GroupUnsafe(group) || Model->GroupSize(group) <= kOpenGroupLimit);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        if (index.isValid() && index.parent().isValid()) emit InputLineChosen(index.data(CheckListModel::InputLineRole).toLongLong());
    });
}

void CheckList::GoToFinding(int step) {
    // The lines in list order, as (group, row); the current one's place.
    std::vector<std::pair<int, int>> lines;
    long at = -1;
    const QModelIndex current = currentIndex();
    for (int group = 0; group < Model->rowCount(); ++group) {
        const QModelIndex heading = Model->index(group, 0);
        if (current == heading) at = static_cast<long>(lines.size()) - (step > 0 ? 1 : 0);
        for (int row = 0; row < Model->rowCount(heading); ++row) {
            if (current.parent() == heading && current.row() == row) at = static_cast<long>(lines.size());
            lines.emplace_back(group, row);
        }
    }
    if (lines.empty()) return;
    const long count = static_cast<long>(lines.size());
    const long next = at < 0 ? (step > 0 ? 0 : count - 1) : ((at + step) % count + count) % count;
    const QModelIndex heading = Model->index(lines[static_cast<size_t>(next)].first, 0);
    expand(heading);
    setCurrentIndex(Model->index(lines[static_cast<size_t>(next)].second, 0, heading));
}

}  // namespace mirelto::ui

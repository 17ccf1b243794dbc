// The review window's lines to check, grouped by kind: the motion findings
// first (unsafe, then different, then the blocks the models could not
// follow), then one group per review check, in the checks' order.  Each
// group shows its count and opens to its lines; a group can be hidden (its
// box unticked), which leaves only its heading.
//
// The groups hold the entries' places in the review, not copies of their
// texts: a program with a hundred thousand lines to check lists them without
// holding them twice.
#pragma once

#include <QAbstractItemModel>
#include <QTreeView>
#include <memory>
#include <span>
#include <vector>

#include "review/Review.h"

namespace mirelto::ui {

class CheckListModel : public QAbstractItemModel {
    Q_OBJECT

public:
    static constexpr int InputLineRole = Qt::UserRole;  // an entry's input line (from 1)

    explicit CheckListModel(std::shared_ptr<const Review> review, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Every line to check, in all groups, hidden ones and those past the
    // review's share too.
    long EntryCount() const;
    // A group's lines listed, hidden or not.
    long GroupSize(int group) const;
    bool GroupUnsafe(int group) const { return groups_.at(static_cast<size_t>(group)).unsafe; }
    void SetGroupHidden(int group, bool hidden);

private:
    struct Group {
        QString label;                 // "unsafe motion", "[subprogram] M98, …"
        bool motion;                   // its entries are motion findings
        std::vector<size_t> entries;   // places in the review's entries or in findings_
        long notKept;                  // counted, beyond what a review keeps
        bool hidden = false;
        bool unsafe = false;           // its lines move the OSP machine unsafely: always open
    };
    std::vector<Group> PassedThroughGroups() const;
    QString EntryText(const Group& group, size_t entry) const;
    QString EntryWhy(const Group& group, size_t entry) const;
    long EntryLine(const Group& group, size_t entry) const;

    std::shared_ptr<const Review> review_;
    // The review's motion findings, in line order.
    std::span<const MotionFinding> findings_;
    std::vector<Group> groups_;
};

class CheckList : public QTreeView {
    Q_OBJECT

public:
    // Groups of up to this many lines start open.
    static constexpr long kOpenGroupLimit = 10;

    explicit CheckList(std::shared_ptr<const Review> review, QWidget* parent = nullptr);
    CheckListModel* Model;

    // Makes the next line of the list current (`step` 1), or the one before
    // (-1), as F8 and Shift+F8 do in an IDE: from the current one, round
    // from the end to the start; its group is opened.  Hidden groups are
    // stepped over.
    void GoToFinding(int step);

signals:
    // An entry was made current: its input line (from 1).
    void InputLineChosen(long line);
};

}  // namespace mirelto::ui

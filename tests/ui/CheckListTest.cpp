// The review window's lines to check, grouped: the motion findings first,
// counts in the headings, large groups closed, groups that hide.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "run/ConvertFile.h"
#include "ui/CheckList.h"
#include "TestFiles.h"

using mirelto::ui::CheckList;
using mirelto::ui::CheckListModel;
using mirelto::ui::testing::WriteAll;

class CheckListTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    // The review of a program with a different block, an unknown code (G52,
    // which the OSP motion model does not follow either), G53 and a dozen
    // subprogram calls passed through.
    std::shared_ptr<const mirelto::Review> Reviewed() {
        QByteArray program = "G90G54G00X0.Y0.Z50.\nG52X10.\nG00X0.\nG53Z-50.\n";
        for (int i = 0; i < 12; ++i) program += "M98P100\n";
        const QString input = dir_.filePath("P.NC");
        WriteAll(input, program);
        auto review = std::make_shared<mirelto::Review>(input.toStdString(), dir_.filePath("P.MIN").toStdString());
        mirelto::BlockInterpreter interpreter;
        mirelto::NoProgress progress;
        mirelto::ConvertFile(review->InputPath(), review->OutputPath(), interpreter, progress, {"auto", "", "CP1252"},
                             review.get());
        return review;
    }
    std::shared_ptr<const mirelto::Review> ReviewedAsTheWindow(const QByteArray& program) {
        const QString input = dir_.filePath("Q.NC");
        WriteAll(input, program);
        auto review = std::make_shared<mirelto::Review>(input.toStdString(), dir_.filePath("Q.MIN").toStdString());
        const std::atomic<bool> cancelled{false};
        mirelto::ReviewFile(review->InputPath(), *review, {"auto", "", "CP1252"}, {}, cancelled);
        return review;
    }

private slots:
    void groupsInOrderWithTheirCounts() {
        CheckList list(Reviewed());
        const CheckListModel& model = *list.Model;
        // Up to ten lines a group starts open, and an unsafe one always: the
        // dozen calls passed through are open, the dozen lines to check closed.
        struct Group {
            const char* heading;
            int entries;
            bool open;
        } expected[] = {
            {"unsafe: G53 passed through (1)", 1, true},
            {"unsafe: M98 passed through (12)", 12, true},
            {"different motion: the OSP tool ends elsewhere or moves otherwise (1)", 1, true},
            {"motion not followed: a call or a value the models cannot follow (1)", 1, true},
            {"[osp-meaning] G53, G15, G71, M53 or M54 written in the FANUC program (1)", 1, true},
            {"[subprogram] M98, M99 with P, G65, G66, #-variables, IF, WHILE, GOTO (12)", 12, false},
            {"[unknown-code] a G or M code passed through that the OSP control is not known to accept (1)", 1, true},
        };
        QCOMPARE(model.rowCount(), int(std::size(expected)));
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex group = model.index(row, 0);
            QCOMPARE(group.data().toString(), QString::fromUtf8(expected[row].heading));
            QCOMPARE(model.rowCount(group), expected[row].entries);
            QCOMPARE(list.isExpanded(group), expected[row].open);
        }
        QCOMPARE(model.EntryCount(), 29L);
        const QModelIndex different = model.index(0, 0, model.index(2, 0));
        QCOMPARE(different.data().toString(), QStringLiteral("3: G00X0."));
        QVERIFY(different.data(Qt::ToolTipRole).toString().startsWith("It ends elsewhere."));
    }

    // A group past what a review keeps counts every line and lists the first.
    void aGroupPastTheReviewsShareSaysSo() {
        const long more = 3, lines = mirelto::kKeptOfEachKind + more;
        QByteArray program;
        for (long i = 0; i < lines; ++i) program += "M98P100\n";
        CheckList list(ReviewedAsTheWindow(program));
        const CheckListModel& model = *list.Model;
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.EntryCount(), 2 * lines);
        for (int row = 0; row < 2; ++row) {
            const QModelIndex group = model.index(row, 0);
            QVERIFY2(group.data().toString().endsWith(QStringLiteral("(%1, the first %2 listed)").arg(lines).arg(mirelto::kKeptOfEachKind)),
                     qPrintable(group.data().toString()));
            QCOMPARE(model.rowCount(group), int(mirelto::kKeptOfEachKind));
            QCOMPARE(list.isExpanded(group), row == 0);  // the unsafe calls open, the lines to check closed
        }
        const QModelIndex last = model.index(int(mirelto::kKeptOfEachKind) - 1, 0, model.index(1, 0));
        QCOMPARE(last.data().toString(), QStringLiteral("%1: M98P100").arg(mirelto::kKeptOfEachKind));
        QVERIFY(!last.data(Qt::ToolTipRole).toString().isEmpty());
    }

    // Unticking a group leaves its heading alone; ticking it brings its
    // lines back.
    void aGroupHides() {
        CheckList list(Reviewed());
        CheckListModel& model = *list.Model;
        const QModelIndex calls = model.index(5, 0);
        QCOMPARE(calls.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(model.setData(calls, Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(model.rowCount(calls), 0);
        QVERIFY(calls.data().toString().endsWith("(12, hidden)"));
        QCOMPARE(calls.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(model.EntryCount(), 29L);
        QVERIFY(model.setData(calls, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(model.rowCount(calls), 12);
        QVERIFY(!model.setData(model.index(0, 0, calls), Qt::Unchecked, Qt::CheckStateRole));  // a line is no group
    }

    // F8 goes to the next line to check in list order, opening its group;
    // Shift+F8 back; both go round at the ends.
    void f8GoesThroughTheLinesInOrder() {
        CheckList list(Reviewed());
        QSignalSpy chosen(&list, &CheckList::InputLineChosen);
        std::vector<long> lines;
        for (int i = 0; i < 17; ++i) {
            list.GoToFinding(1);
            lines.push_back(list.currentIndex().data(CheckListModel::InputLineRole).toLongLong());
        }
        // G53, the twelve calls, the different block, the not followed one, G53's meaning, then the calls
        // listed as lines to check, whose group opens.
        const std::vector<long> expected{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 3, 2, 4, 5};
        QCOMPARE(lines, expected);
        QVERIFY(list.isExpanded(list.Model->index(5, 0)));
        QCOMPARE(chosen.size(), 17);
        list.GoToFinding(-1);
        QCOMPARE(list.currentIndex().data(CheckListModel::InputLineRole).toLongLong(), 4LL);
        CheckList fresh(Reviewed());
        fresh.GoToFinding(-1);  // from nothing, back: the last line
        QCOMPARE(fresh.currentIndex().parent().row(), fresh.Model->rowCount() - 1);
    }

    // Choosing a line names its input line; choosing a heading names none.
    void choosingALineNamesIt() {
        CheckList list(Reviewed());
        QSignalSpy chosen(&list, &CheckList::InputLineChosen);
        list.setCurrentIndex(list.Model->index(2, 0));
        QCOMPARE(chosen.size(), 0);
        list.setCurrentIndex(list.Model->index(0, 0, list.Model->index(4, 0)));
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toLongLong(), 4LL);
    }
};

QTEST_MAIN(CheckListTest)
#include "CheckListTest.moc"

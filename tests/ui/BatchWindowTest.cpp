// The batch window, driven headless through the main window: a folder or a
// drop of several programs, statuses, background conversion, Stop, summary.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMimeData>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "library/ProgramFiles.h"
#include "run/ConvertFile.h"
#include "ui/BatchWindow.h"
#include "ui/MainWindow.h"
#include "ui/ReviewWindow.h"
#include "TestFiles.h"
#include "WindowParts.h"

using mirelto::ui::BatchWindow;
using mirelto::ui::MainWindow;
// Runs folders and drops of programs through a BatchWindow and checks both the list on screen and
// the bytes left on disk. A case writes its programs under dir_, which init() empties, then opens
// a batch through MainWindow or builds one directly. The conversion goes on in the background, so
// a QSignalSpy on Finished runs the event loop until the batch ends, and the columns, the summary
// and the outputs are compared after that. The Stop cases act while a file is still converting,
// and the replace case answers a question asked before the run starts.
Q_DECLARE_METATYPE(mirelto::ui::ReplaceChoice)

using mirelto::ui::testing::Find;
using mirelto::ui::testing::ReadAll;
using mirelto::ui::testing::WriteAll;

namespace {

// The texts of one column of the list, top to bottom.
QStringList Column(const BatchWindow& batch, int column) {
    // Entry n of the result is row n of the list, and callers index it that way. item() is
    // dereferenced directly, so a cell with nothing to say must still hold an item with empty
    // text.
    QStringList texts;
    for (int row = 0; row < batch.lstPrograms->rowCount(); ++row) texts << batch.lstPrograms->item(row, column)->text();
    return texts;
}

}  // namespace

class BatchWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QTemporaryDir data_;  // the records of outputs kept aside
    QStringList messages_;

    // ShowMessage is replaced because a real message box would wait for a click that never comes.
    // AskReplace is left alone, so a case that expects the replace question sets its own.
    std::unique_ptr<MainWindow> NewForm() {
        auto form = std::make_unique<MainWindow>();
        form->ShowMessage = [this](const QString& text) { messages_ << text; };
        form->show();
        return form;
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }

private slots:
    // Set once before any window exists, so the records go to data_. init() does not empty that
    // folder, so records last from one case to the next.
    void initTestCase() { qputenv("XDG_DATA_HOME", data_.path().toLocal8Bit()); }

    void init() {
        messages_.clear();
        // Cases create subfolders such as lib/sub, so the whole tree goes rather than just its
        // files. The folder itself goes too and has to be made again.
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
    }

    // "Convert a folder…": every program under the folder, with its status
    // and its lines to check, outputs beside the inputs, and the summary.
    void folderFromTheMenu() {
        WriteAll(Path("lib/A.NC"), "G43H1\nM98P10\n");
        WriteAll(Path("lib/sub/B.nc"), "G01\nG.X1\n");
        WriteAll(Path("lib/sub/O0100"), "%\nO0100\nG54G0X0\n%\n");
        WriteAll(Path("lib/README"), "not a program\n");
        auto form = NewForm();
        form->ChooseFolder = [this] { return Path("lib"); };
        Find<QAction>(form.get(), "convertFolderAction")->trigger();
        auto* batch = form->findChild<BatchWindow*>();
        QVERIFY(batch != nullptr);
        QSignalSpy finished(batch, &BatchWindow::Finished);
        QVERIFY(batch->isVisible());
        QVERIFY(finished.wait(20000));

        QCOMPARE(Column(*batch, BatchWindow::ColumnProgram),
                 (QStringList{Path("lib/A.NC"), Path("lib/sub/B.nc"), Path("lib/sub/O0100")}));
        QCOMPARE(Column(*batch, BatchWindow::ColumnStatus),
                 (QStringList{"done", "failed: " + Path("lib/sub/B.nc") + ":2: unreadable number \".\"", "done"}));
        // As the review window lists them: A's M98 once as a line to check,
        // once as an unsafe block.
        QCOMPARE(Column(*batch, BatchWindow::ColumnLinesToCheck), (QStringList{"2", "", "0"}));
        // The counter of a long program and the headings fit their columns.
        const QFontMetrics metrics = batch->lstPrograms->fontMetrics();
        QVERIFY(batch->lstPrograms->columnWidth(BatchWindow::ColumnLine) >
                metrics.horizontalAdvance(QStringLiteral("1000000/1000000")));
        QVERIFY(batch->lstPrograms->columnWidth(BatchWindow::ColumnLinesToCheck) >
                batch->lstPrograms->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Lines to check")));
        QVERIFY2(batch->lblSummary->text().startsWith("2 converted, 1 failed; 1 with lines to check; 6 lines in"),
                 qPrintable(batch->lblSummary->text()));
        QCOMPARE(ReadAll(Path("lib/A.MIN")), QByteArray("G56H1\r\nM98P10\r\n"));
        QCOMPARE(ReadAll(Path("lib/sub/O0100.MIN")),
                 QByteArray::fromStdString(mirelto::ConvertBytes(ReadAll(Path("lib/sub/O0100")).toStdString(), "O")));
        QVERIFY(!QFile::exists(Path("lib/sub/B.MIN")));
        QVERIFY(!batch->btnStop->isEnabled());
        QVERIFY(form->isVisible());  // the main window stays
        QVERIFY(messages_.isEmpty());

        // A converted file opens its review; a failed one has none.
        // The reviews are not kept: one opened is read again from the files.
        auto* review = batch->OpenReview(0);
        QVERIFY(review != nullptr);
        QTRY_VERIFY(review->Checks != nullptr);
        QCOMPARE(review->Checks->Model->EntryCount(), 2);  // M98: the subprogram check, and the unsafe call
        QCOMPARE(review->Model->rowCount(), 2);
        QVERIFY(batch->OpenReview(1) == nullptr);
        review->close();
    }

    // Several items dropped at once open a batch window; one keeps the
    // single-program flow.
    void dropOfSeveralItems() {
        WriteAll(Path("P.NC"), "G49\n");
        WriteAll(Path("Q.NC"), "G43H2\n");
        auto form = NewForm();
        QMimeData several;
        several.setUrls({QUrl::fromLocalFile(Path("P.NC")), QUrl::fromLocalFile(Path("Q.NC"))});
        QVERIFY(form->TakeDrop(&several));
        auto* batch = form->findChild<BatchWindow*>();
        QVERIFY(batch != nullptr);
        QSignalSpy finished(batch, &BatchWindow::Finished);
        QVERIFY(finished.wait(20000));
        QCOMPARE(Column(*batch, BatchWindow::ColumnStatus), (QStringList{"done", "done"}));
        QCOMPARE(ReadAll(Path("Q.MIN")), QByteArray("G56H2\r\n"));
        QCOMPARE(Find<QLineEdit>(form.get(), "inputNameBox")->text(), QString());  // the single-program fields are untouched

        QMimeData one;
        one.setUrls({QUrl::fromLocalFile(Path("P.NC"))});
        QVERIFY(form->TakeDrop(&one));
        QCOMPARE(Find<QLineEdit>(form.get(), "inputNameBox")->text(), QStringLiteral("P.NC"));
        // Still the one window from the first drop: a single file must not open a second batch.
        QCOMPARE(form->findChildren<BatchWindow*>().size(), 1);
    }

    // Stop while large programs convert: the window stays responsive, the
    // files in progress leave no partial output and no temporary file.
    void stopLeavesNothingBehind() {
        // Large enough for Stop to land in the middle of a file: each of the four programs has a
        // million lines of 10 bytes.
        QByteArray big;
        for (int i = 0; i < 1'000'000; ++i) big += "G01X1.Y2.\n";
        for (const char* name : {"lib/B1.NC", "lib/B2.NC", "lib/B3.NC", "lib/B4.NC"}) WriteAll(Path(name), big);
        auto form = NewForm();
        BatchWindow* batch = form->OpenBatch({Path("lib").toStdString()});
        QVERIFY(batch != nullptr);
        QSignalSpy finished(batch, &BatchWindow::Finished);
        QTRY_VERIFY_WITH_TIMEOUT(Column(*batch, BatchWindow::ColumnStatus).contains("converting"), 10000);
        // A file being converted shows its line counter as it goes.
        const QRegularExpression counter(QStringLiteral("^[1-9][0-9]*/1000000$"));
        // The pattern refuses a counter starting with 0, so when Stop is clicked below some lines
        // of a file have already been converted.
        QTRY_VERIFY_WITH_TIMEOUT(!Column(*batch, BatchWindow::ColumnLine).filter(counter).isEmpty(), 10000);
        QTest::mouseClick(batch->btnStop, Qt::LeftButton);
        QVERIFY(finished.wait(20000));
        const QStringList statuses = Column(*batch, BatchWindow::ColumnStatus);
        // One stopped file is enough here: a fast machine may have finished others before the
        // click, so the loop below accepts either outcome for each row.
        QVERIFY2(statuses.contains("not converted (stopped)"), qPrintable(statuses.join(", ")));
        QVERIFY2(batch->lblSummary->text().contains("not converted (stopped)"), qPrintable(batch->lblSummary->text()));
        for (int row = 0; row < statuses.size(); ++row) {
            // The rows are sorted by path, so row 0 is B1.NC and row + 1 gives the number in the
            // name.
            const QString output = Path("lib/B%1.MIN").arg(row + 1);
            if (statuses[row] == "done") {
                // A finished output must be whole: each 10-byte line gains a carriage return, so
                // 1,000,000 lines of 11 bytes make 11,000,000.
                QCOMPARE(QFileInfo(output).size(), qint64(11'000'000));
            } else {
                QVERIFY(!QFile::exists(output));
            }
        }
        QDirIterator temporaries(Path("lib"), {"*.mirelto-*"}, QDir::Files | QDir::Hidden);
        QVERIFY(!temporaries.hasNext());
    }

    // A Stop keeps what was converted before it: one file at a time, the
    // first (small) one done, the large ones after it stopped.
    void stopKeepsTheFilesConverted() {
        QByteArray big;
        for (int i = 0; i < 1'000'000; ++i) big += "G01X1.Y2.\n";
        WriteAll(Path("lib/A.NC"), "G43H1\n");
        for (const char* name : {"lib/B1.NC", "lib/B2.NC"}) WriteAll(Path(name), big);
        // The window is built directly rather than through MainWindow, so that the case itself can
        // tell Start how many files to convert at a time.
        BatchWindow batch(mirelto::FindLibraryFiles({Path("lib").toStdString()}, {{}, "auto"}, ""));
        QSignalSpy finished(&batch, &BatchWindow::Finished);
        batch.show();
        // With 1 as the last argument the files go one after another, so once row 1 reads
        // "converting", row 0 (A.NC) is already done.
        batch.Start({"auto", "", "CP1252"}, {}, 1);
        QTRY_VERIFY_WITH_TIMEOUT(Column(batch, BatchWindow::ColumnStatus).value(1) == "converting", 10000);
        QTest::mouseClick(batch.btnStop, Qt::LeftButton);
        QVERIFY(finished.wait(20000));
        QCOMPARE(Column(batch, BatchWindow::ColumnStatus),
                 (QStringList{"done", "not converted (stopped)", "not converted (stopped)"}));
        QCOMPARE(ReadAll(Path("lib/A.MIN")), QByteArray("G56H1\r\n"));
        QVERIFY(!QFile::exists(Path("lib/B1.MIN")));
        QVERIFY(!QFile::exists(Path("lib/B2.MIN")));
        QVERIFY(batch.lblSummary->text().startsWith("1 converted, 0 failed, 2 not converted (stopped)"));
    }

    // Outputs that are not what Mirelto wrote are asked about once, before
    // the run, and the answer holds for all of them; an output Mirelto wrote
    // is not asked about.
    void editedOutputsAreAskedAboutOnce_data() {
        QTest::addColumn<mirelto::ui::ReplaceChoice>("answer");
        QTest::newRow("replace") << mirelto::ui::ReplaceChoice::Replace;
        QTest::newRow("keep both") << mirelto::ui::ReplaceChoice::KeepBoth;
        QTest::newRow("cancel") << mirelto::ui::ReplaceChoice::Cancel;
    }
    void editedOutputsAreAskedAboutOnce() {
        using mirelto::ui::ReplaceChoice;
        QFETCH(ReplaceChoice, answer);
        auto form = NewForm();
        // One inner list for each time the question is asked, so the outer size shows whether it
        // was asked more than once.
        std::vector<std::vector<std::string>> asked;
        form->AskReplace = [&](const std::vector<std::string>& edited) {
            asked.push_back(edited);
            return answer;
        };
        WriteAll(Path("lib/B.NC"), "G43H1\n");
        // This first run makes lib/B.MIN an output on record as Mirelto's own, which is why B is
        // absent from the question later.
        BatchWindow* first = form->OpenBatch({Path("lib/B.NC").toStdString()});
        QSignalSpy firstDone(first, &BatchWindow::Finished);
        QVERIFY(firstDone.wait(20000));
        const QByteArray earlierB = ReadAll(Path("lib/B.MIN"));
        first->close();

        const QByteArray program = "G49\n";
        // B.NC now holds G49 instead of G43H1, so a new B.MIN differs from earlierB and a skipped
        // conversion would show.
        for (const char* name : {"lib/A.NC", "lib/B.NC", "lib/C.NC", "lib/D.NC"}) WriteAll(Path(name), program);
        WriteAll(Path("lib/A.MIN"), "edited at the control");
        WriteAll(Path("lib/D.MIN"), "written by another tool");
        BatchWindow* batch = form->OpenBatch({Path("lib").toStdString()});
        QVERIFY(batch != nullptr);
        // Compared with no wait in between, so the question must be asked before OpenBatch
        // returns. A.MIN and D.MIN come in one call; C has no output yet to ask about.
        QCOMPARE(asked, (std::vector<std::vector<std::string>>{
                            {Path("lib/A.MIN").toStdString(), Path("lib/D.MIN").toStdString()}}));
        const QByteArray converted = QByteArray::fromStdString(mirelto::ConvertBytes(program.toStdString(), "P"));
        if (answer == ReplaceChoice::Cancel) {
            // A cancel still gives a batch window, but one that never runs, so this branch does
            // not wait for Finished. Even B and C, which needed no question, stay unconverted.
            QVERIFY(!batch->Running());
            QCOMPARE(batch->lblSummary->text(), QStringLiteral("Cancelled: nothing converted."));
            QCOMPARE(ReadAll(Path("lib/B.MIN")), earlierB);
            QVERIFY(!QFile::exists(Path("lib/C.MIN")));
        } else {
            QSignalSpy finished(batch, &BatchWindow::Finished);
            QVERIFY(finished.wait(20000));
            QCOMPARE(Column(*batch, BatchWindow::ColumnStatus), (QStringList{"done", "done", "done", "done"}));
            QCOMPARE(ReadAll(Path("lib/B.MIN")), converted);
            QCOMPARE(ReadAll(Path("lib/C.MIN")), converted);
        }
        // Cancel and KeepBoth both leave the edited files as they were; they differ in the
        // numbered copies checked below.
        const bool keep = answer != ReplaceChoice::Replace;
        QCOMPARE(ReadAll(Path("lib/A.MIN")), keep ? QByteArray("edited at the control") : converted);
        QCOMPARE(ReadAll(Path("lib/D.MIN")), keep ? QByteArray("written by another tool") : converted);
        const bool both = answer == ReplaceChoice::KeepBoth;
        // ReadAll gives "<missing>" for a file that does not exist, so this also checks that
        // Replace and Cancel make no "(2)" file.
        QCOMPARE(ReadAll(Path("lib/A (2).MIN")), both ? converted : QByteArray("<missing>"));
        QCOMPARE(ReadAll(Path("lib/D (2).MIN")), both ? converted : QByteArray("<missing>"));
    }
};

// The class is declared in this source file, so its generated moc code has to be included after
// it.
QTEST_MAIN(BatchWindowTest)
#include "BatchWindowTest.moc"

// The main window and the about box, driven headless.
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include "ui/About.h"
#include "ui/Mirelto_.h"

using mirelto::ui::TAboutBox;
using mirelto::ui::TMirelto_Form1;

namespace {

// An unreadable file yields a marker instead of empty bytes, so a comparison can tell an absent
// output from an empty one.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The file is closed and flushed when the local QFile goes out of scope, so a window can read it
// right after the call. No text mode is set, so "\n" stays a single byte on every platform. A
// failing QVERIFY leaves only this helper; the calling test runs on.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What the window gets when one item is dropped on it.
void Drop(TMirelto_Form1& target, const QString& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // The handler is called directly, without a QDropEvent, and has to report that it accepted the
    // drop. The path need not exist: several tests drop names they never create.
    QVERIFY(target.TakeDrop(&mime));
}

// A program long enough that the pass pumps many times.
QByteArray LongProgram(int lines) {
    QByteArray text = "%\nO0001\nG90G54G00X0.Y0.\n";
    // The X value wraps at 100, so lines stay short at any length. With the three lines before the
    // loop and the two after it, LongProgram(20000) has 20005 lines.
    for (int i = 0; i < lines; ++i) text += "G01X" + QByteArray::number(i % 100) + ".Y1.\n";
    return text + "M30\n%\n";
}

}  // namespace

// Each test builds its own window, while the folder and the three records below are shared and are
// cleared by init().
class MireltoFormTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QStringList messages_;
    QList<QUrl> opened_;
    // Zero doubles as "not called": a recorded exit with code 0 would look the same as none.
    int endedWith_ = 0;

    // A window whose message boxes, shell calls and exits are recorded.
    std::unique_ptr<TMirelto_Form1> NewForm() {
        auto form = std::make_unique<TMirelto_Form1>();
        // The hooks capture this fixture and replace modal boxes, the shell and process exit, any
        // of which would block or end an unattended run.
        form->ShowMessage = [this](const QString& text) { messages_ << text; };
        form->OpenUrl = [this](const QUrl& url) { opened_ << url; };
        form->EndProgram = [this](int code) { endedWith_ = code; };
        form->PumpIntervalMs = 0;
        form->show();
        return form;
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Calls `step` at every pump while a pass runs.
    static QTimer* DuringPass(TMirelto_Form1& form, std::function<void()> step) {
        // The conversion runs inside the button's click handler, so this timer gets a turn only
        // when the pass pumps events. The window owns the timer, which keeps ticking after the
        // pass; the Converting() check makes those ticks do nothing. What `step` captures by
        // reference must outlive the event handling.
        auto* timer = new QTimer(&form);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, &form, [&form, step] {
            if (form.Converting()) step();
        });
        timer->start();
        return timer;
    }

private slots:
    // Qt Test runs this before each test function. Hidden files are removed too, since
    // abortWritesNothing counts them.
    void init() {
        messages_.clear();
        opened_.clear();
        endedWith_ = 0;
        for (const QString& name : QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(Path(name));
    }

    void captionAndStartState() {
        auto form = NewForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("Mirelto_Form1 Ver1.5 "));
        QCOMPARE(form->pnlTop->text(), QStringLiteral("  Working Folder : "));
        QCOMPARE(form->pnlBottom->text(), QStringLiteral("Converts FANUC data to OSP."));
        QCOMPARE(form->Edit1->text(), QStringLiteral("      Drop the FANUC data."));
        QCOMPARE(form->Edit1->font().pixelSize(), 19);
        QCOMPARE(form->bbtnConvert->text(), QStringLiteral("Convert"));
        QVERIFY(!form->bbtnAbort->isVisible());
        QCOMPARE(form->bbtnConvert->geometry(), QRect(16, 24, 201, 57));
        QCOMPARE(form->Edit1->geometry(), QRect(16, 128, 353, 49));
        QCOMPARE(form->centralWidget()->size(), QSize(389, 407));
        QCOMPARE(form->About1->text(), QStringLiteral("About"));
    }

    void dropOfAFileAndOfAFolder() {
        auto form = NewForm();
        Drop(*form, Path("PART1.NC"));
        QCOMPARE(form->pnlTop->text(), QStringLiteral("  Working Dir :  ") + dir_.path());
        QCOMPARE(form->leditOrgFileName->text(), QStringLiteral("PART1.NC"));
        QCOMPARE(form->leditConvertedFileName->text(), QStringLiteral("PART1.MIN"));
        QCOMPARE(QString::fromStdString(form->Names.InputPath), Path("PART1.NC"));
        QCOMPARE(QString::fromStdString(form->Names.OutputPath), Path("PART1.MIN"));

        // A folder carries no file name, so the default NcFile.NC is expected, with its .MIN
        // partner.
        Drop(*form, dir_.path());
        QCOMPARE(QString::fromStdString(form->Names.WorkingFolder), dir_.path());
        QCOMPARE(form->leditOrgFileName->text(), QStringLiteral("NcFile.NC"));
        QCOMPARE(form->leditConvertedFileName->text(), QStringLiteral("NcFile.MIN"));
        QCOMPARE(QString::fromStdString(form->Names.InputPath), Path("NcFile.NC"));
    }

    void convertWritesTheFileAndCloses() {
        WriteAll(Path("P.NC"), "%\nG90G54G00X0.Y0.\nG43H1Z50.\n%\n");
        auto form = NewForm();
        Drop(*form, Path("P.NC"));
        form->leditOrgFileName->setText("OTHER.NC");  // the boxes only show the names
        bool abortSeen = false;
        // The flag is sticky because the button is hidden again by the time the click returns.
        DuringPass(*form, [&] { abortSeen = abortSeen || form->bbtnAbort->isVisible(); });
        QTest::mouseClick(form->bbtnConvert, Qt::LeftButton);
        // Both % lines vanish and line ends become CRLF. The G54 block turns into G15H1 on its own
        // line followed by G90G00X0.Y0., and G43H1Z50. becomes G56H1Z50.
        QCOMPARE(ReadAll(Path("P.MIN")), QByteArray("G15H1\r\nG90G00X0.Y0.\r\nG56H1Z50.\r\n"));
        QCOMPARE(messages_, QStringList{Path("P.MIN") + "\nFile conversion is completed."});
        // The input has four lines, and the progress text stops at 3, not 4.
        QCOMPARE(form->Edit1->text(), QStringLiteral("3/4"));
        QVERIFY(abortSeen);
        QVERIFY(!form->bbtnAbort->isVisible());
        QVERIFY(!form->isVisible());
    }

    void abortWritesNothing() {
        WriteAll(Path("P.NC"), LongProgram(20000));
        // An output from an earlier run must survive an abort byte for byte.
        WriteAll(Path("P.MIN"), "earlier output");
        auto form = NewForm();
        Drop(*form, Path("P.NC"));
        DuringPass(*form, [&] {
            // The slash matters: without it, 5000 would match as well. At 500 of some 20000 lines
            // the pass is far from finished, so the abort lands in the middle.
            if (form->Edit1->text().startsWith("500/")) QTest::mouseClick(form->bbtnAbort, Qt::LeftButton);
        });
        QTest::mouseClick(form->bbtnConvert, Qt::LeftButton);
        QVERIFY(form->AbortRequested);
        QCOMPARE(ReadAll(Path("P.MIN")), QByteArray("earlier output"));
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no temporary file
        QVERIFY(messages_.isEmpty());
        QVERIFY(!form->isVisible());
    }

    void dropAndSecondConvertDuringAPass() {
        WriteAll(Path("P.NC"), LongProgram(5000));
        WriteAll(Path("Q.NC"), "X1.\n");
        auto form = NewForm();
        Drop(*form, Path("P.NC"));
        int pumps = 0;
        DuringPass(*form, [&] {
            // Testing for equality makes the drop and the click happen once, on the tenth tick.
            if (++pumps == 10) {
                Drop(*form, Path("Q.NC"));
                QTest::mouseClick(form->bbtnConvert, Qt::LeftButton);  // ignored
            }
        });
        QTest::mouseClick(form->bbtnConvert, Qt::LeftButton);
        // Guards against an empty success: with fewer ticks the drop and second click would never
        // have happened.
        QVERIFY(pumps >= 10);
        QVERIFY(QFile::exists(Path("P.MIN")));
        QVERIFY(!QFile::exists(Path("Q.MIN")));
        // Exactly one message, naming P.MIN, shows that the running pass kept its own paths and
        // that the second click started nothing.
        QCOMPARE(messages_, QStringList{Path("P.MIN") + "\nFile conversion is completed."});
        QCOMPARE(form->leditOrgFileName->text(), QStringLiteral("Q.NC"));  // the window took the drop
    }

    void failureKeepsTheWindowOpen() {
        auto form = NewForm();
        QTest::mouseClick(form->bbtnConvert, Qt::LeftButton);  // no drop yet
        QCOMPARE(messages_.size(), 1);
        QVERIFY(form->isVisible());
        QVERIFY(!form->bbtnAbort->isVisible());
        QCOMPARE(endedWith_, 0);

        // The second line closes a comment that was never opened. The first line is valid, yet no
        // B.MIN may be left behind.
        WriteAll(Path("B.NC"), "G01\nX1)\nX2.\n");
        Drop(*form, Path("B.NC"));
        QTest::mouseClick(form->bbtnConvert, Qt::LeftButton);
        QCOMPARE(messages_.last(), QStringLiteral("コメント構文エラー"));
        QCOMPARE(endedWith_, -1);
        QVERIFY(!QFile::exists(Path("B.MIN")));
    }

    void folderButton() {
        auto form = NewForm();
        QTest::mouseClick(form->sbtnExplorerOpen, Qt::LeftButton);
        Drop(*form, Path("P.NC"));
        QTest::mouseClick(form->sbtnExplorerOpen, Qt::LeftButton);
        // Before a drop the button opens the home folder, afterwards the folder of the dropped
        // file, in that order.
        QCOMPARE(opened_, (QList<QUrl>{QUrl::fromLocalFile(QDir::homePath()), QUrl::fromLocalFile(dir_.path())}));
    }

    void aboutBox() {
        auto form = NewForm();
        form->move(200, 150);
        QTest::qWait(10);
        bool checked = false;
        // Must be queued before the trigger below, which blocks in the modal box until it closes;
        // the checks run inside that nested loop. A failed check returns from the lambda before OK
        // is clicked, so the box stays open.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            QCOMPARE(box->windowTitle(), QStringLiteral("バージョン情報"));
            // With the window moved to (200, 150), the box belongs at (250, 200).
            QCOMPARE(box->pos(), form->pos() + QPoint(50, 50));
            QCOMPARE(box->size(), QSize(426, 505));
            QCOMPARE(box->Label1->text(), QStringLiteral("mirelto_ui_tests"));
            QCOMPARE(box->Label2->text(), QStringLiteral(" Ver1.5 "));
            QCOMPARE(box->ProductName->text(), QStringLiteral("実行ファイル名: "));
            QCOMPARE(box->Memo->toPlainText().split('\n'),
                     (QStringList{"概要", "　Fanuc仕様、NCデータをOSP仕様に変換します。", "", "公開履歴　",
                                  "　　公開 Ver1.5　2022.10.28"}));
            QTest::mouseClick(box->Label4, Qt::LeftButton);
            // The link click reaches the recorder set on the main window, so no browser starts.
            QCOMPARE(opened_.size(), 1);
            QCOMPARE(box->Label4->cursor().shape(), Qt::PointingHandCursor);
            checked = true;
            box->OKButton->click();
        });
        form->About1->trigger();
        // Set only after the checks in the lambda have passed, so this also fails if the lambda
        // never ran.
        QVERIFY(checked);
    }
};

// Supplies main() with an application object. The include after it is needed because a Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(MireltoFormTest)
#include "MireltoFormTest.moc"

// The main window and the about box, driven headless.
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <clocale>

#include "run/ConvertFile.h"
#include "ui/AboutBox.h"
#include "ui/AppIcon.h"
#include "ui/MainWindow.h"
#include "ui/ReviewWindow.h"
#include "ui/Settings.h"
#include "TestFiles.h"
#include "WindowParts.h"

using mirelto::ui::ReviewCollector;
using mirelto::ui::ReviewModel;
using mirelto::ui::ReviewWindow;
using mirelto::ui::AboutBox;
using mirelto::ui::MainWindow;
Q_DECLARE_METATYPE(mirelto::ui::ReplaceChoice)

using mirelto::ui::testing::Find;
using mirelto::ui::testing::ReadAll;
using mirelto::ui::testing::WriteAll;

namespace {

// What the window gets when one item is dropped on it.
void Drop(MainWindow& target, const QString& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QVERIFY(target.TakeDrop(&mime));
}

// A program long enough that the pass pumps many times.
QByteArray LongProgram(int lines) {
    QByteArray text = "%\nO0001\nG90G54G00X0.Y0.\n";
    for (int i = 0; i < lines; ++i) text += "G01X" + QByteArray::number(i % 100) + ".Y1.\n";
    return text + "M30\n%\n";
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QTemporaryDir config_;  // the remembered settings of the tests
    QStringList messages_;
    QStringList errors_;
    QList<QUrl> opened_;
    int endedWith_ = 0;
    QTemporaryDir data_;  // the records of outputs kept aside
    std::vector<std::vector<std::string>> asked_;  // the edited outputs of every replace prompt
    mirelto::ui::ReplaceChoice answer_ = mirelto::ui::ReplaceChoice::Replace;

    // Answers the next message box once it is up: a pass may pump events
    // before its box opens, so a timer of 0 can fire too early.
    static void WhenBoxShown(std::function<void(QMessageBox*)> answer) {
        auto* timer = new QTimer(qApp);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            timer->stop();
            timer->deleteLater();
            answer(box);
        });
        timer->start();
    }

    // A window whose message boxes, shell calls and exits are recorded.
    std::unique_ptr<MainWindow> NewForm() {
        auto form = std::make_unique<MainWindow>();
        form->ShowMessage = [this](const QString& text) { messages_ << text; };
        form->ShowError = [this](const QString& text) { errors_ << text; };
        form->OpenUrl = [this](const QUrl& url) { opened_ << url; };
        form->EndProgram = [this](int code) { endedWith_ = code; };
        form->AskReplace = [this](const std::vector<std::string>& edited) {
            asked_.push_back(edited);
            return answer_;
        };
        form->PumpIntervalMs = 0;
        form->show();
        return form;
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Calls `step` at every pump while a pass runs.
    static QTimer* DuringPass(MainWindow& form, std::function<void()> step) {
        auto* timer = new QTimer(&form);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, &form, [&form, step] {
            if (form.Converting()) step();
        });
        timer->start();
        return timer;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", data_.path().toLocal8Bit());
        std::setlocale(LC_CTYPE, "C");  // the fallback a non-Japanese locale gives
    }

    void init() {
        mirelto::ui::StoredSettings().clear();
        messages_.clear();
        errors_.clear();
        opened_.clear();
        endedWith_ = 0;
        asked_.clear();
        answer_ = mirelto::ui::ReplaceChoice::Replace;
        for (const QString& name : QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(Path(name));
    }

    void captionAndStartState() {
        auto form = NewForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("Mirelto_Form1 Ver1.5 "));
        QCOMPARE(Find<QLabel>(form.get(), "workingFolderPanel")->text(), QStringLiteral("  Working Folder : "));
        QCOMPARE(Find<QLabel>(form.get(), "statusPanel")->text(), QStringLiteral("Converts FANUC data to OSP."));
        QCOMPARE(Find<QLineEdit>(form.get(), "progressBox")->text(), QStringLiteral("      Drop the FANUC data."));
        QCOMPARE(Find<QLineEdit>(form.get(), "progressBox")->font().pixelSize(), 19);
        QCOMPARE(Find<QPushButton>(form.get(), "convertButton")->text(), QStringLiteral("&Convert"));
        QVERIFY(!Find<QPushButton>(form.get(), "abortButton")->isVisible());
        QCOMPARE(Find<QPushButton>(form.get(), "convertButton")->geometry(), QRect(16, 24, 201, 57));
        QCOMPARE(Find<QLineEdit>(form.get(), "progressBox")->geometry(), QRect(16, 128, 353, 49));
        QCOMPARE(form->centralWidget()->size(), QSize(389, 407));
        QCOMPARE(Find<QAction>(form.get(), "aboutAction")->text(), QStringLiteral("About"));
    }

    void dropOfAFileAndOfAFolder() {
        auto form = NewForm();
        Drop(*form, Path("PART1.NC"));
        QCOMPARE(Find<QLabel>(form.get(), "workingFolderPanel")->text(), QStringLiteral("  Working Dir :  ") + dir_.path());
        QCOMPARE(Find<QLineEdit>(form.get(), "inputNameBox")->text(), QStringLiteral("PART1.NC"));
        QCOMPARE(Find<QLineEdit>(form.get(), "outputNameBox")->text(), QStringLiteral("PART1.MIN"));
        QCOMPARE(QString::fromStdString(form->Names.InputPath), Path("PART1.NC"));
        QCOMPARE(QString::fromStdString(form->Names.OutputPath), Path("PART1.MIN"));

        WriteAll(Path("NcFile.NC"), "G49\n");
        Drop(*form, dir_.path());
        QCOMPARE(QString::fromStdString(form->Names.WorkingFolder), dir_.path());
        QCOMPARE(Find<QLineEdit>(form.get(), "inputNameBox")->text(), QStringLiteral("NcFile.NC"));
        QCOMPARE(Find<QLineEdit>(form.get(), "outputNameBox")->text(), QStringLiteral("NcFile.MIN"));
        QCOMPARE(QString::fromStdString(form->Names.InputPath), Path("NcFile.NC"));
    }

    void convertWritesTheFileAndCloses() {
        WriteAll(Path("P.NC"), "%\nG90G54G00X0.Y0.\nG43H1Z50.\n%\n");
        auto form = NewForm();
        Drop(*form, Path("P.NC"));
        Find<QLineEdit>(form.get(), "inputNameBox")->setText("OTHER.NC");  // the boxes only show the names
        bool abortSeen = false, convertEnabled = false;
        DuringPass(*form, [&] {
            abortSeen = abortSeen || Find<QPushButton>(form.get(), "abortButton")->isVisible();
            convertEnabled = convertEnabled || Find<QPushButton>(form.get(), "convertButton")->isEnabled();
        });
        QTest::mouseClick(Find<QPushButton>(form.get(), "convertButton"), Qt::LeftButton);
        QCOMPARE(ReadAll(Path("P.MIN")), QByteArray("G15H1\r\nG90G00X0.Y0.\r\nG56H1Z50.\r\n"));
        QCOMPARE(messages_, QStringList{Path("P.MIN") + "\nFile conversion is completed."});
        QCOMPARE(Find<QLineEdit>(form.get(), "progressBox")->text(), QStringLiteral("3/4"));
        QVERIFY(abortSeen);
        QVERIFY(!convertEnabled);
        QVERIFY(Find<QPushButton>(form.get(), "convertButton")->isEnabled());
        QVERIFY(!Find<QPushButton>(form.get(), "abortButton")->isVisible());
        QVERIFY(!form->isVisible());
    }

    void abortWritesNothing() {
        WriteAll(Path("P.NC"), LongProgram(20000));
        WriteAll(Path("P.MIN"), "earlier output");
        auto form = NewForm();
        Drop(*form, Path("P.NC"));
        DuringPass(*form, [&] {
            if (Find<QLineEdit>(form.get(), "progressBox")->text().startsWith("500/")) QTest::mouseClick(Find<QPushButton>(form.get(), "abortButton"), Qt::LeftButton);
        });
        QTest::mouseClick(Find<QPushButton>(form.get(), "convertButton"), Qt::LeftButton);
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
            if (++pumps == 10) {
                Drop(*form, Path("Q.NC"));
                QTest::mouseClick(Find<QPushButton>(form.get(), "convertButton"), Qt::LeftButton);  // ignored
            }
        });
        QTest::mouseClick(Find<QPushButton>(form.get(), "convertButton"), Qt::LeftButton);
        QVERIFY(pumps >= 10);
        QVERIFY(QFile::exists(Path("P.MIN")));
        QVERIFY(!QFile::exists(Path("Q.MIN")));
        QCOMPARE(messages_, QStringList{Path("P.MIN") + "\nFile conversion is completed."});
        QCOMPARE(Find<QLineEdit>(form.get(), "inputNameBox")->text(), QStringLiteral("Q.NC"));  // the window took the drop
    }

    // An output that is not what Mirelto wrote (here: one it never wrote) is
    // asked about, and each answer does what it says; "Keep both" takes the
    // next free number.
    void editedOutputIsAskedAbout_data() {
        QTest::addColumn<mirelto::ui::ReplaceChoice>("answer");
        QTest::addColumn<QString>("written");  // where the new program went; "" nowhere
        QTest::newRow("replace") << mirelto::ui::ReplaceChoice::Replace << "P.MIN";
        QTest::newRow("keep both") << mirelto::ui::ReplaceChoice::KeepBoth << "P (3).MIN";
        QTest::newRow("cancel") << mirelto::ui::ReplaceChoice::Cancel << "";
    }
    void editedOutputIsAskedAbout() {
        QFETCH(mirelto::ui::ReplaceChoice, answer);
        QFETCH(QString, written);
        WriteAll(Path("P.NC"), "G49\n");
        const QMap<QString, QByteArray> before{{"P.MIN", "edited at the control"}, {"P (2).MIN", "kept earlier"}};
        for (auto it = before.begin(); it != before.end(); ++it) WriteAll(Path(it.key()), it.value());
        answer_ = answer;
        auto form = NewForm();
        Drop(*form, Path("P.NC"));
        QTest::mouseClick(Find<QPushButton>(form.get(), "convertButton"), Qt::LeftButton);

        QCOMPARE(asked_, (std::vector<std::vector<std::string>>{{Path("P.MIN").toStdString()}}));
        const QByteArray converted = QByteArray::fromStdString(mirelto::ConvertBytes("G49\n", "P.NC"));
        for (const QString name : {"P.MIN", "P (2).MIN", "P (3).MIN"})
            QCOMPARE(ReadAll(Path(name)), name == written ? converted : before.value(name, "<missing>"));
        QCOMPARE(messages_, written.isEmpty() ? QStringList()
                                              : QStringList{Path(written) + "\nFile conversion is completed."});
        QCOMPARE(form->isVisible(), written.isEmpty());  // a cancel leaves the window as it was
        QVERIFY(Find<QPushButton>(form.get(), "convertButton")->isEnabled());
        // The output box names what was written.
        QCOMPARE(Find<QLineEdit>(form.get(), "outputNameBox")->text(), written.isEmpty() ? QStringLiteral("P.MIN") : written);
    }

    // An empty input is asked about before an empty program is written.
    void anEmptyProgramIsAskedAbout() {
        WriteAll(Path("E.NC"), "");
        for (const bool write : {false, true}) {
            QFile::remove(Path("E.MIN"));
            messages_.clear();
            auto form = NewForm();
            QStringList asked;
            form->AskWriteEmpty = [&](const QString& output) {
                asked << output;
                return write;
            };
            Drop(*form, Path("E.NC"));
            QTest::mouseClick(Find<QPushButton>(form.get(), "convertButton"), Qt::LeftButton);
            QCOMPARE(asked, QStringList{"E.MIN"});
            QCOMPARE(QFile::exists(Path("E.MIN")), write);
            QCOMPARE(messages_.size(), write ? 1 : 0);
        }
    }

    // What Mirelto wrote is replaced without a word, until it is edited.
    void ownOutputIsReplacedWithoutAsking() {
        WriteAll(Path("P.NC"), "G49\n");
        for (int run = 0; run < 2; ++run) {
            auto form = NewForm();
            Drop(*form, Path("P.NC"));
            QTest::mouseClick(Find<QPushButton>(form.get(), "convertButton"), Qt::LeftButton);
        }
        QVERIFY(asked_.empty());
        QCOMPARE(messages_.size(), 2);

        QFile output(Path("P.MIN"));
        QVERIFY(output.open(QIODevice::Append));
        output.write("M30\r\n");
        output.close();
        auto form = NewForm();
        Drop(*form, Path("P.NC"));
        QTest::mouseClick(Find<QPushButton>(form.get(), "convertButton"), Qt::LeftButton);
        QCOMPARE(asked_.size(), size_t{1});
    }

    // The box's buttons give their answers; Escape cancels.
    void replaceBoxButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<mirelto::ui::ReplaceChoice>("answer");
        QTest::newRow("replace") << "replaceButton" << mirelto::ui::ReplaceChoice::Replace;
        QTest::newRow("keep both") << "keepBothButton" << mirelto::ui::ReplaceChoice::KeepBoth;
        QTest::newRow("cancel") << "cancelButton" << mirelto::ui::ReplaceChoice::Cancel;
        QTest::newRow("escape") << "" << mirelto::ui::ReplaceChoice::Cancel;
    }
    void replaceBoxButtons() {
        QFETCH(QString, button);
        QFETCH(mirelto::ui::ReplaceChoice, answer);
        QWidget owner;
        QString shown;
        QTimer::singleShot(0, &owner, [&] {
            auto* box = owner.findChild<QMessageBox*>("replaceBox");
            QVERIFY(box != nullptr);
            shown = box->text();
            if (button.isEmpty())
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->findChild<QPushButton*>(button)->click();
        });
        const std::vector<std::string> edited{"/shop/A.MIN", "/shop/B.MIN"};
        QCOMPARE(mirelto::ui::AskAboutEditedOutputs(&owner, edited), answer);
        QVERIFY2(shown.contains("/shop/A.MIN") && shown.contains("/shop/B.MIN"), qPrintable(shown));
    }

    void failureKeepsTheWindowOpen() {
        auto form = NewForm();
        QTest::mouseClick(Find<QPushButton>(form.get(), "convertButton"), Qt::LeftButton);  // no drop yet
        QCOMPARE(errors_.size(), 1);
        QVERIFY(messages_.isEmpty());
        QVERIFY(form->isVisible());
        QVERIFY(!Find<QPushButton>(form.get(), "abortButton")->isVisible());
        QCOMPARE(endedWith_, 0);
    }

    // The message names the file and the line with the stray ")", and the
    // counter shows that line, not the one after it.
    void commentSyntaxErrorIsLocated_data() {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("counter");
        QTest::newRow("found by the next line") << QByteArray("G01\nX1)\nX2.\n") << 2 << "1/3";
        QTest::newRow("on the last line") << QByteArray("X0\nX1)\n") << 2 << "1/2";
        QTest::newRow("after a skipped %") << QByteArray("%\nX1)\nX2.\n") << 2 << "1/3";
    }
    void commentSyntaxErrorIsLocated() {
        QFETCH(QByteArray, program);
        QFETCH(int, line);
        QFETCH(QString, counter);
        WriteAll(Path("B.NC"), program);
        auto form = NewForm();
        Drop(*form, Path("B.NC"));
        QTest::mouseClick(Find<QPushButton>(form.get(), "convertButton"), Qt::LeftButton);
        QCOMPARE(errors_, QStringList{QStringLiteral("コメント構文エラー\n") + Path("B.NC") + ':' + QString::number(line)});
        QCOMPARE(Find<QLineEdit>(form.get(), "progressBox")->text(), counter);
        QCOMPARE(endedWith_, -1);
        QVERIFY(messages_.isEmpty());
        QVERIFY(!QFile::exists(Path("B.MIN")));
    }

    void encodingMenuAndPanel() {
        // (加工開始 荒取り エンドミル 仕上げ加工) in CP932, and a comment too short to guess.
        const QByteArray longCp932 =
            "(\x89\xC1\x8D\x48\x8A\x4A\x8E\x6E \x8D\x72\x8E\xE6\x82\xE8 \x83\x47\x83\x93\x83\x68"
            "\x83\x7E\x83\x8B \x8E\x64\x8F\xE3\x82\xB0\x89\xC1\x8D\x48)";
        WriteAll(Path("JP.NC"), "G01X1.\n" + longCp932 + "\nM30\n");
        WriteAll(Path("SHORT.NC"), "G01X1.(\x89\xC1\x8D\x48)\n");
        WriteAll(Path("ASCII.NC"), "G01X1.\n");
        auto form = NewForm();
        QCOMPARE(Find<mirelto::ui::EncodingMenu>(form.get(), "encodingMenu")->title(), QStringLiteral("&Encoding"));
        QStringList items;
        for (QAction* action : Find<mirelto::ui::EncodingMenu>(form.get(), "encodingMenu")->Inputs->actions()) items << action->text();
        QCOMPARE(items, (QStringList{"Auto", "UTF-8", "CP932", "EUC-JP", "CP1252", "ISO-8859-1"}));
        QCOMPARE(Find<mirelto::ui::EncodingMenu>(form.get(), "encodingMenu")->Inputs->checkedAction()->text(), QStringLiteral("Auto"));
        QCOMPARE(Find<mirelto::ui::EncodingMenu>(form.get(), "encodingMenu")->Fallback(), std::string("CP1252"));  // the C locale
        QCOMPARE(form->menuBar()->actions().first()->text(), QStringLiteral("&Encoding"));
        QCOMPARE(form->menuBar()->actions().at(1)->text(), QStringLiteral("&Options"));

        struct Step {
            QString input, fallback, file, panel;
        } steps[] = {
            {"Auto", "CP1252", "JP.NC", "Encoding: CP932 (detected)"},
            {"Auto", "CP1252", "ASCII.NC", "Encoding: UTF-8 (detected)"},
            {"Auto", "CP932", "SHORT.NC", "Encoding: CP932 (fallback)"},
            {"Auto", "CP1252", "SHORT.NC", "Encoding: ISO-8859-1 (last resort)"},
            {"EUC-JP", "CP1252", "SHORT.NC", "Encoding: EUC-JP (chosen)"},
            {"EUC-JP", "CP1252", "MISSING.NC", "Converts FANUC data to OSP."},
        };
        for (const Step& step : steps) {
            Find<mirelto::ui::EncodingMenu>(form.get(), "encodingMenu")->ChooseInput(step.input);
            Find<mirelto::ui::EncodingMenu>(form.get(), "encodingMenu")->ChooseFallback(step.fallback);
            Drop(*form, Path(step.file));
            QCOMPARE(Find<QLabel>(form.get(), "statusPanel")->text(), step.panel);
        }
        // A change of the menu reads the dropped program again.
        Drop(*form, Path("JP.NC"));
        Find<mirelto::ui::EncodingMenu>(form.get(), "encodingMenu")->ChooseInput("Auto");
        QCOMPARE(Find<QLabel>(form.get(), "statusPanel")->text(), QStringLiteral("Encoding: CP932 (detected)"));

        // The choices are remembered by the next window.
        Find<mirelto::ui::EncodingMenu>(form.get(), "encodingMenu")->ChooseInput("CP932");
        Find<mirelto::ui::EncodingMenu>(form.get(), "encodingMenu")->ChooseFallback("EUC-JP");
        auto next = NewForm();
        QCOMPARE(Find<mirelto::ui::EncodingMenu>(next.get(), "encodingMenu")->Input(), std::string("CP932"));
        QCOMPARE(Find<mirelto::ui::EncodingMenu>(next.get(), "encodingMenu")->Fallback(), std::string("EUC-JP"));
    }

    void convertKeepsTheInputsEncoding() {
        WriteAll(Path("P.NC"), "G43H1(\x89\xC1\x8D\x48)\n");
        auto form = NewForm();
        Find<mirelto::ui::EncodingMenu>(form.get(), "encodingMenu")->ChooseFallback("CP932");
        Drop(*form, Path("P.NC"));
        QCOMPARE(Find<QLabel>(form.get(), "statusPanel")->text(), QStringLiteral("Encoding: CP932 (fallback)"));
        QTest::mouseClick(Find<QPushButton>(form.get(), "convertButton"), Qt::LeftButton);
        QCOMPARE(ReadAll(Path("P.MIN")), QByteArray("G56H1(\x89\xC1\x8D\x48)\r\n"));
    }

    // The real boxes: a failure has the error icon and its own caption, the
    // completion box stays a plain "Message".
    void failureAndCompletionBoxes() {
        auto form = std::make_unique<MainWindow>();
        form->show();
        QList<QPair<QMessageBox::Icon, QString>> seen;
        auto answer = [&seen](QMessageBox* box) {
            seen.append({box->icon(), box->windowTitle()});
            box->defaultButton() != nullptr ? box->defaultButton()->click() : box->accept();
        };
        WhenBoxShown(answer);
        QTest::mouseClick(Find<QPushButton>(form.get(), "convertButton"), Qt::LeftButton);  // no drop yet
        WriteAll(Path("P.NC"), "X1.\n");
        form->HandleFileDrop(Path("P.NC"));
        WhenBoxShown(answer);
        QTest::mouseClick(Find<QPushButton>(form.get(), "convertButton"), Qt::LeftButton);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].first, QMessageBox::Critical);
        QVERIFY(seen[0].second != QStringLiteral("Message"));
        QCOMPARE(seen[1].first, QMessageBox::NoIcon);
        QCOMPARE(seen[1].second, QStringLiteral("Message"));
    }

    // The window keeps its interpreter across passes; a failed pass must not
    // leave its modal state to the next one.
    void passAfterAFailedPassEqualsAFreshPass() {
        WriteAll(Path("A.NC"), "G90G00Z123.\nG.X1.\n");
        WriteAll(Path("B.NC"), "G98G81Z-10.R2.F100.\nX10.\nG80\n");
        auto fresh = NewForm();
        Drop(*fresh, Path("B.NC"));
        QTest::mouseClick(Find<QPushButton>(fresh.get(), "convertButton"), Qt::LeftButton);
        const QByteArray expected = ReadAll(Path("B.MIN"));
        QVERIFY(expected.contains("M53G71Z-10.000"));
        QFile::remove(Path("B.MIN"));

        auto form = NewForm();
        Drop(*form, Path("A.NC"));
        QTest::mouseClick(Find<QPushButton>(form.get(), "convertButton"), Qt::LeftButton);
        QCOMPARE(errors_.size(), 1);
        QVERIFY(form->isVisible());
        Drop(*form, Path("B.NC"));
        QTest::mouseClick(Find<QPushButton>(form.get(), "convertButton"), Qt::LeftButton);
        QCOMPARE(ReadAll(Path("B.MIN")), expected);
    }

    void closeDuringAPassIsAnAbort() {
        WriteAll(Path("P.NC"), LongProgram(20000));
        auto form = NewForm();
        Drop(*form, Path("P.NC"));
        DuringPass(*form, [&] {
            if (Find<QLineEdit>(form.get(), "progressBox")->text().startsWith("500/")) form->close();
        });
        QTest::mouseClick(Find<QPushButton>(form.get(), "convertButton"), Qt::LeftButton);
        QVERIFY(form->AbortRequested);
        QVERIFY(!form->isVisible());
        QVERIFY(messages_.isEmpty());
        QVERIFY(errors_.isEmpty());
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"P.NC"});
    }

    // OK closes the window as it always did; Review… opens the review and
    // the main window goes.  A program the review finds unsafe is said so
    // in the box, whose default is then Review…; otherwise OK.
    void completionBoxReviewButton_data() {
        QTest::addColumn<bool>("review");
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<QString>("said");  // the box's last line
        const QByteArray unsafe = "%\nG90G54G00X0.Y0.\nG53Z-50.\n%\n";
        const QByteArray safe = "%\nG90G54G00X0.Y0.\nG01X10.F100\n%\n";
        QTest::newRow("OK") << false << unsafe << "1 block would move the OSP machine unsafely";
        QTest::newRow("Review…") << true << unsafe << "1 block would move the OSP machine unsafely";
        QTest::newRow("OK, a safe program") << false << safe << "File conversion is completed.";
    }
    void completionBoxReviewButton() {
        QFETCH(bool, review);
        QFETCH(QByteArray, program);
        QFETCH(QString, said);
        WriteAll(Path("P.NC"), program);
        auto form = std::make_unique<MainWindow>();
        form->show();
        form->HandleFileDrop(Path("P.NC"));
        bool answered = false;
        const bool unsafe = said != "File conversion is completed.";
        WhenBoxShown([&](QMessageBox* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Message"));
            QCOMPARE(box->text().split('\n').last(), said);
            auto* reviewButton = box->findChild<QPushButton*>("reviewButton");
            QVERIFY(reviewButton != nullptr);
            QCOMPARE(reviewButton->text(), QStringLiteral("&Review…"));  // Alt+R
            QCOMPARE(box->defaultButton(), unsafe ? reviewButton : box->button(QMessageBox::Ok));
            answered = true;
            (review ? reviewButton : box->button(QMessageBox::Ok))->click();
        });
        QTest::mouseClick(Find<QPushButton>(form.get(), "convertButton"), Qt::LeftButton);
        QVERIFY(answered);
        QVERIFY(!form->isVisible());
        QCOMPARE(!form->ReviewWindowShown.isNull(), review);
        if (!review) return;
        QVERIFY(form->ReviewWindowShown->isVisible());
        // The window is up at once; it fills in when the review is ready.
        QTRY_VERIFY(form->ReviewWindowShown->Checks != nullptr);
        QVERIFY(form->ReviewWindowShown->Waiting == nullptr);
        QCOMPARE(form->ReviewWindowShown->Checks->Model->EntryCount(), 2);  // G53: its meaning, and the unsafe move
        form->ReviewWindowShown->close();  // and, in the program, it ends
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form->ReviewWindowShown.isNull());
    }

    // A review window opened on a review being collected is up at once with
    // its progress bar, and fills in with the same review as one opened on
    // the finished review; one whose program cannot be read says so.
    void reviewWindowWaitsForItsReview() {
        WriteAll(Path("P.NC"), "G53Z-50.\n" + LongProgram(20000));  // G53: its meaning, and the unsafe move
        const std::string input = Path("P.NC").toStdString(), output = Path("P.MIN").toStdString();
        auto whole = std::make_shared<mirelto::Review>(input, output);
        mirelto::BlockInterpreter interpreter;
        mirelto::NoProgress progress;
        mirelto::ConvertFile(input, output, interpreter, progress, {"auto", "", "CP1252"}, whole.get());
        QVERIFY(!whole->Entries().empty());

        ReviewWindow window(std::make_unique<ReviewCollector>(input, output, mirelto::EncodingOptions{"auto", "", "CP1252"},
                                                              mirelto::PassOptions{}),
                            input, output, {"auto", "", "CP1252"});
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        QSignalSpy filled(&window, &ReviewWindow::Filled);
        window.show();
        QVERIFY(window.Waiting != nullptr && window.Waiting->isVisible());
        QVERIFY(window.Table == nullptr && window.Checks == nullptr);
        QTRY_COMPARE(filled.count(), 1);
        QVERIFY(window.Waiting == nullptr && window.Failure == nullptr);
        QCOMPARE(window.Checks->Model->EntryCount(),
                 static_cast<long>(whole->Entries().size()) + whole->Motion().Count(mirelto::MotionVerdict::Unsafe) +
                     whole->Motion().Count(mirelto::MotionVerdict::Different) +
                     whole->Motion().Count(mirelto::MotionVerdict::NotFollowed));
        QCOMPARE(window.Model->rowCount(), ReviewModel(whole, "UTF-8", "UTF-8").rowCount());

        ReviewWindow lost(std::make_unique<ReviewCollector>(Path("GONE.NC").toStdString(), output,
                                                            mirelto::EncodingOptions{"auto", "", "CP1252"},
                                                            mirelto::PassOptions{}),
                          Path("GONE.NC").toStdString(), output, {"auto", "", "CP1252"});
        lost.setAttribute(Qt::WA_DeleteOnClose, false);
        QTRY_VERIFY(lost.Failure != nullptr);
        QVERIFY(lost.Failure->text().contains("GONE.NC"));
        QVERIFY(lost.Waiting == nullptr && lost.Table == nullptr);
    }

    // A block that produced several lines, a commented-out block, a flagged
    // line with its sentence, and the jump to it from the list.
    void reviewWindowOnASmallProgram() {
        WriteAll(Path("P.NC"), "O1\n%\nG90G54G00X0.Y0.\nT01M06\nG05P10000\nG53Z-50.\nX1.\n(NOTE) \n%\n");
        auto review = std::make_shared<mirelto::Review>(Path("P.NC").toStdString(), Path("P.MIN").toStdString());
        mirelto::BlockInterpreter interpreter;
        mirelto::NoProgress progress;
        mirelto::ConvertFile(review->InputPath(), review->OutputPath(), interpreter, progress, {"auto", "", "CP1252"},
                             review.get());
        ReviewWindow window(review, "UTF-8", "UTF-8");
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
        const ReviewModel& model = *window.Model;

        auto cell = [&](int row, int column, int role = Qt::DisplayRole) { return model.index(row, column).data(role); };
        auto kind = [&](int row) { return ReviewModel::RowKind(cell(row, 0, ReviewModel::KindRole).toInt()); };
        // O1 and the first % produce nothing; G54 gives G15H1 before its block.
        QCOMPARE(model.rowCount(), 10);
        QCOMPARE(kind(0), ReviewModel::RowKind::NoOutput);
        QCOMPARE(kind(1), ReviewModel::RowKind::NoOutput);
        QCOMPARE(cell(2, ReviewModel::InputNumber).toString(), QStringLiteral("3"));
        QCOMPARE(cell(2, ReviewModel::InputText).toString(), QStringLiteral("G90G54G00X0.Y0."));
        QCOMPARE(cell(2, ReviewModel::OutputText).toString(), QStringLiteral("G15H1"));
        QCOMPARE(kind(2), ReviewModel::RowKind::Added);
        QCOMPARE(cell(2, ReviewModel::OutputNumber).toString(), QStringLiteral("+ 1"));
        QVERIFY(cell(3, ReviewModel::InputText).isNull());  // the block's text stands once
        QCOMPARE(cell(3, ReviewModel::OutputText).toString(), QStringLiteral("G90G00X0.Y0."));
        QCOMPARE(kind(3), ReviewModel::RowKind::Changed);
        QCOMPARE(model.RowOfInputLine(4), 4);
        QCOMPARE(kind(5), ReviewModel::RowKind::CommentedOut);  // G05
        QCOMPARE(cell(6, ReviewModel::InputText).toString(), QStringLiteral("G53Z-50."));
        QCOMPARE(kind(7), ReviewModel::RowKind::Unchanged);  // X1.
        // The trailing blank of the comment line stands in front of it: no change the control reads.
        QCOMPARE(cell(8, ReviewModel::OutputText).toString(), QStringLiteral(" (NOTE)"));
        QCOMPARE(kind(8), ReviewModel::RowKind::Blanks);
        QCOMPARE(cell(8, ReviewModel::OutputNumber).toString(), QStringLiteral("\u2423 7"));
        QCOMPARE(kind(9), ReviewModel::RowKind::NoOutput);   // the closing %
        QVERIFY(cell(5, ReviewModel::InputNumber, Qt::DecorationRole).isNull());  // G05: commented out, fine
        // A motion finding is flagged in the table too, with its sentence.
        QVERIFY(!cell(7, ReviewModel::InputNumber, Qt::DecorationRole).isNull());
        QVERIFY(cell(7, ReviewModel::InputNumber, Qt::ToolTipRole).toString().startsWith("[unsafe] The OSP program makes a rapid move"));

        // The flagged line: a marker in the gutter, the sentence on hover.
        QVERIFY(!cell(6, ReviewModel::InputNumber, Qt::DecorationRole).isNull());
        QVERIFY(cell(6, ReviewModel::InputNumber, Qt::ToolTipRole).toString().contains("G53 passes through"));

        // The unsafe moves first, then the G53 passed through, then the G53
        // sentence; choosing it shows its line.
        QAbstractItemModel* checks = window.Checks->model();
        QCOMPARE(checks->rowCount(), 3);
        QCOMPARE(checks->index(1, 0).data().toString(), QStringLiteral("unsafe: G53 passed through (1)"));
        const QModelIndex meaning = checks->index(0, 0, checks->index(2, 0));
        QCOMPARE(meaning.data().toString(), QStringLiteral("6: G53Z-50."));
        window.Checks->setCurrentIndex(meaning);
        QCOMPARE(window.Table->currentIndex().row(), 6);
        QVERIFY(window.Table->selectionModel()->isRowSelected(6, {}));
        // F8 goes round to the first line to check (X1., the unsafe move),
        // Shift+F8 back to G53's sentence.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_F8);
        QCOMPARE(window.Table->currentIndex().row(), model.RowOfInputLine(7));
        QTest::keyClick(&window, Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(window.Checks->currentIndex(), meaning);
        // Ctrl+G goes to a line of the program.
        long asked = 0;
        window.AskLineNumber = [&](long lines) {
            asked = lines;
            return 4L;
        };
        QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(asked, 9L);
        QCOMPARE(window.Table->currentIndex().row(), model.RowOfInputLine(4));
        QVERIFY(window.RuleCounts->text().contains("G5/G8 blocks commented out"));
        // The counts stand in one column, the first one too.
        const QStringList counts = window.RuleCounts->text().split('\n');
        QCOMPARE(counts.first(), QStringLiteral("       1  work offsets moved to G15H lines"));
        for (const QString& row : counts) QCOMPARE(row.indexOf("  ", 8), 8);
        QCOMPARE(window.EncodingRead->text(), QStringLiteral("Encoding: UTF-8 (detected)"));

        window.AskReportPath = [this] { return Path("report.txt"); };
        window.SaveReport->click();
        QCOMPARE(ReadAll(Path("report.txt")), QByteArray::fromStdString(review->Text()));

        // Read as the window reads a review, the motion findings kept as
        // lines only: the same report, read back from the two files.
        ReviewWindow asLines(std::make_unique<ReviewCollector>(Path("P.NC").toStdString(), Path("P.MIN").toStdString(),
                                                               mirelto::EncodingOptions{"auto", "", "CP1252"},
                                                               mirelto::PassOptions{}),
                             Path("P.NC").toStdString(), Path("P.MIN").toStdString(), {"auto", "", "CP1252"});
        asLines.setAttribute(Qt::WA_DeleteOnClose, false);
        QTRY_VERIFY(asLines.SaveReport != nullptr);
        asLines.AskReportPath = [this] { return Path("lines.txt"); };
        asLines.SaveReport->click();
        QCOMPARE(ReadAll(Path("lines.txt")), QByteArray::fromStdString(review->Text()));
        QVERIFY(ReadAll(Path("lines.txt")).contains("[unsafe] G53 passed through: on an OSP control G53 cancels"));

        // Ctrl+F finds text in both programs, from the line after the
        // current one, capitals or not; a text found nowhere turns the box red.
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(window.FindBox->isVisible());
        QCOMPARE(QApplication::focusWidget(), window.FindBox);
        QTest::keyClicks(window.FindBox, "g05");
        QTest::keyClick(window.FindBox, Qt::Key_Return);
        QTRY_COMPARE(window.Table->currentIndex().data(ReviewModel::InputLineRole).toLongLong(), 5LL);
        window.FindBox->setText("z-50.");  // an output line's text too: line 6 gave G53Z-50.
        QTest::keyClick(window.FindBox, Qt::Key_Return);
        QTRY_COMPARE(window.Table->currentIndex().data(ReviewModel::InputLineRole).toLongLong(), 6LL);
        window.FindBox->setText("NOWHERE");
        QTest::keyClick(window.FindBox, Qt::Key_Return);
        QTRY_VERIFY(!window.FindBox->styleSheet().isEmpty());
        QCOMPARE(window.Table->currentIndex().data(ReviewModel::InputLineRole).toLongLong(), 6LL);
        // Typing in the table searches nothing (a long program froze on it).
        window.Table->setFocus();
        QTest::keyClicks(window.Table, "9");
        QCOMPARE(window.Table->currentIndex().data(ReviewModel::InputLineRole).toLongLong(), 6LL);

        // Tab goes from the table through the window: the list of lines to
        // check and Save report… are reached.
        window.Table->setFocus();
        QSet<QWidget*> reached;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached.insert(QApplication::focusWidget());
        }
        QVERIFY(reached.contains(window.Checks));
        QVERIFY(reached.contains(window.SaveReport));

        // Escape closes the review window.
        QVERIFY(window.isVisible());
        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY(!window.isVisible());
    }

    // The option is remembered, and a program whose G91 the re-seed forgets
    // converts under the kept G91.
    void keepModalStateOption() {
        QByteArray program = "G91\n";
        for (int i = 2; i < 110; ++i) program += "X1.\n";
        WriteAll(Path("P.NC"), program + "G28Z0.\n");
        const QByteArray kept = QByteArray::fromStdString(
            mirelto::ConvertBytes(program.toStdString() + "G28Z0.\n", "P.NC", {}, mirelto::PassOptions{true}));
        {
            auto form = NewForm();
            QVERIFY(!Find<QAction>(form.get(), "keepModalStateAction")->isChecked());
            Find<QAction>(form.get(), "keepModalStateAction")->trigger();
        }
        auto form = NewForm();
        QVERIFY(Find<QAction>(form.get(), "keepModalStateAction")->isChecked());
        Drop(*form, Path("P.NC"));
        QTest::mouseClick(Find<QPushButton>(form.get(), "convertButton"), Qt::LeftButton);
        QCOMPARE(ReadAll(Path("P.MIN")), kept);
        QVERIFY(kept.endsWith("G91Z1000.\r\nG91\r\n"));
        QCOMPARE(messages_, QStringList{Path("P.MIN") + "\nFile conversion is completed.\n"
                                        "Mode: the whole program's modal state was kept (no re-seed)."});
        Find<QAction>(form.get(), "keepModalStateAction")->trigger();
        QVERIFY(!Find<QAction>(NewForm().get(), "keepModalStateAction")->isChecked());
    }

    // The specified size is the default and the least; a wider window gives
    // the names and the counter the room.
    void resizableWindowWithElidedPaths() {
        auto form = NewForm();
        QCOMPARE(form->centralWidget()->size(), QSize(389, 407));
        QVERIFY(form->minimumSize() == form->size());
        const QString deep = dir_.path() + QStringLiteral("/a-rather-long-folder-name").repeated(8);
        QVERIFY(QDir().mkpath(deep));
        const QString file = deep + "/A-PROGRAM-WITH-A-VERY-LONG-NAME-FOR-A-SMALL-BOX-01.NC";
        form->HandleFileDrop(file);
        QVERIFY(Find<QLabel>(form.get(), "workingFolderPanel")->text().contains(QChar(0x2026)));  // elided in the middle
        QVERIFY(Find<QLabel>(form.get(), "workingFolderPanel")->text().endsWith("a-rather-long-folder-name"));
        QCOMPARE(Find<QLabel>(form.get(), "workingFolderPanel")->toolTip(), deep);
        QCOMPARE(form->TopCaption(), QStringLiteral("  Working Dir :  ") + deep);
        QVERIFY(Find<QLineEdit>(form.get(), "inputNameBox")->text().contains(QChar(0x2026)));
        QCOMPARE(Find<QLineEdit>(form.get(), "inputNameBox")->toolTip(), file);
        QCOMPARE(QString::fromStdString(form->Names.InputPath), file);  // the pass takes the full path

        form->resize(form->width() + 2000, form->height() + 100);
        QTest::qWait(0);
        QCOMPARE(Find<QLineEdit>(form.get(), "progressBox")->width(), 353 + 2000);
        QCOMPARE(Find<QLabel>(form.get(), "statusPanel")->geometry().bottom(), form->centralWidget()->height() - 1);
        QCOMPARE(Find<QLineEdit>(form.get(), "inputNameBox")->text(), QFileInfo(file).fileName());
        QCOMPARE(Find<QToolButton>(form.get(), "openFolderButton")->geometry().right(), Find<QLineEdit>(form.get(), "progressBox")->geometry().right());
    }

    void nameBoxesAreReadOnlyAndRelativePathsAbsolute() {
        auto form = NewForm();
        const QString before = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        form->HandleFileDrop("sub/../P.NC");
        QDir::setCurrent(before);
        QCOMPARE(QString::fromStdString(form->Names.InputPath), Path("P.NC"));
        QCOMPARE(Find<QLabel>(form.get(), "workingFolderPanel")->text(), QStringLiteral("  Working Dir :  ") + dir_.path());
        QTest::keyClicks(Find<QLineEdit>(form.get(), "inputNameBox"), "X");
        QCOMPARE(Find<QLineEdit>(form.get(), "inputNameBox")->text(), QStringLiteral("P.NC"));
        QVERIFY(!Find<QPushButton>(form.get(), "abortButton")->icon().isNull());
    }

    // Enter (either key) and the mnemonic convert wherever the focus is;
    // the focus starts on Convert.
    void keysConvert_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Alt+C") << int(Qt::Key_C) << int(Qt::AltModifier);
    }
    void keysConvert() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        WriteAll(Path("P.NC"), "G49\n");
        auto form = NewForm();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(QApplication::focusWidget(), Find<QPushButton>(form.get(), "convertButton"));
        QVERIFY(Find<QPushButton>(form.get(), "convertButton")->isDefault());
        Drop(*form, Path("P.NC"));
        Find<QLineEdit>(form.get(), "inputNameBox")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // A mnemonic clicks as a user sees it: after the button is drawn pressed.
        QTRY_COMPARE(messages_, QStringList{Path("P.MIN") + "\nFile conversion is completed."});
    }

    // Enter on a highlighted menu bar item runs that item, not Convert.
    void enterOnAHighlightedMenuItemRunsIt() {
        WriteAll(Path("P.NC"), "G49\n");
        auto form = NewForm();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        Drop(*form, Path("P.NC"));
        bool folderAsked = false;
        form->ChooseFolder = [&] {
            folderAsked = true;
            return QString();
        };
        QAction* convertFolder = form->findChild<QAction*>("convertFolderAction");
        QVERIFY(convertFolder != nullptr);
        form->menuBar()->setActiveAction(convertFolder);
        QTest::keyClick(form.get(), Qt::Key_Return);
        QTRY_VERIFY(folderAsked);
        QVERIFY(messages_.isEmpty());  // nothing converted
    }

    // Escape aborts a running pass, and outside one leaves the next pass be.
    void escapeAbortsAPass() {
        WriteAll(Path("P.NC"), LongProgram(20000));
        WriteAll(Path("Q.NC"), "G49\n");
        auto form = NewForm();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QVERIFY(!form->AbortRequested);
        Drop(*form, Path("Q.NC"));
        QTest::keyClick(form.get(), Qt::Key_Return);
        QVERIFY(QFile::exists(Path("Q.MIN")));

        auto second = NewForm();
        QVERIFY(QTest::qWaitForWindowActive(second.get()));
        Drop(*second, Path("P.NC"));
        DuringPass(*second, [&] {
            if (Find<QLineEdit>(second.get(), "progressBox")->text().startsWith("500/"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QTest::mouseClick(Find<QPushButton>(second.get(), "convertButton"), Qt::LeftButton);
        QVERIFY(second->AbortRequested);
        QVERIFY(!QFile::exists(Path("P.MIN")));
        QCOMPARE(messages_.size(), 1);  // Q's only
    }

    // The counter box and the about box's history are shown, not edited.
    void counterAndAboutTextAreReadOnly() {
        auto form = NewForm();
        QLineEdit* counter = Find<QLineEdit>(form.get(), "progressBox");
        QVERIFY(counter->isReadOnly());
        const QString before = counter->text();
        QTest::keyClicks(counter, "X");
        QCOMPARE(counter->text(), before);
        AboutBox box(form.get());
        QVERIFY(box.releaseHistory->isReadOnly());
    }

    // What cannot be converted is told at the drop, and the window keeps the
    // program it had; every drop clears the counter.
    void dropsThatCannotBeConverted_data() {
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("error");  // "" when the drop is taken
        QTest::newRow("picture") << "PART.png" << Path("PART.png") + ": is not a text file, so it cannot be a program";
        QTest::newRow("folder without NcFile.NC")
            << "empty" << Path("empty") + ": is a folder without NcFile.NC: use \"Convert a folder…\" to convert the programs in it";
        QTest::newRow("folder with NcFile.NC") << "full" << "";
        QTest::newRow("UTF-16 text") << "WIDE.NC" << "";
    }
    void dropsThatCannotBeConverted() {
        QFETCH(QString, dropped);
        QFETCH(QString, error);
        WriteAll(Path("P.NC"), "G49\n");
        WriteAll(Path("PART.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20));
        QDir(dir_.path()).mkpath("empty");
        QDir(dir_.path()).mkpath("empty/sub");
        WriteAll(Path("full/NcFile.NC"), "G49\n");
        WriteAll(Path("WIDE.NC"), QByteArray("\xff\xfe" "G\0" "4\0" "9\0" "\n\0", 10));
        auto form = NewForm();
        Drop(*form, Path("P.NC"));
        Find<QLineEdit>(form.get(), "progressBox")->setText("1/3");
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(Path(dropped))});
        QCOMPARE(form->TakeDrop(&mime), error.isEmpty());
        QCOMPARE(errors_, error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(Find<QLineEdit>(form.get(), "progressBox")->text(), QString());
        QCOMPARE(QString::fromStdString(form->Names.InputPath) == Path("P.NC"), !error.isEmpty());
        QDir(Path("empty")).removeRecursively();
        QDir(Path("full")).removeRecursively();
    }

    // A menu hides tooltips: the status panel explains the option while it
    // is under the pointer, and says what it said before once the menu closes.
    void optionExplainedInTheStatusPanel() {
        auto form = NewForm();
        QLabel* panel = Find<QLabel>(form.get(), "statusPanel");
        QAction* option = Find<QAction>(form.get(), "keepModalStateAction");
        QMenu* options = qobject_cast<QMenu*>(option->parent());
        QVERIFY(options != nullptr);
        options->popup(form->mapToGlobal(QPoint(0, 0)));
        option->hover();
        QVERIFY2(panel->text().startsWith("Never re-seed the interpreter every 102 lines"), qPrintable(panel->text()));
        options->hide();
        QCOMPARE(panel->text(), QStringLiteral("Converts FANUC data to OSP."));
    }

    void picturesAreDrawnForTheScreensPixelRatio() {
        const QPixmap picture = mirelto::ui::AppPicture({52, 55}, 2);
        QCOMPARE(picture.size(), QSize(104, 110));
        QCOMPARE(picture.devicePixelRatio(), 2.0);
        QCOMPARE(picture.deviceIndependentSize(), QSizeF(52, 55));
    }

    void folderButton() {
        auto form = NewForm();
        QTest::mouseClick(Find<QToolButton>(form.get(), "openFolderButton"), Qt::LeftButton);
        Drop(*form, Path("P.NC"));
        QTest::mouseClick(Find<QToolButton>(form.get(), "openFolderButton"), Qt::LeftButton);
        QCOMPARE(opened_, (QList<QUrl>{QUrl::fromLocalFile(QDir::homePath()), QUrl::fromLocalFile(dir_.path())}));
    }

    void aboutBox() {
        auto form = NewForm();
        form->move(200, 150);
        QTest::qWait(10);
        bool checked = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<AboutBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            QCOMPARE(box->windowTitle(), QStringLiteral("バージョン情報"));
            QCOMPARE(box->pos(), form->pos() + QPoint(50, 50));
            QCOMPARE(box->size(), QSize(426, 505));
            QCOMPARE(box->executableName->text(), QStringLiteral("mirelto_ui_tests"));
            QCOMPARE(box->versionLabel->text(), QStringLiteral(" Ver1.5 "));
            QCOMPARE(box->executableCaption->text(), QStringLiteral("実行ファイル名: "));
            QCOMPARE(box->releaseHistory->toPlainText().split('\n'),
                     (QStringList{"概要", "　Fanuc仕様、NCデータをOSP仕様に変換します。", "", "公開履歴　",
                                  "　　公開 Ver1.5　2022.10.28"}));
            QTest::mouseClick(box->documentationLink, Qt::LeftButton);
            QCOMPARE(opened_.size(), 1);
            QCOMPARE(box->documentationLink->cursor().shape(), Qt::PointingHandCursor);
            checked = true;
            box->okButton->click();
        });
        Find<QAction>(form.get(), "aboutAction")->trigger();
        QVERIFY(checked);
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"

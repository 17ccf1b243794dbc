#include "ui/MainWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QThread>
#include <filesystem>
#include <QMimeData>
#include <QUrl>

#include "library/Batch.h"
#include "run/ConvertFile.h"
#include "naming/DroppedProgram.h"
#include "io/EncodingDetection.h"
#include "ui/AboutBox.h"
#include "ui/AppIcon.h"
#include "ui/ReviewWindow.h"
#include "ui/Settings.h"
#include "util/Errors.h"

namespace mirelto::ui {

namespace {

constexpr int kLinesBetweenClockReads = 32;

std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A path given relative to where the program was started is taken as the
// absolute path it means.
std::string AbsolutePath(const QString& path) { return ToPath(QDir::cleanPath(QFileInfo(path).absoluteFilePath())); }

// The completion box's last line when the option was on.
const QString kKeptStateNote = QStringLiteral("Mode: the whole program's modal state was kept (no re-seed).");

QString Elided(const QWidget* widget, const QString& text, int width) {
    return widget->fontMetrics().elidedText(text, Qt::ElideMiddle, std::max(width, 0));
}

}  // namespace

// The pass's progress in the window: pending events are pumped, and the line
// counter written, only every PumpIntervalMs; Abort is read on every line.
// A friend of the window, whose counter and panel it writes.
class WindowProgress : public PassProgress {
public:
    explicit WindowProgress(MainWindow& form) : form_(form) { clock_.start(); }

    bool Cancelled() override {
        if (++sinceClockRead_ >= kLinesBetweenClockReads || form_.PumpIntervalMs == 0) {
            sinceClockRead_ = 0;
            if (clock_.elapsed() >= form_.PumpIntervalMs) {
                ShowLatest();
                QCoreApplication::processEvents();
                clock_.restart();
            }
        }
        return form_.AbortRequested;
    }

    void ShowProgress(long index, long count) override {
        index_ = index;
        count_ = count;
    }

    void ShowEncoding(const InputEncoding& encoding) override {
        form_.statusPanel->setText(PanelEncodingText(encoding));
    }

    // The counter of the last line handled stays in the box.
    void ShowLatest() {
        if (index_ >= 0) form_.progressBox->setText(QString::fromStdString(ProgressText(index_, count_)));
    }
    // The counter as it stood while the line (from 1) was handled: a comment
    // syntax error is found one line late, and the box must show the line
    // the message names.
    void ShowLine(long lineNumber) {
        if (lineNumber > 0) form_.progressBox->setText(QString::fromStdString(ProgressText(lineNumber - 1, count_)));
    }

private:
    MainWindow& form_;
    QElapsedTimer clock_;
    int sinceClockRead_ = kLinesBetweenClockReads;
    long index_ = -1, count_ = 0;
};


MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), PumpIntervalMs(kPumpIntervalMs), VersionText(kVersionText) {
    setObjectName("mainWindow");
    BuildLayout();
    setWindowTitle(QStringLiteral("Mirelto_Form1") + VersionText);
    setWindowIcon(AppIcon());
    setAcceptDrops(true);
    Interpreter = std::make_unique<BlockInterpreter>(6, "(", ")", "", "", "", "");
    AbortRequested = false;
    BuildKeys();
    convertButton->setFocus();  // Enter or Space converts at once

    // The completion box: OK, the default, does what it always did; Review…
    // opens the review before the window closes.
    ShowMessage = [this](const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, kMessageCaption, text, QMessageBox::Ok, this);
        QPushButton* review = box.addButton(QStringLiteral("&Review…"), QMessageBox::ActionRole);
        review->setObjectName("reviewButton");
        if (unsafeFound_) box.setDefaultButton(review);
        else box.setDefaultButton(QMessageBox::Ok);
        box.exec();
        reviewChosen_ = box.clickedButton() == review;
    };
    ShowError = [this](const QString& text) {
        QMessageBox box(QMessageBox::Critical, kErrorCaption, text, QMessageBox::Ok, this);
        box.exec();
    };
    OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    AskReplace = [this](const std::vector<std::string>& edited) { return AskAboutEditedOutputs(this, edited); };
    AskWriteEmpty = [this](const QString& output) {
        return QMessageBox::question(this, kMessageCaption,
                                     QStringLiteral("The program is empty. Write an empty %1 all the same?").arg(output),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    ChooseFolder = [this] { return QFileDialog::getExistingDirectory(this, QStringLiteral("Convert a folder")); };
    EndProgram = [this](int code) {
        QCoreApplication::exit(code);
        close();
    };
}

MainWindow::~MainWindow() = default;

EncodingOptions MainWindow::Encodings() const {
    return {encodingMenu->Input(), "", encodingMenu->Fallback()};
}

QString MainWindow::TopCaption() const { return topCaption_; }

// The names and the working folder, elided in the middle where the window
// is too narrow; the full paths are their tooltips.
void MainWindow::ShowNames() {
    constexpr int kPadding = 12;
    workingFolderPanel->setText(Elided(workingFolderPanel, topCaption_, workingFolderPanel->contentsRect().width() - kPadding));
    workingFolderPanel->setToolTip(FromPath(Names.WorkingFolder));
    inputNameBox->setText(
        Elided(inputNameBox, FromPath(Names.InputFileName), inputNameBox->width() - kPadding));
    inputNameBox->setToolTip(FromPath(Names.InputPath));
    outputNameBox->setText(Elided(outputNameBox, FromPath(Names.OutputFileName),
                                           outputNameBox->width() - kPadding));
    outputNameBox->setToolTip(FromPath(Names.OutputPath));
}

bool MainWindow::HandleFileDrop(const QString& path) {
    activateWindow();
    raise();
    // The counter of an earlier pass is not this program's; a running pass keeps its own.
    if (!converting_) progressBox->clear();
    // What cannot be converted is said now; the window keeps its program.
    const std::string dropped = AbsolutePath(path);
    const FileNames names = NamesForDrop(dropped);
    const std::optional<InputEncoding> encoding = EncodingOf(names.InputPath);
    try {
        CheckDroppedProgram(dropped, names, encoding ? encoding->name : "");
    } catch (const ConversionError& error) {
        ShowError(QString::fromStdString(error.Describe()));
        return false;
    }
    Names = names;
    topCaption_ = QStringLiteral("  Working Dir :  ") + FromPath(Names.WorkingFolder);
    ShowNames();
    if (!converting_) ShowEncoding(encoding);
    return true;
}

std::optional<InputEncoding> MainWindow::EncodingOf(const std::string& path) const {
    const std::string choice = encodingMenu->Input();
    try {
        return IsAutoEncoding(choice) ? DetectFileEncoding(path, encodingMenu->Fallback())
                                      : ForcedFileEncoding(path, choice);
    } catch (const ConversionError&) {
        return std::nullopt;  // nothing to read yet: Convert will say why
    }
}

void MainWindow::ShowEncoding(const std::optional<InputEncoding>& encoding) {
    statusPanel->setText(encoding ? PanelEncodingText(*encoding) : kBottomCaption);
}

void MainWindow::ShowInputEncoding() {
    if (Names.InputPath.empty() || converting_) return;
    ShowEncoding(EncodingOf(Names.InputPath));
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (mime->hasUrls() && !mime->urls().isEmpty() && mime->urls().first().isLocalFile())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (TakeDrop(event->mimeData())) event->acceptProposedAction();
}

bool MainWindow::TakeDrop(const QMimeData* mime) {
    std::vector<std::string> paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) paths.push_back(ToPath(url.toLocalFile()));
    if (paths.empty()) return false;
    if (paths.size() == 1) return HandleFileDrop(FromPath(paths.front()));
    if (!converting_) progressBox->clear();
    return OpenBatch(paths) != nullptr;
}

BatchWindow* MainWindow::OpenBatch(const std::vector<std::string>& paths) {
    std::vector<LibraryFile> files;
    try {
        files = FindLibraryFiles(paths, {{}, encodingMenu->Input()}, "");
    } catch (const ConversionError& error) {
        ShowMessage(QString::fromStdString(error.Describe()));
        return nullptr;
    }
    auto* batch = new BatchWindow(std::move(files), this);
    batch->AskReplace = AskReplace;
    batch->setAttribute(Qt::WA_DeleteOnClose);
    batch->show();
    batch->Start(Encodings(), PassOptions{keepModalStateAction->isChecked()});
    return batch;
}

void MainWindow::ConvertFolder() {
    const QString folder = ChooseFolder();
    if (!folder.isEmpty()) OpenBatch({ToPath(folder)});
}

void MainWindow::Convert() {
    if (converting_) return;  // no second pass inside a running one
    // The pass takes its paths now; a later drop changes only the window.
    const std::string inputPath = Names.InputPath;
    std::string outputPath = Names.OutputPath;
    if (!EditedOutputs({outputPath}).empty()) {
        const ReplaceChoice choice = AskReplace({outputPath});
        if (choice == ReplaceChoice::Cancel) return;
        if (choice == ReplaceChoice::KeepBoth) {
            // The output box shows the name the program is written under.
            outputPath = NextFreeName(outputPath);
            Names.OutputPath = outputPath;
            Names.OutputFileName = std::filesystem::path(outputPath).filename().string();
            ShowNames();
        }
    }
    std::error_code sizeUnknown;
    if (std::filesystem::file_size(inputPath, sizeUnknown) == 0 && !sizeUnknown &&
        !AskWriteEmpty(FromPath(std::filesystem::path(outputPath).filename().string())))
        return;
    converting_ = true;
    convertButton->setEnabled(false);
    abortButton->setVisible(true);
    const EncodingOptions encodings = Encodings();
    const PassOptions options{keepModalStateAction->isChecked()};
    // The review is read beside the pass, on the other core.
    auto collector = std::make_unique<ReviewCollector>(inputPath, outputPath, encodings, options);
    WindowProgress progress(*this);
    reviewChosen_ = false;
    auto finish = [&] {
        progress.ShowLatest();
        abortButton->setVisible(false);
        convertButton->setEnabled(true);
        converting_ = false;
    };
    try {
        const ConvertOutcome outcome =
            ConvertFile(inputPath, outputPath, *Interpreter, progress, encodings, nullptr, options);
        if (outcome == ConvertOutcome::Completed) {
            progress.ShowLatest();
            QString message = QString::fromStdString(CompletionMessage(outputPath));
            if (options.keepModalState) message += '\n' + kKeptStateNote;
            const std::optional<long> unsafe = UnsafeBlocks(*collector);
            unsafeFound_ = unsafe && *unsafe > 0;
            if (unsafeFound_)
                message += '\n' + (*unsafe == 1 ? QStringLiteral("1 block would move the OSP machine unsafely")
                                                  : QStringLiteral("%1 blocks would move the OSP machine unsafely").arg(*unsafe));
            progress.ShowLatest();
            ShowMessage(message);
        }
        finish();
        if (outcome == ConvertOutcome::Completed && reviewChosen_)
            OpenReview(std::move(collector), inputPath, outputPath, encodings);
        close();
    } catch (const CommentSyntaxError& error) {
        finish();
        collector.reset();
        progress.ShowLine(error.Line());
        ShowError(QString::fromStdString(error.Message()) + '\n' + FromPath(error.File()) + ':' +
                  QString::number(error.Line()));
        EndProgram(-1);
    } catch (const ConversionError& error) {
        finish();
        collector.reset();
        ShowError(QString::fromStdString(error.Describe()));
    } catch (const std::exception& error) {
        finish();
        collector.reset();
        ShowError(QString::fromStdString(DescribeFailure(inputPath, error)));
    }
}

std::optional<long> MainWindow::UnsafeBlocks(ReviewCollector& collector) {
    while (!collector.Ready()) {
        if (AbortRequested) return std::nullopt;
        progressBox->setText(QStringLiteral("checking the motion… %1%").arg(static_cast<int>(collector.Done() * 100)));
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPumpIntervalMs);
        QThread::msleep(static_cast<unsigned long>(kPumpIntervalMs));
    }
    try {
        return collector.Wait()->Motion().Count(MotionVerdict::Unsafe);
    } catch (const std::exception&) {
        return std::nullopt;  // the review window says why, when it is opened
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The pass polls the flag at its next line and writes nothing; the
    // window goes now, and with it the program.
    if (converting_) AbortRequested = true;
    QMainWindow::closeEvent(event);
}

void MainWindow::OpenReview(std::unique_ptr<ReviewCollector> collector, const std::string& inputPath,
                            const std::string& outputPath, const EncodingOptions& encodings) {
    // The window opens now; the review may still be on its way.
    ReviewWindowShown = new ReviewWindow(std::move(collector), inputPath, outputPath, encodings);
    ReviewWindowShown->show();
}

void MainWindow::SetKeepModalState(bool checked) { SetKeepModalStateSetting(checked); }

void MainWindow::Abort() { AbortRequested = true; }

void MainWindow::OpenWorkingFolder() {
    QString folder = Names.WorkingFolder.empty() ? DefaultFolder() : FromPath(Names.WorkingFolder);
    OpenUrl(QUrl::fromLocalFile(folder));
}

void MainWindow::ShowAbout() {
    AboutBox box(this);
    box.OwnerTop = y();
    box.OwnerLeft = x();
    box.VersionText = VersionText;
    box.OpenUrl = OpenUrl;
    box.exec();
}

}  // namespace mirelto::ui

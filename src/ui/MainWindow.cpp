#include "ui/MainWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QResizeEvent>
#include <QShortcut>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStyle>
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
const QString kBottomCaption = QStringLiteral("Converts FANUC data to OSP.");
const QSize kClientSize(389, 407);

std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A path given relative to where the program was started is taken as the
// absolute path it means.
std::string AbsolutePath(const QString& path) { return ToPath(QDir::cleanPath(QFileInfo(path).absoluteFilePath())); }

// What the option does; a menu shows no tooltips, so the status panel says it.
QString KeepModalStateExplanation() {
    return QStringLiteral("Never re-seed the interpreter every %1 lines (the output then differs from the "
                          "standard conversion where the re-seed forgot a modal state)")
        .arg(ConversionPass::kReseedThreshold + 2);
}

// The completion box's last line when the option was on.
const QString kKeptStateNote = QStringLiteral("Mode: the whole program's modal state was kept (no re-seed).");

// A panel with a caption, as the window's top and bottom bars.
QLabel* CaptionPanel(QWidget* parent, const QString& caption, Qt::Alignment alignment) {
    auto* panel = new QLabel(caption, parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAlignment(alignment | Qt::AlignVCenter);
    return panel;
}

QFrame* Panel(QWidget* parent, const QRect& place) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(place);
    return panel;
}

// The central area: it tells the window when it is resized, which then
// stretches its panels.
class ClientArea : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void(QSize)> Resized;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (Resized) Resized(event->size());
    }
};

// The pictures of the styles that draw no abort glyph fall back to a stop sign.
QIcon AbortIcon(const QStyle* style) {
    QIcon icon = style->standardIcon(QStyle::SP_DialogAbortButton);
    return icon.isNull() ? style->standardIcon(QStyle::SP_BrowserStop) : icon;
}

QString Elided(const QWidget* widget, const QString& text, int width) {
    return widget->fontMetrics().elidedText(text, Qt::ElideMiddle, std::max(width, 0));
}

// An edit box with its label above it.
QLineEdit* LabeledEdit(QWidget* parent, const QString& label, const QRect& place, const QString& name) {
    auto* caption = new QLabel(label, parent);
    caption->setObjectName(name + "Label");
    caption->setGeometry(place.x(), place.y() - 19, place.width(), 16);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(place);
    edit->setAcceptDrops(false);  // a drop anywhere on the window is a program
    edit->setReadOnly(true);      // they show the names; what is converted comes from the drop
    return edit;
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
        QPushButton* review = box.addButton(QStringLiteral("Review…"), QMessageBox::ActionRole);
        review->setObjectName("reviewButton");
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
        reviewChosen_ = box.clickedButton() == review;
    };
    ShowError = [this](const QString& text) {
        QMessageBox box(QMessageBox::Critical, kErrorCaption, text, QMessageBox::Ok, this);
        box.exec();
    };
    OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    AskReplace = [this](const std::vector<std::string>& edited) { return AskAboutEditedOutputs(this, edited); };
    ChooseFolder = [this] { return QFileDialog::getExistingDirectory(this, QStringLiteral("Convert a folder")); };
    EndProgram = [this](int code) {
        QCoreApplication::exit(code);
        close();
    };
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildLayout() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    setFont(font);

    auto* client = new ClientArea(this);
    client->setMinimumSize(kClientSize);
    client->Resized = [this](QSize size) { Stretch(size - kClientSize); };
    setCentralWidget(client);
    BuildMenus();

    workingFolderPanel = CaptionPanel(client, QStringLiteral("  Working Folder : "), Qt::AlignLeft);
    workingFolderPanel->setObjectName("workingFolderPanel");
    workingFolderPanel->setGeometry(0, 0, 389, 41);
    // The 3-pixel gaps between the panels stay: they resized nothing, so
    // they are no longer drawn as splitters.
    QFrame* namesPanel = Panel(client, {0, 44, 385, 319});
    namesPanel->setObjectName("namesPanel");
    statusPanel = CaptionPanel(client, kBottomCaption, Qt::AlignHCenter);
    statusPanel->setObjectName("statusPanel");
    statusPanel->setGeometry(0, 366, 389, 41);
    QFrame* namesBox = BuildNamesBox(namesPanel);
    QFrame* buttonsBox = BuildButtons(namesPanel);

    // How each part follows a resize: (left, top, width, height) grow by
    // these shares of the growth of the window.
    const std::pair<QWidget*, std::array<int, 4>> parts[] = {
        {workingFolderPanel, {0, 0, 1, 0}},       {namesPanel, {0, 0, 1, 1}},
        {statusPanel, {0, 1, 1, 0}},    {namesBox, {0, 0, 1, 0}},
        {inputNameBox, {0, 0, 1, 0}}, {outputNameBox, {0, 0, 1, 0}},
        {findChild<QLabel*>("inputNameBoxLabel"), {0, 0, 1, 0}},
        {findChild<QLabel*>("outputNameBoxLabel"), {0, 0, 1, 0}},
        {openFolderButton, {1, 0, 0, 0}}, {progressBox, {0, 0, 1, 0}},
        {buttonsBox, {0, 0, 1, 0}},
    };
    for (const auto& [widget, share] : parts) stretches_.push_back({widget, share, widget->geometry()});
    setMinimumSize(sizeHint());
    resize(sizeHint());
}

void MainWindow::BuildMenus() {
    QMenu* options = menuBar()->addMenu(QStringLiteral("Options"));
    keepModalStateAction = options->addAction(QStringLiteral("Keep the whole program's modal state"));
    keepModalStateAction->setObjectName("keepModalStateAction");
    keepModalStateAction->setCheckable(true);
    keepModalStateAction->setChecked(KeepModalStateSetting());
    keepModalStateAction->setToolTip(KeepModalStateExplanation());
    options->setToolTipsVisible(true);
    // The status panel says what the item under the pointer does while the
    // menu is open, and what it said before once the menu closes.
    connect(keepModalStateAction, &QAction::hovered, this,
            [this] { statusPanel->setText(KeepModalStateExplanation()); });
    connect(options, &QMenu::aboutToShow, this, [this] { panelBeforeMenu_ = statusPanel->text(); });
    connect(options, &QMenu::aboutToHide, this, [this] { statusPanel->setText(panelBeforeMenu_); });
    connect(keepModalStateAction, &QAction::triggered, this, &MainWindow::SetKeepModalState);
    convertFolderAction = menuBar()->addAction(QStringLiteral("Convert a folder…"));
    convertFolderAction->setObjectName("convertFolderAction");
    connect(convertFolderAction, &QAction::triggered, this, &MainWindow::ConvertFolder);
    aboutAction = menuBar()->addAction(QStringLiteral("About"));
    aboutAction->setObjectName("aboutAction");
    connect(aboutAction, &QAction::triggered, this, &MainWindow::ShowAbout);
    encodingMenu = new EncodingMenu(this);
    menuBar()->insertMenu(options->menuAction(), encodingMenu);
    connect(encodingMenu, &EncodingMenu::Changed, this, &MainWindow::ShowInputEncoding);
}

// The two names, the folder button and the yellow counter box.
QFrame* MainWindow::BuildNamesBox(QFrame* namesPanel) {
    QFrame* box = Panel(namesPanel, {0, 3, 377, 198});
    box->setObjectName("namesBox");
    inputNameBox = LabeledEdit(box, QStringLiteral("Original Nc File (Fanuc)"), {16, 32, 289, 24}, "inputNameBox");
    openFolderButton = new QToolButton(box);
    openFolderButton->setObjectName("openFolderButton");
    openFolderButton->setGeometry(330, 11, 39, 38);
    openFolderButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    openFolderButton->setIconSize({24, 24});
    openFolderButton->setAutoRaise(true);
    connect(openFolderButton, &QToolButton::clicked, this, &MainWindow::OpenWorkingFolder);
    outputNameBox = LabeledEdit(box, QStringLiteral("Converted Nc File (Osp)"), {16, 88, 289, 24}, "outputNameBox");
    progressBox = new QLineEdit(QStringLiteral("      Drop the FANUC data."), box);
    progressBox->setObjectName("progressBox");
    progressBox->setGeometry(16, 128, 353, 49);
    progressBox->setAcceptDrops(false);
    progressBox->setReadOnly(true);  // the pass writes it
    progressBox->setStyleSheet(QStringLiteral("QLineEdit { background: yellow; color: black; }"));
    QFont big(QStringLiteral("Tahoma"));
    big.setPixelSize(19);
    progressBox->setFont(big);
    return box;
}

// Convert, and Abort in its place while a pass runs.
QFrame* MainWindow::BuildButtons(QFrame* namesPanel) {
    QFrame* box = Panel(namesPanel, {8, 207, 369, 98});
    box->setObjectName("buttonsBox");
    convertButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Convert"), box);
    convertButton->setObjectName("convertButton");
    convertButton->setDefault(true);
    convertButton->setGeometry(16, 24, 201, 57);
    connect(convertButton, &QPushButton::clicked, this, &MainWindow::Convert);
    abortButton = new QPushButton(AbortIcon(style()), QStringLiteral("Abort"), box);
    abortButton->setObjectName("abortButton");
    abortButton->setGeometry(223, 24, 98, 57);
    abortButton->setVisible(false);
    connect(abortButton, &QPushButton::clicked, this, &MainWindow::Abort);
    return box;
}

// Enter converts wherever the focus is; Escape aborts a running pass (the
// pass pumps events, so it hears the key).
void MainWindow::BuildKeys() {
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &MainWindow::Convert);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] {
        if (converting_) Abort();  // outside a pass it would abort the next one
    });
}

EncodingOptions MainWindow::Encodings() const {
    return {encodingMenu->Input(), "", encodingMenu->Fallback()};
}

void MainWindow::Stretch(QSize growth) {
    for (const Stretching& s : stretches_) {
        const QRect& b = s.base;
        s.widget->setGeometry(b.x() + s.share[0] * growth.width(), b.y() + s.share[1] * growth.height(),
                              b.width() + s.share[2] * growth.width(), b.height() + s.share[3] * growth.height());
    }
    ShowNames();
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
        if (choice == ReplaceChoice::KeepBoth) outputPath = NextFreeName(outputPath);
    }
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

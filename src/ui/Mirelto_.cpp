/*
 * Turns one dropped FANUC program into an OSP file from a fixed-size window, or passes several to
 * a batch window. A drop fills Names, and Convert runs ConvertFile on the paths held there. The
 * pass runs on the window's own thread, so WindowHooks must pump events from inside it; that is
 * how the counter repaints and an Abort click arrives. The two meet in AbortRequested, which the
 * button sets and the hooks return to the pass. Messages, URLs, folder choice and program end go
 * through replaceable function members.
 */
#include "ui/Mirelto_.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStyle>
#include <QUrl>

#include "convert/ConvertFile.h"
#include "convert/Encoding.h"
#include "ui/About.h"
#include "ui/AppIcon.h"
#include "ui/Settings.h"
#include "util/Errors.h"

namespace mirelto::ui {

namespace {

// Reading the clock for each line would cost time in a long program, so it is read once per this
// many polls.
constexpr int kLinesBetweenClockReads = 32;

// Paths travel as byte strings in the encoding Qt uses for file names and become QString only for
// display and Qt calls. Use this pair for both directions, so that a name survives the round trip.
QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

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

// Only the cursor suggests a movable bar; no drag is handled, and the panels keep their places.
QFrame* Splitter(QWidget* parent, const QRect& place, Qt::CursorShape cursor) {
    auto* splitter = new QFrame(parent);
    splitter->setGeometry(place);
    splitter->setCursor(cursor);
    return splitter;
}

// An edit box with its label above it.
QLineEdit* LabeledEdit(QWidget* parent, const QString& label, const QRect& place, const QString& name) {
    auto* caption = new QLabel(label, parent);
    caption->setObjectName(name + "Label");
    // The label sits 19 pixels above the box and is 16 high, leaving a gap of 3: for a box at y =
    // 32 it covers 13 to 29. A box placed higher than 19 would push its label out of the parent.
    caption->setGeometry(place.x(), place.y() - 19, place.width(), 16);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(place);
    edit->setAcceptDrops(false);  // a drop anywhere on the window is a program
    return edit;
}

// The pass's hooks in the window: pending events are pumped, and the line
// counter written, only every PumpIntervalMs; Abort is read on every line.
class WindowHooks : public ConvertHooks {
public:
    // Holds the window by reference, so it must not outlive it; bbtnConvertClick keeps it on the
    // stack for one pass.
    explicit WindowHooks(TMirelto_Form1& form) : form_(form) { clock_.start(); }

    bool PumpAndPoll() override {
        // An interval of 0 skips the line count and pumps on each call, since the elapsed time is
        // then always at least 0.
        if (++sinceClockRead_ >= kLinesBetweenClockReads || form_.PumpIntervalMs == 0) {
            sinceClockRead_ = 0;
            if (clock_.elapsed() >= form_.PumpIntervalMs) {
                ShowLatest();
                // Any handler of the window can run in here, including a drop or another Convert
                // click, which is why bbtnConvertClick guards itself with converting_.
                QCoreApplication::processEvents();
                // Restarted after the events, so that time spent handling them does not count
                // towards the next interval.
                clock_.restart();
            }
        }
        return form_.AbortRequested;
    }

    // Only stores the numbers; the box is written by ShowLatest, at the pump's pace.
    void ShowProgress(long index, long count) override {
        index_ = index;
        count_ = count;
    }

    void ShowMessageBox(const std::string& text) override {
        // Brings the counter up to date first, because lines may have passed since the last pump
        // and the box blocks the pass.
        ShowLatest();
        form_.ShowMessage(QString::fromStdString(text));
    }

    // The counter of the last line handled stays in the box.
    void ShowLatest() {
        if (index_ >= 0) form_.Edit1->setText(QString::fromStdString(ProgressText(index_, count_)));
    }

private:
    TMirelto_Form1& form_;
    QElapsedTimer clock_;
    // Starts at the limit, so the first poll already reads the clock (33 >= 32) instead of waiting
    // for 32 lines.
    int sinceClockRead_ = kLinesBetweenClockReads;
    // An index of -1 means no line has been reported yet; ShowLatest then leaves the box's text
    // alone.
    long index_ = -1, count_ = 0;
};

}  // namespace

TMirelto_Form1::TMirelto_Form1(QWidget* parent)
    : QMainWindow(parent), PumpIntervalMs(kPumpIntervalMs), VersionText(kVersionText) {
    setObjectName("Mirelto_Form1");
    BuildLayout();
    setWindowTitle(QStringLiteral("Mirelto_Form1") + VersionText);
    setWindowIcon(AppIcon());
    setAcceptDrops(true);
    Interpreter = std::make_unique<kNcGeometry>(6, "(", ")", "", "", "", "");
    AbortRequested = false;

    // These defaults can be replaced after construction. The message box is modal: the call
    // returns only when the user has dismissed it.
    ShowMessage = [this](const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Message"), text, QMessageBox::Ok, this);
        box.exec();
    };
    OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    ChooseFolder = [this] { return QFileDialog::getExistingDirectory(this, QStringLiteral("Convert a folder")); };
    EndProgram = [this](int code) {
        // exit() only tells the event loop to stop and then returns, so close() still runs and the
        // caller carries on.
        QCoreApplication::exit(code);
        close();
    };
}

TMirelto_Form1::~TMirelto_Form1() = default;

void TMirelto_Form1::BuildLayout() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    setFont(font);

    auto* client = new QWidget(this);
    // Everything is placed by pixel. The heights add up to the client's: 41 + 3 + 319 + 3 + 41 =
    // 407, so changing one bar means moving those below it.
    client->setFixedSize(389, 407);
    setCentralWidget(client);

    ConvertFolder1 = menuBar()->addAction(QStringLiteral("Convert a folder…"));
    ConvertFolder1->setObjectName("ConvertFolder1");
    connect(ConvertFolder1, &QAction::triggered, this, &TMirelto_Form1::ConvertFolder1Click);
    About1 = menuBar()->addAction(QStringLiteral("About"));
    About1->setObjectName("About1");
    connect(About1, &QAction::triggered, this, &TMirelto_Form1::About1Click);

    pnlTop = CaptionPanel(client, QStringLiteral("  Working Folder : "), Qt::AlignLeft);
    pnlTop->setObjectName("pnlTop");
    pnlTop->setGeometry(0, 0, 389, 41);
    Splitter(client, {0, 41, 389, 3}, Qt::SplitVCursor);
    QFrame* pnlLeft = Panel(client, {0, 44, 385, 319});
    pnlLeft->setObjectName("pnlLeft");
    Splitter(client, {385, 44, 3, 319}, Qt::SplitHCursor);
    Splitter(client, {0, 363, 389, 3}, Qt::SplitVCursor);
    pnlBottom = CaptionPanel(client, QStringLiteral("Converts FANUC data to OSP."), Qt::AlignHCenter);
    pnlBottom->setObjectName("pnlBottom");
    pnlBottom->setGeometry(0, 366, 389, 41);

    QFrame* panel1 = Panel(pnlLeft, {0, 3, 377, 198});
    panel1->setObjectName("Panel1");
    leditOrgFileName = LabeledEdit(panel1, QStringLiteral("Original Nc File (Fanuc)"), {16, 32, 289, 24},
                                   "leditOrgFileName");
    sbtnExplorerOpen = new QToolButton(panel1);
    sbtnExplorerOpen->setObjectName("sbtnExplorerOpen");
    sbtnExplorerOpen->setGeometry(330, 11, 39, 38);
    sbtnExplorerOpen->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    sbtnExplorerOpen->setIconSize({24, 24});
    sbtnExplorerOpen->setAutoRaise(true);
    connect(sbtnExplorerOpen, &QToolButton::clicked, this, &TMirelto_Form1::sbtnExplorerOpenClick);
    leditConvertedFileName = LabeledEdit(panel1, QStringLiteral("Converted Nc File (Osp)"), {16, 88, 289, 24},
                                         "leditConvertedFileName");
    Edit1 = new QLineEdit(QStringLiteral("      Drop the FANUC data."), panel1);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(16, 128, 353, 49);
    // As with the name boxes, a line edit would otherwise take the dropped text itself and keep
    // the drop from the window.
    Edit1->setAcceptDrops(false);
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { background: yellow; color: black; }"));
    QFont big(QStringLiteral("Tahoma"));
    big.setPixelSize(19);
    Edit1->setFont(big);

    QFrame* panel2 = Panel(pnlLeft, {8, 207, 369, 98});
    panel2->setObjectName("Panel2");
    bbtnConvert = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Convert"), panel2);
    bbtnConvert->setObjectName("bbtnConvert");
    bbtnConvert->setGeometry(16, 24, 201, 57);
    connect(bbtnConvert, &QPushButton::clicked, this, &TMirelto_Form1::bbtnConvertClick);
    bbtnAbort = new QPushButton(style()->standardIcon(QStyle::SP_DialogAbortButton), QStringLiteral("Abort"), panel2);
    bbtnAbort->setObjectName("bbtnAbort");
    bbtnAbort->setGeometry(223, 24, 98, 57);
    bbtnAbort->setVisible(false);
    connect(bbtnAbort, &QPushButton::clicked, this, &TMirelto_Form1::bbtnAbortClick);

    // Comes last, since the size hint has to include the menu bar and the fixed client area.
    setFixedSize(sizeHint());
}

void TMirelto_Form1::HandleFileDrop(const QString& path) {
    activateWindow();
    raise();
    // Names is replaced as a whole, so folder, names and paths always belong to the same drop.
    Names = NamesForDrop(ToPath(path));
    pnlTop->setText(QStringLiteral("  Working Dir :  ") + FromPath(Names.WorkingFolder));
    leditOrgFileName->setText(FromPath(Names.InputFileName));
    leditConvertedFileName->setText(FromPath(Names.OutputFileName));
}

void TMirelto_Form1::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* mime = event->mimeData();
    // Without acceptance here Qt delivers no drop event. Only the first URL is looked at; TakeDrop
    // sorts out the rest.
    if (mime->hasUrls() && !mime->urls().isEmpty() && mime->urls().first().isLocalFile())
        event->acceptProposedAction();
}

void TMirelto_Form1::dropEvent(QDropEvent* event) {
    if (TakeDrop(event->mimeData())) event->acceptProposedAction();
}

bool TMirelto_Form1::TakeDrop(const QMimeData* mime) {
    std::vector<std::string> paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) paths.push_back(ToPath(url.toLocalFile()));
    if (paths.empty()) return false;
    // Counted after filtering: one local file dragged along with a web link is still a single
    // program.
    if (paths.size() == 1) {
        HandleFileDrop(FromPath(paths.front()));
        return true;
    }
    return OpenBatch(paths) != nullptr;
}

BatchWindow* TMirelto_Form1::OpenBatch(const std::vector<std::string>& paths) {
    std::vector<LibraryFile> files;
    try {
        // Listing comes before the window is created, so a failure leaves no empty batch window
        // behind.
        files = FindLibraryFiles(paths, {{}, LocaleEncoding()}, "");
    } catch (const ConversionError& error) {
        ShowMessage(QString::fromStdString(error.Describe()));
        return nullptr;
    }
    auto* batch = new BatchWindow(std::move(files), this);
    // The batch window deletes itself when closed, so a caller must not keep the returned pointer
    // beyond that.
    batch->setAttribute(Qt::WA_DeleteOnClose);
    batch->show();
    batch->Start(LocaleEncoding());
    return batch;
}

void TMirelto_Form1::ConvertFolder1Click() {
    const QString folder = ChooseFolder();
    // Goes to a batch even for one folder, whereas a single dropped folder is taken as the
    // window's program. An empty string means the choice was cancelled.
    if (!folder.isEmpty()) OpenBatch({ToPath(folder)});
}

void TMirelto_Form1::bbtnConvertClick() {
    if (converting_) return;  // no second pass inside a running one
    converting_ = true;
    bbtnAbort->setVisible(true);
    // The pass takes its paths now; a later drop changes only the window.
    const std::string inputPath = Names.InputPath, outputPath = Names.OutputPath;
    const std::string encoding = LocaleEncoding();
    WindowHooks hooks(*this);
    // Each way out calls this before any message or close, so the counter shows the last line
    // handled and the window is no longer marked as converting.
    auto finish = [&] {
        hooks.ShowLatest();
        bbtnAbort->setVisible(false);
        converting_ = false;
    };
    try {
        ConvertFile(inputPath, outputPath, *Interpreter, hooks, {encoding, encoding});
        finish();
        // Reached only when ConvertFile returns without throwing; after the failures below, other
        // than a comment syntax error, the window stays open.
        close();
    } catch (const CommentSyntaxError& error) {
        finish();
        ShowMessage(QString::fromStdString(error.Message()));
        // Of the failures, this one alone ends the program, with exit code -1, once its message is
        // dismissed.
        EndProgram(-1);
    } catch (const ConversionError& error) {
        finish();
        ShowMessage(QString::fromStdString(error.Describe()));
    } catch (const std::exception& error) {
        finish();
        ShowMessage(QString::fromStdString(inputPath + ": " + error.what()));
    }
}

// Only raises the flag; the pass learns of it from the return value of its next PumpAndPoll.
void TMirelto_Form1::bbtnAbortClick() { AbortRequested = true; }

void TMirelto_Form1::sbtnExplorerOpenClick() {
    // Before the first drop there is no working folder, so the default one is opened.
    QString folder = Names.WorkingFolder.empty() ? DefaultFolder() : FromPath(Names.WorkingFolder);
    OpenUrl(QUrl::fromLocalFile(folder));
}

void TMirelto_Form1::About1Click() {
    TAboutBox box(this);
    box.OwnerTop = y();
    box.OwnerLeft = x();
    box.VersionText = VersionText;
    // Hands on the window's own opener, so a replacement put in there also serves the about box.
    // All fields are set before exec(), which blocks until the box closes.
    box.OpenUrl = OpenUrl;
    box.exec();
}

}  // namespace mirelto::ui

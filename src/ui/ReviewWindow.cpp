#include "ui/ReviewWindow.h"

#include <algorithm>
#include <climits>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/EncodingMenu.h"
#include "ui/Captions.h"
#include "ui/Settings.h"
#include "util/Errors.h"

namespace mirelto::ui {

namespace {

const QSize kDefaultSize(1040, 720);
constexpr const char* kPathSplitterKey = "review/pathSplitter";
// How often a window waiting for its review looks whether it is ready, and
// the steps of its progress bar.
constexpr int kPollMs = 50;
constexpr int kWaitingSteps = 1000;


// Lines looked at in one step of a search: a share that takes a few
// milliseconds, so that the window answers while a long program is searched.
constexpr long kFindShare = 20000;

// The table of the two programs.  A plain table view looks for typed keys
// through every row's text, which on a long program holds the window for
// seconds: Ctrl+F finds instead.
class ProgramTable : public QTableView {
public:
    using QTableView::QTableView;
    void keyboardSearch(const QString& /*search*/) override {}
};

// What the colours and marks of the rows mean.
QString Legend() {
    return QStringLiteral(
        "<span style='background:#fff0b8;color:black'>&nbsp;~ changed&nbsp;</span> "
        "<span style='background:#d4f2cc;color:black'>&nbsp;+ added&nbsp;</span> "
        "<span style='background:#dce2f2;color:black'>&nbsp;( ) commented out&nbsp;</span> "
        "<span style='background:#f4d6d6;color:black'>&nbsp;- no output&nbsp;</span> "
        "<span style='background:#e8e8e8;color:black'>&nbsp;&#x2423; blanks moved&nbsp;</span>");
}

QString RuleCountsText(const Review& review) {
    QString text;
    for (const Review::RuleCount& c : review.RuleCounts())
        text += QStringLiteral("%1  %2\n").arg(c.count, 8).arg(QString::fromUtf8(c.label));
    text.chop(1);  // the last line break only: the counts stand right-aligned, the first one too
    return text;
}

}  // namespace

ReviewWindow::ReviewWindow(std::shared_ptr<const Review> review, const std::string& inputEncoding,
                           const std::string& outputEncoding, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    Begin(review->InputPath(), review->OutputPath());
    Fill(std::move(review), inputEncoding, outputEncoding);
}

ReviewWindow::ReviewWindow(std::unique_ptr<ReviewCollector> collector, const std::string& inputPath,
                           const std::string& outputPath, EncodingOptions encodings, QWidget* parent)
    : QWidget(parent, Qt::Window), collector_(std::move(collector)) {
    Begin(inputPath, outputPath);
    Waiting = new QProgressBar(this);
    Waiting->setObjectName("Waiting");
    Waiting->setRange(0, kWaitingSteps);
    Waiting->setFormat(QStringLiteral("Reading the review… %p%"));
    layout_->addWidget(Waiting, 0, Qt::AlignCenter);
    auto* poll = new QTimer(this);
    poll->setInterval(kPollMs);
    connect(poll, &QTimer::timeout, this, [this, poll, encodings = std::move(encodings)] {
        Poll(encodings);
        if (collector_ == nullptr) poll->stop();
    });
    poll->start();
}

ReviewWindow::~ReviewWindow() = default;

void ReviewWindow::Begin(const std::string& inputPath, const std::string& outputPath) {
    setObjectName("ReviewWindow");
    setWindowTitle(QStringLiteral("Review: %1 → %2")
                       .arg(QFileInfo(FromPath(inputPath)).fileName(), QFileInfo(FromPath(outputPath)).fileName()));
    setAttribute(Qt::WA_DeleteOnClose);
    layout_ = new QVBoxLayout(this);
    AskReportPath = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Save report"),
                                            FromPath(review_->OutputPath()) + QStringLiteral(".review.txt"));
    };
    ShowError = [this](const QString& text) {
        QMessageBox box(QMessageBox::Critical, kErrorCaption, text, QMessageBox::Ok, this);
        box.exec();
    };
    AskLineNumber = [this](long lines) {
        bool given = false;
        const int line = QInputDialog::getInt(this, QStringLiteral("Go to line"), QStringLiteral("Line of the program:"),
                                              1, 1, static_cast<int>(std::min<long>(lines, INT_MAX)), 1, &given);
        return given ? static_cast<long>(line) : 0L;
    };
    resize(kDefaultSize);
    // Escape closes the review, as it closes a dialog.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
}

void ReviewWindow::Poll(const EncodingOptions& encodings) {
    if (!collector_->Ready()) {
        Waiting->setValue(static_cast<int>(collector_->Done() * kWaitingSteps));
        return;
    }
    try {
        std::shared_ptr<const Review> review = collector_->Wait();
        const InputEncoding& read = review->Encoding();
        Fill(review, read.name, OutputEncodingFor(read, encodings));
    } catch (const ConversionError& error) {
        Failure = new QLabel(QStringLiteral("The review cannot be read: ") + QString::fromStdString(error.Describe()), this);
        Failure->setObjectName("Failure");
        Failure->setWordWrap(true);
        layout_->addWidget(Failure, 0, Qt::AlignCenter);
    }
    delete Waiting;
    Waiting = nullptr;
    collector_.reset();
    if (Failure == nullptr) emit Filled();
}

void ReviewWindow::Fill(std::shared_ptr<const Review> review, const std::string& inputEncoding,
                        const std::string& outputEncoding) {
    review_ = std::move(review);
    // The path is built first: its thread then works while the rest of the
    // window is made.
    Path = new PathPane(review_, inputEncoding, outputEncoding, this);
    Model = new ReviewModel(review_, inputEncoding, outputEncoding, this);
    Table = new ProgramTable(this);
    Table->setObjectName("Table");
    Table->setModel(Model);
    Table->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setTabKeyNavigation(false);  // Tab goes on to the list, Save report… and the path
    Table->setShowGrid(false);
    Table->setWordWrap(false);
    Table->setIconSize({14, 14});
    // Every row the same height, and no column sized from its contents: the
    // view then never reads rows it does not show.
    Table->verticalHeader()->setVisible(false);
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 4);
    QHeaderView* header = Table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    const int digits = Table->fontMetrics().horizontalAdvance(QStringLiteral("( ) 0000000"));
    header->resizeSection(ReviewModel::InputNumber, digits);
    header->resizeSection(ReviewModel::InputText, 400);
    header->resizeSection(ReviewModel::OutputNumber, digits);
    header->setStretchLastSection(true);

    // The table, with the find box under it while a search is wanted.
    auto* programs = new QWidget(this);
    auto* programsLayout = new QVBoxLayout(programs);
    programsLayout->setContentsMargins(0, 0, 0, 0);
    programsLayout->addWidget(Table, 1);
    FindBox = new QLineEdit(programs);
    FindBox->setObjectName("FindBox");
    FindBox->setPlaceholderText(QStringLiteral("Find in both programs (Enter: the next line)"));
    FindBox->setClearButtonEnabled(true);
    FindBox->hide();
    programsLayout->addWidget(FindBox);
    connect(FindBox, &QLineEdit::returnPressed, this, &ReviewWindow::FindNext);
    connect(FindBox, &QLineEdit::textChanged, this, [this] { FindBox->setStyleSheet({}); });
    findSteps_.setInterval(0);
    connect(&findSteps_, &QTimer::timeout, this, &ReviewWindow::FindStep);
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] {
        FindBox->show();
        FindBox->setFocus();
        FindBox->selectAll();
    });

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(programs);
    splitter->addWidget(BuildSummary());
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    layout_->addWidget(AddPath(splitter));
}

QWidget* ReviewWindow::BuildSummary() {
    auto* summary = new QWidget(this);
    auto* layout = new QHBoxLayout(summary);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* rules = new QGroupBox(QStringLiteral("What the rules did"), summary);
    RuleCounts = new QLabel(RuleCountsText(*review_), rules);
    RuleCounts->setObjectName("RuleCounts");
    RuleCounts->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    RuleCounts->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* rulesLayout = new QVBoxLayout(rules);
    // The counts scroll where the window is narrow (a small screen, a large scale).
    auto* counts = new QScrollArea(rules);
    counts->setWidget(RuleCounts);
    counts->setWidgetResizable(true);
    counts->setFrameShape(QFrame::NoFrame);
    rulesLayout->addWidget(counts, 1);
    // The encoding the program was read in, as the main window says it.
    EncodingRead = new QLabel(PanelEncodingText(review_->Encoding()), rules);
    EncodingRead->setObjectName("EncodingRead");
    rulesLayout->addWidget(EncodingRead);
    layout->addWidget(rules);

    auto* checks = new QGroupBox(summary);
    auto* checksLayout = new QVBoxLayout(checks);
    Checks = new CheckList(review_, checks);
    checks->setTitle(QStringLiteral("Lines to check: %1").arg(Checks->Model->EntryCount()));
    connect(Checks, &CheckList::InputLineChosen, this, &ReviewWindow::ShowInputLine);
    // Ctrl+G goes to a line of the program.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this), &QShortcut::activated, this, [this] {
        if (const long line = AskLineNumber(Model->InputLineCount()); line > 0) ShowInputLine(line);
    });
    // F8 and Shift+F8 go to the next and the previous line to check, as in an IDE.
    connect(new QShortcut(QKeySequence(Qt::Key_F8), this), &QShortcut::activated, Checks, [this] { Checks->GoToFinding(1); });
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8), this), &QShortcut::activated, Checks,
            [this] { Checks->GoToFinding(-1); });
    checksLayout->addWidget(Checks);
    auto* bottom = new QHBoxLayout;
    auto* legend = new QLabel(Legend(), checks);
    legend->setWordWrap(true);
    bottom->addWidget(legend, 1);
    SaveReport = new QPushButton(QStringLiteral("Save report…"), checks);
    SaveReport->setObjectName("SaveReport");
    connect(SaveReport, &QPushButton::clicked, this, &ReviewWindow::SaveReportClick);
    bottom->addWidget(SaveReport);
    checksLayout->addLayout(bottom);
    layout->addWidget(checks, 1);
    return summary;
}

QWidget* ReviewWindow::AddPath(QWidget* programs) {
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName("PathSplitter");
    splitter->addWidget(programs);
    splitter->addWidget(Path);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->restoreState(StoredSettings().value(kPathSplitterKey).toByteArray());
    connect(splitter, &QSplitter::splitterMoved, this,
            [splitter] { StoredSettings().setValue(kPathSplitterKey, splitter->saveState()); });
    connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, Path, [this](const QModelIndex& index) {
        if (index.isValid()) Path->ShowLine(index.data(ReviewModel::InputLineRole).toLongLong());
    });
    connect(Path, &PathPane::LineChosen, this, &ReviewWindow::ShowInputLine);
    return splitter;
}

void ReviewWindow::ShowInputLine(long line) {
    const int first = Model->RowOfInputLine(line);
    const int last = Model->RowOfInputLine(line + 1) - 1;
    const QModelIndex top = Model->index(first, 0);
    Table->scrollTo(top, QAbstractItemView::PositionAtCenter);
    Table->selectionModel()->select(
        QItemSelection(top, Model->index(std::max(first, last), ReviewModel::ColumnCount - 1)),
        QItemSelectionModel::ClearAndSelect);
    Table->selectionModel()->setCurrentIndex(top, QItemSelectionModel::NoUpdate);
}

void ReviewWindow::FindNext() {
    findText_ = FindBox->text().toUpper().toStdString();
    if (findText_.empty()) return;
    const QModelIndex current = Table->currentIndex();
    findFrom_ = (current.isValid() ? current.data(ReviewModel::InputLineRole).toLongLong() : 0) + 1;
    findLeft_ = Model->InputLineCount();
    FindBox->setStyleSheet({});
    findSteps_.start();
}

void ReviewWindow::FindStep() {
    const long count = Model->InputLineCount();
    if (findFrom_ > count) findFrom_ = 1;  // round from the end to the start
    const long span = std::min({kFindShare, findLeft_, count - findFrom_ + 1});
    const long found = Model->FindLine(findText_, findFrom_, span);
    findFrom_ += span;
    findLeft_ -= span;
    if (found > 0) {
        findSteps_.stop();
        ShowInputLine(found);
    } else if (findLeft_ <= 0) {
        findSteps_.stop();
        FindBox->setStyleSheet(QStringLiteral("background:#f4d6d6;color:black"));
    }
}

void ReviewWindow::SaveReportClick() {
    const QString path = AskReportPath();
    if (path.isEmpty()) return;
    const QByteArray text = QByteArray::fromStdString(review_->Text());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        ShowError(path + QStringLiteral(": cannot write the report: ") + file.errorString());
}

}  // namespace mirelto::ui

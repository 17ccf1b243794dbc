#include "ui/BatchWindow.h"

#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QMetaObject>
#include <QStyle>
#include <QVBoxLayout>
#include <chrono>
#include <set>

#include "run/ConvertFile.h"
#include "ui/Captions.h"
#include "ui/ReviewWindow.h"
#include "util/Errors.h"

namespace mirelto::ui {

namespace {

// Whether line `index` (from 0) of `count` is one the window is told of: the
// first, the last, and one at every hundredth of the program.
bool Reported(long index, long count) {
    constexpr long kSteps = 100;
    if (index == 0 || index + 1 >= count) return true;
    return index * kSteps / count != (index - 1) * kSteps / count;
}

}  // namespace

QString StatusCaption(const BatchItem& item) {
    switch (item.status) {
        case BatchStatus::Waiting: return QStringLiteral("waiting");
        case BatchStatus::Converting: return QStringLiteral("converting");
        case BatchStatus::Converted: return QStringLiteral("done");
        case BatchStatus::Failed: return QStringLiteral("failed: ") + QString::fromStdString(item.message);
        case BatchStatus::NotConverted: return QStringLiteral("not converted (stopped)");
        case BatchStatus::Skipped: return QStringLiteral("skipped: its output exists");
    }
    return {};
}

// Hands what the converting threads report to the window's thread.  A call
// queued for a window that is gone is dropped by Qt.
class BatchWindow::Observer : public BatchObserver {
public:
    explicit Observer(BatchWindow& window) : window_(window) {}
    bool StopRequested() override { return window_.stopRequested_.load(std::memory_order_relaxed); }
    void Started(size_t index, const BatchItem& item) override { Post(index, item); }
    void Progress(size_t index, long line, long count) override {
        if (!Reported(line, count)) return;
        QMetaObject::invokeMethod(
            &window_, [window = &window_, index, line, count] { window->ShowLine(static_cast<int>(index), line, count); },
            Qt::QueuedConnection);
    }
    void Finished(size_t index, const BatchItem& item) override { Post(index, item); }

private:
    void Post(size_t index, BatchItem item) {
        QMetaObject::invokeMethod(
            &window_, [window = &window_, index, item] { window->ShowStatus(static_cast<int>(index), item); },
            Qt::QueuedConnection);
    }
    BatchWindow& window_;
};

BatchWindow::BatchWindow(std::vector<LibraryFile> files, QWidget* parent) : QDialog(parent) {
    setObjectName("BatchWindow");
    setWindowTitle(QStringLiteral("Convert several programs"));
    resize(720, 420);

    lstPrograms = new QTableWidget(static_cast<int>(files.size()), ColumnCount, this);
    lstPrograms->setObjectName("lstPrograms");
    lstPrograms->setHorizontalHeaderLabels(
        {QStringLiteral("Program"), QStringLiteral("Status"), QStringLiteral("Line"), QStringLiteral("Lines to check")});
    lstPrograms->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstPrograms->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstPrograms->verticalHeader()->setVisible(false);
    lstPrograms->setWordWrap(false);
    lstPrograms->setTextElideMode(Qt::ElideMiddle);  // the folder it starts in and the program's name both show
    lstPrograms->horizontalHeader()->setSectionResizeMode(ColumnProgram, QHeaderView::Interactive);
    lstPrograms->horizontalHeader()->setStretchLastSection(false);
    lstPrograms->horizontalHeader()->setSectionResizeMode(ColumnStatus, QHeaderView::Stretch);
    lstPrograms->setColumnWidth(ColumnProgram, 320);
    // The counters whole: a long program's "1000000/1000000", and the header's words.
    const QFontMetrics digits = lstPrograms->fontMetrics();
    const int margin = 3 * lstPrograms->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
    lstPrograms->setColumnWidth(ColumnLine, digits.horizontalAdvance(QStringLiteral("0000000/0000000")) + margin);
    lstPrograms->setColumnWidth(ColumnLinesToCheck,
                                lstPrograms->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Lines to check")) +
                                    margin);

    lblSummary = new QLabel(this);
    lblSummary->setObjectName("lblSummary");
    lblSummary->setWordWrap(true);
    btnStop = new QPushButton(QStringLiteral("Stop"), this);
    btnStop->setObjectName("btnStop");
    btnStop->setEnabled(false);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName("btnClose");
    connect(btnStop, &QPushButton::clicked, this, &BatchWindow::btnStopClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(lstPrograms, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { OpenReview(row); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblSummary, 1);
    buttons->addWidget(btnStop);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstPrograms);
    layout->addLayout(buttons);

    items_.resize(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        items_[i].file = std::move(files[i]);
        const int row = static_cast<int>(i);
        auto* name = new QTableWidgetItem(FromPath(items_[i].file.input));
        name->setToolTip(FromPath(items_[i].file.output));
        lstPrograms->setItem(row, ColumnProgram, name);
        lstPrograms->setItem(row, ColumnStatus, new QTableWidgetItem);
        lstPrograms->setItem(row, ColumnLine, new QTableWidgetItem);
        lstPrograms->item(row, ColumnLine)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lstPrograms->setItem(row, ColumnLinesToCheck, new QTableWidgetItem);
        ShowStatus(row, items_[i]);
    }
    lblSummary->setText(QString::number(files.size()) + QStringLiteral(" programs"));
    AskReplace = [this](const std::vector<std::string>& edited) { return AskAboutEditedOutputs(this, edited); };
}

BatchWindow::~BatchWindow() {
    stopRequested_ = true;
    if (worker_.joinable()) worker_.join();
}

void BatchWindow::Start(const EncodingOptions& encodings, const PassOptions& pass, int jobs) {
    if (Running()) return;
    if (!SettleEditedOutputs()) {
        lblSummary->setText(QStringLiteral("Cancelled: nothing converted."));
        return;
    }
    btnStop->setEnabled(true);
    BatchOptions options;
    options.jobs = jobs > 0 ? jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    options.encodings = encodings;
    options.pass = pass;
    // Each file's review gives its count of lines to check and is dropped:
    // ten long programs' reviews would hold hundreds of megabytes.  A
    // review opened is read again from the two files.
    options.review = true;
    encodings_ = encodings;
    pass_ = pass;
    worker_ = std::thread([this, options] {
        const auto start = std::chrono::steady_clock::now();
        Observer observer(*this);
        RunBatch(items_, options, observer);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        QMetaObject::invokeMethod(
            this,
            [this, seconds] {
                seconds_ = seconds;
                AllDone();
            },
            Qt::QueuedConnection);
    });
}

bool BatchWindow::SettleEditedOutputs() {
    std::vector<std::string> outputs;
    outputs.reserve(items_.size());
    for (const BatchItem& item : items_) outputs.push_back(item.file.output);
    const std::vector<std::string> edited = EditedOutputs(outputs);
    if (edited.empty()) return true;
    const ReplaceChoice choice = AskReplace(edited);
    if (choice != ReplaceChoice::KeepBoth) return choice == ReplaceChoice::Replace;
    const std::set<std::string> kept(edited.begin(), edited.end());
    for (size_t i = 0; i < items_.size(); ++i) {
        LibraryFile& file = items_[i].file;
        if (kept.count(file.output) == 0) continue;
        file.output = NextFreeName(file.output);
        lstPrograms->item(static_cast<int>(i), ColumnProgram)->setToolTip(FromPath(file.output));
    }
    return true;
}

void BatchWindow::btnStopClick() {
    stopRequested_ = true;
    btnStop->setEnabled(false);
}

void BatchWindow::closeEvent(QCloseEvent* event) {
    // Closing stops the batch; the files in progress leave nothing behind.
    btnStopClick();
    QDialog::closeEvent(event);
}

void BatchWindow::ShowStatus(int row, const BatchItem& item) {
    QTableWidgetItem* status = lstPrograms->item(row, ColumnStatus);
    status->setText(StatusCaption(item));
    status->setToolTip(status->text());
    const bool checked = item.status == BatchStatus::Converted;
    lstPrograms->item(row, ColumnLinesToCheck)->setText(checked ? QString::number(item.linesToCheck) : QString());
}

// The counter stays when the file ends: where a stopped or failed file got to.
void BatchWindow::ShowLine(int row, long index, long count) {
    lstPrograms->item(row, ColumnLine)->setText(QString::fromStdString(ProgressText(index, count)));
}

ReviewWindow* BatchWindow::OpenReview(int row) {
    if (!done_ || row < 0 || static_cast<size_t>(row) >= items_.size()) return nullptr;
    const BatchItem& item = items_[static_cast<size_t>(row)];
    if (item.status != BatchStatus::Converted) return nullptr;
    // The window is up at once and fills in when the review is read (it says
    // why when the files cannot be read any more).
    auto collector = std::make_unique<ReviewCollector>(item.file.input, item.file.output, encodings_, pass_);
    auto* window = new ReviewWindow(std::move(collector), item.file.input, item.file.output, encodings_, this);
    window->setWindowFlag(Qt::Window);
    window->show();
    return window;
}

void BatchWindow::AllDone() {
    worker_.join();
    done_ = true;
    long converted = 0, failed = 0, notConverted = 0, toCheck = 0, lines = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const BatchItem& item = items_[i];
        ShowStatus(static_cast<int>(i), item);
        if (item.status == BatchStatus::Converted) {
            ++converted;
            lines += item.lines;
            if (item.linesToCheck > 0) ++toCheck;
        } else if (item.status == BatchStatus::Failed) {
            ++failed;
        } else if (item.status == BatchStatus::Skipped) {
            continue;  // the window never asks for no-clobber
        } else {
            ++notConverted;
        }
    }
    QString summary = QStringLiteral("%1 converted, %2 failed").arg(converted).arg(failed);
    if (notConverted > 0) summary += QStringLiteral(", %1 not converted (stopped)").arg(notConverted);
    summary += QStringLiteral("; %1 with lines to check; %2 lines in %3 s.")
                   .arg(toCheck)
                   .arg(lines)
                   .arg(seconds_, 0, 'f', 1);
    lblSummary->setText(summary);
    btnStop->setEnabled(false);
    emit Finished();
}

}  // namespace mirelto::ui

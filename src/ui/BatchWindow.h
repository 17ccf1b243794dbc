// The batch window: several programs, or a whole folder of them, converted
// in the background with a status for each, a Stop button and a summary.
//
// The conversions run on threads of their own (each file with its own
// interpreter, as the command line's -r does); the window hears of a file
// when it starts, when it ends, and at every hundredth of its lines, so it
// never freezes.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "library/Batch.h"
#include "ui/ReplacePrompt.h"

namespace mirelto::ui {

class ReviewWindow;

class BatchWindow : public QDialog {
    Q_OBJECT

public:
    // Lists the files, all waiting; nothing starts before Start.
    explicit BatchWindow(std::vector<LibraryFile> files, QWidget* parent = nullptr);
    // Stops a running batch and waits for its threads.
    ~BatchWindow() override;

    // Converts the files in the background, `jobs` at a time (0: one per core).
    // Outputs edited since Mirelto wrote them are asked about first, once for
    // all: replaced, kept beside the new ones, or the run cancelled.
    void Start(const EncodingOptions& encodings, const PassOptions& pass = {}, int jobs = 0);
    bool Running() const { return worker_.joinable(); }

    // Columns of the list.
    enum Column { ColumnProgram, ColumnStatus, ColumnLine, ColumnLinesToCheck, ColumnCount };

    QTableWidget* lstPrograms;
    QLabel* lblSummary;
    QPushButton* btnStop;
    QPushButton* btnClose;
    // Asks about the edited outputs; the window over this one puts its own in.
    ReplaceAsker AskReplace;

signals:
    // Every file has its final status and the summary is shown.
    void Finished();

public slots:
    void btnStopClick();
    // Opens the review window of a converted file (a double click on its
    // row); gives it, or nullptr when the row has no review.
    ReviewWindow* OpenReview(int row);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class Observer;

    void ShowStatus(int row, const BatchItem& item);
    // The line counter of a file being converted: "i/N", as the main window's.
    void ShowLine(int row, long index, long count);
    void AllDone();
    // Asks about edited outputs; false when the run is cancelled.
    bool SettleEditedOutputs();

    std::vector<BatchItem> items_;  // the worker's until AllDone
    std::atomic<bool> stopRequested_{false};
    std::thread worker_;
    double seconds_ = 0;
    EncodingOptions encodings_;
    PassOptions pass_;  // a file's review is read again with these when it is opened
    bool done_ = false;
};

// The text of a status in the list ("waiting", "failed: ...").
QString StatusCaption(const BatchItem& item);

}  // namespace mirelto::ui

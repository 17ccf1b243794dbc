// The review window: the converted program beside the original, aligned
// block by block, with what the rules did and the lines to check, and the
// two tool paths beside them (ui/PathPane.h), tied to the rows both ways.
// Opened from the completion box; closing it ends the program.
#pragma once

#include <QLineEdit>
#include <QTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>

#include "review/Review.h"
#include "ui/CheckList.h"
#include "ui/PathPane.h"
#include "ui/ReviewCollector.h"
#include "ui/ReviewModel.h"

namespace mirelto::ui {

class ReviewWindow : public QWidget {
    Q_OBJECT

public:
    // Reads the two files the review names, on demand.  Raises
    // ConversionError when one cannot be read.
    // The two files are read in their encodings: the input as it was read,
    // the output as it was written.
    ReviewWindow(std::shared_ptr<const Review> review, const std::string& inputEncoding,
                 const std::string& outputEncoding, QWidget* parent = nullptr);
    // Opens at once on a review still being collected: a progress bar until
    // it is ready, then the window fills in (Filled), or says why it cannot.
    // Closing the window first calls the collection off.
    ReviewWindow(std::unique_ptr<ReviewCollector> collector, const std::string& inputPath,
                 const std::string& outputPath, EncodingOptions encodings, QWidget* parent = nullptr);
    ~ReviewWindow() override;

    // Where "Save report…" writes ("" when the user cancels), and how a
    // failure to write is shown; tests put their own in.
    std::function<QString()> AskReportPath;
    // Asks for a line of the input to go to (Ctrl+G), from 1 to `lines`;
    // 0 when cancelled.
    std::function<long(long lines)> AskLineNumber;
    std::function<void(const QString&)> ShowError;

    // Null while the review is being collected.
    QTableView* Table = nullptr;
    QLineEdit* FindBox = nullptr;  // Ctrl+F: text to find in both programs, Enter for the next line
    CheckList* Checks = nullptr;  // the lines to check, grouped
    QLabel* RuleCounts = nullptr;
    QLabel* EncodingRead = nullptr;
    QPushButton* SaveReport = nullptr;
    ReviewModel* Model = nullptr;
    PathPane* Path = nullptr;
    // How much of the review was read; null once the window is filled in.
    QProgressBar* Waiting = nullptr;
    // Why the review could not be read; null unless it could not.
    QLabel* Failure = nullptr;

signals:
    // The review is ready and the window shows it.
    void Filled();

public slots:
    // Scrolls to the input line (from 1) and selects its rows.
    void ShowInputLine(long line);
    // Looks for FindBox's text from the line after the current one, round
    // from the end to the start, a share of the program at a time so that
    // the window answers meanwhile; the line found is shown, a text found
    // nowhere turns the box red.
    void FindNext();
    void SaveReportClick();

private:
    void FindStep();  // one share of the search FindNext began

    // What the window is before it has a review: its title, size and ways.
    void Begin(const std::string& inputPath, const std::string& outputPath);
    void Fill(std::shared_ptr<const Review> review, const std::string& inputEncoding,
              const std::string& outputEncoding);
    // Takes the collected review when it is ready; until then shows how far it got.
    void Poll(const EncodingOptions& encodings);
    QWidget* BuildSummary();
    // The path pane beside the programs, in a splitter whose sizes are
    // remembered; rows and moves chosen on either side are shown on the other.
    QWidget* AddPath(QWidget* programs);

    std::shared_ptr<const Review> review_;
    std::unique_ptr<ReviewCollector> collector_;
    QVBoxLayout* layout_ = nullptr;
    // The search under way: its text in capitals, the line it goes on from,
    // the lines it has still to look at.
    std::string findText_;
    long findFrom_ = 1, findLeft_ = 0;
    QTimer findSteps_;
};

}  // namespace mirelto::ui

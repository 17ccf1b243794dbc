// The review window: the converted program beside the original, aligned
// block by block, with what the rules did and the lines to check, and the
// two tool paths beside them (ui/PathPane.h), tied to the rows both ways.
// Opened from the completion box; closing it ends the program.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <memory>

#include "review/Review.h"
#include "ui/CheckList.h"
#include "ui/PathPane.h"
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

    // Where "Save report…" writes ("" when the user cancels), and how a
    // failure to write is shown; tests put their own in.
    std::function<QString()> AskReportPath;
    std::function<void(const QString&)> ShowError;

    QTableView* Table;
    CheckList* Checks;  // the lines to check, grouped
    QLabel* RuleCounts;
    QLabel* EncodingRead;
    QPushButton* SaveReport;
    ReviewModel* Model;
    PathPane* Path;

public slots:
    // Scrolls to the input line (from 1) and selects its rows.
    void ShowInputLine(long line);
    void SaveReportClick();

private:
    QWidget* BuildSummary();
    // The path pane beside the programs, in a splitter whose sizes are
    // remembered; rows and moves chosen on either side are shown on the other.
    QWidget* AddPath(QWidget* programs);

    std::shared_ptr<const Review> review_;
};

}  // namespace mirelto::ui

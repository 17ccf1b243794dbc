// The models of the review window.
//
// ReviewModel: the two programs side by side, one row per output line (or
// one for an input line that produced none), each input line beside the
// output lines it produced.  Rows are read from the two files only when the
// view asks for them.
#pragma once

#include <QAbstractTableModel>
#include <QCache>
#include <memory>
#include <vector>

#include "io/IndexedLines.h"
#include "review/Review.h"

namespace mirelto::ui {

class ReviewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { InputNumber, InputText, OutputNumber, OutputText, ColumnCount };
    // What a row shows: the kind decides its colour.
    // Blanks: the output differs from the input only in where blanks stand.
    enum class RowKind { Unchanged, Changed, Added, CommentedOut, NoOutput, Blanks };
    static constexpr int KindRole = Qt::UserRole;      // the RowKind, as an int
    static constexpr int InputLineRole = Qt::UserRole + 1;  // the input line (from 1)

    // Reads nothing yet but the line starts of the two files.  Raises
    // ConversionError when a file cannot be read.
    ReviewModel(std::shared_ptr<const Review> review, const std::string& inputEncoding,
                const std::string& outputEncoding, QObject* parent = nullptr);
    ~ReviewModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The first row of an input line (from 1).
    int RowOfInputLine(long line) const;
    long InputLineCount() const { return static_cast<long>(rowEnds_.size()); }
    // Input line `line` (from 1), as the file holds it now.
    std::string InputLine(long line) const { return input_.Line(line - 1); }
    // The first input line from `from` on, of the next `lines` at most, that
    // holds `text` (capitals and small letters alike, `text` given in
    // capitals) in itself or in an output line it gave; 0 when none does.
    long FindLine(const std::string& text, long from, long lines) const;

private:
    struct Row {
        long inputLine;   // from 1
        long outputLine;  // from 1; 0 when the input line produced none
        bool first;       // the first of its input line's rows
        QString input, output;
        RowKind kind;
        QString why;      // the review's sentences for a flagged line
    };
    const Row& RowAt(int row) const;
    long OutputBegin(long inputLine) const;  // from 0
    long OutputEnd(long inputLine) const;

    std::shared_ptr<const Review> review_;
    IndexedLines input_, output_;
    // rowEnds_[i]: the rows of input lines 1 to i + 1.
    std::vector<long> rowEnds_;
    mutable QCache<int, Row> rows_;
};

}  // namespace mirelto::ui

// A program copied into a scratch folder and converted there with its
// review, for the programs that take pictures of the review window.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include "review/Review.h"
#include "run/ConvertFile.h"

namespace mirelto::testing {

// The review of `program` converted in `scratch`; null when it cannot be copied.
inline std::shared_ptr<Review> ReviewInScratch(const QString& program, const QTemporaryDir& scratch) {
    const QString input = scratch.filePath(QFileInfo(program).fileName());
    if (!QFile::copy(program, input)) return nullptr;
    const std::string in = input.toStdString(), out = (input + ".MIN").toStdString();
    auto review = std::make_shared<Review>(in, out);
    BlockInterpreter interpreter;
    NoProgress progress;
    ConvertFile(in, out, interpreter, progress, {"auto", "", "CP1252"}, review.get());
    return review;
}

}  // namespace mirelto::testing

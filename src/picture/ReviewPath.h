// The tool paths of a reviewed conversion, built again from its two files:
// the input and the output it wrote, read line by line and held against
// each other by the review's alignment, through the motion check.
//
// Built off the window's thread: a long program takes a while, and the
// review is whole without it.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "picture/PathScene.h"
#include "review/Review.h"

namespace mirelto {

// Reads the review's input (in `inputEncoding`) and output (in
// `outputEncoding`) and gives the finished scene, or null when `cancelled`
// was set.  `linesRead`, when given, counts the input lines read.  Raises
// InputFileError or DecodeError, with the file and line, when a file cannot
// be read.
std::unique_ptr<PathScene> BuildReviewPath(const Review& review, const std::string& inputEncoding,
                                           const std::string& outputEncoding, const std::atomic<bool>& cancelled,
                                           std::atomic<long>* linesRead = nullptr);

}  // namespace mirelto

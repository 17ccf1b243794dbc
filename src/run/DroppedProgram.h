// What a drop on the window can be told at once, rather than at Convert: a
// folder stands for its NcFile.NC, and a program is text.
#pragma once

#include <string>

#include "io/EncodingDetection.h"
#include "run/FileNaming.h"

namespace mirelto {

// Raises InputFileError when the dropped path cannot be converted: a folder
// without its NcFile.NC (Msg::FolderWithoutProgram), or a file whose first
// lines hold a NUL character in the encoding it would be read in
// (Msg::NotText).  A missing or unreadable file passes: the pass says why.
void CheckDroppedProgram(const std::string& droppedPath, const FileNames& names, const EncodingOptions& encodings);

}  // namespace mirelto

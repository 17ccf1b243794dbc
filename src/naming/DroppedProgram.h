// What a drop on the window can be told at once, rather than at Convert: a
// folder stands for its NcFile.NC, and a program is text.
#pragma once

#include <string>

#include "naming/FileNaming.h"

namespace mirelto {

// Raises InputFileError when the dropped path cannot be converted: a folder
// without its NcFile.NC (Msg::FolderWithoutProgram), or a file whose first
// lines hold a NUL character in `encoding`, the one it would be read in
// (Msg::NotText).  A missing or unreadable file (no encoding found for it:
// "") passes: the pass says why.
void CheckDroppedProgram(const std::string& droppedPath, const FileNames& names, const std::string& encoding);

}  // namespace mirelto

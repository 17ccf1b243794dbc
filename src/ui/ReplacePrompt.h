// The question asked before an output that was edited since Mirelto wrote it
// (or that Mirelto did not write) is replaced: Replace, Keep both (the new
// program goes to "B (2).MIN"), or Cancel.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace mirelto::ui {

enum class ReplaceChoice { Replace, KeepBoth, Cancel };

// Asks about these outputs; a front end's tests put in their own.
using ReplaceAsker = std::function<ReplaceChoice(const std::vector<std::string>& edited)>;

// The message box, over `parent`: its buttons are named "replaceButton",
// "keepBothButton" and "cancelButton"; Cancel is the default and the Escape.
ReplaceChoice AskAboutEditedOutputs(QWidget* parent, const std::vector<std::string>& edited);

// Those of `outputs` that hold something else than what Mirelto wrote there.
std::vector<std::string> EditedOutputs(const std::vector<std::string>& outputs);

}  // namespace mirelto::ui

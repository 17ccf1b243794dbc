/*
 * Picks the outputs whose check says they were changed, and puts one question about all of them to
 * the user. EditedOutputs makes such a list; AskAboutEditedOutputs shows it in a message box that
 * blocks until it is answered, and returns a single choice for the whole list. Acting on that
 * choice is left to the caller.
 */
#include "ui/ReplacePrompt.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include "run/ConvertFile.h"
#include "io/OutputRecord.h"

namespace mirelto::ui {

namespace {

// A long batch names the first few; the rest are counted.
constexpr size_t kNamesListed = 5;

QString Listed(const std::vector<std::string>& edited) {
    QString text;
    for (size_t i = 0; i < edited.size() && i < kNamesListed; ++i)
        text += QStringLiteral("\n  ") + QFile::decodeName(QByteArray::fromStdString(edited[i]));
    // With 7 outputs the first 5 are named and the last line says 2 more; with exactly 5 that line
    // is left out.
    if (edited.size() > kNamesListed)
        text += QStringLiteral("\n  … and %1 more").arg(edited.size() - kNamesListed);
    return text;
}

}  // namespace

ReplaceChoice AskAboutEditedOutputs(QWidget* parent, const std::vector<std::string>& edited) {
    const QString text =
        (edited.size() == 1 ? QStringLiteral("This output was changed since Mirelto wrote it, or Mirelto did not "
                                             "write it:")
                            : QStringLiteral("%1 outputs were changed since Mirelto wrote them, or Mirelto did not "
                                             "write them:")
                                  .arg(edited.size())) +
        Listed(edited) + QStringLiteral("\n\nReplace them, keep both (the new program under a new name), or cancel?");
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Replace an edited output?"), text, QMessageBox::NoButton,
                    parent);
    box.setObjectName("replaceBox");
    QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    QPushButton* keepBoth = box.addButton(QStringLiteral("Keep both"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    replace->setObjectName("replaceButton");
    keepBoth->setObjectName("keepBothButton");
    cancel->setObjectName("cancelButton");
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // exec() gives no usable code for buttons added by hand, so the answer is read from the
    // clicked button; whatever is not Replace or Keep both counts as Cancel.
    if (box.clickedButton() == replace) return ReplaceChoice::Replace;
    if (box.clickedButton() == keepBoth) return ReplaceChoice::KeepBoth;
    return ReplaceChoice::Cancel;
}

std::vector<std::string> EditedOutputs(const std::vector<std::string>& outputs) {
    std::vector<std::string> edited;
    // A stream is passed over before CheckOutput is asked about it; the order of `outputs` is
    // kept.
    for (const std::string& output : outputs)
        if (!OutputIsStream(output) && CheckOutput(output) == OutputState::Changed) edited.push_back(output);
    return edited;
}

}  // namespace mirelto::ui

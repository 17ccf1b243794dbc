// The main window: where the program comes from and goes to, file drops,
// Convert with its line counter, Abort, the folder button and the about box.
#pragma once

#include <QLabel>
#include <QMimeData>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <memory>

#include "convert/FileNaming.h"
#include "interp/Ncgeometry.h"
#include "ui/BatchWindow.h"

namespace mirelto::ui {

class TMirelto_Form1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TMirelto_Form1(QWidget* parent = nullptr);
    ~TMirelto_Form1() override;

    // A dropped path: sets the working folder, both names and both paths.
    void HandleFileDrop(const QString& path);
    // What a drop carries: one local file or folder is taken as the program;
    // several go to a batch window.
    bool TakeDrop(const QMimeData* mime);
    // Opens a batch window on the programs of these files and folders and
    // starts it; null (after a message) when a path cannot be listed.
    BatchWindow* OpenBatch(const std::vector<std::string>& paths);

    // The front end's ways to show a message and to open a folder or a page;
    // tests put their own in.
    std::function<void(const QString&)> ShowMessage;
    std::function<void(const QUrl&)> OpenUrl;
    // Ends the program with this exit code (the comment syntax error).
    std::function<void(int)> EndProgram;
    // Asks for the folder of "Convert a folder…"; empty when cancelled.
    std::function<QString()> ChooseFolder;
    int PumpIntervalMs;

    // Controls, by their names.
    QLabel* pnlTop;
    QLabel* pnlBottom;
    QLineEdit* leditOrgFileName;
    QLineEdit* leditConvertedFileName;
    QToolButton* sbtnExplorerOpen;
    QLineEdit* Edit1;
    QPushButton* bbtnConvert;
    QPushButton* bbtnAbort;
    QAction* ConvertFolder1;
    QAction* About1;

    const QString VersionText;
    FileNames Names;  // WorkingFolder, InputFileName, OutputFileName, InputPath, OutputPath
    bool AbortRequested = false;
    bool Converting() const { return converting_; }

public slots:
    void bbtnConvertClick();
    void bbtnAbortClick();
    void sbtnExplorerOpenClick();
    void About1Click();
    void ConvertFolder1Click();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildLayout();

    std::unique_ptr<kNcGeometry> Interpreter;
    bool converting_ = false;
};

}  // namespace mirelto::ui

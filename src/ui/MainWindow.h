// The main window: where the program comes from and goes to, file drops,
// Convert with its line counter, Abort (a close during a pass is one too),
// the folder button, the about box, the option to keep the whole modal
// state, and the completion box that can open the review window.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QPointer>
#include <QToolButton>
#include <array>
#include <functional>
#include <optional>
#include <vector>
#include <memory>

#include "naming/FileNaming.h"
#include "interp/BlockInterpreter.h"
#include "io/EncodingDetection.h"
#include "ui/EncodingMenu.h"
#include "review/Review.h"
#include "ui/ReviewCollector.h"
#include "ui/BatchWindow.h"
#include "ui/Captions.h"
#include "ui/ReplacePrompt.h"

namespace mirelto::ui {

class ReviewWindow;
class WindowProgress;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // A dropped path: sets the working folder, both names and both paths,
    // and clears the counter.  A path that cannot be converted (a file that
    // is not text, a folder without NcFile.NC) is refused with a message and
    // the window keeps its program: false.
    bool HandleFileDrop(const QString& path);
    // What a drop carries: one local file or folder is taken as the program;
    // several go to a batch window.
    bool TakeDrop(const QMimeData* mime);
    // Opens a batch window on the programs of these files and folders and
    // starts it; null (after a message) when a path cannot be listed.
    BatchWindow* OpenBatch(const std::vector<std::string>& paths);

    // The front end's ways to show a message and to open a folder or a page;
    // tests put their own in.  ShowMessage is the completion box;
    // ShowError shows a failure.
    std::function<void(const QString&)> ShowMessage;
    std::function<void(const QString&)> ShowError;
    std::function<void(const QUrl&)> OpenUrl;
    // Ends the program with this exit code (the comment syntax error).
    std::function<void(int)> EndProgram;
    // Asks for the folder of "Convert a folder…"; empty when cancelled.
    std::function<QString()> ChooseFolder;
    // Asks before an output edited since Mirelto wrote it is replaced.
    ReplaceAsker AskReplace;
    // Asked before an empty input is converted to an empty program (its
    // output's name given); true writes it.
    std::function<bool(const QString&)> AskWriteEmpty;
    int PumpIntervalMs;

    // The review window, once "Review…" was chosen in the completion box.
    QPointer<ReviewWindow> ReviewWindowShown;

    const QString VersionText;
    FileNames Names;  // WorkingFolder, InputFileName, OutputFileName, InputPath, OutputPath
    bool AbortRequested = false;
    bool Converting() const { return converting_; }
    // The top panel's caption in full (the panel may show it elided).
    QString TopCaption() const;

public slots:
    void Convert();
    void Abort();
    void OpenWorkingFolder();
    void ShowAbout();
    void SetKeepModalState(bool checked);
    void ConvertFolder();

protected:
    // A close while a pass runs is an Abort.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class WindowProgress;

    // Controls; each has its name as its object name, which is how tests
    // and tools find them.
    QLabel* workingFolderPanel;
    QLabel* statusPanel;
    QLineEdit* inputNameBox;
    QLineEdit* outputNameBox;
    QToolButton* openFolderButton;
    QLineEdit* progressBox;
    QPushButton* convertButton;
    QPushButton* abortButton;
    QAction* convertFolderAction;
    QAction* aboutAction;
    EncodingMenu* encodingMenu;
    // Converts with an interpreter that is never re-seeded; remembered
    // between runs.
    QAction* keepModalStateAction;
    void BuildLayout();
    void BuildMenus();
    QFrame* BuildNamesBox(QFrame* namesPanel);
    QFrame* BuildButtons(QFrame* namesPanel);
    void BuildKeys();
    // The encodings the encoding menu chooses.
    EncodingOptions Encodings() const;
    // The bottom panel names the encoding the dropped program will be read in.
    void ShowInputEncoding();
    // The encoding the encoding menu reads the file in; none when it cannot be read.
    std::optional<InputEncoding> EncodingOf(const std::string& path) const;
    // The encoding on the bottom panel, or its caption when none.
    void ShowEncoding(const std::optional<InputEncoding>& encoding);
    // Follows a resize: the window grew by `growth` over its default size.
    void Stretch(QSize growth);
    void ShowNames();
    // Opens the review window on the review being collected.
    void OpenReview(std::unique_ptr<ReviewCollector> collector, const std::string& inputPath,
                    const std::string& outputPath, const EncodingOptions& encodings);

    std::unique_ptr<BlockInterpreter> Interpreter;
    bool converting_ = false;
    bool reviewChosen_ = false;  // in the completion box of the running pass
    bool unsafeFound_ = false;   // the completion box's review found unsafe blocks: Review… is its default
    // The blocks of the finished pass's review that would move the OSP
    // machine unsafely, once the review is read (the window waits for it,
    // its events going on); none when it could not be read or Escape
    // stopped the wait.
    std::optional<long> UnsafeBlocks(ReviewCollector& collector);
    QString topCaption_ = QStringLiteral("  Working Folder : ");
    // What the bottom panel says when there is nothing else to say.
    static inline const QString kBottomCaption = QStringLiteral("Converts FANUC data to OSP.");
    QString panelBeforeMenu_;  // the status panel's text while a menu explains its items
    struct Stretching {
        QWidget* widget;
        std::array<int, 4> share;  // of left, top, width, height
        QRect base;                // at the default size
    };
    std::vector<Stretching> stretches_;
};

}  // namespace mirelto::ui

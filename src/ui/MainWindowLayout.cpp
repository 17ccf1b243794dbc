// The main window's parts and how they follow a resize: the captions, the
// two names with the folder button and the counter, Convert and Abort, the
// menus and the keys.
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QShortcut>
#include <QStyle>

#include "ui/MainWindow.h"
#include "ui/Settings.h"

namespace mirelto::ui {

namespace {

const QSize kClientSize(389, 407);

// What the option does; a menu shows no tooltips, so the status panel says it.
QString KeepModalStateExplanation() {
    return QStringLiteral("Never re-seed the interpreter every %1 lines (the output then differs from the "
                          "standard conversion where the re-seed forgot a modal state)")
        .arg(ConversionPass::kReseedThreshold + 2);
}

// A panel with a caption, as the window's top and bottom bars.
QLabel* CaptionPanel(QWidget* parent, const QString& caption, Qt::Alignment alignment) {
    auto* panel = new QLabel(caption, parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAlignment(alignment | Qt::AlignVCenter);
    return panel;
}

QFrame* Panel(QWidget* parent, const QRect& place) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(place);
    return panel;
}

// The central area: it tells the window when it is resized, which then
// stretches its panels.
class ClientArea : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void(QSize)> Resized;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (Resized) Resized(event->size());
    }
};

// The pictures of the styles that draw no abort glyph fall back to a stop sign.
QIcon AbortIcon(const QStyle* style) {
    QIcon icon = style->standardIcon(QStyle::SP_DialogAbortButton);
    return icon.isNull() ? style->standardIcon(QStyle::SP_BrowserStop) : icon;
}

// An edit box with its label above it.
QLineEdit* LabeledEdit(QWidget* parent, const QString& label, const QRect& place, const QString& name) {
    auto* caption = new QLabel(label, parent);
    caption->setObjectName(name + "Label");
    caption->setGeometry(place.x(), place.y() - 19, place.width(), 16);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(place);
    edit->setAcceptDrops(false);  // a drop anywhere on the window is a program
    edit->setReadOnly(true);      // they show the names; what is converted comes from the drop
    return edit;
}

}  // namespace

void MainWindow::BuildLayout() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    setFont(font);

    auto* client = new ClientArea(this);
    client->setMinimumSize(kClientSize);
    client->Resized = [this](QSize size) { Stretch(size - kClientSize); };
    setCentralWidget(client);
    BuildMenus();

    workingFolderPanel = CaptionPanel(client, QStringLiteral("  Working Folder : "), Qt::AlignLeft);
    workingFolderPanel->setObjectName("workingFolderPanel");
    workingFolderPanel->setGeometry(0, 0, 389, 41);
    // The 3-pixel gaps between the panels stay: they resized nothing, so
    // they are no longer drawn as splitters.
    QFrame* namesPanel = Panel(client, {0, 44, 385, 319});
    namesPanel->setObjectName("namesPanel");
    statusPanel = CaptionPanel(client, kBottomCaption, Qt::AlignHCenter);
    statusPanel->setObjectName("statusPanel");
    statusPanel->setGeometry(0, 366, 389, 41);
    QFrame* namesBox = BuildNamesBox(namesPanel);
    QFrame* buttonsBox = BuildButtons(namesPanel);

    // How each part follows a resize: (left, top, width, height) grow by
    // these shares of the growth of the window.
    const std::pair<QWidget*, std::array<int, 4>> parts[] = {
        {workingFolderPanel, {0, 0, 1, 0}},       {namesPanel, {0, 0, 1, 1}},
        {statusPanel, {0, 1, 1, 0}},    {namesBox, {0, 0, 1, 0}},
        {inputNameBox, {0, 0, 1, 0}}, {outputNameBox, {0, 0, 1, 0}},
        {findChild<QLabel*>("inputNameBoxLabel"), {0, 0, 1, 0}},
        {findChild<QLabel*>("outputNameBoxLabel"), {0, 0, 1, 0}},
        {openFolderButton, {1, 0, 0, 0}}, {progressBox, {0, 0, 1, 0}},
        {buttonsBox, {0, 0, 1, 0}},
    };
    for (const auto& [widget, share] : parts) stretches_.push_back({widget, share, widget->geometry()});
    setMinimumSize(sizeHint());
    resize(sizeHint());
}

void MainWindow::BuildMenus() {
    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    keepModalStateAction = options->addAction(QStringLiteral("Keep the whole program's modal state"));
    keepModalStateAction->setObjectName("keepModalStateAction");
    keepModalStateAction->setCheckable(true);
    keepModalStateAction->setChecked(KeepModalStateSetting());
    keepModalStateAction->setToolTip(KeepModalStateExplanation());
    options->setToolTipsVisible(true);
    // The status panel says what the item under the pointer does while the
    // menu is open, and what it said before once the menu closes.
    connect(keepModalStateAction, &QAction::hovered, this,
            [this] { statusPanel->setText(KeepModalStateExplanation()); });
    connect(options, &QMenu::aboutToShow, this, [this] { panelBeforeMenu_ = statusPanel->text(); });
    connect(options, &QMenu::aboutToHide, this, [this] { statusPanel->setText(panelBeforeMenu_); });
    connect(keepModalStateAction, &QAction::triggered, this, &MainWindow::SetKeepModalState);
    convertFolderAction = menuBar()->addAction(QStringLiteral("Convert a folder…"));
    convertFolderAction->setObjectName("convertFolderAction");
    connect(convertFolderAction, &QAction::triggered, this, &MainWindow::ConvertFolder);
    aboutAction = menuBar()->addAction(QStringLiteral("About"));
    aboutAction->setObjectName("aboutAction");
    connect(aboutAction, &QAction::triggered, this, &MainWindow::ShowAbout);
    encodingMenu = new EncodingMenu(this);
    menuBar()->insertMenu(options->menuAction(), encodingMenu);
    connect(encodingMenu, &EncodingMenu::Changed, this, &MainWindow::ShowInputEncoding);
}

// The two names, the folder button and the yellow counter box.
QFrame* MainWindow::BuildNamesBox(QFrame* namesPanel) {
    QFrame* box = Panel(namesPanel, {0, 3, 377, 198});
    box->setObjectName("namesBox");
    inputNameBox = LabeledEdit(box, QStringLiteral("Original Nc File (Fanuc)"), {16, 32, 289, 24}, "inputNameBox");
    openFolderButton = new QToolButton(box);
    openFolderButton->setObjectName("openFolderButton");
    openFolderButton->setGeometry(330, 11, 39, 38);
    openFolderButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    openFolderButton->setIconSize({24, 24});
    openFolderButton->setAutoRaise(true);
    connect(openFolderButton, &QToolButton::clicked, this, &MainWindow::OpenWorkingFolder);
    outputNameBox = LabeledEdit(box, QStringLiteral("Converted Nc File (Osp)"), {16, 88, 289, 24}, "outputNameBox");
    progressBox = new QLineEdit(QStringLiteral("      Drop the FANUC data."), box);
    progressBox->setObjectName("progressBox");
    progressBox->setGeometry(16, 128, 353, 49);
    progressBox->setAcceptDrops(false);
    progressBox->setReadOnly(true);  // the pass writes it
    progressBox->setStyleSheet(QStringLiteral("QLineEdit { background: yellow; color: black; }"));
    QFont big(QStringLiteral("Tahoma"));
    big.setPixelSize(19);
    progressBox->setFont(big);
    return box;
}

// Convert, and Abort in its place while a pass runs.
QFrame* MainWindow::BuildButtons(QFrame* namesPanel) {
    QFrame* box = Panel(namesPanel, {8, 207, 369, 98});
    box->setObjectName("buttonsBox");
    convertButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Convert"), box);
    convertButton->setObjectName("convertButton");
    convertButton->setDefault(true);
    convertButton->setGeometry(16, 24, 201, 57);
    connect(convertButton, &QPushButton::clicked, this, &MainWindow::Convert);
    abortButton = new QPushButton(AbortIcon(style()), QStringLiteral("Abort"), box);
    abortButton->setObjectName("abortButton");
    abortButton->setGeometry(223, 24, 98, 57);
    abortButton->setVisible(false);
    connect(abortButton, &QPushButton::clicked, this, &MainWindow::Abort);
    return box;
}

// Enter converts wherever the focus is, but on a highlighted menu bar item
// runs that item; Escape aborts a running pass (the pass pumps events, so it
// hears the key).
void MainWindow::BuildKeys() {
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, [this] {
            QAction* highlighted = menuBar()->activeAction();
            if (highlighted == nullptr) return Convert();
            if (highlighted->menu() == nullptr) return highlighted->trigger();
            const QPoint under = menuBar()->actionGeometry(highlighted).bottomLeft();
            highlighted->menu()->popup(menuBar()->mapToGlobal(under));
        });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] {
        if (converting_) Abort();  // outside a pass it would abort the next one
    });
}

void MainWindow::Stretch(QSize growth) {
    for (const Stretching& s : stretches_) {
        const QRect& b = s.base;
        s.widget->setGeometry(b.x() + s.share[0] * growth.width(), b.y() + s.share[1] * growth.height(),
                              b.width() + s.share[2] * growth.width(), b.height() + s.share[3] * growth.height());
    }
    ShowNames();
}

}  // namespace mirelto::ui

#include "ui/About.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QMouseEvent>
#include <QUrl>

#include "ui/AppIcon.h"
#include "ui/Settings.h"

namespace mirelto::ui {

namespace {

const QChar kIdeographicBlank(0x3000);

QLabel* Label(QWidget* parent, const QString& text, const QRect& place, int pixels, bool boldItalic = false) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    label->setMargin(0);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setBold(boldItalic);
    font.setItalic(boldItalic);
    label->setFont(font);
    return label;
}

}  // namespace

QStringList TAboutBox::MemoLines() {
    return {QStringLiteral("概要"),
            QString(kIdeographicBlank) + QStringLiteral("Fanuc仕様、NCデータをOSP仕様に変換します。"),
            QString(),
            QStringLiteral("公開履歴") + kIdeographicBlank,
            QString(kIdeographicBlank) + kIdeographicBlank + QStringLiteral("公開 Ver") + QString::fromLatin1(kVersion) + kIdeographicBlank +
                QStringLiteral("2022.10.28")};
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutBox");
    setWindowTitle(QStringLiteral("バージョン情報"));
    setWindowIcon(AppIcon());
    setModal(true);
    setFixedSize(426, 505);
    QFont font = this->font();
    font.setPixelSize(14);
    setFont(font);

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setGeometry(1, 0, 424, 504);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    Image1 = Label(panel, {}, {10, 12, 256, 260}, 17);
    Image1->setPixmap(AppPicture({256, 256}));
    Image1->setAlignment(Qt::AlignCenter);
    ProductName = Label(panel, QStringLiteral("実行ファイル名: "), {270, 20, 101, 20}, 17);
    Label1 = Label(panel, QStringLiteral("ソフト"), {275, 40, 47, 20}, 17, true);
    Version = Label(panel, QStringLiteral("バージョン"), {275, 80, 60, 20}, 17);
    Label2 = Label(panel, {}, {280, 100, 81, 37}, 17, true);
    Image2 = Label(panel, {}, {368, 139, 52, 55}, 17);
    Image2->setPixmap(AppPicture({52, 55}));
    Image2->setScaledContents(true);
    Image2->installEventFilter(this);
    Image2->setCursor(Qt::PointingHandCursor);
    Notice = Label(panel, kNoticeText, {273, 178, 75, 16}, 13);
    Maker = Label(panel, kMakerText, {330, 193, 52, 16}, 13);
    OKButton = new QPushButton(QStringLiteral("OK"), panel);
    OKButton->setGeometry(273, 217, 135, 55);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    Memo = new QPlainTextEdit(panel);
    Memo->setGeometry(10, 279, 398, 202);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont memoFont = Memo->font();
    memoFont.setPixelSize(13);
    Memo->setFont(memoFont);
    Memo->setPlainText(MemoLines().join('\n'));
    Label4 = Label(panel, kDocumentationCaption, {250, 483, 153, 16}, 13);
    // Labels size themselves to their captions, all but Label2.
    for (QLabel* label : {ProductName, Label1, Version, Notice, Maker, Label4}) label->adjustSize();
    Label4->installEventFilter(this);
    Label4->setCursor(Qt::PointingHandCursor);

    OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TAboutBox::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

// Each time the box becomes active: beside the main window, with the
// executable's name and the version.
void TAboutBox::FormActivate() {
    move(OwnerLeft + 50, OwnerTop + 50);
    Label1->setText(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    Label1->adjustSize();
    Label2->setText(VersionText);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (label == Image2 || label == Label4) {
        if (event->type() == QEvent::MouseButtonRelease) {
            OpenUrl(label == Image2 ? ProductPageUrl() : DocumentationUrl());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace mirelto::ui

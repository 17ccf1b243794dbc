#include "ui/AboutBox.h"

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

QStringList AboutBox::MemoLines() {
    return {QStringLiteral("概要"),
            QString(kIdeographicBlank) + QStringLiteral("Fanuc仕様、NCデータをOSP仕様に変換します。"),
            QString(),
            QStringLiteral("公開履歴") + kIdeographicBlank,
            QString(kIdeographicBlank) + kIdeographicBlank + QStringLiteral("公開 Ver") + QString::fromLatin1(kVersion) + kIdeographicBlank +
                QStringLiteral("2022.10.28")};
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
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

    picture = Label(panel, {}, {10, 12, 256, 260}, 17);
    picture->setPixmap(AppPicture({256, 256}));
    picture->setAlignment(Qt::AlignCenter);
    executableCaption = Label(panel, QStringLiteral("実行ファイル名: "), {270, 20, 101, 20}, 17);
    executableName = Label(panel, QStringLiteral("ソフト"), {275, 40, 47, 20}, 17, true);
    versionCaption = Label(panel, QStringLiteral("バージョン"), {275, 80, 60, 20}, 17);
    versionLabel = Label(panel, {}, {280, 100, 81, 37}, 17, true);
    productPageLink = Label(panel, {}, {368, 139, 52, 55}, 17);
    productPageLink->setPixmap(AppPicture({52, 55}));
    productPageLink->setScaledContents(true);
    productPageLink->installEventFilter(this);
    productPageLink->setCursor(Qt::PointingHandCursor);
    notice = Label(panel, kNoticeText, {273, 178, 75, 16}, 13);
    maker = Label(panel, kMakerText, {330, 193, 52, 16}, 13);
    okButton = new QPushButton(QStringLiteral("OK"), panel);
    okButton->setGeometry(273, 217, 135, 55);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    releaseHistory = new QPlainTextEdit(panel);
    releaseHistory->setReadOnly(true);  // the history is shown, not edited
    releaseHistory->setGeometry(10, 279, 398, 202);
    releaseHistory->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont memoFont = releaseHistory->font();
    memoFont.setPixelSize(13);
    releaseHistory->setFont(memoFont);
    releaseHistory->setPlainText(MemoLines().join('\n'));
    documentationLink = Label(panel, kDocumentationCaption, {250, 483, 153, 16}, 13);
    // Labels size themselves to their captions, all but versionLabel.
    for (QLabel* label : {executableCaption, executableName, versionCaption, notice, maker, documentationLink}) label->adjustSize();
    documentationLink->installEventFilter(this);
    documentationLink->setCursor(Qt::PointingHandCursor);

    OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

void AboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ShowExecutableAndVersion();
}

void AboutBox::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) ShowExecutableAndVersion();
}

// Each time the box becomes active: beside the main window, with the
// executable's name and the version.
void AboutBox::ShowExecutableAndVersion() {
    move(OwnerLeft + 50, OwnerTop + 50);
    executableName->setText(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    executableName->adjustSize();
    versionLabel->setText(VersionText);
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (label == productPageLink || label == documentationLink) {
        if (event->type() == QEvent::MouseButtonRelease) {
            OpenUrl(label == productPageLink ? ProductPageUrl() : DocumentationUrl());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace mirelto::ui

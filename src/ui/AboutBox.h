// The about box: the program's picture, executable name and version, a short
// description with the release history, and two links.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

namespace mirelto::ui {

class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent = nullptr);

    int OwnerTop = 0;
    int OwnerLeft = 0;
    QString VersionText;
    std::function<void(const QUrl&)> OpenUrl;

    QLabel* picture;
    QLabel* executableCaption;
    QLabel* executableName;
    QLabel* versionCaption;
    QLabel* versionLabel;
    QLabel* productPageLink;
    QLabel* notice;
    QLabel* maker;
    QPushButton* okButton;
    QPlainTextEdit* releaseHistory;
    QLabel* documentationLink;

    // The memo's lines, as shown.
    static QStringList MemoLines();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowExecutableAndVersion();
};

}  // namespace mirelto::ui

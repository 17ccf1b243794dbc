// The about box: the program's picture, executable name and version, a short
// description with the release history, and two links.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

namespace mirelto::ui {

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    int OwnerTop = 0;
    int OwnerLeft = 0;
    QString VersionText;
    std::function<void(const QUrl&)> OpenUrl;

    QLabel* Image1;
    QLabel* ProductName;
    QLabel* Label1;
    QLabel* Version;
    QLabel* Label2;
    QLabel* Image2;
    QLabel* Notice;
    QLabel* Maker;
    QPushButton* OKButton;
    QPlainTextEdit* Memo;
    QLabel* Label4;

    // The memo's lines, as shown.
    static QStringList MemoLines();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormActivate();
};

}  // namespace mirelto::ui

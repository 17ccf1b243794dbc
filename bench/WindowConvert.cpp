// window-convert FILE: converts FILE through the real window, headless, and
// prints the seconds the Convert click took (for comparing with the CLI).
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <cstdio>

#include "ui/MainWindow.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    mirelto::ui::MainWindow form;
    QString message;
    form.ShowMessage = [&](const QString& text) { message = text; };
    form.show();
    form.HandleFileDrop(QString::fromLocal8Bit(argv[1]));
    QElapsedTimer clock;
    clock.start();
    form.findChild<QPushButton*>("convertButton")->click();
    std::printf("%.3f\n", static_cast<double>(clock.elapsed()) / 1000.0);
    return message.endsWith("File conversion is completed.") ? 0 : 1;
}

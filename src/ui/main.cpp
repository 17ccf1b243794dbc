// mirelto: the desktop window.  Drop a FANUC program (or its folder) on it,
// press Convert, and the OSP program is written beside it.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <exception>

#include "ui/MainWindow.h"
#include "ui/PathView.h"

namespace {

// A failure that escapes an event handler is shown, and the program goes on.
class MireltoApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            QMessageBox::critical(nullptr, mirelto::ui::kErrorCaption, QString::fromLocal8Bit(error.what()));
        } catch (...) {
            QMessageBox::critical(nullptr, mirelto::ui::kErrorCaption, QString());
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Qt takes the OpenGL surface format from here only before the application exists.
    QSurfaceFormat::setDefaultFormat(mirelto::ui::PathViewFormat());
    MireltoApplication app(argc, argv);
    mirelto::ui::MainWindow form;
    // A path given on the command line opens as if it had been dropped.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1) form.HandleFileDrop(arguments.at(1));
    form.show();
    // For the package checks: the fields as the window shows them after
    // start-up, written to the file named, and the program ends.
    const QString report = qEnvironmentVariable("MIRELTO_REPORT_STARTUP");
    if (!report.isEmpty()) {
        QTimer::singleShot(0, &form, [&form, report] {
            QFile file(report);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                const QStringList fields{form.TopCaption(), form.findChild<QLineEdit*>("inputNameBox")->text(),
                                         form.findChild<QLineEdit*>("outputNameBox")->text(),
                                         QString::fromStdString(form.Names.InputPath),
                                         QString::fromStdString(form.Names.OutputPath)};
                file.write((fields.join('\n') + '\n').toUtf8());
            }
            form.close();
        });
    }
    return app.exec();
}

// Morvalen 1X2: starts the main window with the desktop and printer of Qt.
#include <QApplication>

#include "gui/mainwindow.h"
#include "gui/qtdesktop.h"
#include "gui/qtprinter.h"
#include "program/mainform.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvalen 1X2"));
    // The program's data files live beside it.
    const QString folder = QCoreApplication::applicationDirPath();

    mv::gui::QtDesktop desktop;
    mv::gui::QtPrinter printer(desktop, folder);
    mv::MainForm form(desktop, printer, folder);
    form.load();
    if (form.programEnded) return 0;

    mv::gui::MainWindow window(form);
    QObject::connect(&window, &mv::gui::MainWindow::programEnded, &app, &QCoreApplication::quit);
    window.show();
    return app.exec();
}

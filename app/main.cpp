// Morvalen 1X2: starts the main window with the desktop and printer of Qt.
// The user's files live in the program's data folder (~/.local/share/morvalen),
// or where `--datos DIR` or MORVALEN_DATA say; the data files shipped beside
// the program are copied there when it lacks them.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>

#include "gui/mainwindow.h"
#include "gui/qtapplication.h"
#include "gui/qtdesktop.h"
#include "gui/qtprinter.h"
#include "gui/xdgmail.h"
#include "main/data_folder.h"
#include "program/mainform.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    mv::gui::setUpApplication(app);
    const QString folder =
        mv::chooseDataFolder(QApplication::arguments(), qEnvironmentVariable("MORVALEN_DATA"),
                             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (const mv::Failure failed =
            mv::prepareDataFolder(folder, QCoreApplication::applicationDirPath())) {
        QMessageBox::critical(nullptr, mv::gui::kProgramName, failed.reason);
        return 1;
    }
    // The data folder is the program's current folder too: a file dialog given
    // no folder of its own opens there, where the combinations are.
    QDir::setCurrent(folder);

    mv::gui::QtDesktop desktop;
    mv::gui::QtPrinter printer(desktop, folder);
    mv::gui::XdgMail mail;
    mv::gui::StorageDrive drive;
    mv::MainForm form(desktop, printer, folder);
    form.mail = &mail;
    form.drive = &drive;
    form.load();
    if (form.programEnded) return 0;

    mv::gui::MainWindow window(form);
    QObject::connect(&window, &mv::gui::MainWindow::programEnded, &app, &QCoreApplication::quit);
    window.show();
    return app.exec();
}

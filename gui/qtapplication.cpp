#include "gui/qtapplication.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTranslator>

#include "gui/mainwindow.h"
#include "gui/qtdesktop.h"
#include "gui/qtprinter.h"
#include "gui/xdgmail.h"
#include "main/data_folder.h"
#include "program/mainform.h"

namespace mv::gui {

void setUpApplication(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("morvalen"));
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    installSpanishTranslation(app);
}

bool installSpanishTranslation(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_es"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

int runProgram(QApplication& app, const QStringList& arguments, const QString& shippedFolder) {
    setUpApplication(app);
    const QString folder =
        chooseDataFolder(arguments, qEnvironmentVariable("MORVALEN_DATA"),
                         QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // The folder itself first: its lock goes there. The shipped files are
    // copied in only once the lock is held, so that a copy refused the folder
    // ends without touching a file.
    const Failure made = makeDataFolder(folder);
    if (made) {
        QMessageBox::critical(nullptr, kProgramName, made.reason);
        return 1;
    }
    // The data folder is the program's current folder too: a file dialog given
    // no folder of its own opens there, where the combinations are.
    QDir::setCurrent(folder);

    QtDesktop desktop;
    QtPrinter printer(desktop, folder);
    XdgMail mail;
    StorageDrive drive;
    MainForm form(desktop, printer, folder);
    form.mail = &mail;
    form.drive = &drive;
    form.preparaCarpetaDatos = [&folder, &shippedFolder] {
        const Failure prepared = prepareDataFolder(folder, shippedFolder);
        if (!prepared.inPlace()) {
            QMessageBox::critical(nullptr, kProgramName, prepared.reason);
            return 1;
        }
        // The copies are there, only unconfirmed by the disk: the program goes on.
        if (prepared) QMessageBox::warning(nullptr, kProgramName, prepared.reason);
        return 0;
    };
    form.load();
    // Ended while loading: the folder could not be held, as the user has been
    // told; a script that started this one learns why from the status.
    if (form.programEnded) return form.startRefusedStatus;

    MainWindow window(form);
    QObject::connect(&window, &MainWindow::programEnded, &app, &QCoreApplication::quit);
    window.show();
    return app.exec();
}

}  // namespace mv::gui

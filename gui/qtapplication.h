// What the program is called and what language Qt's own parts speak: file
// dialogs, standard buttons and the context menus of text boxes speak Spanish,
// as the program's own windows do.
#pragma once

#include <QString>
#include <QStringList>

class QApplication;
class QCoreApplication;

namespace mv::gui {

// The name the data folder takes after ("morvalen"), the name windows and
// message boxes show ("Morvalen 1X2"), and Qt's Spanish.
void setUpApplication(QApplication& app);

// Loads Qt's own Spanish translation into `app`; false when the system lacks it
// (the dialogs then stay in English, and nothing else changes).
bool installSpanishTranslation(QCoreApplication& app);

// Runs the program in `app` on the data folder that `arguments` choose, with the
// data files shipped in `shippedFolder`; returns its exit status: 0 when the
// user ended it, 1 when its data folder could not be prepared, and
// kRefusedStartStatus when another copy holds the folder.
int runProgram(QApplication& app, const QStringList& arguments, const QString& shippedFolder);

}  // namespace mv::gui

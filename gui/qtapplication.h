// What the program is called and what language Qt's own parts speak: file
// dialogs, standard buttons and the context menus of text boxes speak Spanish,
// as the program's own windows do, and dates and numbers are Spanish whatever
// the system's locale.
#pragma once

#include <QString>
#include <QStringList>

class QApplication;
class QCoreApplication;

namespace mv::gui {

// The program's name as its windows and message boxes show it.
inline const QString kProgramName = QStringLiteral("Morvalen 1X2");

// The name the data folder takes after ("morvalen"), the Spanish (Spain) locale
// as every window's, listing's and dialog's, and Qt's Spanish. No display name
// is set: Qt would add it to every title that does not end with it, and the
// program's titles name it where they want it.
void setUpApplication(QApplication& app);

// Loads Qt's own Spanish translation into `app`; false when the system lacks it
// (the dialogs then stay in English, and nothing else changes).
bool installSpanishTranslation(QCoreApplication& app);

// Runs the program in `app` on the data folder that `arguments` choose, with the
// data files shipped in `shippedFolder`; returns its exit status: 0 when the
// user ended it, 1 when its data folder could not be prepared,
// kRefusedStartStatus when another copy holds the folder and kLockFailedStatus
// when the folder's lock could not be taken for another reason.
int runProgram(QApplication& app, const QStringList& arguments, const QString& shippedFolder);

}  // namespace mv::gui

// What the program is called and what language Qt's own parts speak: file
// dialogs, standard buttons and the context menus of text boxes speak Spanish,
// as the program's own windows do.
#pragma once

class QApplication;
class QCoreApplication;

namespace mv::gui {

// The name the data folder takes after ("morvalen"), the name windows and
// message boxes show ("Morvalen 1X2"), and Qt's Spanish.
void setUpApplication(QApplication& app);

// Loads Qt's own Spanish translation into `app`; false when the system lacks it
// (the dialogs then stay in English, and nothing else changes).
bool installSpanishTranslation(QCoreApplication& app);

}  // namespace mv::gui

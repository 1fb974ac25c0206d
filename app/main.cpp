// Morvalen 1X2: starts the main window with the desktop and printer of Qt.
// The user's files live in the program's data folder (~/.local/share/morvalen),
// or where `--datos DIR` or MORVALEN_DATA say; the data files shipped beside
// the program are copied there when it lacks them.
#include <QApplication>

#include "gui/qtapplication.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    return mv::gui::runProgram(app, QApplication::arguments(),
                               QCoreApplication::applicationDirPath());
}

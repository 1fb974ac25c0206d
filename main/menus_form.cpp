// The menu entries of the main window that this window serves itself: printing
// the window, the credits and the help.
#include <QCoreApplication>

#include "main/V1ravudS.h"

namespace mv {

void V1ravudS::mnuIPantalla_Click() {
    try {
        Printer.endDoc();
        Printer.printForm(name);
    } catch (const platform::PrinterError& e) {
        abortListing();
        // No title of its own: the desktop shows the program's name there.
        desk.message(e.description(), QString(), platform::Icon::None, platform::Buttons::Ok);
    }
}

void V1ravudS::mnucreditos_Click() {
    ShowProperties(QCoreApplication::applicationFilePath());
}

void V1ravudS::ShowProperties(const QString& file) {
    // The sheet stands over this window; a sheet that cannot be shown reports nothing.
    desk.showProperties(file);
}

void V1ravudS::mnuAyudaG_Click() {
    ayuda.show(*this, true);
}

}  // namespace mv

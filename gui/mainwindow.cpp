#include "gui/mainwindow.h"

#include <QCloseEvent>

namespace mv::gui {

MainWindow::MainWindow(V1ravudS& form, QWidget* parent) : FormWindow(form, parent), main_(form) {
    closeRequested = [this] {
        if (main_.programEnded) return true;  // the exit has been confirmed already
        int cancel = 0;
        main_.fire(Event::Unload, cancel);
        refreshAll();
        return cancel == 0;
    };
    // Any handler may end the program (the exit command does): then the window goes.
    connect(this, &FormWindow::formEvent, this, [this] {
        if (main_.programEnded && isVisible()) close();
    });
}

void MainWindow::closeEvent(QCloseEvent* e) {
    FormWindow::closeEvent(e);
    if (e->isAccepted()) emit programEnded();
}

}  // namespace mv::gui

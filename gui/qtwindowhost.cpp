#include "gui/qtwindowhost.h"

#include <QApplication>
#include <QEventLoop>

#include "gui/formwindow.h"
#include "gui/qtcommon.h"

namespace mv::gui {

QtWindowHost& QtWindowHost::instance() {
    static QtWindowHost host;
    return host;
}

void QtWindowHost::opened(Form& form, bool modal) {
    Open& o = open_[&form];
    if (!o.window) {
        // Owned by the window that is active when it opens, so it stands over it.
        o.window = new FormWindow(form, FormWindow::ownerForNewWindow());
        o.window->setWindowFlag(Qt::Window);
        // Where the form places itself on the screen, in twips.
        o.window->move(toPixels(form.rect.left), toPixels(form.rect.top));
    }
    o.window->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    o.window->show();
    o.window->raise();
    o.window->activateWindow();
    FormWindow::refreshAll();
    if (!modal) return;
    QEventLoop loop;
    o.loop = &loop;
    loop.exec();
    // The entry may be gone: `closed` took it off.
    auto it = open_.find(&form);
    if (it != open_.end() && it->loop == &loop) it->loop = nullptr;
}

void QtWindowHost::raise(Form& form) {
    const auto it = open_.constFind(&form);
    if (it == open_.constEnd() || !it->window) return;
    it->window->showNormal();
    it->window->raise();
    it->window->activateWindow();
}

void QtWindowHost::closed(Form& form) {
    auto it = open_.find(&form);
    if (it == open_.end()) return;
    Open o = it.value();
    open_.erase(it);
    if (o.window) {
        // A window shown again before this one is deleted must not be taken for it.
        o.window->retire();
        o.window->hide();
        o.window->deleteLater();
    }
    if (o.loop) o.loop->quit();
    FormWindow::refreshAll();
}

}  // namespace mv::gui

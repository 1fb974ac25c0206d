#include "gui/qtapplication.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace mv::gui {

void setUpApplication(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("morvalen"));
    QApplication::setApplicationDisplayName(QStringLiteral("Morvalen 1X2"));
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

}  // namespace mv::gui

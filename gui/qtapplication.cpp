#include "gui/qtapplication.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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

}  // namespace mv::gui

// Development kinds and their files: `figus`, `archivos`, `existeFichero`.
#include <QFileInfo>

#include "base/text.h"
#include "main/V1ravudS.h"
#include "model/kinds.h"

namespace mv {

void V1ravudS::figus(int& figu) {
    switch (figu) {
        case kPuro: nombret = dire + kPureFileName; break;
        case kGrupos: nombret = dire + kGroupsFileName; break;
        case kFinal: nombret = archFinal; break;
        case kRupturas:
        case 9: nombret = archRupturas; break;
        case kReducido: nombret = archReducido; break;
        case kSeguidos: nombret = archSeguidos; break;
        case kUnion: nombret = archUnion; break;
        case kIdenticos: nombret = archIdenticos; break;
        case kRed13: nombret = archRed13; break;
        default: break;  // any other code checks whatever nombret held
    }
    if (existeFichero(nombret)) {
        QString shown = Right(nombret, 38);
        shown.remove(Right(nombret, 4));
        tabla3.setText(4, 0, QStringLiteral("..\\") + shown);
    } else {
        desk.message(QStringLiteral(" No Existe Archivo!!"), QStringLiteral("Aviso"),
                     platform::Icon::None, platform::Buttons::Ok);
        nombret.clear();
    }
}

// The derived names replace the ".VAC" ending of the combination's name, in any
// letter case; a name without it gets the suffix added, so that no development
// is ever written over the combination file itself.
QString derivedName(const QString& combination, const QString& suffix) {
    if (combination.isEmpty()) return QString();
    if (combination.endsWith(QStringLiteral(".VAC"), Qt::CaseInsensitive))
        return combination.left(combination.size() - 4) + suffix;
    return combination + suffix;
}

void V1ravudS::archivos() {
    const QString& name = cd1.FileName;
    archFinal = derivedName(name, QStringLiteral(".QUB"));
    archRupturas = derivedName(name, QStringLiteral("r.QUB"));
    archReducido = derivedName(name, QStringLiteral("z.QUB"));
    archUnion = derivedName(name, QStringLiteral("u.QUB"));
    archSeguidos = derivedName(name, QStringLiteral("d.QUB"));
    archIdenticos = derivedName(name, QStringLiteral("i.QUB"));
    archRed13 = derivedName(name, QStringLiteral("-.QUB"));
}

bool V1ravudS::existeFichero(const QString& ruta) const {
    return !ruta.isEmpty() && QFileInfo::exists(ruta);
}

}  // namespace mv

// Development kinds and their files: `figus`, `archivos`, `existeFichero`.
#include <QFileInfo>

#include "main/V1ravudS.h"
#include "model/kinds.h"

namespace mv {

void V1ravudS::figus(int figu) {
    switch (figu) {
        case kPuro:
        case kGrupos:
            nombret = kindFile(figu, dire, QString());
            break;
        case kFinal:
            nombret = archFinal;
            break;
        case kRupturas:
        case kRupturasToo:
            nombret = archRupturas;
            break;
        case kReducido:
            nombret = archReducido;
            break;
        case kSeguidos:
            nombret = archSeguidos;
            break;
        case kUnion:
            nombret = archUnion;
            break;
        case kIdenticos:
            nombret = archIdenticos;
            break;
        case kRed13:
            nombret = archRed13;
            break;
        default:
            break;  // any other code checks whatever nombret held
    }
    if (existeFichero(nombret)) {
        tabla3.setText(4, 0, shownFileName(nombret));
    } else {
        desk.message(QStringLiteral(" No Existe Archivo!!"), QStringLiteral("Aviso"),
                     platform::Icon::None, platform::Buttons::Ok);
        nombret.clear();
    }
}

void V1ravudS::archivos() {
    const QString& name = cd1.FileName;
    archFinal = kindFile(kFinal, dire, name);
    archRupturas = kindFile(kRupturas, dire, name);
    archReducido = kindFile(kReducido, dire, name);
    archUnion = kindFile(kUnion, dire, name);
    archSeguidos = kindFile(kSeguidos, dire, name);
    archIdenticos = kindFile(kIdenticos, dire, name);
    archRed13 = kindFile(kRed13, dire, name);
}

bool V1ravudS::existeFichero(const QString& ruta) const {
    return !ruta.isEmpty() && QFileInfo::exists(ruta);
}

}  // namespace mv

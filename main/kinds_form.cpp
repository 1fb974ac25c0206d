// Development kinds and their files: `figus`, `archivos`, `existeFichero`, the
// marks of the kinds that have one and the kind whose figures are shown.
#include <QFileInfo>

#include "main/V1ravudS.h"
#include "model/kinds.h"

namespace mv {

// Resolves a kind code to its file in nombret. Every kind except kPuro and kGrupos takes a name
// stored by archivos, so that must have run for the current combination first. When the file is
// absent, the warning is shown and nombret is left empty, so callers see the failure as an empty
// name.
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

// Derives every kind's file from the combination name in cd1 and the folder in dire; figus and
// refreshKindMarks read these stored names.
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

void V1ravudS::showFiguresOf(int kind) {
    // kRupturasToo shares kRupturas's row, so it is folded in before the range check.
    if (kind == kRupturasToo) kind = kRupturas;
    figuresKind_ = kind >= kPuro && kind < kKindCount ? kind : -1;
    // A kind beyond the rows List20(1) holds selects no row rather than an invalid one.
    List20(1).listIndex = figuresKind_ < List20(1).listCount() ? figuresKind_ : -1;
}

void V1ravudS::blankDevelopmentFigures() {
    Text8(1).text.clear();
    Text8(2).text.clear();
    tabla3.setText(1, 0, QString());
    showFiguresOf(-1);
}

void V1ravudS::refreshKindMarks() {
    // Rebuilt from empty each call, one mark per kind in kind order, so the marks stay row for row
    // with List20(1).
    List20(0).clear();
    for (int kind = kPuro; kind < kKindCount; ++kind) {
        const QString file = kind == kFinal ? archFinal : kindFile(kind, dire, cd1.FileName);
        List20(0).addItem(existeFichero(file) ? QStringLiteral("*") : QStringLiteral(" "));
    }
}

bool V1ravudS::existeFichero(const QString& ruta) const {
    // An empty path counts as absent without a file system query, so a cleared nombret reads as
    // missing.
    return !ruta.isEmpty() && QFileInfo::exists(ruta);
}

}  // namespace mv

// The nine development kinds, their labels and where their files live.
#pragma once

#include <QString>

namespace mv {

enum Kind : int {
    kPuro = 0,
    kGrupos = 1,
    kFinal = 2,
    kRupturas = 3,
    kReducido = 4,
    kSeguidos = 5,
    kUnion = 6,
    kIdenticos = 7,
    kRed13 = 8,
    kKindCount = 9,
    kCombinationSheet = 20,
};

inline const QString kKindLabels =
    QStringLiteral("Puro    Grupos  Final   RupturasReducidoSeguidosUnión   IdéntcosRed-13  ");
// The 8-character label of kind k (0..8), "" for any other code.
QString kindLabel(int kind);

inline const QString kPureFileName = QStringLiteral("mv.tmp");
inline const QString kGroupsFileName = QStringLiteral("mvc.QUB");

}  // namespace mv

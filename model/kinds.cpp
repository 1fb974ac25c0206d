#include "model/kinds.h"

namespace mv {

QString kindLabel(int kind) {
    if (kind < 0 || kind >= kKindCount) return QString();
    return kKindLabels.mid(8 * kind, 8);
}

QString kindSuffix(int kind) {
    static const char* const suffixes[kKindCount] = {"",       "",      ".QUB",
                                                     "r.QUB",  "z.QUB", "d.QUB",
                                                     "u.QUB",  "i.QUB", "-.QUB"};
    if (kind == kRupturasToo) kind = kRupturas;
    if (kind < 0 || kind >= kKindCount) return QString();
    return QString::fromLatin1(suffixes[kind]);
}

QString derivedName(const QString& combination, const QString& suffix) {
    if (combination.isEmpty()) return QString();
    if (combination.endsWith(QStringLiteral(".VAC"), Qt::CaseInsensitive))
        return combination.left(combination.size() - 4) + suffix;
    return combination + suffix;
}

QString kindFile(int kind, const QString& dataFolder, const QString& combination) {
    if (kind == kPuro) return dataFolder + kPureFileName;
    if (kind == kGrupos) return dataFolder + kGroupsFileName;
    const QString suffix = kindSuffix(kind);
    return suffix.isEmpty() ? QString() : derivedName(combination, suffix);
}

QString shownFileName(const QString& path) {
    QString shown = path.right(38);
    shown.remove(path.right(4));  // every occurrence of the ending, as it always showed
    return QStringLiteral("..\\") + shown;
}

}  // namespace mv

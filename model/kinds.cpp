/*
 * Maps development kinds to labels, file-name endings and file paths, and recognises the names the
 * program owns in the data folder. kindFile gives the pure and groups kinds their fixed files and
 * names every other kind after the combination file, through kindSuffix and then derivedName.
 * clashesWithWorkFile runs that same derivation for each derived kind and checks each result with
 * isWorkFileName. isSetFileName is handed to setSetFileRule while static objects are initialised.
 * The two shown* functions shorten paths for display.
 */
#include "model/kinds.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "base/journal.h"
#include "base/text.h"

namespace mv {

// The labels are packed 8 characters apiece in kKindLabels, so kind 3 takes mid(24, 8),
// "Rupturas". kRupturasToo equals kKindCount, so it gets "".
QString kindLabel(int kind) {
    if (kind < 0 || kind >= kKindCount) return QString();
    return kKindLabels.mid(8 * kind, 8);
}

const QStringList& workFileNames() {
    // Built once, on the first call; isWorkFileName searches it without regard to letter case.
    static const QStringList names = {
        // The developments the program keeps and the record of its runs.
        kPureFileName,
        kGroupsFileName,
        kRunRecordFileName,
        kJournalFileName,
        kLockFileName,
        QStringLiteral("imagenu.QUB"),
        QStringLiteral("ipaso.riv"),
        // The bet files and their exports.
        QStringLiteral("ordenado.qub"),
        QStringLiteral("ad243"),
        QStringLiteral("morvalen.TXT"),
        // Prizes, notes, settings, season and help.
        kPrizeCodeFileName,
        QStringLiteral("blocdenotas.txt"),
        QStringLiteral("configmv.cfg"),
        QStringLiteral("mvequipos.TMV"),
        QStringLiteral("quinoguia.ans"),
    };
    return names;
}

bool isWorkFileName(const QString& fileName) {
    // Anchored, so exactly two digits count: "Fquinielas07.dat" matches but "Fquinielas7.dat" does
    // not. Both patterns are compiled only once.
    static const QRegularExpression history(QStringLiteral("^fquinielas\\d\\d\\.dat$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression listing(QStringLiteral("^listado-.*\\.pdf$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Expects a bare name: "MV.TMP" matches, but "C:/x/mv.tmp" matches none of the three tests.
    return workFileNames().contains(fileName, Qt::CaseInsensitive) ||
           history.match(fileName).hasMatch() || listing.match(fileName).hasMatch();
}

bool isSetFileName(const QString& fileName, bool removal) {
    // Any ".QUB" name qualifies, both for a put and for a removal.
    if (fileName.endsWith(QLatin1String(".QUB"), Qt::CaseInsensitive)) return true;
    // The fixed names below may be put in place but never removed under the journal.
    if (removal) return false;
    for (const QString& name :
         {kPureFileName, kRunRecordFileName, QStringLiteral("ipaso.riv"), QStringLiteral("ad243")})
        if (fileName.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

namespace {
// The comma expression calls setSetFileRule and then yields true. The variable exists only so that
// this call runs during static initialisation.
[[maybe_unused]] const bool setRuleTaken = (setSetFileRule(&isSetFileName), true);
}  // namespace

bool clashesWithWorkFile(const QString& combination, const QString& dataFolder) {
    // With no combination there is nothing that could clash.
    if (combination.isEmpty()) return false;
    const QDir data(dataFolder);
    QStringList names{combination};
    // Starts at kFinal because the pure and groups kinds have fixed names that are not derived
    // from the combination. For example, combination "mvc.VAC" with kind kFinal derives "mvc.QUB",
    // the groups file, and so clashes.
    for (int kind = kFinal; kind < kKindCount; ++kind)
        names << derivedName(combination, kindSuffix(kind));
    names << derivedName(combination, QStringLiteral("s.QUB"));  // formed, though never kept
    for (const QString& name : names) {
        const QFileInfo file(name);
        // A relative name resolves against the current directory. Only a file whose folder
        // compares equal to the data folder can clash.
        if (QDir(file.absolutePath()) == data && isWorkFileName(file.fileName())) return true;
    }
    return false;
}

QString kindSuffix(int kind) {
    static const char* const suffixes[kKindCount] = {"",      "",      ".QUB",  "r.QUB", "z.QUB",
                                                     "d.QUB", "u.QUB", "i.QUB", "-.QUB"};
    // Has to run before the range check, because kRupturasToo (9) equals kKindCount and would
    // otherwise get "".
    if (kind == kRupturasToo) kind = kRupturas;
    if (kind < 0 || kind >= kKindCount) return QString();
    return QString::fromLatin1(suffixes[kind]);
}

QString derivedName(const QString& combination, const QString& suffix) {
    if (combination.isEmpty()) return QString();
    // "boleto.vac" with "r.QUB" gives "boletor.QUB". "boleto.txt" would give "boleto.txtr.QUB".
    if (combination.endsWith(QStringLiteral(".VAC"), Qt::CaseInsensitive))
        return combination.left(combination.size() - 4) + suffix;
    return combination + suffix;
}

QString kindFile(int kind, const QString& dataFolder, const QString& combination) {
    if (kind == kPuro) return dataFolder + kPureFileName;
    if (kind == kGrupos) return dataFolder + kGroupsFileName;
    const QString suffix = kindSuffix(kind);
    // Without this check an unknown kind would get the combination's own name (less ".VAC") from
    // derivedName.
    return suffix.isEmpty() ? QString() : derivedName(combination, suffix);
}

QString shownFileName(const QString& path) {
    // Every occurrence of the ending goes, as it always did; the name then has
    // the dots and 38 characters.
    return shownPath(QString(path).remove(path.right(4)), 41);
}

// remove() takes out every occurrence of dataFolder, with letter case respected. Path
// "D:/datos/a.QUB" with folder "D:/datos/" shows as ".../a.QUB".
QString shownBelowDataFolder(const QString& path, const QString& dataFolder) {
    QString shown = path;
    if (!dataFolder.isEmpty()) shown.remove(dataFolder);
    shown.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (shown.startsWith(QLatin1Char('/'))) shown.remove(0, 1);
    return QStringLiteral(".../") + shown;
}

}  // namespace mv

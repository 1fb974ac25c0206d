// The nine development kinds, their labels and the names of their files.
#pragma once

#include <QString>
#include <QStringList>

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
    kRupturasToo = 9,  // a second code of the sign-change development
};

inline const QString kKindLabels =
    QStringLiteral("Puro    Grupos  Final   RupturasReducidoSeguidosUnión   IdéntcosRed-13  ");
// The 8-character label of kind k (0..8), "" for any other code.
QString kindLabel(int kind);

// The fixed files of the pure and the groups developments in the data folder.
inline const QString kPureFileName = QStringLiteral("mv.tmp");
inline const QString kGroupsFileName = QStringLiteral("mvc.QUB");

// Every name the program writes or reads in the data folder, as it spells
// them: work files, the lock, settings, season, help, notes, the bet files and
// the record of the generator's runs. Besides these, the results history files
// ("Fquinielas" + two digits + ".dat") and the listings printed to PDF
// ("listado-….pdf") are the program's own.
const QStringList& workFileNames();
inline const QString kRunRecordFileName = QStringLiteral("mv.est");
// The journal of a set of files being put in place (base/journal.h): there
// only while a put has not been settled.
inline const QString kJournalFileName = QStringLiteral("mv.dia");
// The prize codes of the last scrutiny that wrote them, for the prize viewer.
inline const QString kPrizeCodeFileName = QStringLiteral("lpremiosmv.ltt");
inline const QString kLockFileName = QStringLiteral("mv.lock");
// Whether `fileName` (a name without folder) is one of them, in any letter case.
bool isWorkFileName(const QString& fileName);
// Whether `fileName` may be put in place, or removed, as part of a set of
// files under the data folder's journal: the developments, the record of the
// runs, the pass file of a reduction and the bet file. The player's own
// files (combinations, settings, season, history…) never are. The journal
// takes this rule from the start.
bool isSetFileName(const QString& fileName, bool removal);
// Whether the combination file `combination`, or a development file named after
// it, would be one of the program's own files of `dataFolder`.
bool clashesWithWorkFile(const QString& combination, const QString& dataFolder);

// The ending that names kind k's file after the combination (".QUB", "r.QUB",
// ...); "" for the kinds with a fixed file and for unknown codes.
QString kindSuffix(int kind);

// The name of a development file derived from the combination file's name: the
// ".VAC" ending, in any letter case, gives way to the suffix; a name without it
// gets the suffix added, so that no development is ever written over the
// combination file itself. An empty combination derives an empty name.
QString derivedName(const QString& combination, const QString& suffix);

// The file of kind k: the fixed files in `dataFolder` (which ends with "/"),
// the others derived from `combination`.
QString kindFile(int kind, const QString& dataFolder, const QString& combination);

// A development file as the results table shows it: `shownPath` in 41
// characters, without any occurrence of its 4-character ending.
QString shownFileName(const QString& path);

// A development file as the AD243 window names it: ".../" and its path with the
// data folder `dataFolder` removed, "/" for every separator and one after "...".
QString shownBelowDataFolder(const QString& path, const QString& dataFolder);

}  // namespace mv

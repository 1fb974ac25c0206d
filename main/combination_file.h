// Combination files (".VAC"): the whole combination of the main window as 227
// text values, each quoted on its own line, Windows-1252 with CR LF.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include "base/outcome.h"

namespace mv {

inline constexpr int kCombinationValueCount = 227;
// The filter of the dialogs that choose a combination file.
inline const QString kCombinationFilter =
    QStringLiteral("Combinaciones 1X2(*.VAC)|*.VAC|All Files (*.*)|*.*");

// The bytes of a combination file. Refused when the values are not 227 or one
// of them cannot be stored as it is: `column` is that value's number, from 1,
// and `reason` the sentence that says why.
Failure combinationBytes(const QStringList& values, QByteArray* bytes);
// Writes the file through a temporary file renamed over the old one: a failure
// (Write or Put, as well as the refusals above) leaves the old file whole.
Failure writeCombinationFile(const QString& path, const QStringList& values);

// The 227 values of a combination file; values after the 227th are not read.
struct CombinationRead {
    QStringList values;  // empty unless the file was taken whole
    // Read: it cannot be read. Damaged: it holds fewer values (`reason` says
    // how many), or a value is not of its kind: `column` is the line it stands
    // on and `reason` names it and says why, for a message that gives the line.
    Failure failure;
};
CombinationRead readCombination(QIODevice& device);
CombinationRead readCombination(const QByteArray& bytes);
CombinationRead readCombinationFile(const QString& path);

}  // namespace mv

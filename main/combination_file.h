// Combination files (".VAC"): the whole combination of the main window as 227
// text values, each quoted on its own line, Windows-1252 with CR LF.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

namespace mv {

inline constexpr int kCombinationValueCount = 227;
// The filter of the dialogs that choose a combination file.
inline const QString kCombinationFilter =
    QStringLiteral("Combinaciones 1X2(*.VAC)|*.VAC|All Files (*.*)|*.*");

// The bytes of a combination file; false, with the reason, when the values are
// not 227 or one of them cannot be stored as it is.
bool combinationBytes(const QStringList& values, QByteArray* bytes, QString* error = nullptr);
// Writes the file through a temporary file renamed over the old one: a failure
// leaves the old file whole.
bool writeCombinationFile(const QString& path, const QStringList& values, QString* error = nullptr);

// Reads the 227 values of a combination file; false, with the reason, when it
// cannot be read or holds fewer. Values after the 227th are not read.
bool readCombination(QIODevice& device, QStringList* values, QString* error = nullptr);
bool readCombination(const QByteArray& bytes, QStringList* values, QString* error = nullptr);
bool readCombinationFile(const QString& path, QStringList* values, QString* error = nullptr);

}  // namespace mv

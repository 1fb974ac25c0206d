// Replacing a file so that a failure never leaves half of it: the new content goes
// to a temporary file in the same folder, which is renamed over the old one.
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace mv {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// Copies `from` over `to` the same way.
bool copyFileAtomically(const QString& from, const QString& to, QString* error = nullptr);

}  // namespace mv

// Replacing a file so that a failure never leaves half of it: the new content goes
// to a staged file in the same folder, synced to the disk, which is renamed over
// the old one and takes its permissions.
#pragma once

#include <QByteArray>
#include <QString>

namespace mv {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// Copies `from` over `to` the same way.
bool copyFileAtomically(const QString& from, const QString& to, QString* error = nullptr);

}  // namespace mv

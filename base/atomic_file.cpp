#include "base/atomic_file.h"

#include <QFile>

namespace mv {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile f(path);
    // QSaveFile commits even when its buffer could not all reach the disk: flush first.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush() ||
        !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

bool copyFileAtomically(const QString& from, const QString& to, QString* error) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = in.errorString();
        return false;
    }
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error) *error = out.errorString();
        return false;
    }
    QByteArray buffer;
    constexpr qint64 kBlock = 4 << 20;
    while (!in.atEnd()) {
        buffer = in.read(kBlock);
        if (buffer.isEmpty() && in.error() != QFile::NoError) {
            if (error) *error = in.errorString();
            out.cancelWriting();
            return false;
        }
        if (out.write(buffer) != buffer.size()) {
            if (error) *error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    if (!out.flush() || !out.commit()) {
        if (error) *error = out.errorString();
        return false;
    }
    return true;
}

}  // namespace mv

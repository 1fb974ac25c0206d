#include "base/atomic_file.h"

#include <QFile>

#include "base/file_errors.h"
#include "base/staged_file.h"

namespace mv {

namespace {

// The new file gets the permissions of the one it replaces (a file kept
// read-only between uses stays so).
bool keepPermissions(StagedFile& staged, QString* error) {
    QFile old(staged.target());
    if (!old.exists()) return true;
    QFile fresh(staged.temporary());
    if (fresh.setPermissions(old.permissions())) return true;
    if (error) *error = fileErrorText(fresh, true);
    return false;
}

bool end(StagedFile& staged, QString* error) {
    if (!keepPermissions(staged, error)) return false;
    if (staged.finish() && staged.put()) return true;
    if (error) *error = staged.errorString();
    return false;
}

}  // namespace

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    StagedFile staged(path);
    if (!staged.open() || staged.device().write(bytes) != bytes.size()) {
        if (error) *error = staged.errorString();
        return false;
    }
    return end(staged, error);
}

bool copyFileAtomically(const QString& from, const QString& to, QString* error) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = fileErrorText(in);
        return false;
    }
    StagedFile out(to);
    if (!out.open()) {
        if (error) *error = out.errorString();
        return false;
    }
    QByteArray buffer;
    constexpr qint64 kBlock = 4 << 20;
    while (!in.atEnd()) {
        buffer = in.read(kBlock);
        if (buffer.isEmpty() && in.error() != QFile::NoError) {
            if (error) *error = fileErrorText(in);
            return false;
        }
        if (out.device().write(buffer) != buffer.size()) {
            if (error) *error = out.errorString();
            return false;
        }
    }
    return end(out, error);
}

}  // namespace mv

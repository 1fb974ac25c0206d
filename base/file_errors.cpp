/*
 * Turns failed file operations into Spanish reasons. A table maps known errno values, and Qt's
 * failure kinds fill in when the number is missing. The functions that take a device rebuild the
 * lost errno by looking at the path again with stat and access. The text forms then add the file
 * or its folder to the reason, depending on which one the error is about.
 */
#include "base/file_errors.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "base/staged_file.h"

namespace mv {

namespace {

QString folderOf(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}

// The reason the system's error number gives; empty for one the program does
// not tell apart.
QString systemReason(int error) {
    // An empty result is what callers test before falling back to the kind or the number.
    switch (error) {
        case ENOSPC:
            return QStringLiteral("No queda espacio en el disco");
        case EDQUOT:
            return QStringLiteral("Se ha superado la cuota de disco");
        case EACCES:
        case EPERM:
            return QStringLiteral("No tiene permiso");
        case EROFS:
            return QStringLiteral("El disco es de sólo lectura");
        case ENOENT:
            return QStringLiteral("No existe");
        case ENOTDIR:
            return QStringLiteral("Una parte de la ruta no es una carpeta");
        case ENAMETOOLONG:
            return QStringLiteral("El nombre es demasiado largo");
        case EISDIR:
            return QStringLiteral("Es una carpeta");
        case EEXIST:
            return QStringLiteral("Ya existe");
        case EIO:
            return QStringLiteral("Error de lectura o escritura en el disco");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("Hay demasiados archivos abiertos");
        case EFBIG:
            return QStringLiteral("El archivo es demasiado grande");
        case EBUSY:
        case ETXTBSY:
            return QStringLiteral("El archivo está en uso");
        case ENOMEM:
            return QStringLiteral("No queda memoria");
        case ELOOP:
            return QStringLiteral("La ruta da vueltas sobre sí misma");
        case ENXIO:
        case ENODEV:
            return QStringLiteral("El dispositivo no está");
        default:
            return QString();
    }
}

QString kindReason(QFileDevice::FileError kind) {
    switch (kind) {
        case QFileDevice::ReadError:
            return QStringLiteral("Error de lectura del disco");
        case QFileDevice::WriteError:
            return QStringLiteral("Error de escritura en el disco");
        case QFileDevice::ResourceError:
            return QStringLiteral("No queda espacio en el disco");
        case QFileDevice::OpenError:
            return QStringLiteral("No se puede abrir");
        case QFileDevice::AbortError:
            return QStringLiteral("Se dejó sin terminar");
        case QFileDevice::TimeOutError:
            return QStringLiteral("El disco no respondió a tiempo");
        case QFileDevice::RemoveError:
            return QStringLiteral("No se puede borrar");
        case QFileDevice::RenameError:
            return QStringLiteral("No se puede cambiar el nombre");
        case QFileDevice::PositionError:
            return QStringLiteral("No se puede leer en su sitio");
        case QFileDevice::ResizeError:
            return QStringLiteral("No se puede cambiar su tamaño");
        case QFileDevice::PermissionsError:
            return QStringLiteral("No se pueden cambiar sus permisos");
        case QFileDevice::CopyError:
            return QStringLiteral("No se puede copiar");
        case QFileDevice::FatalError:
            return QStringLiteral("Error grave del disco");
        case QFileDevice::NoError:
        case QFileDevice::UnspecifiedError:
            break;
    }
    // NoError and UnspecifiedError end here with the generic text.
    return QStringLiteral("Error del disco sin causa conocida");
}

}  // namespace

QString fileErrorReason(QFileDevice::FileError kind, int systemError) {
    const QString reason = systemReason(systemError);
    if (!reason.isEmpty()) return reason;
    // A number the table lacks is told as it is only when Qt gives no kind: with such an errno N
    // and UnspecifiedError the reason is "Error del disco número N", while with WriteError it is
    // the write text.
    if (systemError != 0 && (kind == QFileDevice::NoError || kind == QFileDevice::UnspecifiedError))
        return QStringLiteral("Error del disco número %1").arg(systemError);
    return kindReason(kind);
}

QString fileErrorText(int systemError, const QString& path) {
    const QString reason = fileErrorReason(QFileDevice::UnspecifiedError, systemError);
    const QString file = QDir::toNativeSeparators(path);
    // A full disk or quota is about the folder, and a read-only disk names the folder. Running out
    // of descriptors or memory is about no path, so none is named. For example, ENOSPC on /a/b.txt
    // gives the reason followed by " de la carpeta /a".
    switch (systemError) {
        case ENOSPC:
            return reason + QStringLiteral(" de la carpeta ") + folderOf(path);
        case EDQUOT:
            return reason + QStringLiteral(" en la carpeta ") + folderOf(path);
        case EROFS:
            return reason + QStringLiteral(": ") + folderOf(path);
        case EMFILE:
        case ENFILE:
        case ENOMEM:
            return reason;
        default:
            return reason + QStringLiteral(": ") + file;
    }
}

int probeFileError(const QString& path, bool writing) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // stat follows links, so the file a link points to is the one judged.
    if (::stat(name.constData(), &st) != 0) {
        const int error = errno;
        // Reading a missing file, or any other stat failure, is reported as it is.
        if (error != ENOENT || !writing) return error;
        // A new file: what matters is its folder.
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        if (::stat(folder.constData(), &st) != 0) return errno;
        if (!S_ISDIR(st.st_mode)) return ENOTDIR;
        return ::access(folder.constData(), W_OK) != 0 ? errno : 0;
    }
    if (S_ISDIR(st.st_mode)) return EISDIR;
    // access checks with the real user and group ids; 0 means the failure cannot be seen now.
    if (::access(name.constData(), writing ? W_OK : R_OK) != 0) return errno;
    return 0;
}

int folderCreationError(const QString& path) {
    const QString full = QDir::cleanPath(QDir(path).absolutePath());
    QString at = full;
    // Climbs from the full path toward the root until something exists. For /h/u/a/b with only
    // /h/u there, b and a fail with ENOENT, and /h/u must then be writable and searchable to take
    // a.
    for (;;) {
        const QByteArray name = QFile::encodeName(at);
        struct stat st {};
        if (::stat(name.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return ENOTDIR;
            if (at == full) return 0;
            // The deepest folder there: it must take the first missing one.
            return ::access(name.constData(), W_OK | X_OK) != 0 ? errno : 0;
        }
        if (errno != ENOENT) return errno;
        const QString above = QFileInfo(at).absolutePath();
        // At the root QFileInfo gives the same path back, so a path with nothing existing above it
        // ends as ENOENT.
        if (above == at) return ENOENT;
        at = above;
    }
}

namespace {

// The system's error number behind the last failure of a file, found again
// from its name; 0 when it cannot be told.
int systemErrorOf(const QFileDevice& file, bool writing) {
    const QString path = file.fileName();
    // A device not opened by a name cannot be looked at again.
    if (path.isEmpty()) return 0;
    const QFileDevice::FileError kind = file.error();
    // Qt's ResourceError is taken as a full disk without looking.
    if (kind == QFileDevice::ResourceError) return ENOSPC;
    if (kind == QFileDevice::RemoveError || kind == QFileDevice::RenameError) {
        // What stops a removal or a rename is the folder.
        const int error = probeFileError(path, false);
        if (error != 0) return error;
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        return ::access(folder.constData(), W_OK) != 0 ? errno : 0;
    }
    const bool wrote =
        writing || kind == QFileDevice::WriteError || (file.openMode() & QIODevice::WriteOnly);
    return probeFileError(path, wrote);
}

}  // namespace

int fileSystemError(const QIODevice& device, bool writing) {
    // DiskFile keeps its own error number, so no probe is needed.
    if (const auto* disk = dynamic_cast<const DiskFile*>(&device)) return disk->lastError();
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    return file ? systemErrorOf(*file, writing) : 0;
}

QString fileErrorReasonOf(const QIODevice& device, bool writing) {
    // DiskFile's own error text is returned as it stands; a device that is no file gets only a
    // generic read or write reason.
    if (dynamic_cast<const DiskFile*>(&device)) return device.errorString();
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    if (!file)
        return writing ? QStringLiteral("No se puede escribir")
                       : QStringLiteral("No se puede leer");
    return fileErrorReason(file->error(), systemErrorOf(*file, writing));
}

QString fileErrorText(const QIODevice& device, bool writing) {
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    if (!file || dynamic_cast<const DiskFile*>(&device)) return fileErrorReasonOf(device, writing);
    const QString path = file->fileName();
    const int error = systemErrorOf(*file, writing);
    // A reason from the table goes through the path-aware form above, so a full disk names its
    // folder; otherwise the file's path follows the reason.
    if (!systemReason(error).isEmpty()) return fileErrorText(error, path);
    return fileErrorReason(file->error(), error) + QStringLiteral(": ") +
           QDir::toNativeSeparators(path);
}

QString unconfirmedText(const QString& path, const QString& reason) {
    // %1 is the path with native separators and %2 the reason, on a line of its own after CR LF.
    return QStringLiteral(
               "%1 está guardado en su sitio, pero el disco no confirmó el cambio: "
               "un corte de luz antes de que lo escriba podría deshacerlo.\r\n%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace mv
